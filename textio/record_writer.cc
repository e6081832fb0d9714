/*
 * Gathers the fields of rows in buffer_ and hands the bytes to the sink in large blocks, or at
 * each finish() under the eachRow policy. Field writers first call beginField, which turns skipped
 * columns into blanks; endPendingRow completes the row, and finish() then decides whether to
 * flush. Only flush() and close() report a refused write, so a caller that needs to know must call
 * close() before destruction.
 */
#include "textio/record_writer.h"

#include <utility>

#include "textio/number_format.h"
#include "textio/run_failure.h"

namespace railconv {

// A device sink overrides the requested policy. The test reads the member, as the parameter is
// already moved from, so sink_ must stay declared before policy_.
RecordWriter::RecordWriter(std::unique_ptr<ByteSink> sink, UnitId unit, FlushPolicy policy)
    : sink_(std::move(sink)),
      unit_(std::move(unit)),
      policy_(sink_ && sink_->isDevice() ? FlushPolicy::eachRow : policy) {
  // Most files of a run are small track files; the buffer grows for the large ones.
  buffer_.reserve(policy == FlushPolicy::buffered ? 8192 : 256);
}

RecordWriter::~RecordWriter() {
  if (!sink_) return;
  if (!buffer_.empty()) sink_->write(buffer_);
  sink_->close();
}

void RecordWriter::beginField() {
  if (pendingSkip_ > 0) {
    buffer_.append(static_cast<size_t>(pendingSkip_), ' ');
    pendingSkip_ = 0;
  }
}

RecordWriter& RecordWriter::writeLiteral(std::string_view bytes) {
  beginField();
  buffer_.append(bytes);
  return *this;
}

RecordWriter& RecordWriter::writeZeroPaddedInt(int64_t value, int width, int minDigits) {
  beginField();
  appendZeroPaddedInt(buffer_, value, width, minDigits);
  return *this;
}

RecordWriter& RecordWriter::writeCharField(std::string_view value, int width) {
  beginField();
  size_t w = static_cast<size_t>(width);
  if (w > value.size()) {
    buffer_.append(w - value.size(), ' ');
    buffer_.append(value);
  } else {
    buffer_.append(value.substr(0, w));
  }
  return *this;
}

RecordWriter& RecordWriter::writeFixed(double value, int width, int decimals) {
  beginField();
  appendFixed(buffer_, value, width, decimals);
  return *this;
}

RecordWriter& RecordWriter::skipColumns(int count) {
  pendingSkip_ += count;
  return *this;
}

void RecordWriter::endPendingRow() {
  if (!keepRowOpen_) buffer_.append("\r\n");
  keepRowOpen_ = false;
  // Columns skipped at the end of a row are forgotten, so skipColumns(3) then finish() adds no
  // blanks.
  pendingSkip_ = 0;
}

RecordWriter& RecordWriter::endRecord() {
  endPendingRow();
  return *this;
}

RecordWriter& RecordWriter::keepRowOpen() {
  keepRowOpen_ = true;
  return *this;
}

void RecordWriter::finish() {
  endPendingRow();
  if (policy_ == FlushPolicy::eachRow || buffer_.size() >= kFlushThreshold) flush();
}

size_t RecordWriter::rowsBeforeFlush(size_t rowBytes) const {
  if (policy_ == FlushPolicy::eachRow || buffer_.size() >= kFlushThreshold) return 1;
  // Rounded up: an empty buffer and 100-byte rows give 2622, as 2621 rows hold 262100 bytes, short
  // of 262144.
  return (kFlushThreshold - buffer_.size() + rowBytes - 1) / rowBytes;
}

void RecordWriter::flush() {
  if (!sink_ || buffer_.empty()) return;
  if (!sink_->write(buffer_)) {
    // Emptied before failing, so the destructor does not offer the refused bytes again.
    buffer_.clear();
    failRun(kWriteError, unit_.number, unit_.path);
  }
  buffer_.clear();
}

void RecordWriter::close() {
  if (!sink_) return;
  flush();
  // Taken out of sink_ first, so the destructor finds none and does not close it twice.
  std::unique_ptr<ByteSink> sink = std::move(sink_);
  if (!sink->close()) failRun(kWriteError, unit_.number, unit_.path);
}

void writeListRow(RecordWriter& writer, std::string_view text, int64_t value) {
  writer.writeLiteral(" ").writeLiteral(text).writeIntField(value, 12).finish();
}

}  // namespace railconv
