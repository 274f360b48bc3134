#include "random_source.h"

#include <array>
#include <ctime>

namespace grinmark {

CRandomSource& CRandomSource::Shared() {
  static CRandomSource source;
  return source;
}

namespace {

// The generator applied k times is state * a + c (mod 2^32).
struct SJump {
  std::uint32_t a = 1;
  std::uint32_t c = 0;
};

constexpr std::size_t kJumpTableSize = 256;

// Jumps of 0 to kJumpTableSize - 1 steps, for the short skips that are common.
const std::array<SJump, kJumpTableSize>& ShortJumps() {
  static const std::array<SJump, kJumpTableSize> table = [] {
    std::array<SJump, kJumpTableSize> jumps{};
    for (std::size_t k = 1; k < kJumpTableSize; ++k) {
      jumps[k].a = jumps[k - 1].a * 214013u;
      jumps[k].c = jumps[k - 1].c * 214013u + 2531011u;
    }
    return jumps;
  }();
  return table;
}

}  // namespace

void CRandomSource::Skip(std::uint32_t& state, std::size_t count) {
  if (count < kJumpTableSize) {
    const SJump& jump = ShortJumps()[count];
    state = state * jump.a + jump.c;
    return;
  }
  // 2^j steps of the generator are state * a + c, squared from one step.
  std::uint32_t a = 214013u;
  std::uint32_t c = 2531011u;
  for (; count != 0; count >>= 1) {
    if (count & 1) state = state * a + c;
    c = c * (a + 1);
    a = a * a;
  }
}

void CRandomSource::SeedFromClock() {
  Seed(m_clock ? m_clock() : static_cast<std::uint32_t>(std::time(nullptr)));
}

}  // namespace grinmark
