// Reports the percentage of a walk over a text to a progress sink, skipping
// repeats of the value just reported, with no division for a step whose value
// cannot have changed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>

#include "engine/progress_sink.h"

namespace grinmark {

class CProgressMeter {
 public:
  // The sink is not owned and must outlive the meter.
  explicit CProgressMeter(CProgressSink& sink) : m_sink(sink) {}
  CProgressMeter(const CProgressMeter&) = delete;
  CProgressMeter& operator=(const CProgressMeter&) = delete;

  // A step at pos of a text that is length bytes long now; reports
  // 100 * pos / length (100 for an empty text) unless that equals the value
  // reported last. Positions must not decrease from one call to the next;
  // pos <= length.
  void Step(std::size_t pos, std::size_t length) {
    if (length != m_nLength || pos >= m_nNext) Recompute(pos, length);
  }

  // The first position from which a step at this length may report a new
  // value; 0 while the length differs from the one of the last step.
  std::size_t NextChange(std::size_t length) const { return length == m_nLength ? m_nNext : 0; }

  // One step at every position in [first, last) while the length stays put.
  void Steps(std::size_t first, std::size_t last, std::size_t length) {
    if (first >= last) return;
    Step(first, length);
    while (m_nNext < last) Recompute(m_nNext, length);
  }

 private:
  static constexpr std::size_t kNever = std::numeric_limits<std::size_t>::max();

  // Worked out in 64 bits: a hundred times the length of a text of some tens
  // of MB passes a 32-bit size_t.
  void Recompute(std::size_t pos, std::size_t length) {
    const std::uint64_t wide = length;
    const int percent = length == 0 ? 100 : static_cast<int>(100 * std::uint64_t{pos} / wide);
    if (percent != m_nLast) {
      m_sink.SetPos(percent);
      m_nLast = percent;
    }
    m_nLength = length;
    // The first position at which the percentage exceeds this one.
    m_nNext = length == 0 ? kNever
                          : static_cast<std::size_t>(
                                ((static_cast<std::uint64_t>(percent) + 1) * wide + 99) / 100);
  }

  CProgressSink& m_sink;
  int m_nLast = -1;
  std::size_t m_nLength = kNever;  // kNever: nothing computed yet
  std::size_t m_nNext = 0;
};

}  // namespace grinmark
