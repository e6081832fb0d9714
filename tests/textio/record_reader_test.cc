/*
 * Checks how RecordReader splits a stream of bytes into rows: which bytes end a row, where a long
 * row is cut, and what happens at the end of the data or on a read error. The sources defined here
 * control how the bytes arrive: in small pieces, with a refused second read, or as a huge row made
 * on the fly. Most tests compare the rows with a list or with a second reader, and runToOutcome
 * captures the failures of reads that have no end branch.
 */
#include "textio/record_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "textio/run_failure.h"

namespace railconv {
namespace {

// Hands its bytes out at most `piece` at a time, so row ends fall across reads.
class PieceSource : public ByteSource {
 public:
  PieceSource(std::string bytes, size_t piece) : bytes_(std::move(bytes)), piece_(piece) {}
  bool read(char* buffer, size_t capacity, size_t& got) override {
    // Bounded by the buffer, the piece and the bytes left. When none are left, got is 0 and the
    // call still returns true, which means the end; false means a read error. A piece of 0 would
    // therefore look like an empty file.
    got = std::min({capacity, piece_, bytes_.size() - position_});
    std::memcpy(buffer, bytes_.data() + position_, got);
    position_ += got;
    return true;
  }

 private:
  std::string bytes_;
  size_t piece_;
  size_t position_ = 0;
};

// Gives its bytes, then refuses the next read.
class BrokenSource : public ByteSource {
 public:
  explicit BrokenSource(std::string bytes) : bytes_(std::move(bytes)) {}
  bool read(char* buffer, size_t capacity, size_t& got) override {
    // Returning false is the error signal, unlike the true with no bytes that marks an ordinary
    // end. Since only one read succeeds, the test text must fit into it.
    if (done_) return false;
    done_ = true;
    got = std::min(capacity, bytes_.size());
    std::memcpy(buffer, bytes_.data(), got);
    return true;
  }

 private:
  std::string bytes_;
  bool done_ = false;
};

const UnitId kRailUnit{10, "/data/rail.txt"};

// Collects the remaining rows and leaves the reader at its end. An empty row is still a row, so
// only a missing value stops the loop. Each view is copied into its own string, which lets rows be
// compared after the reader has moved on.
std::vector<std::string> allRows(RecordReader& reader) {
  std::vector<std::string> rows;
  while (std::optional<std::string_view> row = reader.readRowOrEnd()) rows.emplace_back(*row);
  return rows;
}

struct RowCase {
  const char* name;
  std::string bytes;
  std::vector<std::string> rows;
};

const std::vector<RowCase>& rowCases() {
  // Static because the function returns a reference; the table is built once and outlives each
  // call.
  static const std::vector<RowCase> cases = {
      {"LF rows", "ab\ncd\n", {"ab", "cd"}},
      {"CR LF rows", "ab\r\ncd\r\n", {"ab", "cd"}},
      {"mixed row ends", "ab\r\ncd\nef\r\n", {"ab", "cd", "ef"}},
      {"only the CR right before LF is dropped", "x\r\r\n", {"x\r"}},
      {"CR inside a row", "a\rb\r\n", {"a\rb"}},
      {"last row without LF", "ab\ncd", {"ab", "cd"}},
      {"last row CR without LF keeps it", "ab\nx\r", {"ab", "x\r"}},
      {"lone CR", "\r", {"\r"}},
      {"empty rows", "\n\r\n\n", {"", "", ""}},
      {"blank row kept", "   \n", {"   "}},
      {"empty file", "", {}},
      {"NUL bytes pass", std::string("a\0b\n", 4), {std::string("a\0b", 3)}},
      // 東京 in Shift-JIS; the second byte of a double-byte character is never a row end.
      {"Shift-JIS bytes pass", "\x93\x8C\x8B\x9E\r\n", {"\x93\x8C\x8B\x9E"}},
  };
  return cases;
}

TEST(RecordReader, SplitsRows) {
  // Pieces of one byte put the CR and the LF of a row end into different reads, while the largest
  // piece holds each of these texts whole. The expected rows are the same for every size.
  for (size_t piece : {size_t{1}, size_t{2}, size_t{3}, size_t{1} << 22}) {
    for (const RowCase& c : rowCases()) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      RecordReader reader(std::make_unique<PieceSource>(c.bytes, piece), kRailUnit);
      EXPECT_EQ(allRows(reader), c.rows);
      EXPECT_FALSE(reader.readRowOrEnd().has_value());  // the end stays the end
    }
  }
}

TEST(RecordReader, RowsOverTheReadChunkAndTheKeptLength) {
  const size_t kept = kMaxRowLength;
  const std::string whole(kept, 'a');           // the longest row kept whole
  const std::string oneMore(kept + 1, 'b');     // cut by one byte
  const std::string longer(3 * kept + 7, 'c');  // cut, its rest over several reads
  const std::string shorter(kept - 1, 'd');     // its CR ends the first chunk
  const std::string crKept = whole + "\r";      // a CR within the row counts
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"longest whole row with CR LF", whole + "\r\nx\r\ny", {whole, "x", "y"}},
      {"longest whole row as the last row", "x\n" + whole, {"x", whole}},
      {"one byte more is cut", oneMore + "\nx\n", {oneMore.substr(0, kept), "x"}},
      {"long row cut and read past", longer + "\r\nx\n", {longer.substr(0, kept), "x"}},
      {"long last row without LF", "x\n" + longer, {"x", longer.substr(0, kept)}},
      {"two long rows",
       longer + "\n" + oneMore + "\r\n",
       {longer.substr(0, kept), oneMore.substr(0, kept)}},
      {"CR at the chunk edge", shorter + "\r\nz\n", {shorter, "z"}},
      {"LF at the chunk edge", shorter + "\nz\n", {shorter, "z"}},
      {"CR not before the LF is a row byte", crKept + "\r\n", {whole}},
  };
  // 4093 is odd, so the edges of the pieces keep shifting against power-of-two boundaries. The
  // other size allows up to 16 MiB in one read.
  for (size_t piece : {size_t{4093}, size_t{1} << 24}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      RecordReader reader(std::make_unique<PieceSource>(c.bytes, piece), kRailUnit);
      std::vector<std::string> rows = allRows(reader);
      // Must stop the test on a mismatch, because the loop below indexes both lists with one
      // counter.
      ASSERT_EQ(rows.size(), c.rows.size());
      for (size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(i);
        // Compared as a plain condition so that a failure prints the length and not two enormous
        // rows.
        EXPECT_TRUE(rows[i] == c.rows[i]) << "row length " << rows[i].size();
      }
    }
  }
}

// Endless bytes without a line feed for `length` bytes, then "\nnext\n"; nothing is held.
class EndlessRowSource : public ByteSource {
 public:
  explicit EndlessRowSource(size_t length) : length_(length) {}
  bool read(char* buffer, size_t capacity, size_t& got) override {
    const std::string_view tail = "\nnext\n";
    got = 0;
    while (got < capacity && position_ < length_ + tail.size()) {
      // Position length_ maps to the first tail byte, the line feed that ends the long row. After
      // the six tail bytes the loop adds nothing, and got stays 0 for the end.
      buffer[got++] = position_ < length_ ? 'z' : tail[position_ - length_];
      ++position_;
    }
    return true;
  }

 private:
  size_t length_;
  size_t position_ = 0;
};

TEST(RecordReader, ARowWithoutEndForManyMegabytesIsReadPast) {
  // The row is 64 MiB long. Its first kMaxRowLength bytes are returned and the rest is read past
  // up to the line feed, so the next row is "next" and not a leftover of the long one.
  RecordReader reader(std::make_unique<EndlessRowSource>(size_t{64} << 20), kRailUnit);
  EXPECT_EQ(reader.readRow(), std::string(kMaxRowLength, 'z'));
  EXPECT_EQ(reader.readRow(), "next");
  EXPECT_FALSE(reader.readRowOrEnd().has_value());
}

TEST(RecordReader, ManyRowsOverSeveralChunks) {
  // About 3 MiB of numbered rows, so that rows straddle every chunk boundary.
  std::string bytes;
  const int count = 300000;
  for (int i = 0; i < count; ++i) bytes += "row " + std::to_string(i) + "\r\n";
  RecordReader reader(std::make_unique<StringSource>(bytes), kRailUnit);
  for (int i = 0; i < count; ++i) {
    std::string_view row = reader.readRow();
    if (row != "row " + std::to_string(i)) {
      // Leaves the test at the first wrong row, since one shifted row would otherwise be reported
      // for all that follow.
      FAIL() << "row " << i << " read as \"" << row << "\"";
    }
  }
  EXPECT_FALSE(reader.readRowOrEnd().has_value());
}

TEST(RecordReader, NoRowLeftIsEndOfFile) {
  struct Case {
    const char* name;
    std::string bytes;
    // Counts a last row without a line feed, so "a\nb" has two.
    int rowsBefore;
  };
  const Case cases[] = {
      {"empty file", "", 0},
      {"after the last row", "a\nb\n", 2},
      {"after a last row without LF", "a\nb", 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordReader reader(std::make_unique<StringSource>(c.bytes), kRailUnit);
    for (int i = 0; i < c.rowsBefore; ++i) reader.readRow();
    // With an end branch the read reports the end; without one the run stops.
    EXPECT_FALSE(reader.readRowOrEnd().has_value());
    // Runs after the end has already been reported once, so it also shows that asking again still
    // fails as end of file.
    std::optional<RunFailure> failure = runToOutcome([&] { reader.readRow(); }).failure;
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), kEndOfFile);
    EXPECT_EQ(failure->unit(), 10);
    EXPECT_EQ(failure->path(), "/data/rail.txt");
  }
}

// Skipped rows are the rows that readRow would give: the same rows follow, and running out
// of rows is the same end of file, whatever the pieces the bytes come in.
TEST(RecordReader, SkippedRowsAreReadRows) {
  const std::string longRow(kMaxRowLength + 5, 'z');
  const std::string texts[] = {
      "a\nbb\r\nccc\n\ndddd",
      "one\ntwo\nthree\n",
      "x\n" + longRow + "\nafter\n" + longRow,
      "\n\n\n",
      "",
  };
  for (const std::string& text : texts) {
    for (size_t piece : {size_t{1}, size_t{7}, size_t{1} << 20}) {
      if (piece == 1 && text.size() > kMaxRowLength) continue;  // a million reads
      // Counts of -1 and 0 must skip nothing. The longest text has five rows, so six runs out of
      // rows in every text.
      for (int64_t skipped : {-1, 0, 1, 2, 3, 4, 5, 6}) {
        SCOPED_TRACE(testing::Message() << "text of " << text.size() << " bytes, pieces of "
                                        << piece << ", " << skipped << " skipped");
        RecordReader byRows(std::make_unique<PieceSource>(text, piece), kRailUnit);
        RecordReader bySkip(std::make_unique<PieceSource>(text, piece), kRailUnit);
        std::optional<int> rowsFailure;
        if (auto failure = runToOutcome([&] {
                             for (int64_t i = 0; i < skipped; ++i) byRows.readRow();
                           }).failure) {
          rowsFailure = failure->number();
        }
        std::optional<int> skipFailure;
        if (auto failure = runToOutcome([&] { bySkip.skipRows(skipped); }).failure) {
          skipFailure = failure->number();
        }
        // Both are empty or both hold the same number. The remaining rows are compared only when
        // neither reader failed.
        EXPECT_EQ(skipFailure, rowsFailure);
        if (!rowsFailure) {
          EXPECT_EQ(allRows(bySkip), allRows(byRows));
        }
      }
    }
  }
}

TEST(RecordReader, ReadErrorIsOpenFailure) {
  RecordReader reader(std::make_unique<BrokenSource>("a\nb"), kRailUnit);
  EXPECT_EQ(reader.readRow(), "a");
  // "b" has no line feed, so the reader has to ask for more bytes and is refused. The error must
  // win over returning "b" as a last row.
  std::optional<RunFailure> failure = runToOutcome([&] { reader.readRow(); }).failure;
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->number(), kOpenFailure);
  EXPECT_EQ(failure->unit(), 10);
  EXPECT_EQ(failure->path(), "/data/rail.txt");
}

// The unread row is gone after close, and the read reports the end instead of a failure.
TEST(RecordReader, ClosedUnitHasNoRows) {
  RecordReader reader(std::make_unique<StringSource>("a\n"), kRailUnit);
  reader.close();
  EXPECT_FALSE(reader.readRowOrEnd().has_value());
}

}  // namespace
}  // namespace railconv
