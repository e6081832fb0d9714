/*
 * Turns map positions into whole-number units, thins runs of them, and packs numbers into bytes
 * and base64 text. The closest zoom sets the units per pixel, which scale every position before
 * thinning; the varint steps are then taken between whole units, so no rounding error builds up
 * along a line. The functions share no state: the append functions add to the caller's string, the
 * others return new values.
 */
#include "map/page_geometry.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <new>

namespace railconv {
namespace {

// A tenth of an arc-second in degrees, the data's own step.
constexpr double kDataStepDegrees = 1.0 / 36000;

// Clamping t measures to the nearer end when p lies beyond the segment: from (13,4) to
// (0,0)-(10,0), t falls from 1.3 to 1 and the distance is 5. When a and b coincide, t stays 0 and
// the distance is to a.
double distanceToSegment(UnitPoint p, UnitPoint a, UnitPoint b) {
  double dx = static_cast<double>(b.x - a.x);
  double dy = static_cast<double>(b.y - a.y);
  double px = static_cast<double>(p.x - a.x);
  double py = static_cast<double>(p.y - a.y);
  double length = dx * dx + dy * dy;
  double t = length > 0 ? std::clamp((px * dx + py * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(px - t * dx, py - t * dy);
}

}  // namespace

double pageMaxZoom(const MapProjection& projection) {
  double pixelsPerStep = projection.pixelsPerDegree() * kDataStepDegrees;
  return std::clamp(2 / pixelsPerStep, 64.0, 4000.0);
}

int64_t pageUnitsPerPixel(double maxZoom) {
  // Doubling stops at the first power of two not below maxZoom, so 100 gives 128; half a unit of
  // rounding is then at most half a pixel there.
  int64_t units = 1;
  while (static_cast<double>(units) < maxZoom) units *= 2;
  return units;
}

UnitPoint unitPointOf(MapPoint point, int64_t unitsPerPixel) {
  double scale = static_cast<double>(unitsPerPixel);
  return {std::llround(point.x * scale), std::llround(point.y * scale)};
}

std::vector<size_t> keptIndices(const std::vector<UnitPoint>& run, double tolerance) {
  // Returning early also keeps run.size() - 1 below from wrapping on an empty run.
  if (run.size() <= 2) {
    std::vector<size_t> all(run.size());
    for (size_t i = 0; i < all.size(); ++i) all[i] = i;
    return all;
  }
  std::vector<char> keep(run.size(), 0);
  keep.front() = keep.back() = 1;
  // An explicit stack of spans: a 500-point line must not recurse 500 deep per link.
  std::vector<std::pair<size_t, size_t>> spans{{0, run.size() - 1}};
  while (!spans.empty()) {
    auto [first, last] = spans.back();
    spans.pop_back();
    // Below any real distance, so a span with no points inside is not split.
    double farthest = -1;
    size_t at = first;
    for (size_t i = first + 1; i < last; ++i) {
      double d = distanceToSegment(run[i], run[first], run[last]);
      if (d > farthest) {
        farthest = d;
        at = i;
      }
    }
    if (farthest > tolerance) {
      keep[at] = 1;
      spans.push_back({first, at});
      spans.push_back({at, last});
    }
  }
  std::vector<size_t> kept;
  for (size_t i = 0; i < run.size(); ++i) {
    // Skips a point equal to the last one kept, but never the final index, so a run still ends at
    // its own end.
    if (keep[i] && (kept.empty() || !(run[kept.back()] == run[i]) || i + 1 == run.size())) {
      kept.push_back(i);
    }
  }
  return kept;
}

std::vector<UnitPoint> simplifiedRun(const std::vector<UnitPoint>& run, double tolerance) {
  std::vector<UnitPoint> kept;
  for (size_t i : keptIndices(run, tolerance)) kept.push_back(run[i]);
  return kept;
}

void appendUnsignedVarint(uint64_t value, std::string& bytes) {
  while (value >= 0x80) {
    bytes.push_back(static_cast<char>((value & 0x7F) | 0x80));
    value >>= 7;
  }
  bytes.push_back(static_cast<char>(value));
}

void appendVarint(int64_t value, std::string& bytes) {
  // Folds the sign into the lowest bit, so small steps either way stay short: 0, -1, 1, -2 become
  // 0, 1, 2, 3.
  uint64_t zigzag = (static_cast<uint64_t>(value) << 1) ^ static_cast<uint64_t>(value >> 63);
  appendUnsignedVarint(zigzag, bytes);
}

std::string compressed(const std::string& bytes) {
  // The worst-case size goes in; compress2 sets it to the size used, to which the string is then
  // cut.
  uLongf size = compressBound(static_cast<uLong>(bytes.size()));
  std::string out(size, '\0');
  int status =
      compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uLong>(bytes.size()), 6);
  if (status != Z_OK) throw std::bad_alloc();
  out.resize(size);
  return out;
}

std::optional<std::string> decompressed(const std::string& bytes) {
  z_stream stream{};
  if (inflateInit(&stream) != Z_OK) return std::nullopt;
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  std::string out;
  char buffer[1 << 16];
  int status = Z_OK;
  // Truncated input ends the loop with an error status once inflate can make no progress, and so
  // yields nothing.
  while (status == Z_OK) {
    stream.next_out = reinterpret_cast<Bytef*>(buffer);
    stream.avail_out = sizeof buffer;
    status = inflate(&stream, Z_NO_FLUSH);
    out.append(buffer, sizeof buffer - stream.avail_out);
  }
  inflateEnd(&stream);
  if (status != Z_STREAM_END) return std::nullopt;
  return out;
}

void appendBase64(const std::string& bytes, std::string& out) {
  static constexpr char kAlphabet[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  size_t i = 0;
  // Through unsigned char, since a negative char would spread its sign over the neighbouring
  // bytes.
  auto byte = [&](size_t k) { return static_cast<uint32_t>(static_cast<unsigned char>(bytes[k])); };
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t v = byte(i) << 16 | byte(i + 1) << 8 | byte(i + 2);
    out += kAlphabet[v >> 18];
    out += kAlphabet[(v >> 12) & 63];
    out += kAlphabet[(v >> 6) & 63];
    out += kAlphabet[v & 63];
  }
  size_t rest = bytes.size() - i;
  if (rest == 0) return;
  // Missing bytes count as zero bits: the single byte 0x4D becomes "TQ==".
  uint32_t v = byte(i) << 16 | (rest == 2 ? byte(i + 1) << 8 : 0);
  out += kAlphabet[v >> 18];
  out += kAlphabet[(v >> 12) & 63];
  out += rest == 2 ? kAlphabet[(v >> 6) & 63] : '=';
  out += '=';
}

}  // namespace railconv
