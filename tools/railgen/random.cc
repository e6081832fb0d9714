/*
 * Expands a seed and a stream number into four state words with splitMix, then steps that state in
 * next(). The other draws are built on next() with integer arithmetic or an exact scaling.
 */
#include "tools/railgen/random.h"

namespace railgen {
namespace {

std::uint64_t splitMix(std::uint64_t& x) {
  x += 0x9E3779B97F4A7C15ULL;
  std::uint64_t z = x;
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
  return z ^ (z >> 31);
}

// k must be 1 to 63, as a shift by 64 is undefined.
std::uint64_t rotateLeft(std::uint64_t x, int k) {
  return (x << k) | (x >> (64 - k));
}

}  // namespace

Random::Random(std::uint64_t seed, std::uint64_t stream) {
  std::uint64_t x = seed ^ (stream * 0xD1B54A32D192ED03ULL);
  // Four successive splitMix outputs differ from one another, so the state cannot be all zero,
  // which next() would never leave.
  for (auto& word : state_) word = splitMix(x);
}

// xoshiro256**
std::uint64_t Random::next() {
  const std::uint64_t result = rotateLeft(state_[1] * 5, 7) * 9;
  const std::uint64_t t = state_[1] << 17;
  state_[2] ^= state_[0];
  state_[3] ^= state_[1];
  state_[1] ^= state_[2];
  state_[0] ^= state_[3];
  state_[2] ^= t;
  state_[3] = rotateLeft(state_[3], 45);
  return result;
}

std::uint64_t Random::below(std::uint64_t bound) {
  // Rejects the few draws that would make some remainders more likely than others.
  const std::uint64_t threshold = (0 - bound) % bound;
  // The threshold is 2^64 mod bound: for bound 10 it is 6, so draws 0 to 5 are retried and the
  // rest divide evenly among the remainders.
  for (;;) {
    const std::uint64_t r = next();
    if (r >= threshold) return r % bound;
  }
}

std::int64_t Random::between(std::int64_t low, std::int64_t high) {
  // Requires low <= high; 3 to 5 becomes below(3) plus 3.
  return low + static_cast<std::int64_t>(below(static_cast<std::uint64_t>(high - low) + 1));
}

double Random::unit() {
  // Keeps the top 53 bits, which a double holds exactly, so the result cannot round up to 1.
  return static_cast<double>(next() >> 11) * 0x1.0p-53;
}

}  // namespace railgen
