// Writes rows of fixed-width fields to a text unit. A row is put together by field writers
// and ended by finish(); every finished row ends with CR LF unless it is kept open
// (keepRowOpen), in which case the bytes of the next row follow on the same line.
#pragma once

#include <algorithm>
#include <cstddef>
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
  // Aw (a text field; the layouts are named in number_format.h): the leftmost `width` bytes, or
  // blanks then the whole value when it is shorter.
  RecordWriter& writeCharField(std::string_view value, int width);
  RecordWriter& writeFixed(double value, int width, int decimals);
  // Moves the write column; the columns passed over are blanks if anything follows.
  RecordWriter& skipColumns(int count);
  // Ends the pending row and starts a new, empty one.
  RecordWriter& endRecord();
  // The pending row is written without a row end: the next row continues it.
  RecordWriter& keepRowOpen();
  // Ends the pending row and hands the finished rows on when the flush policy says so.
  void finish();
  // `count` rows of `rowLength` bytes each, laid out in place by layout(row, index): the same
  // bytes, handed on at the same rows, as writeLiteral(row).finish() for each, without the
  // calls of every row. Contract: at the start of a row, as finish() and endRecord() leave it.
  template <class Layout>
  void writeFinishedRows(size_t count, size_t rowLength, Layout&& layout);

  // Hands every finished row on; a refused write is failure 38 on this unit.
  void flush();
  // Flushes and releases the unit; a refused write or close is failure 38.
  void close();

 private:
  void beginField();
  void endPendingRow();
  // How many rows of `rowBytes` the buffer takes before finish() would hand it on.
  size_t rowsBeforeFlush(size_t rowBytes) const;

  // The buffered writer hands its rows on once they reach this many bytes.
  static constexpr size_t kFlushThreshold = 1 << 18;

  std::unique_ptr<ByteSink> sink_;
  UnitId unit_;
  FlushPolicy policy_;
  std::string buffer_;  // finished rows not yet handed on, then the pending row
  int pendingSkip_ = 0;
  bool keepRowOpen_ = false;
};

template <class Layout>
void RecordWriter::writeFinishedRows(size_t count, size_t rowLength, Layout&& layout) {
  const size_t rowBytes = rowLength + 2;
  for (size_t index = 0; index < count;) {
    const size_t rows = std::min(count - index, rowsBeforeFlush(rowBytes));
    const size_t at = buffer_.size();
    buffer_.resize(at + rows * rowBytes);
    char* row = buffer_.data() + at;
    for (size_t i = 0; i < rows; ++i, row += rowBytes) {
      layout(row, index + i);
      row[rowLength] = '\r';
      row[rowLength + 1] = '\n';
    }
    index += rows;
    if (policy_ == FlushPolicy::eachRow || buffer_.size() >= kFlushThreshold) flush();
  }
}

// A blank, the text as it stands, the value right-aligned in 12 columns, and the row end.
void writeListRow(RecordWriter& writer, std::string_view text, int64_t value);

// Writes a one-row layout into a fixed-length text (a name field) as if it were a file of that
// length; the rest of the text is blanks.
template <class Layout>
void writeRowInto(std::span<char> target, Layout&& layout) {
  std::string row;
  {
    RecordWriter writer(std::make_unique<StringSink>(row), UnitId{}, FlushPolicy::buffered);
    layout(writer);
    writer.keepRowOpen();
    writer.finish();
    writer.close();
  }
  for (size_t i = 0; i < target.size(); ++i) target[i] = i < row.size() ? row[i] : ' ';
}

}  // namespace railconv
