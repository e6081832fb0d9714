/*
 * Wraps another file system so that each read hands out bytes of one row at most, while the inner
 * file is still read in blocks of 1 MiB. The sources keep the row count in the RowTrackingFiles
 * that opened them, which must therefore outlive them.
 */
#include "check/row_tracking_files.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "textio/run_failure.h"

namespace railconv {

class RowTrackingFiles::Source final : public ByteSource {
 public:
  Source(std::unique_ptr<ByteSource> inner, RowTrackingFiles& files)
      : inner_(std::move(inner)), files_(files), buffer_(1 << 20) {}

  bool read(char* buffer, size_t capacity, size_t& got) override {
    got = 0;
    if (begin_ == end_) {
      size_t filled = 0;
      if (!inner_->read(buffer_.data(), buffer_.size(), filled)) return false;
      begin_ = 0;
      end_ = filled;
      if (filled == 0) return true;
    }
    const void* lf = std::memchr(buffer_.data() + begin_, '\n', end_ - begin_);
    size_t rowEnd =
        lf ? static_cast<size_t>(static_cast<const char*>(lf) - buffer_.data()) + 1 : end_;
    got = std::min(capacity, rowEnd - begin_);
    std::memcpy(buffer, buffer_.data() + begin_, got);
    // A row's bytes before its line feed belong to it: the row is under way from its first.
    if (!files_.unfinished_) ++files_.rows_;
    begin_ += got;
    files_.unfinished_ = !(lf && begin_ == rowEnd);
    return true;
  }

 private:
  std::unique_ptr<ByteSource> inner_;
  RowTrackingFiles& files_;
  std::vector<char> buffer_;
  size_t begin_ = 0;
  size_t end_ = 0;
};

std::unique_ptr<ByteSource> RowTrackingFiles::openForReading(const UnitId& unit,
                                                             std::string_view name) {
  std::unique_ptr<ByteSource> inner = files_.openForReading(unit, name);
  // The counts are shared by all sources, so opening a second file restarts them for the first as
  // well.
  rows_ = 0;
  unfinished_ = false;
  return std::make_unique<Source>(std::move(inner), *this);
}

std::unique_ptr<ByteSink> RowTrackingFiles::openForWriting(const UnitId& unit, std::string_view,
                                                           OpenMode) {
  failRun(kOpenFailure, unit.number, unit.path);
}

}  // namespace railconv
