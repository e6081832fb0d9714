// The page's lines and dots in a compact form that stays exact to the data at every zoom the
// page allows: map positions as whole units of 1/unitsPerPixel of a pixel at zoom 1, lines
// simplified only by what cannot be seen at the closest zoom, written as zigzag varint
// steps from the point before, in base64.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/map_projection.h"

namespace railconv {

struct UnitPoint {
  int64_t x = 0;
  int64_t y = 0;
  friend bool operator==(UnitPoint, UnitPoint) = default;
};

// The zoom that shows a pixel as half of the data's own step (a tenth of an arc-second),
// between 64 and 4000: closer in there is nothing more to see.
double pageMaxZoom(const MapProjection& projection);

// The power of two units a pixel that keeps every position within half a pixel of the truth
// at `maxZoom`.
int64_t pageUnitsPerPixel(double maxZoom);

UnitPoint unitPointOf(MapPoint point, int64_t unitsPerPixel);

// Douglas-Peucker: the first and the last point and the fewest between them that keep every
// dropped point within `tolerance` units of the line drawn; as the points or their indices.
std::vector<UnitPoint> simplifiedRun(const std::vector<UnitPoint>& run, double tolerance);
std::vector<size_t> keptIndices(const std::vector<UnitPoint>& run, double tolerance);

// Appends a number as a zigzag varint (7 bits a byte, lowest first).
void appendVarint(int64_t value, std::string& bytes);
void appendUnsignedVarint(uint64_t value, std::string& bytes);

// `bytes` in the zlib format (deflate), which a browser's DecompressionStream("deflate")
// reads back.
std::string compressed(const std::string& bytes);

// Reads what `compressed` wrote; nothing when it is not whole.
std::optional<std::string> decompressed(const std::string& bytes);

// Appends `bytes` in base64 (RFC 4648, with padding).
void appendBase64(const std::string& bytes, std::string& out);

}  // namespace railconv
