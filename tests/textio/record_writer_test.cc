/*
 * Checks the bytes that RecordWriter produces for rows of fixed-width fields, and the moments at
 * which it passes them to its ByteSink. Layout tests send rows through a StringSink and compare
 * the text. Tests of buffering and refusals use RecordingSink, which keeps the blocks apart in a
 * log that the test can still read. Rows for a file may sit in the writer until close, so those
 * tests close the writer before comparing, while a device or an eachRow unit can be checked after
 * each finish.
 */
#include "textio/record_writer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "textio/run_failure.h"

namespace railconv {
namespace {

// The number and path come back in the failure that RefusedWriteIsWriteError expects. No file is
// opened there, since the sinks in this file work in memory.
const UnitId kTrackUnit{20, "/out/21Line.trk"};

// Records every block handed on; refuses blocks from number `refuseFrom` on (counting from
// 1), and refuses the close when `refuseClose` is set.
class RecordingSink : public ByteSink {
 public:
  // The log lives outside the sink because the writer takes ownership of the sink. The sink holds
  // a reference to it, so a test declares the log before the writer.
  struct Log {
    std::vector<std::string> blocks;
    bool closed = false;
  };
  RecordingSink(Log& log, int refuseFrom, bool refuseClose, bool isDevice = false)
      : log_(log), refuseFrom_(refuseFrom), refuseClose_(refuseClose), isDevice_(isDevice) {}
  bool isDevice() const override { return isDevice_; }
  bool write(std::string_view bytes) override {
    // The number of the block on offer is the count already stored plus one. With refuseFrom 3,
    // blocks 1 and 2 are stored and the third gives 2 + 1 >= 3. A refused block is not stored, so
    // the count stands still and later blocks are refused too. Zero turns refusal off.
    if (refuseFrom_ > 0 && static_cast<int>(log_.blocks.size()) + 1 >= refuseFrom_) return false;
    log_.blocks.emplace_back(bytes);
    return true;
  }
  bool close() override {
    // Set before the answer is given, so `closed` records that close was called, even when it is
    // refused.
    log_.closed = true;
    return !refuseClose_;
  }

 private:
  Log& log_;
  int refuseFrom_;
  bool refuseClose_;
  bool isDevice_;
};

struct RowCase {
  const char* name;
  // Runs on a fresh writer, which the test closes afterwards. `expected` is the complete output,
  // row ends included.
  std::function<void(RecordWriter&)> rows;
  std::string expected;
};

TEST(RecordWriter, RowsAsWritten) {
  // 4 + 26 + 30 = 60 bytes, so an A60 field takes the name with no padding and no cut.
  const std::string name60 = "\x93\x8C\x8B\x9E" + std::string(26, 'a') + std::string(30, 'b');
  // Byte 30 is the first byte of 東 (0x93 0x8C).
  const std::string splitAt30 = std::string(29, 'a') + "\x93\x8C" + std::string(29, 'b');
  const RowCase cases[] = {
      {"empty row", [](RecordWriter& w) { w.finish(); }, "\r\n"},
      {"literal", [](RecordWriter& w) { w.writeLiteral("LINK DATA:").finish(); }, "LINK DATA:\r\n"},
      {"literal then I5",
       [](RecordWriter& w) { w.writeLiteral("LINK DATA:").writeIntField(123, 5).finish(); },
       "LINK DATA:  123\r\n"},
      {"I5 of a value too wide, and the row goes on",
       [](RecordWriter& w) { w.writeIntField(-12345, 5).writeLiteral("x").finish(); },
       "*****x\r\n"},
      {"Iw.m fields",
       [](RecordWriter& w) {
         // The arguments are the value, the width and the least number of digits. The three fields
         // give "03", "005" and "0012", which join to "030050012" with no gap.
         w.writeZeroPaddedInt(3, 2, 2).writeZeroPaddedInt(5, 3, 3).writeZeroPaddedInt(12, 4, 4);
         w.finish();
       },
       "030050012\r\n"},
      {"Aw shorter value right-aligned",
       [](RecordWriter& w) { w.writeCharField("abc", 5).finish(); }, "  abc\r\n"},
      {"Aw cuts to the leftmost bytes",
       [](RecordWriter& w) { w.writeCharField("abcdef", 3).finish(); }, "abc\r\n"},
      {"A1 of one byte", [](RecordWriter& w) { w.writeCharField("x", 1).finish(); }, "x\r\n"},
      {"A30 of a 60-byte name ends inside a double-byte character",
       [&](RecordWriter& w) { w.writeCharField(splitAt30, 30).finish(); },
       std::string(29, 'a') + "\x93\r\n"},
      {"A60 of a 60-byte name", [&](RecordWriter& w) { w.writeCharField(name60, 60).finish(); },
       name60 + "\r\n"},
      {"fixed-point fields",
       [](RecordWriter& w) {
         // Both values fill their fields exactly: "35.6812222" is 10 bytes with 7 decimals and
         // "139.7671051" is 11. The blanks in the row therefore come from the literals alone.
         w.writeLiteral("T  N").writeFixed(35.68122222, 10, 7).writeLiteral(" E");
         w.writeFixed(139.7671051, 11, 7).finish();
       },
       "T  N35.6812222 E139.7671051\r\n"},
      {"skip between fields",
       [](RecordWriter& w) { w.writeIntField(1, 5).skipColumns(1).writeIntField(2, 5).finish(); },
       "    1     2\r\n"},
      {"skips add up",
       [](RecordWriter& w) {
         // 1 + 5 gives six blanks, written when "b" arrives. A skip is held back until something
         // follows it, which is why the trailing skip in a later case leaves no blanks.
         w.writeLiteral("a").skipColumns(1).skipColumns(5);
         w.writeLiteral("b").finish();
       },
       "a      b\r\n"},
      {"skip at the row start",
       [](RecordWriter& w) { w.skipColumns(5).writeLiteral("x").finish(); }, "     x\r\n"},
      {"skip with nothing after it writes nothing",
       [](RecordWriter& w) { w.writeLiteral("a").skipColumns(5).finish(); }, "a\r\n"},
      {"skip does not carry over a row end",
       [](RecordWriter& w) {
         // The pending skip is dropped at the row end. Its three blanks neither trail "a" nor
         // indent "b".
         w.writeLiteral("a").skipColumns(3).endRecord().writeLiteral("b");
         w.finish();
       },
       "a\r\nb\r\n"},
      {"row end then finish writes an empty line",
       [](RecordWriter& w) { w.writeLiteral("I  PCX5 2.09").endRecord().finish(); },
       "I  PCX5 2.09\r\n\r\n"},
      {"layout beginning with a row end",
       [](RecordWriter& w) {
         // finish has already ended the row of "a", so the following endRecord ends a row with
         // nothing in it and produces the empty line.
         w.writeLiteral("a").finish();
         w.endRecord().writeLiteral("b").finish();
       },
       "a\r\n\r\nb\r\n"},
      {"two rows before one finish",
       [](RecordWriter& w) { w.writeLiteral("a").endRecord().writeLiteral("b").finish(); },
       "a\r\nb\r\n"},
      {"keepRowOpen assembly",
       [](RecordWriter& w) {
         // Four finishes build one row, because a kept-open row gets no CR LF. The lead and trail
         // byte of one character arrive as separate A1 fields and must end up side by side.
         w.writeLiteral("W  ").keepRowOpen().finish();
         w.writeCharField("\x93", 1).keepRowOpen().finish();
         w.writeCharField("\x8C", 1).keepRowOpen().finish();
         w.writeLiteral(" 35").finish();
         w.writeLiteral("next").finish();
       },
       "W  \x93\x8C 35\r\nnext\r\n"},
      {"keepRowOpen marked before the fields",
       [](RecordWriter& w) {
         // The mark belongs to the next row end, so it works just as well when set before the
         // fields.
         w.keepRowOpen().writeLiteral("a").finish();
         w.writeLiteral("b").finish();
       },
       "ab\r\n"},
      {"keepRowOpen lasts for one row",
       [](RecordWriter& w) {
         // The first endRecord uses up the mark, so "b" joins "a". The second finds no mark and
         // writes CR LF.
         w.writeLiteral("a").keepRowOpen().endRecord().writeLiteral("b").endRecord();
         w.writeLiteral("c").finish();
       },
       "ab\r\nc\r\n"},
      {"keepRowOpen on the last row",
       [](RecordWriter& w) {
         // Closing the writer does not add the row end that was held back.
         w.writeLiteral("prompt >> ").keepRowOpen();
         w.finish();
       },
       "prompt >> "},
      {"list row", [](RecordWriter& w) { writeListRow(w, "npk over NNPK", 501); },
       " npk over NNPK         501\r\n"},
      {"list row with a negative value", [](RecordWriter& w) { writeListRow(w, "n", -7); },
       " n          -7\r\n"},
      {"list row of a value too wide",
       [](RecordWriter& w) { writeListRow(w, "npe over NNPE", 1234567890123); },
       " npe over NNPE************\r\n"},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::string out;
    {
      // `out` is declared outside this scope because the sink writes into it and the text is
      // compared after the writer is gone.
      RecordWriter writer(std::make_unique<StringSink>(out), kTrackUnit);
      c.rows(writer);
      writer.close();
    }
    EXPECT_EQ(out, c.expected);
  }
}

// The row is one blank, the 13-byte label and a 12-byte number field, 1 + 13 + 12 = 26. The row
// end brings the output to 28 bytes. A number wider than 12, such as the 13 digits in the table
// above, turns into 12 asterisks.
TEST(RecordWriter, ListRowIsTwentySixBytes) {
  std::string out;
  RecordWriter writer(std::make_unique<StringSink>(out), kTrackUnit);
  writeListRow(writer, "npk over NNPK", 501);
  writer.close();
  ASSERT_EQ(out.size(), 28u);
  EXPECT_EQ(out.substr(26), "\r\n");
}

TEST(RecordWriter, FileRowsGoByCloseWhileADeviceGetsEachRowAtOnce) {
  RecordingSink::Log deviceLog;
  RecordWriter device(std::make_unique<RecordingSink>(deviceLog, 0, false, true), kTrackUnit);
  device.writeLiteral("first").finish();
  device.writeLiteral("second").finish();
  EXPECT_EQ(deviceLog.blocks, (std::vector<std::string>{"first\r\n", "second\r\n"}));

  RecordingSink::Log log;
  RecordWriter writer(std::make_unique<RecordingSink>(log, 0, false), kTrackUnit);
  writer.writeLiteral("first").finish();
  // One short row stays in the writer's buffer. A device would have received it at finish, as the
  // first half of the test shows.
  EXPECT_TRUE(log.blocks.empty());
  writer.writeLiteral("second").finish();
  writer.writeLiteral("third").keepRowOpen().finish();
  writer.close();
  EXPECT_TRUE(log.closed);
  std::string all;
  // The blocks are joined because the test fixes the bytes and their order, not where a file's
  // blocks are cut.
  for (const std::string& block : log.blocks) all += block;
  EXPECT_EQ(all, "first\r\nsecond\r\nthird");
}

// This sink does not claim to be a device, so it is FlushPolicy::eachRow that passes the rows on.
// A kept-open row goes out at finish as well, which lets a prompt show before its row has ended.
TEST(RecordWriter, ConsoleHandsEveryRowOn) {
  RecordingSink::Log log;
  RecordWriter console(std::make_unique<RecordingSink>(log, 0, false), UnitId{6, "stdout"},
                       FlushPolicy::eachRow);
  console.writeLiteral("prompt >> ").keepRowOpen().finish();
  EXPECT_EQ(log.blocks, std::vector<std::string>{"prompt >> "});
  console.writeLiteral("LINK DATA:").writeIntField(5, 5).finish();
  console.writeLiteral("LINE DATA:").writeIntField(7, 5).finish();
  EXPECT_EQ(log.blocks,
            (std::vector<std::string>{"prompt >> ", "LINK DATA:    5\r\n", "LINE DATA:    7\r\n"}));
}

TEST(RecordWriter, RefusedWriteIsWriteError) {
  struct Case {
    const char* name;
    int refuseFrom;
    bool refuseClose;
    int rowsBeforeClose;
    // Compared with whether a failure came while rows were being written. If false, the failure
    // has to come from close.
    bool failsAtFirstRow;
    bool isDevice;
  };
  const Case cases[] = {
      {"device refuses the first row", 1, false, 3, true, true},
      {"file refuses the buffered rows at close", 1, false, 3, false, false},
      {"destination refuses the close", 0, true, 3, false, false},
      {"destination refuses the close of a unit with one row", 0, true, 1, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RecordingSink::Log log;
    RecordWriter writer(
        std::make_unique<RecordingSink>(log, c.refuseFrom, c.refuseClose, c.isDevice), kTrackUnit);
    std::optional<RunFailure> atRows = runToOutcome([&] {
                                         for (int i = 0; i < c.rowsBeforeClose; ++i)
                                           writer.writeIntField(i, 5).finish();
                                       }).failure;
    std::optional<RunFailure> failure = atRows;
    // Close is tried only if the rows went through, so the failure examined below is the first one
    // raised.
    if (!atRows) failure = runToOutcome([&] { writer.close(); }).failure;
    EXPECT_EQ(atRows.has_value(), c.failsAtFirstRow);
    ASSERT_TRUE(failure.has_value());
    EXPECT_EQ(failure->number(), kWriteError);
    EXPECT_EQ(failure->unit(), 20);
    EXPECT_EQ(failure->path(), "/out/21Line.trk");
  }
}

TEST(RecordWriter, ManyRowsReachTheSinkInOrder) {
  // Far more than one buffered block.
  std::string out;
  std::string expected;
  {
    RecordWriter writer(std::make_unique<StringSink>(out), kTrackUnit);
    for (int i = 0; i < 100000; ++i) {
      writer.writeLiteral("row").writeIntField(i, 10).finish();
      // "row", ten digits or blanks, CR LF and the terminating NUL take 3 + 10 + 2 + 1 = 16 of the
      // 20 bytes.
      char row[20];
      std::snprintf(row, sizeof row, "row%10d\r\n", i);
      expected += row;
    }
    writer.close();
  }
  // The strings hold 100000 rows of 15 bytes, 1.5 million bytes in total. EXPECT_TRUE keeps a
  // mismatch from printing them.
  EXPECT_TRUE(out == expected);
}

// Rows laid out in place are handed on in the same blocks as the same rows written one by one,
// to a file (blocks of the buffer, across many of them) and to a device (each row).
TEST(RecordWriter, RowsLaidOutInPlaceGoInTheBlocksOfRowsWrittenOneByOne) {
  for (bool isDevice : {false, true}) {
    // Zero checks that an empty batch adds no block. 60000 rows of 13 bytes, row end included, are
    // 780000 bytes and run across several buffer blocks.
    for (int count : {0, 1, 7, 60000}) {
      SCOPED_TRACE(testing::Message() << count << " rows, " << (isDevice ? "device" : "file"));
      auto rowText = [](int i) {
        char row[16];
        std::snprintf(row, sizeof row, "T%10d", i);
        return std::string(row);
      };
      RecordingSink::Log oneByOne;
      RecordingSink::Log inPlace;
      {
        RecordWriter writer(std::make_unique<RecordingSink>(oneByOne, 0, false, isDevice),
                            kTrackUnit);
        writer.writeLiteral("head").finish();
        for (int i = 0; i < count; ++i) writer.writeLiteral(rowText(i)).finish();
        writer.writeLiteral("tail").finish();
        writer.close();
      }
      {
        RecordWriter writer(std::make_unique<RecordingSink>(inPlace, 0, false, isDevice),
                            kTrackUnit);
        writer.writeLiteral("head").finish();
        // The callback fills the 11 bytes of row i in place, without a NUL. The writer supplies
        // the row ends itself, so rowText must stay at 11 bytes, "T" plus ten.
        writer.writeFinishedRows(static_cast<size_t>(count), 11, [&](char* row, size_t i) {
          std::string text = rowText(static_cast<int>(i));
          std::copy(text.begin(), text.end(), row);
        });
        writer.writeLiteral("tail").finish();
        writer.close();
      }
      // Makes sure that the large case really crosses block borders. Otherwise the comparison
      // below would prove little.
      EXPECT_GT(oneByOne.blocks.size(), count > 50000 ? size_t{2} : size_t{0});
      // Comparing the lists checks where the blocks are cut as well as the bytes in them.
      EXPECT_TRUE(inPlace.blocks == oneByOne.blocks);
    }
  }
}

struct RowIntoCase {
  const char* name;
  size_t length;
  // Lays out a single row without finish. The result holds no row end, just the fields and blanks
  // up to `length`.
  std::function<void(RecordWriter&)> layout;
  std::string expected;
};

TEST(WriteRowInto, FillsTheTargetAndBlanksTheRest) {
  // 無名駅 in Shift-JIS.
  const std::string unnamed = "\x96\xB3\x96\xBC\x89\x77";
  const RowIntoCase cases[] = {
      {"I2 into two bytes", 2, [](RecordWriter& w) { w.writeIntField(5, 2); }, " 5"},
      {"I10.10 and a name into 60 bytes", 60,
       [&](RecordWriter& w) { w.writeZeroPaddedInt(123, 10, 10).writeLiteral(unnamed); },
       "0000000123" + unnamed + std::string(44, ' ')},
      {"nothing written", 4, [](RecordWriter&) {}, "    "},
      {"exactly full", 3, [](RecordWriter& w) { w.writeLiteral("abc"); }, "abc"},
  };
  for (const RowIntoCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Filled with '#' so that a byte left untouched shows up. In the 60-byte case 10 digits and 6
    // name bytes leave 44 bytes to blank.
    std::string target(c.length, '#');
    writeRowInto(target, c.layout);
    EXPECT_EQ(target, c.expected);
  }
}

}  // namespace
}  // namespace railconv
