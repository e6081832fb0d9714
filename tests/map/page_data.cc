/*
 * Recovers a map page's data from its text: a block is found by its id, its base64 is decoded and
 * the bytes are inflated. The JSON is then cut out by the first of three sizes that stand before
 * it.
 */
#include "tests/map/page_data.h"

#include <optional>
#include <string>

#include "map/page_geometry.h"

namespace railconv {

std::string fromBase64(std::string_view text) {
  const std::string_view alphabet =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string bytes;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    size_t digit = alphabet.find(c);
    if (digit == std::string_view::npos) break;
    // "Zg" gives 25 and 32, so bits is 25 * 64 + 32 = 1632; shifted right by 4 that is 102, "f",
    // and the four bits left over are dropped.
    bits = bits << 6 | static_cast<uint32_t>(digit);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes.push_back(static_cast<char>((bits >> count) & 0xFF));
      bits &= (1u << count) - 1;
    }
  }
  return bytes;
}

std::optional<std::string> pageBlock(const std::string& page, std::string_view id) {
  const std::string open = "id=\"" + std::string(id) + "\">";
  size_t from = page.find(open);
  if (from == std::string::npos) return std::nullopt;
  from += open.size();
  // Base64 has no '<', so the next one ends the block. Data that does not inflate also gives
  // nothing, just like a missing block.
  return decompressed(fromBase64(std::string_view(page).substr(from, page.find('<', from) - from)));
}

std::string pageDataJson(const std::string& page) {
  std::optional<std::string> payload = pageBlock(page, "mapData");
  if (!payload) return "";
  uint64_t size = 0;
  size_t at = 0;
  for (int shift = 0; at < payload->size(); shift += 7) {
    auto byte = static_cast<uint8_t>((*payload)[at++]);
    // Seven bits a byte, lowest first: 0xAC 0x02 reads as 44 + (2 << 7) = 300.
    size |= uint64_t(byte & 0x7F) << shift;
    if (byte < 0x80) break;
  }
  // Two more sizes follow the first: the counts' and the outline's x steps.
  for (int k = 0; k < 2; ++k) {
    while (at < payload->size() && (static_cast<uint8_t>((*payload)[at]) & 0x80)) ++at;
    // Steps over the size's last byte, the one whose high bit is clear.
    ++at;
  }
  return payload->substr(at, size);
}

}  // namespace railconv
