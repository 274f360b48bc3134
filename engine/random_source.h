// A seedable pseudo-random source: a linear congruential generator (state *
// 214013 + 2531011 mod 2^32, each draw bits 16..30 of the new state, 0..32767),
// so that a seed reproduces a run on every platform. Each run is handed its
// source by its caller, already seeded; the source itself reads no clock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace grinmark {

namespace random_detail {
// The generator applied k times is state * a + c (mod 2^32), for k < 256.
struct SJump {
  std::uint32_t a = 1;
  std::uint32_t c = 0;
};
inline constexpr std::array<SJump, 256> kShortJumps = [] {
  std::array<SJump, 256> jumps{};
  for (std::size_t k = 1; k < jumps.size(); ++k) {
    jumps[k].a = jumps[k - 1].a * 214013u;
    jumps[k].c = jumps[k - 1].c * 214013u + 2531011u;
  }
  return jumps;
}();
}  // namespace random_detail

class CRandomSource {
 public:
  explicit CRandomSource(std::uint32_t seed) : m_nState(seed) {}

  int Draw() { return Step(m_nState); }

  // Advances a state by one draw and returns the draw; lets a hot loop keep the
  // state in a register (see CRandomSource::CLocalState).
  static int Step(std::uint32_t& state) {
    state = state * 214013u + 2531011u;
    return DrawOf(state);
  }

  // The draw that the step to state gives.
  static int DrawOf(std::uint32_t state) { return static_cast<int>((state >> 16) & 0x7FFF); }

  // The k-th draw after state (0 < k < 256), without drawing.
  static int DrawAhead(std::uint32_t state, std::size_t k) {
    const random_detail::SJump& jump = random_detail::kShortJumps[k];
    return DrawOf(state * jump.a + jump.c);
  }

  // Advances a state by count draws at once: from a table for short skips,
  // else by jumps of powers of two.
  static void Skip(std::uint32_t& state, std::size_t count) {
    using random_detail::kShortJumps;
    if (count < kShortJumps.size()) {
      state = state * kShortJumps[count].a + kShortJumps[count].c;
      return;
    }
    SkipLong(state, count);
  }

  // A copy of the source's state for a loop that draws often; written back when
  // it goes out of scope, so the sequence is the same as with Draw().
  class CLocalState {
   public:
    explicit CLocalState(CRandomSource& source) : m_source(source), m_nState(source.m_nState) {}
    ~CLocalState() { m_source.m_nState = m_nState; }
    CLocalState(const CLocalState&) = delete;
    CLocalState& operator=(const CLocalState&) = delete;
    int Draw() { return Step(m_nState); }
    void Skip(std::size_t count) { CRandomSource::Skip(m_nState, count); }
    // Skips count draws and draws the next one: one jump of the generator.
    int DrawAfter(std::size_t count) {
      CRandomSource::Skip(m_nState, count + 1);
      return DrawOf(m_nState);
    }

    // The state itself, for a loop that keeps it in a register and hands it
    // back before drawing here again.
    std::uint32_t State() const { return m_nState; }
    void SetState(std::uint32_t state) { m_nState = state; }

   private:
    CRandomSource& m_source;
    std::uint32_t m_nState;
  };

  std::uint32_t State() const { return m_nState; }

 private:
  static void SkipLong(std::uint32_t& state, std::size_t count);

  std::uint32_t m_nState;
};

}  // namespace grinmark
