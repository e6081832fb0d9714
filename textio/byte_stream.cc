/*
 * Hands out an in-memory string in pieces of up to the caller's capacity, then zero bytes.
 */
#include "textio/byte_stream.h"

#include <algorithm>
#include <cstring>

namespace railconv {

bool StringSource::read(char* buffer, size_t capacity, size_t& got) {
  got = std::min(capacity, bytes_.size() - position_);
  std::memcpy(buffer, bytes_.data() + position_, got);
  position_ += got;
  return true;
}

}  // namespace railconv
