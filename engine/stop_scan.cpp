/*
 * Cuts a Shift_JIS text at positions that are character starts whatever precedes them, so that
 * each piece can be searched on its own for places where a rule may match. Within a piece, Scan
 * runs a loop over 64-byte masks, then one over single characters, and lists the last few
 * positions without filtering. The filter only rules places out; List asks for the exact matches,
 * so a listed stop may have none. Scans count characters from their piece's start, so Settle must
 * take the pieces in text order before indices hold for the whole text.
 */
#include "engine/stop_scan.h"

#include <algorithm>
#include <bit>
#include <stdexcept>

#include "base/byte_words.h"
#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "engine/shift_jis_mask.h"

namespace grinmark {

CStopScan::CStopScan(std::string_view text, const CCandidateIndex& candidates,
                     std::size_t pieceSize, bool readOnce)
    : m_strText(text),
      m_candidates(candidates),
      m_pairs(candidates),
      m_bReadOnce(readOnce),
      m_bWhole(true),
      m_syncs(text.size() / kBlock + 1),
      m_nReadsAfter(LongestRead(candidates)) {
  const std::size_t n = text.size();
  // Pieces of at most about 2 GiB, so that a stop's place in its piece (up to
  // the piece's length, with the end position) takes 32 bits.
  const std::size_t pieceCount =
      std::max<std::size_t>((n >> 31) + 1, pieceSize > 0 ? n / pieceSize : UnevenPieceCount(n));
  m_pieces.resize(pieceCount);
  std::size_t start = 0;
  for (std::size_t k = 0; k < pieceCount; ++k) {
    m_pieces[k].start = start;
    // Each target moves forward to a sure start. With n = 1000 and three pieces the targets are
    // 333 and 666, and the last piece ends at 1001 so that position n is scanned too. Two targets
    // may reach the same start, which leaves an empty piece.
    const std::size_t next =
        k + 1 < pieceCount ? PieceStartFrom((k + 1) * (n / pieceCount)) : n + 1;
    m_pieces[k].end = std::max(next, start);
    start = m_pieces[k].end;
  }
  RunPieces(pieceCount, [&](std::size_t k) { Scan(m_pieces[k]); });
  std::size_t base = 0;
  // A piece's base is the number of character starts before it: pieces of 100 and 80 starts give
  // the next two the bases 100 and 180.
  for (std::size_t k = 0; k < pieceCount; ++k) base = Settle(k, base).chars + base;
  for (const SPiece& piece : m_pieces) m_nStops += piece.listed.size();
}

CStopScan::CStopScan(std::string_view text, const CCandidateIndex& candidates,
                     const std::vector<std::size_t>& pieceStarts)
    : m_strText(text),
      m_candidates(candidates),
      m_pairs(candidates),
      m_pieces(pieceStarts.size()),
      m_bReadOnce(true),
      m_bWhole(false),
      m_syncs(text.size() / kBlock + 1),
      m_nReadsAfter(LongestRead(candidates)) {
  constexpr std::size_t kLongest = (std::size_t(1) << 31) - 1;
  for (std::size_t k = 0; k < m_pieces.size(); ++k) {
    m_pieces[k].start = pieceStarts[k];
    m_pieces[k].end = k + 1 < m_pieces.size() ? pieceStarts[k + 1] : text.size() + 1;
    // Checked before any scan, because List narrows offsets to 32 bits without looking.
    if (m_pieces[k].end - m_pieces[k].start > kLongest)
      throw std::length_error("a piece of the smile pass's scan is 2 GiB long or more");
  }
}

void CStopScan::ScanPiece(std::size_t k) { Scan(m_pieces[k]); }

const CStopScan::SPiece& CStopScan::Settle(std::size_t k, std::size_t base) const {
  SPiece& piece = m_pieces[k];
  // A cursor settles a piece again on entering it, even when the constructor has done so; without
  // the flag the base would be added twice.
  if (!piece.settled) {
    for (std::size_t block = piece.firstBlock; block < piece.endBlock; ++block)
      m_syncs[block].index += base;
    piece.base = base;
    piece.settled = true;
  }
  return piece;
}

std::size_t CStopScan::LongestRead(const CCandidateIndex& candidates) {
  std::size_t longest = 0;
  for (std::uint32_t slot = 0; slot < candidates.SlotCount(); ++slot)
    longest = std::max(longest, candidates.Rule(slot).Pattern().size());
  return longest + 4;
}

SCharStart CStopScan::StartAtOrAfter(std::size_t pos, SCharStart from) const {
  // The clamp serves pos = n + 1, which can fall in a block past the last: with n = 4095 there is
  // one block, but 4096 / kBlock is 1.
  SCharStart at = m_syncs[std::min(pos / kBlock, m_syncs.size() - 1)];
  if (at.pos >= pos) return at;
  if (from.pos > at.pos) at = from;
  while (at.pos < pos) {
    at.pos += StepAt(m_strText, at.pos);
    ++at.index;
  }
  return at;
}

std::size_t CStopScan::PieceStartFrom(std::size_t pos) const {
  while (pos <= m_strText.size() && !IsSureCharStart(m_strText, pos)) ++pos;
  return std::min(pos, m_strText.size() + 1);
}

std::size_t CStopScan::ScanQuiet(std::size_t pos, std::size_t stop, std::size_t& index,
                                 SPiece& piece) const {
  const auto* data = reinterpret_cast<const unsigned char*>(m_strText.data());
  auto mayMatch = [&](std::size_t at, unsigned char first) {
    return m_candidates.MayMatch(first, data[at + 1], ThirdAt(m_strText.data() + at));
  };
  std::array<SCharStart, kBatch + 2> found;
  std::size_t count = 0;
  std::size_t k = index;
  // The second start lies at most two bytes on, so this bound keeps it before stop as well; the
  // loop below takes what is left.
  while (pos + 2 < stop) {
    const unsigned char b0 = data[pos];
    const std::size_t l0 = CharLength(b0);
    const unsigned char b1 = l0 == 2 ? data[pos + 2] : data[pos + 1];
    // Written whether or not it is kept: count moves on only for a possible match, so the next
    // start overwrites a rejected one.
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

void CStopScan::List(SPiece& piece, std::size_t pos, std::size_t index) const {
  const std::size_t n = m_strText.size();
  // Scan lists position n as well, which lies outside the view, hence the bounds checks.
  const auto c = static_cast<unsigned char>(pos < n ? m_strText[pos] : 0);
  const auto next = static_cast<unsigned char>(pos + 1 < n ? m_strText[pos + 1] : 0);
  piece.listed.push_back({static_cast<std::uint32_t>(pos - piece.start),
                          static_cast<std::uint32_t>(index),
                          m_candidates.Matches(m_strText, pos, c, next), c, next});
}

std::size_t CStopScan::ScanWide(SPiece& piece, std::size_t pos, std::size_t quietEnd,
                                std::size_t& index, SBlockCursor& blocks) const {
  using namespace sjis_mask;
  using byte_words::PopCount;
  const auto* bytes = reinterpret_cast<const unsigned char*>(m_strText.data());
  const std::vector<unsigned char>& groupBytes = m_candidates.GroupBytes();
  const bool fewGroups = groupBytes.size() <= kWideGroupBytes;
  // A round adds at most 64 starts, and the list is flushed once it holds more than kBatch, so 256
  // + 64 entries are enough.
  std::array<SCharStart, kBatch + 64> found;
  std::size_t count = 0;
  // The density is judged once, after 16 rounds: more than 12 * 16 = 192 lookups in about 1024
  // bytes end the loop.
  std::size_t rounds = 0;
  std::size_t looked = 0;                            // starts looked up
  auto below = [](std::uint64_t mask, unsigned k) {  // the bits of mask below bit k
    return static_cast<std::size_t>(PopCount(mask & ((std::uint64_t(1) << k) - 1)));
  };
  while (pos + 64 <= quietEnd) {
    const unsigned char* at = bytes + pos;
    // Every round begins at a character start, so nothing carries in. A lead byte at bit 63 sets
    // the carry, and the next round begins one byte later.
    std::uint64_t carry = 0;
    const std::uint64_t starts = ~SecondBytes(LeadMask(at), carry);
    if (blocks.Begin() < pos + 64) {
      // With pos 4050 and a block at 4096, from is 46; if byte 4096 is a second byte, the block's
      // first start is bit 47, at 4097. When only a second byte at bit 63 remains, the call of
      // Reach below records the start after it.
      const auto from = static_cast<unsigned>(blocks.Begin() - pos);
      if (const std::uint64_t later = starts >> from; later != 0) {
        const unsigned first = from + static_cast<unsigned>(std::countr_zero(later));
        Record(blocks, {pos + first, index + below(starts, first)});
      }
    }
    std::uint64_t candidates =
        m_pairs.Usable() ? starts & m_pairs.Mask(at)
        : fewGroups ? starts & AnyOfMask(at, groupBytes.data(), static_cast<int>(groupBytes.size()))
                    : starts;
    looked += PopCount(candidates);
    for (; candidates != 0; candidates &= candidates - 1) {
      const auto k = static_cast<unsigned>(std::countr_zero(candidates));
      found[count] = {pos + k, index + below(starts, k)};  // kept if a rule may match
      count += m_candidates.MayMatch(at[k], at[k + 1], ThirdAt(m_strText.data() + pos + k));
    }
    if (count > kBatch) Flush(piece, found.data(), count);
    index += static_cast<std::size_t>(PopCount(starts));
    pos += 64 + carry;  // past the character that ends with the 65th byte
    Reach(blocks, {pos, index});
    // Where the rules' bytes are most of the text, looking up each start one
    // by one is cheaper: leave the rest to the character-by-character loop.
    if (++rounds == kTrialRounds && looked > kDenseLookups * kTrialRounds) break;
  }
  // Must come before the caller lists more: the cursor only moves forward and relies on ascending
  // stops.
  Flush(piece, found.data(), count);
  return pos;
}

void CStopScan::Flush(SPiece& piece, const SCharStart* found, std::size_t& count) const {
  for (std::size_t f = 0; f < count; ++f) List(piece, found[f].pos, found[f].index);
  count = 0;
}

void CStopScan::Scan(SPiece& piece) const {
  const char* data = m_strText.data();
  const std::size_t n = m_strText.size();
  const std::size_t tail = n >= 3 ? n - 3 : 0;
  // Rounds up to the first block beginning in or after the piece: a start of 5000 gives block 2,
  // at 8192.
  SBlockCursor blocks{(piece.start + kBlock - 1) / kBlock};
  piece.firstBlock = blocks.block;
  std::size_t pos = piece.start;
  std::size_t index = 0;
  piece.listed.reserve((piece.end - piece.start) / 32);
  const std::size_t quietEnd = std::min(piece.end, tail);
  pos = ScanWide(piece, pos, quietEnd, index, blocks);
  while (pos < quietEnd) {
    // Moves the next block's beginning past pos; otherwise ScanQuiet could get a stop equal to pos
    // and the loop would never advance.
    Reach(blocks, {pos, index});
    pos = ScanQuiet(pos, std::min({blocks.Begin(), quietEnd, pos + kBatch}), index, piece);
  }
  // In the last piece this reaches n and reads the 0 end marker there. A lead byte at n - 1 steps
  // straight to n + 1, so n is then not listed.
  while (pos < piece.end) {
    Reach(blocks, {pos, index});
    List(piece, pos, index);
    pos += CharLength(static_cast<unsigned char>(data[pos]));
    ++index;
  }
  // Blocks that begin after the last start but before the next piece.
  while (blocks.Begin() < piece.end && blocks.block < m_syncs.size()) Record(blocks, {pos, index});
  piece.endBlock = blocks.block;
  piece.chars = index;
}

}  // namespace grinmark
