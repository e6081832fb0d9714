// Writes rows of fixed-width fields to a text unit. A write statement is a run of field
// writers followed by finish(); every finished row ends with CR LF unless it is marked
// noAdvance, in which case the next statement's bytes follow on the same line.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "textio/byte_stream.h"

namespace railconv {

enum class FlushPolicy {
  buffered,  // hand bytes on in large blocks (files; a device still gets each row at once)
  eachRow,   // hand every finished row on at once (the console)
};

class RecordWriter {
 public:
  RecordWriter(std::unique_ptr<ByteSink> sink, UnitId unit,
               FlushPolicy policy = FlushPolicy::buffered);
  RecordWriter(RecordWriter&&) noexcept = default;
  RecordWriter& operator=(RecordWriter&&) noexcept = delete;
  // Closes the unit if it is still open, ignoring errors: the run is already stopping.
  ~RecordWriter();

  RecordWriter& writeLiteral(std::string_view bytes);
  RecordWriter& writeIntField(int64_t value, int width) {
    return writeZeroPaddedInt(value, width, 1);
  }
  RecordWriter& writeZeroPaddedInt(int64_t value, int width, int minDigits);
  // Aw: the leftmost `width` bytes, or blanks then the whole value when it is shorter.
  RecordWriter& writeCharField(std::string_view value, int width);
  RecordWriter& writeFixed(double value, int width, int decimals);
  // Moves the write column; the columns passed over are blanks if anything follows.
  RecordWriter& skipColumns(int count);
  // Ends the pending row and starts a new, empty one.
  RecordWriter& endRecord();
  // The pending row is written without a row end.
  RecordWriter& noAdvance();
  // Ends the write statement.
  void finish();

  // Hands every finished row on; a refused write is failure 38 on this unit.
  void flush();
  // Flushes and releases the unit; a refused write or close is failure 38.
  void close();

 private:
  void beginField();
  void endPendingRow();

  std::unique_ptr<ByteSink> sink_;
  UnitId unit_;
  FlushPolicy policy_;
  std::string buffer_;  // finished rows not yet handed on, then the pending row
  int pendingSkip_ = 0;
  bool noAdvance_ = false;
};

// A blank, the text as it stands, the value right-aligned in 12 columns, and the row end.
void writeListRow(RecordWriter& writer, std::string_view text, int64_t value);

// Writes a one-row layout into a character variable as if it were a file of that length;
// the rest of the variable is blanks.
template <class Layout>
void writeInternal(std::span<char> target, Layout&& layout) {
  std::string row;
  {
    RecordWriter writer(std::make_unique<StringSink>(row), UnitId{}, FlushPolicy::buffered);
    layout(writer);
    writer.noAdvance();
    writer.finish();
    writer.close();
  }
  for (size_t i = 0; i < target.size(); ++i) target[i] = i < row.size() ? row[i] : ' ';
}

// Releases the unit (see RecordWriter::close).
inline void closeText(RecordWriter& writer) {
  writer.close();
}

}  // namespace railconv
