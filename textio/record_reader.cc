/*
 * Splits the bytes of a source into rows held in one reusable buffer, where begin_ to end_ marks
 * what was read but not yet handed out. readRowOrEnd searches that span for a line feed and calls
 * fillBuffer when it finds none; a row that outgrows the limit goes to cutLongRow. readRow and
 * skipRows build on it, and both stop the run when the rows run out. Returned views point into the
 * buffer, so a refill, which may move its bytes or reallocate it, ends their life.
 */
#include "textio/record_reader.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "textio/run_failure.h"

namespace railconv {
namespace {
constexpr size_t kFirstReadChunk = 1 << 16;
constexpr size_t kReadChunk = 1 << 20;
}  // namespace

RecordReader::RecordReader(std::unique_ptr<ByteSource> source, UnitId unit)
    : source_(std::move(source)), unit_(std::move(unit)) {}

bool RecordReader::fillBuffer() {
  if (atEnd_ || !source_) return false;
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  // Small units (the console, short files) never need the large chunk that long files get.
  size_t chunk = buffer_.empty() ? kFirstReadChunk : kReadChunk;
  if (buffer_.size() - end_ < chunk) buffer_.resize(end_ + chunk);
  size_t got = 0;
  if (!source_->read(buffer_.data() + end_, buffer_.size() - end_, got)) {
    failRun(kOpenFailure, unit_.number, unit_.path);
  }
  if (got == 0) {
    atEnd_ = true;
    return false;
  }
  end_ += got;
  return true;
}

std::optional<std::string_view> RecordReader::readRowOrEnd() {
  size_t searched = begin_;
  for (;;) {
    const char* data = buffer_.data();
    if (end_ > searched) {
      const void* lf = std::memchr(data + searched, '\n', end_ - searched);
      if (lf != nullptr) {
        size_t stop = static_cast<const char*>(lf) - data;
        size_t start = begin_;
        begin_ = stop + 1;
        size_t length = stop - start;
        if (length > 0 && data[stop - 1] == '\r') --length;
        return std::string_view(data + start, std::min(length, kMaxRowLength));
      }
    }
    // A row of 1048576 bytes ending in CR LF has its line feed at offset 1048577, so 1048577 bytes
    // without one may still be a row that fits; one byte more proves it too long.
    if (end_ - begin_ > kMaxRowLength + 1) return cutLongRow();
    // Kept relative to begin_, because the refill may reset begin_ to 0; bytes already searched
    // are then not scanned again.
    size_t searchedFromBegin = end_ - begin_;
    if (!fillBuffer()) break;
    searched = begin_ + searchedFromBegin;
  }
  if (end_ == begin_) return std::nullopt;
  std::string_view lastRow(buffer_.data() + begin_, std::min(end_ - begin_, kMaxRowLength));
  begin_ = end_;
  return lastRow;
}

std::string_view RecordReader::cutLongRow() {
  for (;;) {
    // The bytes after the kept prefix are searched for the row's end, then dropped.
    size_t rest = begin_ + kMaxRowLength;
    const void* lf = std::memchr(buffer_.data() + rest, '\n', end_ - rest);
    if (lf != nullptr) {
      std::string_view row(buffer_.data() + begin_, kMaxRowLength);
      begin_ = static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1;
      return row;
    }
    // Dropping what lies past the prefix before each refill keeps the buffer from growing with the
    // row; new bytes then land right behind the prefix.
    end_ = rest;
    if (!fillBuffer()) {
      std::string_view row(buffer_.data() + begin_, kMaxRowLength);
      begin_ = end_;
      return row;
    }
  }
}

void RecordReader::skipRows(int64_t count) {
  for (; count > 0; --count) {
    const char* data = buffer_.data();
    const void* lf = end_ > begin_ ? std::memchr(data + begin_, '\n', end_ - begin_) : nullptr;
    if (lf != nullptr) {
      begin_ = static_cast<size_t>(static_cast<const char*>(lf) - data) + 1;
    } else {
      readRow();  // a row that goes on past the bytes read so far, read as every row is
    }
  }
}

std::string_view RecordReader::readRow() {
  std::optional<std::string_view> row = readRowOrEnd();
  if (!row) failRun(kEndOfFile, unit_.number, unit_.path);
  return *row;
}

void RecordReader::failConversion() const {
  failRun(kConversionError, unit_.number, unit_.path);
}

}  // namespace railconv
