// The program's one pseudo-random source: a seedable linear congruential
// generator (state * 214013 + 2531011 mod 2^32, each draw bits 16..30 of the
// new state, 0..32767), so that a seed reproduces a run on every platform.
#pragma once

#include <cstdint>
#include <functional>

namespace grinmark {

class CRandomSource {
 public:
  // The source shared by the smile pass and the selection effects.
  static CRandomSource& Shared();

  void Seed(std::uint32_t seed) { m_state = seed; }
  // Seeds with the clock: the current time in whole seconds, unless a clock
  // was installed with SetClock.
  void SeedFromClock();
  // Installs the clock that SeedFromClock reads; an empty function restores the
  // system clock. Used by the batch front end (--seed) and by tests.
  void SetClock(std::function<std::uint32_t()> clock) { m_clock = std::move(clock); }

  int Draw() {
    m_state = m_state * 214013u + 2531011u;
    return static_cast<int>((m_state >> 16) & 0x7FFF);
  }

  std::uint32_t State() const { return m_state; }

 private:
  std::uint32_t m_state = 1;
  std::function<std::uint32_t()> m_clock;
};

}  // namespace grinmark
