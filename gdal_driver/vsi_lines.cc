/*
 * Cuts a file into numbered lines from one sliding buffer. next() searches the unread bytes
 * between begin_ and end_ for LF and calls fill() for another block when there is none. Unended
 * text grown past kLongestTextLine goes to longLine(), which skips to the following line.
 */
#include "gdal_driver/vsi_lines.h"

#include <cstring>

namespace railconv {
namespace {

constexpr size_t kBlockSize = 64 * 1024;

}  // namespace

VsiLines::VsiLines(const std::string& path) : file_(VSIFOpenL(path.c_str(), "rb")) {}

VsiLines::~VsiLines() {
  if (file_ != nullptr) VSIFCloseL(file_);
}

bool VsiLines::fill() {
  if (atEnd_ || failed_) return false;
  // What is not yet handed out moves to the front; the buffer grows only for a long line.
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    // Keeps bufferOffset_ + begin_, which place() reports, unchanged: 0 + 100 becomes 100 + 0.
    bufferOffset_ += begin_;
    end_ -= begin_;
    begin_ = 0;
  }
  if (buffer_.size() < end_ + kBlockSize) buffer_.resize(end_ + kBlockSize);
  size_t got = VSIFReadL(buffer_.data() + end_, 1, kBlockSize, file_);
  end_ += got;
  if (got < kBlockSize) {
    if (VSIFEofL(file_)) {
      atEnd_ = true;
    } else {
      failed_ = true;
    }
  }
  // A refused read that still brought bytes returns true, so whole lines among them are handed out
  // before the next call returns false.
  return got > 0;
}

std::optional<TextLine> VsiLines::next() {
  if (file_ == nullptr) return std::nullopt;
  size_t scanned = 0;  // bytes after begin_ known to hold no row end
  while (true) {
    const char* start = buffer_.data() + begin_;
    size_t available = end_ - begin_;
    const char* found =
        available > scanned
            ? static_cast<const char*>(std::memchr(start + scanned, '\n', available - scanned))
            : nullptr;
    if (found != nullptr) {
      size_t length = static_cast<size_t>(found - start);
      begin_ += length + 1;
      ++lineNumber_;
      return TextLine{lineNumber_, withoutRowEnd(std::string_view(start, length))};
    }
    if (available > kLongestTextLine) return longLine();
    // Counted from begin_, so it survives the move in fill(): after 65536 bytes without LF the
    // next search starts at byte 65536.
    scanned = available;
    if (!fill()) {
      if (failed_ || begin_ == end_) return std::nullopt;
      // The last line, without a row end.
      const char* last = buffer_.data() + begin_;
      begin_ = end_;
      ++lineNumber_;
      return TextLine{lineNumber_, withoutRowEnd(std::string_view(last, available))};
    }
  }
}

TextLine VsiLines::longLine() {
  longLine_.assign(buffer_.data() + begin_, kLongestTextLine);
  ++lineNumber_;
  while (true) {
    const char* end =
        static_cast<const char*>(std::memchr(buffer_.data() + begin_, '\n', end_ - begin_));
    if (end != nullptr) {
      begin_ = static_cast<size_t>(end - buffer_.data()) + 1;
      break;
    }
    // Emptying the buffer before each fill() keeps it from growing while the rest is skipped.
    begin_ = end_;
    if (!fill()) break;
  }
  return TextLine{lineNumber_, longLine_};
}

bool VsiLines::seek(Place place) {
  if (file_ == nullptr || VSIFSeekL(file_, place.offset, SEEK_SET) != 0) {
    failed_ = true;
    return false;
  }
  // The buffered bytes belong to the old place, and a set atEnd_ would stop fill() from reading
  // again.
  begin_ = end_ = 0;
  bufferOffset_ = place.offset;
  lineNumber_ = place.lineNumber;
  atEnd_ = failed_ = false;
  return true;
}

}  // namespace railconv
