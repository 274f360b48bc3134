// The walk of the smile pass: through the text from stop to stop of its scan,
// taking every position's frequency draw, and listing the replacements it
// makes with their places.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

#include "base/shift_jis.h"
#include "engine/candidate_index.h"
#include "engine/progress_meter.h"
#include "engine/progress_sink.h"
#include "engine/random_source.h"
#include "engine/replacement_writer.h"
#include "engine/small_modulo.h"
#include "engine/smiled_place.h"
#include "engine/stop_scan.h"

namespace grinmark {

// The walk never looks behind itself, so every match is tried on the text as
// it was scanned; the places are where the replacements land in the result.
// Draws come from the random source it is given, whose state the walk takes
// over while it lives and hands back when it ends.
class CSmileWalk {
 public:
  // text must end in a readable 0 byte (a std::string's). The walk keeps
  // references to text, candidates, scan, sink, random, replacements and
  // places: all must outlive it. Replacements and places get room for one at every stop.
  CSmileWalk(std::string_view text, const CCandidateIndex& candidates, const CStopScan& scan,
             int frequency, std::size_t capacity, CProgressSink& sink, CRandomSource& random,
             std::vector<SReplacement>& replacements, std::vector<SSmiledPlace>& places);
  CSmileWalk(const CSmileWalk&) = delete;
  CSmileWalk& operator=(const CSmileWalk&) = delete;

  // Walks the whole text, appending to the replacements and places; false
  // when a replacement would make the result longer than capacity (the walk
  // ends before it). Requires a scan made whole.
  bool Walk() { return WalkUntil(m_nEnd + 1) != EEnd::kFull; }

  // How a bounded walk ended: at the text's end, at the bound, or before a
  // replacement that would make the result longer than capacity.
  enum class EEnd { kDone, kBound, kFull };
  // Walks on, appending to the replacements and places, while the positions
  // lie before bound and within the pieces of the scan that the walk may
  // read (AllowPieces); may be called again for more, with the same result
  // in the end as one whole walk. A pause takes no draw: the draws of the
  // positions passed over are taken at the next stop.
  EEnd WalkUntil(std::size_t bound);
  // Lets the walk read the first count pieces of a scan made piece by piece
  // (which must be scanned) and the text up to ReadsAfter() bytes past them.
  void AllowPieces(std::size_t count) { m_stops.Allow(count); }
  // Where the walk paused: every replacement still to come begins at or after it.
  std::size_t Settled();

  // The length of the result of the replacements listed.
  std::size_t ResultLength() const { return m_nLength; }

 private:
  // Whether a position's draw passes: its draw % 100 is below the frequency.
  bool Passes(unsigned draw) const { return m_modulo.Below(draw, 100, m_nFrequencyBound); }

  // Moves m_ahead to the first character start at or after m_nPos.
  void CatchUp() {
    while (m_ahead.pos < m_nPos) {
      m_ahead.pos += CharLength(static_cast<unsigned char>(m_pData[m_ahead.pos]));
      ++m_ahead.index;
    }
  }
  // Steps over the character at m_nPos; back in step once it meets a start.
  void StepOver(std::size_t step);

  // The rule that the draws choose among the matching candidates: each takes
  // a draw, and the k-th is chosen when its draw % k is 0 (a later one wins).
  // The draws of a match set are independent steps from one state. Pick
  // makes the choice among matches (not 0) from state, drawing nothing: it
  // gives the chosen candidate's index and in draws the draws it takes.
  static std::size_t Pick(const CSmallModulo& modulo, std::uint32_t matches, std::uint32_t state,
                          unsigned& draws);
  // Choose and ChooseAmongAll draw, and give the index + 1 of the chosen
  // candidate, 0 for none.
  std::size_t Choose(std::uint32_t matches);
  // The same for a group too large for a match set.
  std::size_t ChooseAmongAll(CCandidateIndex::Span span);

  // Lists the replacement of m bytes at pos of the input by the r bytes of
  // rule, one of those under first; outShift, the output position minus the
  // input position, moves past it.
  void Record(unsigned char first, const CSmileRule* rule, std::size_t m, std::size_t r,
              std::size_t pos, std::ptrdiff_t& outShift) {
    m_replacements.push_back({m_candidates.Slot(first, rule), static_cast<std::uint32_t>(m)});
    m_places.push_back({static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pos) + outShift), r});
    outShift += static_cast<std::ptrdiff_t>(r) - static_cast<std::ptrdiff_t>(m);
  }

  // The step at m_nPos once its draw is taken: the draws choose among the
  // candidates of c, next that match (matches; 0 when the draw did not pass
  // or none match), the chosen one is replaced and the walk goes on past it,
  // or past the character at m_nPos when none is. False when the text would
  // outgrow the capacity.
  bool TryCandidates(unsigned char c, unsigned char next, std::uint32_t matches, std::size_t step);

  // The walk's state that WalkStops keeps in locals, which the shared step
  // cannot reach: taken from the walk and handed back around that step; with
  // the walk's fixed values beside it, so that they too stay in registers.
  struct SQuickState {
    std::uint32_t state;   // of the random source
    std::size_t pos;       // m_nPos
    std::size_t index;     // m_nIndex
    std::ptrdiff_t shift;  // m_nShift
    std::size_t length;    // m_nLength
    const CSmallModulo* modulo;
    std::size_t capacity;
  };
  SQuickState TakeQuickState() const {
    return {m_random.State(), m_nPos, m_nIndex, m_nShift, m_nLength, &m_modulo, m_nCapacity};
  }
  void HandBack(const SQuickState& quick) {
    m_random.SetState(quick.state);
    m_nPos = quick.pos;
    m_nIndex = quick.index;
    m_nShift = quick.shift;
    m_nLength = quick.length;
  }

  // How a stop with a match set ended in WalkStops: replaced there, or the
  // text would outgrow the capacity, or it needs the shared step.
  enum class EStopEnd { kReplaced, kFull, kShared };
  // At the stop at, whose draw passed: a literal candidate that the draws
  // choose and that ends at a character start is replaced from its facts
  // alone, taking the draws of the choice. Else nothing changes (kShared).
  EStopEnd ReplaceLiteral(const SStop& at, SQuickState& quick);

  // In step and without a progress window, the walk goes from stop to stop
  // with nothing else to look after: each takes the draws of the quiet
  // positions before it and its own in one jump. Returns at the bound or
  // where a position needs the whole step (the end, out of step); false when the text would
  // outgrow the capacity.
  bool WalkStops();

  // In step: goes on to the next stop, m_stop, that the caller found. The positions before it are
  // quiet: each takes its draw, and only those where a new percentage is due
  // are visited. Returns how many quiet positions before the stop still owe
  // their draws.
  std::size_t ToNextStop();

  // The step at m_nPos, after skipped draws: takes its draw and, when it
  // passes, tries the candidates there. False when the text would outgrow
  // the capacity.
  bool StepAt(std::size_t skipped);

  std::string_view m_strText;
  const char* m_pData;  // m_pData[n] is the 0 end marker
  std::size_t m_nEnd;   // the text's length, n
  const CCandidateIndex& m_candidates;
  const CStopScan& m_scan;
  CStopScan::CCursor m_stops;
  CRandomSource::CLocalState m_random;
  CProgressMeter m_progress;
  const CSmallModulo& m_modulo;
  std::vector<SReplacement>& m_replacements;
  std::vector<SSmiledPlace>& m_places;
  const std::uint64_t m_nFrequencyBound;
  const bool m_bReporting;
  const std::size_t m_nCapacity;

  std::size_t m_nBound = 0;     // the walk goes on while m_nPos is before it
  std::size_t m_nPos = 0;       // walk position in the input
  std::size_t m_nIndex = 0;     // index of m_nPos among the character starts, while in step
  bool m_bInStep = true;        // m_nPos is a character start of the text as scanned
  SCharStart m_ahead{0, 0};     // out of step: the first character start at or after m_nPos
  std::ptrdiff_t m_nShift = 0;  // output position minus input position
  std::size_t m_nLength;        // length of the text as the walk sees it
  SStop m_stop{0, 0, 0, 0, 0};  // the stop at or after m_nPos, while in step
};

}  // namespace grinmark
