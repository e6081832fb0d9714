// Numbers in the text formats, read the same in every locale.
#pragma once

#include <optional>
#include <string_view>

namespace railconv {

// The whole of `text` as a decimal number ("+35.5", "-9999", "139"), or nothing.
std::optional<double> decimalOf(std::string_view text);

}  // namespace railconv
