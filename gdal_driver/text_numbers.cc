/*
 * Turns a whole text into a finite double with from_chars, which takes no leading plus, so one is
 * dropped first.
 */
#include "gdal_driver/text_numbers.h"

#include <charconv>
#include <cmath>

namespace railconv {

std::optional<double> decimalOf(std::string_view text) {
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty() || text.front() == '+') return std::nullopt;
  double value = 0;
  auto [end, error] =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed);
  // "1e5" stops at its exponent and is refused; "inf" parses but is not finite.
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

}  // namespace railconv
