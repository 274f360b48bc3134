// The smile pass. The text is walked as the in-place algorithm walks it, but
// built in one forward pass: everything behind the walk position is original,
// not yet visited text, so the result is the output so far followed by the
// unvisited rest of the input, and a replacement never moves the rest.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>

#include "progress_meter.h"
#include "random_source.h"
#include "shift_jis.h"
#include "smile_mode.h"
#include "texts.h"

namespace grinmark {

namespace {

// The rules of each group that can match at a position, by the byte after the
// group's first byte: a rule whose pattern has a literal second byte can match
// only where the text has that byte. Candidates keep their group order, and a
// rule left out could not have matched, so the draws are those of a walk
// through the whole group. A filter by the first four bytes lets the walk skip
// most positions without looking at the rules at all.
class CCandidateIndex {
 public:
  using Span = std::pair<CSmileRule* const*, CSmileRule* const*>;

  // Every first byte without rules shares one row of kNone, so that the
  // filter stays small enough for the first-level cache.
  explicit CCandidateIndex(std::array<CSmileMode::RuleGroup, 256>& groups) : m_filters(256, kNone) {
    std::array<std::size_t, 256> rowOf{};
    for (int first = 0; first < 256; ++first) {
      if (groups[first].empty()) continue;
      m_groups[first] = BuildGroup(groups[first]);
      rowOf[first] = m_filters.size();
      for (int second = 0; second < 256; ++second) m_filters.push_back(BuildFilter(first, second));
    }
    for (int first = 0; first < 256; ++first) m_rows[first] = m_filters.data() + rowOf[first];
  }

  // False when no rule can match where the text holds first, second, then the
  // two bytes of third (third byte in the low half; 0 past the text's end).
  bool MayMatch(unsigned char first, unsigned char second, unsigned third) const {
    const std::uint32_t filter = m_rows[first][second];
    return (filter == kAny) | (filter == (third | kThird));
  }

  // Requires a group under first.
  Span Candidates(int first, int second) const {
    const SGroup& group = *m_groups[first];
    CSmileRule* const* base = group.rules.data();
    return {base + group.offsets[second], base + group.offsets[second + 1]};
  }

 private:
  // A filter is kNone, kAny, or kThird with the bytes 2 and 3 that every
  // candidate needs in its low half.
  static constexpr std::uint32_t kNone = 0;
  static constexpr std::uint32_t kAny = 1;
  static constexpr std::uint32_t kThird = 0x10000;
  struct SGroup {
    std::vector<std::uint32_t> offsets;  // 257 entries into rules
    std::vector<CSmileRule*> rules;
  };

  // True when the rule may match with text byte second after its first byte:
  // always when a wildcard takes the first or the second character.
  static bool MayMatchSecond(const CSmileRule& rule, unsigned char second) {
    const std::string& pattern = rule.Pattern();
    if (pattern.size() < 2) return true;
    if (pattern[0] == '#' && pattern[1] == 'w') return true;
    if (pattern[1] == '#' && pattern.size() > 2 && pattern[2] == 'w') return true;
    return static_cast<unsigned char>(pattern[1]) == second;
  }

  // The bytes 2 and 3 of a pattern when they are literal and not 0.
  static std::optional<std::uint16_t> LiteralThird(const CSmileRule& rule) {
    const std::string& p = rule.Pattern();
    if (p.size() < 4 || p.find('\0') != std::string::npos) return std::nullopt;
    if (p.find("#w") < 4) return std::nullopt;  // a wildcard among the first four bytes
    return static_cast<std::uint16_t>(static_cast<unsigned char>(p[2]) |
                                      static_cast<unsigned char>(p[3]) << 8);
  }

  std::uint32_t BuildFilter(int first, int second) const {
    const auto [begin, end] = Candidates(first, second);
    if (begin == end) return kNone;
    const std::optional<std::uint16_t> third = LiteralThird(**begin);
    for (auto rule = begin; rule != end; ++rule) {
      if (!third || LiteralThird(**rule) != third) return kAny;
    }
    return kThird | *third;
  }

  static std::unique_ptr<SGroup> BuildGroup(CSmileMode::RuleGroup& rules) {
    auto group = std::make_unique<SGroup>();
    group->offsets.reserve(257);
    for (int second = 0; second < 256; ++second) {
      group->offsets.push_back(static_cast<std::uint32_t>(group->rules.size()));
      for (CSmileRule& rule : rules) {
        if (MayMatchSecond(rule, static_cast<unsigned char>(second))) group->rules.push_back(&rule);
      }
    }
    group->offsets.push_back(static_cast<std::uint32_t>(group->rules.size()));
    return group;
  }

  std::array<std::unique_ptr<SGroup>, 256> m_groups;
  std::vector<std::uint32_t> m_filters;            // rows of 256, the first one all kNone
  std::array<const std::uint32_t*, 256> m_rows{};  // by first byte, into m_filters
};

// draw % d without a division for the small d of a rule group: with
// M = ceil(2^32 / d), the remainder of x < 2^16 is ((M * x mod 2^32) * d) >> 32.
class CSmallModulo {
 public:
  CSmallModulo() {
    for (std::uint32_t d = 2; d < kTableSize; ++d) m_magic[d] = 0xFFFFFFFFu / d + 1;
  }
  unsigned Mod(unsigned x, unsigned d) const {
    if (d == 1) return 0;
    if (d >= kTableSize) return x % d;
    const std::uint32_t low = m_magic[d] * x;
    return static_cast<unsigned>((static_cast<std::uint64_t>(low) * d) >> 32);
  }

 private:
  static constexpr std::uint32_t kTableSize = 256;
  std::array<std::uint32_t, kTableSize> m_magic{};
};

const CSmallModulo& SmallModulo() {
  static const CSmallModulo modulo;
  return modulo;
}

// Bytes 2 and 3 of a position, byte 2 in the low half. Requires 4 readable bytes.
inline unsigned ThirdAt(const char* at) {
  return static_cast<unsigned char>(at[2]) |
         static_cast<unsigned>(static_cast<unsigned char>(at[3])) << 8;
}

// Steps i over the positions inside the text where no rule can match and no
// new percentage is due, consuming their frequency draws at once. outAhead is
// the output position minus the input position (b - i); nextB the position
// from which a percentage may change.
inline void SkipQuietPositions(const char* data, std::size_t n, std::size_t& i,
                               std::ptrdiff_t outAhead, std::size_t nextB,
                               const CCandidateIndex& candidates,
                               CRandomSource::CLocalState& random) {
  const std::ptrdiff_t reportAt = static_cast<std::ptrdiff_t>(nextB) - outAhead;
  if (n < 3 || reportAt <= static_cast<std::ptrdiff_t>(i)) return;
  const std::size_t end = std::min(n - 3, static_cast<std::size_t>(reportAt));
  std::size_t skipped = 0;
  auto quiet = [&](std::size_t at) {
    return !candidates.MayMatch(static_cast<unsigned char>(data[at]),
                                static_cast<unsigned char>(data[at + 1]), ThirdAt(data + at));
  };
  // Two positions a round: the second one's lead byte is already among the four
  // bytes read at the first, which keeps the walk's chain of loads short.
  while (i + 2 < end) {
    const unsigned char b0 = static_cast<unsigned char>(data[i]);
    const std::size_t first = CharLength(b0);
    const unsigned char b1 = static_cast<unsigned char>(first == 2 ? data[i + 2] : data[i + 1]);
    const std::size_t second = CharLength(b1);
    if (!quiet(i)) break;
    if (!quiet(i + first)) {
      i += first;
      ++skipped;
      break;
    }
    i += first + second;
    skipped += 2;
  }
  while (i < end && quiet(i)) {
    i += CharLength(static_cast<unsigned char>(data[i]));
    ++skipped;
  }
  random.Skip(skipped);
}

}  // namespace

bool CSmileMode::Smile(std::string& text, std::size_t capacity, CProgressSink& sink) {
  sink.SetCaption(texts::kCaptionSmile);

  std::string out;
  try {
    out.reserve(std::max(capacity, text.size()) + 1);
  } catch (const std::bad_alloc&) {
    MessageSink().ShowMessage(texts::kOutOfMemory);
    throw;
  }

  const std::string_view in = text;
  const std::size_t n = in.size();
  CRandomSource::CLocalState random(CRandomSource::Shared());
  CProgressMeter progress(sink);
  const int frequency = m_nFrequency;
  const CCandidateIndex candidates(m_groups);
  const CSmallModulo& modulo = SmallModulo();

  std::size_t i = 0;         // walk position in the input
  std::size_t copyFrom = 0;  // in[copyFrom, i) is visited but not yet copied to out
  std::size_t a = n;         // length of the text as the walk sees it
  bool succeeded = true;

  const char* data = text.data();  // data[n] is the 0 end marker
  while (i <= n) {
    SkipQuietPositions(
        data, n, i, static_cast<std::ptrdiff_t>(out.size()) - static_cast<std::ptrdiff_t>(copyFrom),
        progress.NextChange(a), candidates, random);
    progress.Step(out.size() + (i - copyFrom), a);
    // The byte at i and the one after it (both 0 at the end position), and the
    // two after those (0 where the text has ended).
    unsigned char c = 0;
    unsigned char next = 0;
    unsigned third = 0;
    if (i < n) {
      c = static_cast<unsigned char>(data[i]);
      next = static_cast<unsigned char>(data[i + 1]);
      if (i + 3 <= n) third = ThirdAt(data + i);
    }
    const std::size_t step = CharLength(c);
    // One draw at every position; the rules are tried only when it passes.
    const bool tried = static_cast<int>(static_cast<unsigned>(random.Draw()) % 100u) < frequency;
    if (!(tried & candidates.MayMatch(c, next, third))) {
      i += step;
      continue;
    }

    CSmileRule* chosen = nullptr;
    unsigned d = 1;
    for (auto [rule, end] = candidates.Candidates(c, next); rule != end; ++rule) {
      if (i + (*rule)->Pattern().size() / 2 > n) continue;
      if (!(*rule)->MatchAt(in, i)) continue;
      if (modulo.Mod(static_cast<unsigned>(random.Draw()), d) == 0) chosen = *rule;
      ++d;
    }
    if (!chosen) {
      i += step;
      continue;
    }

    const std::size_t m = chosen->MatchedLength();
    const std::string& replacement = chosen->Replacement();
    const std::size_t r = replacement.size();
    if (m == 0 && r == 0) {  // changes nothing: step on so that the walk ends
      i += step;
      continue;
    }
    const std::size_t newLength = a - m + r;
    if (newLength > capacity) {
      succeeded = false;
      break;
    }
    out.append(in.substr(copyFrom, i - copyFrom));
    AppendPlace(out.size(), r);
    out.append(replacement);
    i += m;
    copyFrom = i;
    a = newLength;
  }

  if (copyFrom < n) out.append(in.substr(copyFrom));
  text = std::move(out);
  return succeeded;
}

}  // namespace grinmark
