// Seeded pseudo-random draws that give the same sequence on every platform.
// The distributions of <random> are left open by the standard, so they are not used:
// the same seed must give the same railway data file everywhere.
#pragma once

#include <cstddef>
#include <cstdint>

namespace railgen {

class Random {
 public:
  // `stream` separates independent sequences drawn from one seed, so that a change in
  // how names are drawn does not move the geometry, and the other way round.
  Random(std::uint64_t seed, std::uint64_t stream);

  std::uint64_t next();
  // Uniform in [0, bound); bound must be positive.
  std::uint64_t below(std::uint64_t bound);
  // Uniform in [low, high].
  std::int64_t between(std::int64_t low, std::int64_t high);
  // Uniform in [0, 1).
  double unit();
  // Uniform in [-1, 1).
  double signedUnit() { return 2.0 * unit() - 1.0; }
  bool chance(double probability) { return unit() < probability; }

  template <class Container>
  const auto& pick(const Container& items) {
    return items[static_cast<std::size_t>(below(items.size()))];
  }

 private:
  std::uint64_t state_[4];
};

}  // namespace railgen
