#include "engine/smile_walk.h"

#include <algorithm>
#include <bit>

#include "base/shift_jis.h"

namespace grinmark {

CSmileWalk::CSmileWalk(std::string_view text, const CCandidateIndex& candidates,
                       const CStopScan& scan, int frequency, std::size_t capacity,
                       CProgressSink& sink, CRandomSource& random,
                       std::vector<SReplacement>& replacements, std::vector<SSmiledPlace>& places)
    : m_strText(text),
      m_pData(text.data()),
      m_nEnd(text.size()),
      m_candidates(candidates),
      m_scan(scan),
      m_stops(scan),
      m_random(random),
      m_progress(sink),
      m_modulo(CSmallModulo::Shared()),
      m_replacements(replacements),
      m_places(places),
      m_nFrequencyBound(m_modulo.Bound(100, frequency)),
      m_bReporting(sink.WantsPositions()),
      m_nCapacity(capacity),
      m_nLength(text.size()) {
  // Room for a replacement at every stop, which is seldom exceeded; memory
  // reserved but not used is never touched.
  m_replacements.reserve(m_replacements.size() + scan.StopCount());
  m_places.reserve(m_places.size() + scan.StopCount());
}

CSmileWalk::EEnd CSmileWalk::WalkUntil(std::size_t bound) {
  m_nBound = std::min(bound, m_stops.LimitPos());
  while (m_nPos < m_nBound) {
    if (m_bInStep && !m_bReporting && !WalkStops()) return EEnd::kFull;
    std::size_t skipped = 0;  // quiet positions before this one, whose draws are due
    if (m_bInStep) {
      m_stop = m_stops.AtOrAfter(m_nPos);
      if (m_stop.pos >= m_nBound && m_nBound <= m_nEnd) return EEnd::kBound;
      skipped = ToNextStop();
      if (m_nPos > m_nEnd) {
        m_random.Skip(skipped);
        break;
      }
    }
    if (!StepAt(skipped)) return EEnd::kFull;
  }
  return m_nPos > m_nEnd ? EEnd::kDone : EEnd::kBound;
}

std::size_t CSmileWalk::Settled() {
  if (m_nPos > m_nEnd) return m_nEnd + 1;
  // In step, the positions before the next stop are quiet.
  return m_bInStep ? m_stops.AtOrAfter(m_nPos).pos : m_nPos;
}

void CSmileWalk::StepOver(std::size_t step) {
  m_nPos += step;
  if (m_bInStep) {
    ++m_nIndex;
    return;
  }
  CatchUp();
  if (m_ahead.pos == m_nPos) {
    m_bInStep = true;
    m_nIndex = m_ahead.index;
  }
}

std::size_t CSmileWalk::Pick(const CSmallModulo& modulo, std::uint32_t matches, std::uint32_t state,
                             unsigned& draws) {
  // The first candidate's draw is always divisible by 1; the later ones are
  // picked without branches, since the draws make them unpredictable.
  std::size_t chosen = static_cast<std::size_t>(std::countr_zero(matches));
  unsigned d = 2;
  for (matches &= matches - 1; matches != 0; matches &= matches - 1, ++d) {
    const auto ahead = static_cast<unsigned>(CRandomSource::DrawAhead(state, d));
    const std::size_t pick = modulo.Divides(ahead, d);
    const std::size_t candidate = static_cast<std::size_t>(std::countr_zero(matches));
    chosen ^= (chosen ^ candidate) & (0 - pick);
  }
  draws = d - 1;
  return chosen;
}

std::size_t CSmileWalk::Choose(std::uint32_t matches) {
  unsigned draws = 0;
  const std::size_t chosen = Pick(m_modulo, matches, m_random.State(), draws);
  m_random.Skip(draws);
  return chosen + 1;
}

std::size_t CSmileWalk::ChooseAmongAll(CCandidateIndex::Span span) {
  std::size_t chosen = 0;
  std::size_t d = 1;  // a group may hold more rules than 32 bits count
  for (auto [rule, end] = span; rule != end; ++rule) {
    int singleWildcards = 0;
    if (m_nPos + (*rule)->Pattern().size() / 2 > m_nEnd) continue;
    if (!(*rule)->Matches(m_strText, m_nPos, singleWildcards)) continue;
    if (m_modulo.Mod(static_cast<unsigned>(m_random.Draw()), d) == 0)
      chosen = static_cast<std::size_t>(rule - span.first) + 1;
    ++d;
  }
  return chosen;
}

bool CSmileWalk::TryCandidates(unsigned char c, unsigned char next, std::uint32_t matches,
                               std::size_t step) {
  const std::size_t pick = matches == 0 ? 0
                           : matches == CCandidateIndex::kUnresolved
                               ? ChooseAmongAll(m_candidates.Candidates(c, next))
                               : Choose(matches);
  if (pick == 0) {
    StepOver(step);
    return true;
  }
  const CSmileRule* const chosen = m_candidates.Candidates(c, next).first[pick - 1];
  const CCandidateIndex::SFacts& facts = m_candidates.Facts(c, next)[pick - 1];
  const std::size_t m = facts.literal ? facts.length : chosen->MatchAt(m_strText, m_nPos).length;
  const std::size_t r = facts.replacement;
  if (m == 0 && r == 0) {  // changes nothing: step on so that the walk ends
    StepOver(step);
    return true;
  }
  const std::size_t newLength = m_nLength - m + r;
  if (newLength > m_nCapacity) return false;
  Record(c, chosen, m, r, m_nPos, m_nShift);
  m_nLength = newLength;
  // Past the match: in step again if it ends at a character start. The
  // characters of a match without wildcards are the pattern's own.
  if (m_bInStep) {
    m_ahead = facts.literal ? SCharStart{m_nPos + facts.steps, m_nIndex + facts.chars}
                            : SCharStart{m_nPos, m_nIndex};
  }
  m_nPos += m;
  CatchUp();
  m_bInStep = m_ahead.pos == m_nPos;
  m_nIndex = m_ahead.index;
  return true;
}

// Inline, so that WalkStops keeps its locals in registers across it.
inline CSmileWalk::EStopEnd CSmileWalk::ReplaceLiteral(const SStop& at, SQuickState& quick) {
  // The draws choose as in the shared step, from a copy of the state.
  unsigned draws = 0;
  const std::size_t chosen = Pick(*quick.modulo, at.matches, quick.state, draws);
  const CCandidateIndex::SFacts& facts = m_candidates.Facts(at.c, at.next)[chosen];
  const std::size_t m = facts.length;
  const std::size_t r = facts.replacement;
  if (!facts.literal || (m == 0 && r == 0) || facts.steps != m) return EStopEnd::kShared;
  CRandomSource::Skip(quick.state, draws);  // the draws of the choice are taken
  const std::size_t newLength = quick.length - m + r;
  if (newLength > quick.capacity) return EStopEnd::kFull;
  Record(at.c, m_candidates.Candidates(at.c, at.next).first[chosen], m, r, quick.pos, quick.shift);
  quick.length = newLength;
  // The match ends at a character start: still in step.
  quick.pos += m;
  quick.index += facts.chars;
  return EStopEnd::kReplaced;
}

bool CSmileWalk::WalkStops() {
  const std::size_t bound = m_nBound;
  SQuickState quick = TakeQuickState();
  for (;;) {
    const SStop at = m_stops.AtOrAfter(quick.pos);
    if (at.pos >= bound) break;
    CRandomSource::Skip(quick.state, at.index - quick.index + 1);
    const unsigned draw = static_cast<unsigned>(CRandomSource::DrawOf(quick.state));
    quick.pos = at.pos;
    quick.index = at.index;
    const std::size_t step = CharLength(at.c);
    if (!Passes(draw) || at.matches == 0) {
      quick.pos += step;  // in step: the character at the stop is stepped over
      ++quick.index;
      continue;
    }
    if (at.matches != CCandidateIndex::kUnresolved) {
      const EStopEnd end = ReplaceLiteral(at, quick);
      if (end == EStopEnd::kReplaced) continue;
      if (end == EStopEnd::kFull) {
        HandBack(quick);
        return false;
      }
    }
    // The shared step chooses again from the state as it was.
    HandBack(quick);
    if (!TryCandidates(at.c, at.next, at.matches, step)) return false;
    if (!m_bInStep) return true;
    quick = TakeQuickState();
  }
  HandBack(quick);
  return true;
}

std::size_t CSmileWalk::ToNextStop() {
  while (m_bReporting && m_nPos < m_stop.pos) {
    const std::ptrdiff_t reportAt =
        static_cast<std::ptrdiff_t>(m_progress.NextChange(m_nLength)) - m_nShift;
    if (reportAt >= static_cast<std::ptrdiff_t>(m_stop.pos)) break;
    const SCharStart due = reportAt <= static_cast<std::ptrdiff_t>(m_nPos)
                               ? SCharStart{m_nPos, m_nIndex}
                               : m_scan.StartAtOrAfter(static_cast<std::size_t>(reportAt),
                                                       SCharStart{m_nPos, m_nIndex});
    if (due.pos >= m_stop.pos) break;
    m_progress.Step(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(due.pos) + m_nShift),
                    m_nLength);
    m_random.Skip(due.index + 1 - m_nIndex);
    m_nPos = due.pos + CharLength(static_cast<unsigned char>(m_pData[due.pos]));
    m_nIndex = due.index + 1;
  }
  const std::size_t skipped = m_stop.index - m_nIndex;
  m_nPos = m_stop.pos;
  m_nIndex = m_stop.index;
  return skipped;
}

bool CSmileWalk::StepAt(std::size_t skipped) {
  const bool atStop = m_bInStep;
  if (m_bReporting)
    m_progress.Step(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(m_nPos) + m_nShift),
                    m_nLength);
  // The byte at m_nPos and the one after it (both 0 at the end position); at
  // a stop, with its match set, from the scan.
  unsigned char c = m_stop.c;
  unsigned char next = m_stop.next;
  if (!atStop) {
    c = m_nPos < m_nEnd ? static_cast<unsigned char>(m_pData[m_nPos]) : 0;
    next = m_nPos < m_nEnd ? static_cast<unsigned char>(m_pData[m_nPos + 1]) : 0;
  }
  const std::size_t step = CharLength(c);
  // One draw at every position; the rules are tried only when it passes.
  // Where no candidate matches, trying them draws nothing.
  const bool tried = Passes(static_cast<unsigned>(m_random.DrawAfter(skipped)));
  const std::uint32_t matches = !tried   ? 0
                                : atStop ? m_stop.matches
                                         : m_candidates.Matches(m_strText, m_nPos, c, next);
  return TryCandidates(c, next, matches, step);
}

}  // namespace grinmark
