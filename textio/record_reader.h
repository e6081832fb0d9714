// Reads a text unit row by row. A row ends at a line feed; a carriage return right before
// the line feed is not part of it; a last row without a line feed is still a row.
// Of a row longer than kMaxRowLength only its first kMaxRowLength bytes are kept and the
// rest is read past: no field reaches that far, and memory stays bounded whatever the input
// (a file or a console input without a single line feed).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "textio/byte_stream.h"

namespace railconv {

inline constexpr size_t kMaxRowLength = 1 << 20;

class RecordReader {
 public:
  RecordReader(std::unique_ptr<ByteSource> source, UnitId unit);
  RecordReader(RecordReader&&) noexcept = default;
  RecordReader& operator=(RecordReader&&) noexcept = default;

  // The next row; no row left stops the run with end-of-file (failure 24).
  // The view stays valid until the next read.
  std::string_view readRow();
  // The next row, or nothing at the end of the unit (the read's end branch).
  std::optional<std::string_view> readRowOrEnd();
  // Reads past `count` rows as as many readRow() would (none for 0 or less), without making
  // a view of each.
  void skipRows(int64_t count);

  const UnitId& unit() const { return unit_; }
  // Releases the unit; the reader reads nothing more.
  void close() { *this = RecordReader(nullptr, {}); }
  // Stops the run with an input conversion error (failure 64) on this unit.
  [[noreturn]] void failConversion() const;

 private:
  bool fillBuffer();
  // The kept prefix of a row that has no line feed within kMaxRowLength + 1 bytes (the one
  // more for a carriage return before it); reads past the rest of the row.
  std::string_view cutLongRow();

  std::unique_ptr<ByteSource> source_;
  UnitId unit_;
  std::vector<char> buffer_;
  size_t begin_ = 0;  // first byte not yet handed out
  size_t end_ = 0;    // one past the last byte read from the source
  bool atEnd_ = false;
};

}  // namespace railconv
