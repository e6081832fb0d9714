/*
 * Fills message patterns in one pass from left to right, which both overloads share after
 * gathering views of their values. Inserted values are not scanned again, so a "%" inside one
 * stays as it is.
 */
#include <cstddef>
#include <vector>

#include "messages/messages.h"

namespace railconv {
namespace {

// The number of a "%N$s" placeholder at `at` (the byte after "%"), and where it ends; 0 when
// the text there is not one.
size_t positionalIndex(std::string_view pattern, size_t at, size_t& end) {
  size_t index = 0;
  size_t i = at;
  while (i < pattern.size() && pattern[i] >= '0' && pattern[i] <= '9') {
    index = index * 10 + static_cast<size_t>(pattern[i] - '0');
    ++i;
  }
  // For "%2$s" with `at` 1, the index is 2 and `end` is 4.
  if (i == at || i + 1 >= pattern.size() || pattern[i] != '$' || pattern[i + 1] != 's') return 0;
  end = i + 2;
  return index;
}

std::string formatValues(std::string_view pattern, const std::vector<std::string_view>& given) {
  std::string text;
  size_t next = 0;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%' || i + 1 == pattern.size()) {
      text += pattern[i];
      continue;
    }
    char after = pattern[i + 1];
    size_t end = 0;
    if (after == '%') {
      text += '%';
      ++i;
    } else if (after == 's') {
      // Without a value left, "%s" adds nothing. Numbered placeholders leave `next` alone:
      // "%2$s-%s" with a and b gives "b-a".
      if (next < given.size()) text += given[next];
      ++next;
      ++i;
    } else if (size_t index = positionalIndex(pattern, i + 1, end); index > 0) {
      if (index <= given.size()) text += given[index - 1];
      // The loop's own increment then steps to `end`.
      i = end - 1;
    } else {
      // Anything else stays as written, "%d" or "%0$s" for instance: later turns copy the rest.
      text += '%';
    }
  }
  return text;
}

}  // namespace

std::string formatText(std::string_view pattern, std::initializer_list<std::string_view> values) {
  return formatValues(pattern, std::vector<std::string_view>(values));
}

std::string formatText(std::string_view pattern, const std::vector<std::string>& values) {
  return formatValues(pattern, std::vector<std::string_view>(values.begin(), values.end()));
}

}  // namespace railconv
