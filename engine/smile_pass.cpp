// The smile pass. The in-place walk is reproduced in three steps, so that the
// long, serial part touches only the places where a rule may match:
//  1. a scan, in pieces on several threads, lists the character starts at which
//     some rule may match (with their index among all character starts);
//  2. the walk goes from candidate to candidate, consuming the frequency draws
//     of the positions between them at once, and lists the replacements;
//  3. the result is built, in the text's own buffer when it has room.
// The walk never looks behind itself, so every match is tried on original text.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/candidate_index.h"
#include "engine/parallel_chunks.h"
#include "engine/progress_meter.h"
#include "engine/random_source.h"
#include "engine/shift_jis.h"
#include "engine/smile_mode.h"
#include "engine/stop_scan.h"
#include "engine/texts.h"

namespace grinmark {

namespace {

// draw % d without a division for the small d of a rule group: with
// M = ceil(2^32 / d), the remainder of x < 2^16 is ((M * x mod 2^32) * d) >> 32.
class CSmallModulo {
 public:
  CSmallModulo() {
    for (std::uint32_t d = 2; d < kTableSize; ++d) m_magic[d] = 0xFFFFFFFFu / d + 1;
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

const CSmallModulo& SmallModulo() {
  static const CSmallModulo modulo;
  return modulo;
}

// The length of the match of rule, which has wildcards, at pos of text (which
// it matches).
std::size_t WildcardMatchLength(CSmileRule& rule, std::string_view text, std::size_t pos) {
  rule.MatchAt(text, pos);
  return rule.MatchedLength();
}

// What the walk replaced at a smiled place: the rule (its replacement is as
// long as the place) and how many bytes of the input it took the place of.
// Full-width fields, so that no group size or pattern length can spill over.
struct SReplacement {
  const CSmileRule* rule;
  std::size_t matched;
};

// Step 3: the text with the replacements made at places (output positions, in
// order). In the text's buffer, grown first if need be, when no replacement
// leaves the rest of the text to the left of where it was: moving the pieces
// from the last to the first then never overwrites one not yet moved. Else in
// a new buffer.
class CReplacementWriter {
 public:
  CReplacementWriter(const SmiledPlace* places, const std::vector<SReplacement>& replacements)
      : m_places(places), m_replacements(replacements) {}

  // pieceSize as for the scan: 0 for one group a thread on a long text.
  void Apply(std::string& text, std::size_t length, std::size_t pieceSize) const {
    const std::size_t count = m_replacements.size();
    if (count == 0) return;
    std::ptrdiff_t shift = 0;  // output position minus input position after a replacement
    bool inPlace = true;       // no replacement leaves the rest left of where it was
    bool growing = true;       // no replacement shorter than what it replaced
    for (std::size_t j = 0; j < count; ++j) {
      shift += Grows(j);
      inPlace &= shift >= 0;
      growing &= Grows(j) >= 0;
    }
    if (!inPlace) return ApplyToNewText(text, length);
    // A text without room grows once, by one copy, and is then worked on in
    // place: cheaper than building it piece by piece, and the moves run on
    // several threads.
    if (text.capacity() < length) text.reserve(length);
    const std::size_t n = text.size();
    if (length > n) text.resize(length);
    const std::size_t wanted = pieceSize > 0 ? n / pieceSize : ChunkCount(n);
    const std::size_t groups = growing ? std::clamp<std::size_t>(wanted, 1, count) : 1;
    if (groups > 1) {
      MoveInGroups(text.data(), n, static_cast<std::size_t>(shift), groups);
    } else {
      MoveBack(text.data(), 0, count, n, 0, static_cast<std::size_t>(shift));
    }
    text.resize(length);
  }

 private:
  const std::string& Replacement(std::size_t j) const {
    return m_replacements[j].rule->Replacement();
  }
  std::ptrdiff_t Grows(std::size_t j) const {
    return static_cast<std::ptrdiff_t>(m_places[j].length) -
           static_cast<std::ptrdiff_t>(m_replacements[j].matched);
  }

  // Makes replacements [first, last) from the last to the first. The input
  // from the first one's place to segmentEnd lies offset bytes right of where
  // it was; shift is the output position minus the input position after the last.
  void MoveBack(char* data, std::size_t first, std::size_t last, std::size_t segmentEnd,
                std::size_t offset, std::size_t shift) const {
    for (std::size_t j = last; j-- > first;) {
      const std::size_t outStart = m_places[j].start;
      const std::size_t after = shift;
      shift -= static_cast<std::size_t>(Grows(j));
      const std::size_t pos = outStart - shift;
      const std::size_t from = pos + m_replacements[j].matched;
      std::memmove(data + from + after, data + from + offset, segmentEnd - from);
      std::memcpy(data + outStart, Replacement(j).data(), m_places[j].length);
      segmentEnd = pos;
    }
  }

  // With every replacement growing the text, the shifts only grow: each group
  // of replacements first moves its whole input by the shift at its start
  // (one big move a group, the last group first), and then the groups, which
  // now write only their own stretch of the result, are finished side by side.
  void MoveInGroups(char* data, std::size_t n, std::size_t totalShift, std::size_t groups) const {
    const std::size_t count = m_replacements.size();
    std::vector<std::size_t> first(groups + 1), start(groups + 1), shiftAt(groups + 1);
    std::size_t shift = 0;
    for (std::size_t g = 0, j = 0; g < groups; ++g) {
      first[g] = count * g / groups;
      for (; j < first[g]; ++j) shift += static_cast<std::size_t>(Grows(j));
      shiftAt[g] = shift;
      start[g] = g == 0 ? 0 : m_places[first[g]].start - shift;
    }
    first[groups] = count;
    start[groups] = n;
    shiftAt[groups] = totalShift;
    for (std::size_t g = groups; g-- > 1;) {
      std::memmove(data + start[g] + shiftAt[g], data + start[g], start[g + 1] - start[g]);
    }
    RunChunks(groups, [&](std::size_t g) {
      MoveBack(data, first[g], first[g + 1], start[g + 1], shiftAt[g], shiftAt[g + 1]);
    });
  }

  void ApplyToNewText(std::string& text, std::size_t length) const {
    std::string out;
    out.reserve(length + 1);
    std::size_t copyFrom = 0;
    for (std::size_t j = 0; j < m_replacements.size(); ++j) {
      const std::size_t pos = copyFrom + (m_places[j].start - out.size());
      out.append(text, copyFrom, pos - copyFrom);
      out.append(Replacement(j));
      copyFrom = pos + m_replacements[j].matched;
    }
    out.append(text, copyFrom, text.size() - copyFrom);
    text = std::move(out);
  }

  const SmiledPlace* m_places;
  const std::vector<SReplacement>& m_replacements;
};

}  // namespace

bool CSmileMode::Smile(std::string& text, std::size_t capacity, CProgressSink& sink) {
  sink.SetCaption(texts::kCaptionSmile);

  const std::string_view in = text;
  const std::size_t n = in.size();
  const char* data = text.data();  // data[n] is the 0 end marker
  const CCandidateIndex candidates(m_groups);
  std::optional<CStopScan> scan;
  std::vector<SReplacement> replacements;
  // Room for a replacement at every stop, which is seldom exceeded; memory
  // reserved but not used is never touched.
  const std::size_t firstPlace = m_places.size();
  try {
    scan.emplace(in, candidates, m_nScanPieceSize);
    replacements.reserve(scan->StopCount());
    m_places.reserve(firstPlace + scan->StopCount());
  } catch (const std::bad_alloc&) {
    MessageSink().ShowMessage(texts::kOutOfMemory);
    throw;
  }
  CStopScan::CCursor stops(*scan);

  CRandomSource::CLocalState random(CRandomSource::Shared());
  CProgressMeter progress(sink);
  const bool reporting = sink.WantsPositions();
  const CSmallModulo& modulo = SmallModulo();
  // Whether a position's draw passes: its draw % 100 is below the frequency.
  const std::uint64_t frequencyBound = modulo.Bound(100, m_nFrequency);
  auto passes = [&modulo, frequencyBound](int draw) {
    return modulo.Below(static_cast<unsigned>(draw), 100, frequencyBound);
  };

  std::size_t i = 0;         // walk position in the input
  std::size_t index = 0;     // index of i among the character starts, while in step
  bool inStep = true;        // i is a character start of the text as scanned
  SCharStart ahead{0, 0};    // out of step: the first character start at or after i
  std::ptrdiff_t shift = 0;  // output position minus input position
  std::size_t a = n;         // length of the text as the walk sees it
  bool succeeded = true;

  // Moves ahead to the first character start at or after i.
  auto catchUp = [&] {
    while (ahead.pos < i) {
      ahead.pos += CharLength(static_cast<unsigned char>(data[ahead.pos]));
      ++ahead.index;
    }
  };
  // Steps i over the character at i; back in step once it meets a start.
  auto stepOver = [&](std::size_t step) {
    i += step;
    if (inStep) {
      ++index;
      return;
    }
    catchUp();
    if (ahead.pos == i) {
      inStep = true;
      index = ahead.index;
    }
  };

  // The rule that the draws choose among the matching candidates: each takes
  // a draw, and the k-th is chosen when its draw % k is 0 (a later one wins).
  // The draws of a match set are independent steps from one state.
  // Both give the index + 1 of the chosen candidate, 0 for none.
  auto choose = [&](std::uint32_t matches) {
    // The first candidate's draw is always divisible by 1; the later ones are
    // picked without branches, since the draws make them unpredictable.
    std::size_t chosen = static_cast<std::size_t>(std::countr_zero(matches)) + 1;
    unsigned d = 2;
    for (matches &= matches - 1; matches != 0; matches &= matches - 1, ++d) {
      const std::size_t pick = modulo.Divides(static_cast<unsigned>(random.DrawAhead(d)), d);
      const std::size_t candidate = static_cast<std::size_t>(std::countr_zero(matches)) + 1;
      chosen ^= (chosen ^ candidate) & (0 - pick);
    }
    random.Skip(d - 1);
    return chosen;
  };
  // The same for a group too large for a match set.
  auto chooseAmongAll = [&](CCandidateIndex::Span span) {
    std::size_t chosen = 0;
    std::size_t d = 1;  // a group may hold more rules than 32 bits count
    for (auto [rule, end] = span; rule != end; ++rule) {
      int singleWildcards = 0;
      if (i + (*rule)->Pattern().size() / 2 > n) continue;
      if (!(*rule)->Matches(in, i, singleWildcards)) continue;
      if (modulo.Mod(static_cast<unsigned>(random.Draw()), d) == 0)
        chosen = static_cast<std::size_t>(rule - span.first) + 1;
      ++d;
    }
    return chosen;
  };

  // Lists the replacement of m bytes at pos of the input by rule's r bytes;
  // outShift, the output position minus the input position, moves past it.
  auto record = [this, &replacements](const CSmileRule* rule, std::size_t m, std::size_t r,
                                      std::size_t pos, std::ptrdiff_t& outShift) {
    try {
      replacements.push_back({rule, m});
    } catch (const std::bad_alloc&) {
      MessageSink().ShowMessage(texts::kOutOfMemory);
      throw;
    }
    AppendPlace(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(pos) + outShift), r);
    outShift += static_cast<std::ptrdiff_t>(r) - static_cast<std::ptrdiff_t>(m);
  };

  // The step at i once its draw is taken: the draws choose among the
  // candidates of c, next that match (matches; 0 when the draw did not pass or
  // none match), the chosen one is replaced and the walk goes on past it, or
  // past the character at i when none is. False when the text would outgrow
  // the capacity.
  auto tryCandidates = [&](unsigned char c, unsigned char next, std::uint32_t matches,
                           std::size_t step) {
    const std::size_t pick = matches == 0 ? 0
                             : matches == CCandidateIndex::kUnresolved
                                 ? chooseAmongAll(candidates.Candidates(c, next))
                                 : choose(matches);
    if (pick == 0) {
      stepOver(step);
      return true;
    }
    CSmileRule* const chosen = candidates.Candidates(c, next).first[pick - 1];
    const CCandidateIndex::SFacts& facts = candidates.Facts(c, next)[pick - 1];
    const std::size_t m = facts.literal ? facts.length : WildcardMatchLength(*chosen, in, i);
    const std::size_t r = facts.replacement;
    if (m == 0 && r == 0) {  // changes nothing: step on so that the walk ends
      stepOver(step);
      return true;
    }
    const std::size_t newLength = a - m + r;
    if (newLength > capacity) return false;
    record(chosen, m, r, i, shift);
    a = newLength;
    // Past the match: in step again if it ends at a character start. The
    // characters of a match without wildcards are the pattern's own.
    if (inStep) {
      ahead =
          facts.literal ? SCharStart{i + facts.steps, index + facts.chars} : SCharStart{i, index};
    }
    i += m;
    catchUp();
    inStep = ahead.pos == i;
    index = ahead.index;
    return true;
  };

  // In step and without a progress window, the walk goes from stop to stop
  // with nothing else to look after: each takes the draws of the quiet
  // positions before it and its own in one jump. Returns where a position
  // needs the whole step (the end, out of step); false when the text would
  // outgrow the capacity. The walk's state is kept in locals here, which the
  // shared step cannot reach, and handed over only around that step.
  auto walkStops = [&] {
    std::uint32_t state = random.State();
    std::size_t pos = i;
    std::size_t atIndex = index;
    std::ptrdiff_t outShift = shift;
    std::size_t length = a;
    bool ok = true;
    for (;;) {
      const SStop at = stops.AtOrAfter(pos);
      if (at.pos > n) break;
      CRandomSource::Skip(state, at.index - atIndex + 1);
      const unsigned draw = static_cast<unsigned>(CRandomSource::DrawOf(state));
      pos = at.pos;
      atIndex = at.index;
      const std::size_t step = CharLength(at.c);
      if (!passes(static_cast<int>(draw)) || at.matches == 0) {
        pos += step;  // in step: the character at the stop is stepped over
        ++atIndex;
        continue;
      }
      if (at.matches != CCandidateIndex::kUnresolved) {
        // The draws choose as in the shared step, from a copy of the state; a
        // literal candidate that ends at a character start is replaced here
        // from its facts alone. Else the shared step chooses again from the
        // state as it was.
        std::uint32_t matches = at.matches;
        std::size_t chosen = static_cast<std::size_t>(std::countr_zero(matches));
        unsigned d = 2;
        for (matches &= matches - 1; matches != 0; matches &= matches - 1, ++d) {
          const random_detail::SJump& jump = random_detail::kShortJumps[d];
          const unsigned ahead =
              static_cast<unsigned>(CRandomSource::DrawOf(state * jump.a + jump.c));
          const std::size_t pick = modulo.Divides(ahead, d);
          const std::size_t candidate = static_cast<std::size_t>(std::countr_zero(matches));
          chosen ^= (chosen ^ candidate) & (0 - pick);
        }
        const CCandidateIndex::SFacts& facts = candidates.Facts(at.c, at.next)[chosen];
        const std::size_t m = facts.length;
        const std::size_t r = facts.replacement;
        if (facts.literal && (m != 0 || r != 0) && facts.steps == m) {
          CRandomSource::Skip(state, d - 1);  // the draws of the choice are taken
          const std::size_t newLength = length - m + r;
          if (newLength > capacity) {
            ok = false;
            break;
          }
          record(candidates.Candidates(at.c, at.next).first[chosen], m, r, pos, outShift);
          length = newLength;
          // The match ends at a character start: still in step.
          pos += m;
          atIndex += facts.chars;
          continue;
        }
      }
      random.SetState(state);
      i = pos;
      index = atIndex;
      shift = outShift;
      a = length;
      if (!tryCandidates(at.c, at.next, at.matches, step)) return false;
      if (!inStep) return true;
      state = random.State();
      pos = i;
      atIndex = index;
      outShift = shift;
      length = a;
    }
    random.SetState(state);
    i = pos;
    index = atIndex;
    shift = outShift;
    a = length;
    return ok;
  };

  SStop stop{0, 0, 0, 0, 0};  // the stop of the walk at or after i, while in step
  while (i <= n) {
    if (inStep && !reporting && !walkStops()) {
      succeeded = false;
      break;
    }
    std::size_t skipped = 0;  // quiet positions before this one, whose draws are due
    if (inStep) {
      // On to the next stop. The positions before it are quiet: each takes its
      // draw, and only those where a new percentage is due are visited.
      stop = stops.AtOrAfter(i);
      while (reporting && i < stop.pos) {
        const std::ptrdiff_t reportAt = static_cast<std::ptrdiff_t>(progress.NextChange(a)) - shift;
        if (reportAt >= static_cast<std::ptrdiff_t>(stop.pos)) break;
        const SCharStart due =
            reportAt <= static_cast<std::ptrdiff_t>(i)
                ? SCharStart{i, index}
                : scan->StartAtOrAfter(static_cast<std::size_t>(reportAt), SCharStart{i, index});
        if (due.pos >= stop.pos) break;
        progress.Step(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(due.pos) + shift), a);
        random.Skip(due.index + 1 - index);
        i = due.pos + CharLength(static_cast<unsigned char>(data[due.pos]));
        index = due.index + 1;
      }
      skipped = stop.index - index;
      i = stop.pos;
      index = stop.index;
      if (i > n) {
        random.Skip(skipped);
        break;
      }
    }
    const bool atStop = inStep;
    if (reporting)
      progress.Step(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + shift), a);
    // The byte at i and the one after it (both 0 at the end position); at a
    // stop, with its match set, from the scan.
    unsigned char c = stop.c;
    unsigned char next = stop.next;
    if (!atStop) {
      c = i < n ? static_cast<unsigned char>(data[i]) : 0;
      next = i < n ? static_cast<unsigned char>(data[i + 1]) : 0;
    }
    const std::size_t step = CharLength(c);
    // One draw at every position; the rules are tried only when it passes.
    // Where no candidate matches, trying them draws nothing.
    const bool tried = passes(random.DrawAfter(skipped));
    const std::uint32_t matches = !tried   ? 0
                                  : atStop ? stop.matches
                                           : candidates.Matches(in, i, c, next);
    if (!tryCandidates(c, next, matches, step)) {
      succeeded = false;
      break;
    }
  }

  try {
    CReplacementWriter(m_places.data() + firstPlace, replacements).Apply(text, a, m_nScanPieceSize);
  } catch (const std::bad_alloc&) {
    MessageSink().ShowMessage(texts::kOutOfMemory);
    throw;
  }
  return succeeded;
}

}  // namespace grinmark
