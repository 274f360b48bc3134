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
#include <memory>
#include <new>
#include <optional>
#include <string_view>
#include <vector>

#include "parallel_chunks.h"
#include "progress_meter.h"
#include "random_source.h"
#include "shift_jis.h"
#include "shift_jis_mask.h"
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
      m_hasGroup[first] = true;
      m_groupBytes.push_back(static_cast<unsigned char>(first));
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

  bool HasGroup(unsigned char first) const { return m_hasGroup[first]; }
  // The bytes that rules are filed under, ascending.
  const std::vector<unsigned char>& GroupBytes() const { return m_groupBytes; }

  // The candidates that match at pos of text, as bits in group order; kUnresolved
  // when there are more candidates than bits. c and next are the bytes at pos
  // and after it (0 past the text's end). Safe to call from several threads.
  static constexpr std::uint32_t kUnresolved = ~std::uint32_t(0);
  std::uint32_t Matches(std::string_view text, std::size_t pos, unsigned char c,
                        unsigned char next) const {
    if (!m_hasGroup[c]) return 0;
    const auto [begin, end] = Candidates(c, next);
    if (end - begin > 31) return kUnresolved;
    std::uint32_t matches = 0;
    for (auto rule = begin; rule != end; ++rule) {
      int singleWildcards = 0;
      const bool fits = pos + (*rule)->Pattern().size() / 2 <= text.size();
      if (fits && (*rule)->Matches(text, pos, singleWildcards))
        matches |= std::uint32_t(1) << (rule - begin);
    }
    return matches;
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
  std::array<bool, 256> m_hasGroup{};
  std::vector<unsigned char> m_groupBytes;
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

// A character start of the text and its index among all character starts.
struct SCharStart {
  std::size_t pos;
  std::size_t index;
};

// The length of rule's match at pos of text (which it matches): its pattern's,
// without reading the text, when the pattern has no wildcards.
std::size_t MatchedLength(CSmileRule& rule, std::string_view text, std::size_t pos) {
  if (!rule.HasWildcards()) return rule.Pattern().size();
  rule.MatchAt(text, pos);
  return rule.MatchedLength();
}

// From start, the character start that the walk over the text reaches first
// at or after matchEnd, stepping over the pattern's own bytes where a pattern
// without wildcards matched (they are the text's), as far as they go.
SCharStart AfterPattern(const CSmileRule& rule, SCharStart start, std::size_t matchEnd) {
  if (rule.HasWildcards()) return start;
  const std::string& pattern = rule.Pattern();
  std::size_t k = 0;
  while (start.pos < matchEnd && k < pattern.size()) {
    const std::size_t step = CharLength(static_cast<unsigned char>(pattern[k]));
    start.pos += step;
    k += step;
    ++start.index;
  }
  return start;
}

// A stop of the walk: a character start, the candidates that match there, and
// the two bytes there (0 past the text's end), so that the walk need not read
// the text at its stops.
struct SStop {
  std::size_t pos;
  std::size_t index;
  std::uint32_t matches;
  unsigned char c;
  unsigned char next;
};

// Step 1: the character starts at which the walk must stop, cut in pieces that
// start at character starts. The position after a byte that cannot be a lead
// byte is a character start however the text before it is cut, so every piece
// can be scanned on its own. Positions from n - 3 on (where the four-byte
// filter cannot be read) are always listed, and so is n when it is a start.
class CCharStartScan {
 public:
  static constexpr std::size_t kBlock = 4096;        // for the first start of every block
  static constexpr std::size_t kBatch = 256;         // starts gathered at a time
  static constexpr std::size_t kWideGroupBytes = 6;  // compared in bulk
  static constexpr std::size_t kTrialRounds = 16;    // of 64 bytes, before judging
  static constexpr std::size_t kDenseLookups = 12;   // a round, at most

  CCharStartScan(std::string_view text, const CCandidateIndex& candidates, std::size_t pieceSize)
      : m_text(text), m_candidates(candidates), m_syncs(text.size() / kBlock + 1) {
    const std::size_t n = text.size();
    // Pieces under 4 GiB, so that a stop's place in its piece takes 32 bits;
    // on several threads, four pieces a thread, so that the threads finish together.
    const std::size_t threads = ChunkCount(n);
    const std::size_t pieceCount =
        std::max<std::size_t>((n >> 32) + 1, pieceSize > 0 ? n / pieceSize
                                             : threads > 1 ? 4 * threads
                                                           : 1);
    m_pieces.resize(pieceCount);
    std::size_t start = 0;
    for (std::size_t k = 0; k < pieceCount; ++k) {
      m_pieces[k].start = start;
      const std::size_t next =
          k + 1 < pieceCount ? PieceStartFrom((k + 1) * (n / pieceCount)) : n + 1;
      m_pieces[k].end = std::max(next, start);
      start = m_pieces[k].end;
    }
    RunChunks(pieceCount, [&](std::size_t k) { Scan(m_pieces[k]); });
    std::size_t base = 0;
    for (SPiece& piece : m_pieces) {
      for (std::size_t block = piece.firstBlock; block < piece.endBlock; ++block)
        m_syncs[block].index += base;
      piece.base = base;
      base += piece.chars;
    }
    m_nChars = base;
    for (const SPiece& piece : m_pieces) m_nStops += piece.listed.size();
  }

  // The listed starts in order: a cursor that moves forward only.
  class CCursor {
   public:
    explicit CCursor(const CCharStartScan& scan) : m_scan(scan) {}
    // The first stop at or after pos; {n + 1, all starts, 0} when none.
    SStop AtOrAfter(std::size_t pos) {
      while (m_nPiece < m_scan.m_pieces.size()) {
        const SPiece& piece = m_scan.m_pieces[m_nPiece];
        while (m_nItem < piece.listed.size() && piece.start + piece.listed[m_nItem].offset < pos)
          ++m_nItem;
        if (m_nItem < piece.listed.size()) {
          const SListed& stop = piece.listed[m_nItem];
          return {piece.start + stop.offset, piece.base + stop.index, stop.matches, stop.c,
                  stop.next};
        }
        ++m_nPiece;
        m_nItem = 0;
      }
      return {m_scan.m_text.size() + 1, m_scan.m_nChars, 0, 0, 0};
    }

   private:
    const CCharStartScan& m_scan;
    std::size_t m_nPiece = 0;
    std::size_t m_nItem = 0;
  };

  std::size_t StopCount() const { return m_nStops; }

  // The first character start at or after pos (n + 1 when there is none),
  // found from the start of pos's block or from the start from if that is
  // nearer (from.pos <= pos).
  SCharStart StartAtOrAfter(std::size_t pos, SCharStart from) const {
    SCharStart at = m_syncs[std::min(pos / kBlock, m_syncs.size() - 1)];
    if (at.pos >= pos) return at;
    if (from.pos > at.pos) at = from;
    while (at.pos < pos) {
      at.pos += StepAt(m_text, at.pos);
      ++at.index;
    }
    return at;
  }

 private:
  // A stop within its piece.
  struct SListed {
    std::uint32_t offset;
    std::uint32_t index;
    std::uint32_t matches;
    unsigned char c;
    unsigned char next;
  };
  struct SPiece {
    std::size_t start = 0;
    std::size_t end = 0;  // the next piece's start; n + 1 for the last
    std::size_t chars = 0;
    std::size_t base = 0;  // index of the piece's first start
    std::size_t firstBlock = 0;
    std::size_t endBlock = 0;
    std::vector<SListed> listed;
  };

  // The first position from pos on that follows a byte that is not a lead
  // byte (0 and n + 1 count as such); the text's end when none does.
  std::size_t PieceStartFrom(std::size_t pos) const {
    while (pos > 0 && pos <= m_text.size() && IsLeadByte(m_text[pos - 1])) ++pos;
    return std::min(pos, m_text.size() + 1);
  }

  // Walks the character starts from pos (one) to stop (at most a batch on
  // and at most n - 3, so that four bytes can be read at each) and lists those
  // where a rule may match; returns the first start at or after stop. Two starts
  // a round: the second one's lead byte is among the three bytes read at the
  // first, which keeps the chain of loads from start to start short. Stops are
  // gathered without branches in a local array and appended at the end.
  std::size_t ScanQuiet(std::size_t pos, std::size_t stop, std::size_t& index,
                        SPiece& piece) const {
    const auto* data = reinterpret_cast<const unsigned char*>(m_text.data());
    auto mayMatch = [&](std::size_t at, unsigned char first) {
      return m_candidates.MayMatch(first, data[at + 1], ThirdAt(m_text.data() + at));
    };
    std::array<SCharStart, kBatch + 2> found;
    std::size_t count = 0;
    std::size_t k = index;
    while (pos + 2 < stop) {
      const unsigned char b0 = data[pos];
      const std::size_t l0 = CharLength(b0);
      const unsigned char b1 = l0 == 2 ? data[pos + 2] : data[pos + 1];
      found[count] = {pos, k};
      count += mayMatch(pos, b0);
      found[count] = {pos + l0, k + 1};
      count += mayMatch(pos + l0, b1);
      pos += l0 + CharLength(b1);
      k += 2;
    }
    while (pos < stop) {
      const unsigned char b0 = data[pos];
      found[count] = {pos, k};
      count += mayMatch(pos, b0);
      pos += CharLength(b0);
      ++k;
    }
    Flush(piece, found.data(), count);
    index = k;
    return pos;
  }

  // Lists a stop of piece with the candidates that match there.
  void List(SPiece& piece, std::size_t pos, std::size_t index) const {
    const std::size_t n = m_text.size();
    const auto c = static_cast<unsigned char>(pos < n ? m_text[pos] : 0);
    const auto next = static_cast<unsigned char>(pos + 1 < n ? m_text[pos + 1] : 0);
    piece.listed.push_back({static_cast<std::uint32_t>(pos - piece.start),
                            static_cast<std::uint32_t>(index),
                            m_candidates.Matches(m_text, pos, c, next), c, next});
  }

  // The bulk of ScanQuiet's work 64 bytes a round, from pos (a start) while
  // the 64 bytes and the filter's four at each lie before quietEnd: the
  // character starts come from bit masks, and only starts whose byte files
  // rules are looked up. Records the blocks' first starts on the way; returns
  // where it stopped, a start.
  std::size_t ScanWide(SPiece& piece, std::size_t pos, std::size_t quietEnd, std::size_t& index,
                       std::size_t& block, std::size_t& blockPos) const {
    using namespace sjis_mask;
    const auto* bytes = reinterpret_cast<const unsigned char*>(m_text.data());
    const std::vector<unsigned char>& groupBytes = m_candidates.GroupBytes();
    const bool fewGroups = groupBytes.size() <= kWideGroupBytes;
    std::array<SCharStart, kBatch + 64> found;
    std::size_t count = 0;
    std::size_t rounds = 0;
    std::size_t looked = 0;                            // starts looked up
    auto below = [](std::uint64_t mask, unsigned k) {  // the bits of mask below bit k
      return static_cast<std::size_t>(PopCount(mask & ((std::uint64_t(1) << k) - 1)));
    };
    while (pos + 64 <= quietEnd) {
      const unsigned char* at = bytes + pos;
      std::uint64_t carry = 0;
      const std::uint64_t starts = ~SecondBytes(LeadMask(at), carry);
      if (blockPos < pos + 64) {
        const auto from = static_cast<unsigned>(blockPos - pos);
        if (const std::uint64_t later = starts >> from; later != 0) {
          const unsigned first = from + static_cast<unsigned>(std::countr_zero(later));
          m_syncs[block++] = {pos + first, index + below(starts, first)};
          blockPos += kBlock;
        }
      }
      std::uint64_t candidates =
          fewGroups ? starts & AnyOfMask(at, groupBytes.data(), static_cast<int>(groupBytes.size()))
                    : starts;
      looked += PopCount(candidates);
      for (; candidates != 0; candidates &= candidates - 1) {
        const auto k = static_cast<unsigned>(std::countr_zero(candidates));
        if (m_candidates.MayMatch(at[k], at[k + 1], ThirdAt(m_text.data() + pos + k)))
          found[count++] = {pos + k, index + below(starts, k)};
      }
      if (count > kBatch) Flush(piece, found.data(), count);
      index += static_cast<std::size_t>(PopCount(starts));
      pos += 64 + carry;     // past the character that ends with the 65th byte
      if (blockPos < pos) {  // its first start is the one reached now
        m_syncs[block++] = {pos, index};
        blockPos += kBlock;
      }
      // Where the rules' bytes are most of the text, looking up each start one
      // by one is cheaper: leave the rest to the character-by-character loop.
      if (++rounds == kTrialRounds && looked > kDenseLookups * kTrialRounds) break;
    }
    Flush(piece, found.data(), count);
    return pos;
  }

  void Flush(SPiece& piece, const SCharStart* found, std::size_t& count) const {
    for (std::size_t f = 0; f < count; ++f) List(piece, found[f].pos, found[f].index);
    count = 0;
  }

  // Lists the piece's stops and, for every block that begins in it, the first
  // character start at or after the block's beginning.
  void Scan(SPiece& piece) const {
    const char* data = m_text.data();
    const std::size_t n = m_text.size();
    const std::size_t tail = n >= 3 ? n - 3 : 0;
    std::size_t block = (piece.start + kBlock - 1) / kBlock;
    piece.firstBlock = block;
    std::size_t blockPos = block * kBlock;
    std::size_t pos = piece.start;
    std::size_t index = 0;
    piece.listed.reserve((piece.end - piece.start) / 32);
    const std::size_t quietEnd = std::min(piece.end, tail);
    pos = ScanWide(piece, pos, quietEnd, index, block, blockPos);
    while (pos < quietEnd) {
      if (pos >= blockPos) {
        m_syncs[block++] = {pos, index};
        blockPos += kBlock;
      }
      pos = ScanQuiet(pos, std::min({blockPos, quietEnd, pos + kBatch}), index, piece);
    }
    while (pos < piece.end) {
      if (pos >= blockPos) {
        m_syncs[block++] = {pos, index};
        blockPos += kBlock;
      }
      List(piece, pos, index);
      pos += CharLength(static_cast<unsigned char>(data[pos]));
      ++index;
    }
    // Blocks that begin after the last start but before the next piece.
    while (blockPos < piece.end && block < m_syncs.size()) {
      m_syncs[block++] = {pos, index};
      blockPos += kBlock;
    }
    piece.endBlock = block;
    piece.chars = index;
  }

  std::string_view m_text;
  const CCandidateIndex& m_candidates;
  std::vector<SPiece> m_pieces;
  mutable std::vector<SCharStart> m_syncs;  // by block; written by the pieces' scans
  std::size_t m_nChars = 0;
  std::size_t m_nStops = 0;
};

// What the walk replaced at a smiled place: the rule (its first byte and place
// in that byte's group) and how many bytes of the input its replacement, as
// long as the place, took the place of. Eight bytes, since there is one for
// every place. Patterns are lines of a smile-mode file, far shorter than 4 GiB.
struct SReplacement {
  std::uint32_t rule;  // first byte << 24 | index in the group
  std::uint32_t matched;
};

// Step 3: the text with the replacements made at places (output positions, in
// order). In the text's own buffer when it has room and no replacement leaves
// the rest of the text to the left of where it was: moving the pieces from the
// last to the first then never overwrites one not yet moved. Else in a new buffer.
void ApplyReplacements(std::string& text, const std::array<CSmileMode::RuleGroup, 256>& groups,
                       const SmiledPlace* places, const std::vector<SReplacement>& replacements,
                       std::size_t length) {
  if (replacements.empty()) return;
  auto replacement = [&](std::size_t j) -> const std::string& {
    const std::uint32_t rule = replacements[j].rule;
    return groups[rule >> 24][rule & 0xFFFFFF].Replacement();
  };
  auto grows = [&](std::size_t j) {
    return static_cast<std::ptrdiff_t>(places[j].length) -
           static_cast<std::ptrdiff_t>(replacements[j].matched);
  };
  std::ptrdiff_t shift = 0;  // output position minus input position after a replacement
  bool inPlace = text.capacity() >= length;
  for (std::size_t j = 0; j < replacements.size(); ++j) {
    shift += grows(j);
    inPlace &= shift >= 0;
  }
  const std::size_t n = text.size();
  if (inPlace) {
    if (length > n) text.resize(length);
    char* data = text.data();
    std::size_t segmentEnd = n;  // end of the input piece after replacement j
    for (std::size_t j = replacements.size(); j-- > 0;) {
      const std::size_t outStart = places[j].start;
      const std::size_t after = static_cast<std::size_t>(shift);
      shift -= grows(j);
      const std::size_t pos = outStart - static_cast<std::size_t>(shift);
      const std::size_t from = pos + replacements[j].matched;
      std::memmove(data + from + after, data + from, segmentEnd - from);
      std::memcpy(data + outStart, replacement(j).data(), places[j].length);
      segmentEnd = pos;
    }
    text.resize(length);
    return;
  }
  std::string out;
  out.reserve(length + 1);
  std::size_t copyFrom = 0;
  for (std::size_t j = 0; j < replacements.size(); ++j) {
    const std::size_t pos = copyFrom + (places[j].start - out.size());
    out.append(text, copyFrom, pos - copyFrom);
    out.append(replacement(j));
    copyFrom = pos + replacements[j].matched;
  }
  out.append(text, copyFrom, n - copyFrom);
  text = std::move(out);
}

}  // namespace

bool CSmileMode::Smile(std::string& text, std::size_t capacity, CProgressSink& sink) {
  sink.SetCaption(texts::kCaptionSmile);

  const std::string_view in = text;
  const std::size_t n = in.size();
  const char* data = text.data();  // data[n] is the 0 end marker
  const CCandidateIndex candidates(m_groups);
  std::optional<CCharStartScan> scan;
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
  CCharStartScan::CCursor stops(*scan);

  CRandomSource::CLocalState random(CRandomSource::Shared());
  CProgressMeter progress(sink);
  const bool reporting = sink.WantsPositions();
  const int frequency = m_nFrequency;
  const CSmallModulo& modulo = SmallModulo();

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
  auto choose = [&](std::uint32_t matches, CSmileRule* const* group) {
    // Index + 1 of the chosen candidate, 0 for none; picked without branches,
    // since the draws make them unpredictable.
    std::size_t chosen = 0;
    unsigned d = 1;
    for (; matches != 0; matches &= matches - 1, ++d) {
      const std::size_t pick = modulo.Mod(static_cast<unsigned>(random.DrawAhead(d)), d) == 0;
      const std::size_t candidate = static_cast<std::size_t>(std::countr_zero(matches)) + 1;
      chosen ^= (chosen ^ candidate) & (0 - pick);
    }
    random.Skip(d - 1);
    return chosen == 0 ? nullptr : group[chosen - 1];
  };
  // The same for a group too large for a match set.
  auto chooseAmongAll = [&](CCandidateIndex::Span span) {
    CSmileRule* chosen = nullptr;
    unsigned d = 1;
    for (auto [rule, end] = span; rule != end; ++rule) {
      int singleWildcards = 0;
      if (i + (*rule)->Pattern().size() / 2 > n) continue;
      if (!(*rule)->Matches(in, i, singleWildcards)) continue;
      if (modulo.Mod(static_cast<unsigned>(random.Draw()), d) == 0) chosen = *rule;
      ++d;
    }
    return chosen;
  };

  SStop stop{0, 0, 0, 0, 0};  // the stop of the walk at or after i, while in step
  while (i <= n) {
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
      random.Skip(stop.index - index);
      i = stop.pos;
      index = stop.index;
      if (i > n) break;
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
    const bool tried = static_cast<int>(static_cast<unsigned>(random.Draw()) % 100u) < frequency;
    const std::uint32_t matches = !tried   ? 0
                                  : atStop ? stop.matches
                                           : candidates.Matches(in, i, c, next);
    if (matches == 0) {
      stepOver(step);
      continue;
    }

    CSmileRule* const chosen = matches == CCandidateIndex::kUnresolved
                                   ? chooseAmongAll(candidates.Candidates(c, next))
                                   : choose(matches, candidates.Candidates(c, next).first);
    if (!chosen) {
      stepOver(step);
      continue;
    }

    const std::size_t m = MatchedLength(*chosen, in, i);
    const std::string& replacement = chosen->Replacement();
    const std::size_t r = replacement.size();
    if (m == 0 && r == 0) {  // changes nothing: step on so that the walk ends
      stepOver(step);
      continue;
    }
    const std::size_t newLength = a - m + r;
    if (newLength > capacity) {
      succeeded = false;
      break;
    }
    try {
      replacements.push_back({static_cast<std::uint32_t>(c) << 24 |
                                  static_cast<std::uint32_t>(chosen - m_groups[c].data()),
                              static_cast<std::uint32_t>(m)});
    } catch (const std::bad_alloc&) {
      MessageSink().ShowMessage(texts::kOutOfMemory);
      throw;
    }
    AppendPlace(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(i) + shift), r);
    shift += static_cast<std::ptrdiff_t>(r) - static_cast<std::ptrdiff_t>(m);
    a = newLength;
    // Past the match: in step again if it ends at a character start. The
    // characters of a match without wildcards are the pattern's own.
    if (inStep) ahead = AfterPattern(*chosen, {i, index}, i + m);
    i += m;
    catchUp();
    inStep = ahead.pos == i;
    index = ahead.index;
  }

  try {
    ApplyReplacements(text, m_groups, m_places.data() + firstPlace, replacements, a);
  } catch (const std::bad_alloc&) {
    MessageSink().ShowMessage(texts::kOutOfMemory);
    throw;
  }
  return succeeded;
}

}  // namespace grinmark
