// draw % d without a division for the small d of a rule group, as the walk of
// the smile pass takes it for every choice among candidates.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace grinmark {

// With M = ceil(2^32 / d), the remainder of x < 2^16 is ((M * x mod 2^32) * d) >> 32.
class CSmallModulo {
 public:
  CSmallModulo() {
    for (std::uint32_t d = 2; d < kTableSize; ++d) m_magic[d] = 0xFFFFFFFFu / d + 1;
  }

  // The one table, built on first use.
  static const CSmallModulo& Shared() {
    static const CSmallModulo modulo;
    return modulo;
  }

  unsigned Mod(unsigned x, std::size_t d) const {
    if (d == 1) return 0;
    if (d >= kTableSize) return static_cast<unsigned>(x % d);
    const std::uint32_t low = m_magic[d] * x;
    return static_cast<unsigned>((static_cast<std::uint64_t>(low) * d) >> 32);
  }
  // Whether x % d is 0, for 2 <= d < 256: then and only then M * x mod 2^32 < M.
  bool Divides(unsigned x, std::size_t d) const {
    return static_cast<std::uint32_t>(m_magic[d] * x) < m_magic[d];
  }
  // With x = q * d + r, M * x mod 2^32 lies in [r * M, (r + 1) * M), so x % d
  // is below limit then and only then M * x mod 2^32 is below limit * M: one
  // multiplication. Below(x, d, Bound(d, limit)) for 2 <= d < 256.
  std::uint64_t Bound(std::size_t d, int limit) const {
    return limit <= 0 ? 0 : static_cast<std::uint64_t>(limit) * m_magic[d];
  }
  bool Below(unsigned x, std::size_t d, std::uint64_t bound) const {
    return static_cast<std::uint32_t>(m_magic[d] * x) < bound;
  }

 private:
  static constexpr std::uint32_t kTableSize = 256;
  std::array<std::uint32_t, kTableSize> m_magic{};
};

}  // namespace grinmark
