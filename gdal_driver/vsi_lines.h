// The lines of a file read through GDAL's virtual file system a block at a time, numbered and
// ended as textLinesOf does (rows end at LF or CR LF; a last line without LF is a line), so
// that a track file or station.pot of any size is read in bounded memory. Of a line longer
// than kLongestTextLine only its first kLongestTextLine bytes are kept; the rest is read past.
#pragma once

#include <cpl_vsi.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "gdal_driver/text_lines.h"

namespace railconv {

inline constexpr size_t kLongestTextLine = size_t{1} << 20;

class VsiLines {
 public:
  // Where a line starts, and the number of the line before it: a place to come back to.
  struct Place {
    vsi_l_offset offset = 0;
    int64_t lineNumber = 0;
  };

  // Opens `path`; isOpen() says whether it could.
  explicit VsiLines(const std::string& path);
  ~VsiLines();
  VsiLines(const VsiLines&) = delete;
  VsiLines& operator=(const VsiLines&) = delete;

  bool isOpen() const { return file_ != nullptr; }
  // The next line (valid until the next call), or nothing at the end of the file or when a
  // read is refused (failed()).
  std::optional<TextLine> next();
  // Where the next line starts.
  Place place() const { return {bufferOffset_ + begin_, lineNumber_}; }
  // Reads on from `place`; false when the file refuses it.
  bool seek(Place place);
  bool failed() const { return failed_; }

 private:
  // Reads more of the file after what the buffer holds; false at its end or on a refusal.
  bool fill();
  // A line longer than kLongestTextLine: its start, the rest read past.
  TextLine longLine();

  VSILFILE* file_ = nullptr;
  std::vector<char> buffer_;
  size_t begin_ = 0;               // the first byte not yet handed out
  size_t end_ = 0;                 // one past the last byte read
  vsi_l_offset bufferOffset_ = 0;  // the file offset of buffer_[0]
  int64_t lineNumber_ = 0;
  bool atEnd_ = false;
  bool failed_ = false;
  std::string longLine_;  // the kept start of a line longer than the buffer
};

}  // namespace railconv
