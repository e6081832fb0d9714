// The data a map page holds for its script, read back from the page as the browser would.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace railconv {

// Bytes of base64 text (RFC 4648), up to its padding.
std::string fromBase64(std::string_view text);

// What a map page's block `id` holds, inflated; nothing when it has no such block.
std::optional<std::string> pageBlock(const std::string& page, std::string_view id);

// The JSON data that a map page holds compressed in its data block; empty when it has none.
std::string pageDataJson(const std::string& page);

}  // namespace railconv
