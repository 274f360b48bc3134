/*
 * Cuts matched bytes out of the text and puts the rules' replacements at output places worked out
 * beforehand. Apply sums the length changes, then picks a new buffer, one backward sweep in place,
 * or several sweeps run as pieces. The sweeps recover input positions from output positions
 * through a running shift, so places and replacements must pair up by index, in order.
 */
#include "engine/replacement_writer.h"

#include <algorithm>
#include <cstring>

#include "base/parallel_pieces.h"

namespace grinmark {

void CReplacementWriter::Apply(std::string& text, std::size_t length, std::size_t pieceSize) const {
  const std::size_t count = m_replacements.size();
  if (count == 0) return;
  std::ptrdiff_t shift = 0;  // output position minus input position after a replacement
  bool inPlace = true;       // no replacement leaves the rest left of where it was
  bool growing = true;       // no replacement shorter than what it replaced
  for (std::size_t j = 0; j < count; ++j) {
    shift += Grows(j);
    // The running sum decides, not the single change: +3 then -1 gives shifts 3 and 2 and stays in
    // place; -2 then +5 needs a new buffer although the text grows overall.
    inPlace &= shift >= 0;
    growing &= Grows(j) >= 0;
  }
  if (!inPlace) return ApplyToNewText(text, length);
  // A text without room grows once, by one copy, and is then worked on in
  // place: cheaper than building it part by part, and the moves run on
  // several threads.
  if (text.capacity() < length) text.reserve(length);
  const std::size_t n = text.size();
  // The moves write up to the final end, so those bytes must exist first; n keeps the input
  // length.
  if (length > n) text.resize(length);
  const std::size_t wanted = pieceSize > 0 ? n / pieceSize : PieceCount(n);
  // Stretches rely on shifts that do not fall, so one shorter replacement forces a single sweep.
  const std::size_t stretches = growing ? std::clamp<std::size_t>(wanted, 1, count) : 1;
  if (stretches > 1) {
    MoveInStretches(text.data(), n, static_cast<std::size_t>(shift), stretches);
  } else {
    MoveBack(text.data(), 0, count, n, 0, static_cast<std::size_t>(shift));
  }
  text.resize(length);
}

// In "abcd" with b made "XYZ" (output 1) and d made "QQ" (output 5), shift starts at 3: d is found
// at 5 - 2 = 3, then b at 1 - 0 = 1, with c moved to 4: "aXYZcQQ".
void CReplacementWriter::MoveBack(char* data, std::size_t first, std::size_t last,
                                  std::size_t segmentEnd, std::size_t offset,
                                  std::size_t shift) const {
  for (std::size_t j = last; j-- > first;) {
    const std::size_t outStart = m_pPlaces[j].start;
    const std::size_t after = shift;
    shift -= static_cast<std::size_t>(Grows(j));
    const std::size_t pos = outStart - shift;
    const std::size_t from = pos + m_replacements[j].matched;
    std::memmove(data + from + after, data + from + offset, segmentEnd - from);
    // Written only after the move, since a longer replacement may cover bytes where the rest still
    // lay.
    std::memcpy(data + outStart, Replacement(j).data(), m_pPlaces[j].length);
    segmentEnd = pos;
  }
}

void CReplacementWriter::MoveInStretches(char* data, std::size_t n, std::size_t totalShift,
                                         std::size_t stretches) const {
  const std::size_t count = m_replacements.size();
  std::vector<std::size_t> first(stretches + 1), start(stretches + 1), shiftAt(stretches + 1);
  std::size_t shift = 0;
  for (std::size_t s = 0, j = 0; s < stretches; ++s) {
    first[s] = count * s / stretches;
    for (; j < first[s]; ++j) shift += static_cast<std::size_t>(Grows(j));
    shiftAt[s] = shift;
    start[s] = s == 0 ? 0 : m_pPlaces[first[s]].start - shift;
  }
  first[stretches] = count;
  start[stretches] = n;
  shiftAt[stretches] = totalShift;
  // Stretch 0 has shift 0 and stays; going from the last down keeps a move from overwriting a
  // stretch not yet moved.
  for (std::size_t s = stretches; s-- > 1;) {
    std::memmove(data + start[s] + shiftAt[s], data + start[s], start[s + 1] - start[s]);
  }
  RunPieces(stretches, [&](std::size_t s) {
    MoveBack(data, first[s], first[s + 1], start[s + 1], shiftAt[s], shiftAt[s + 1]);
  });
}

void CReplacementWriter::ApplyToNewText(std::string& text, std::size_t length) const {
  std::string out;
  out.reserve(length + 1);
  std::size_t copyFrom = 0;
  for (std::size_t j = 0; j < m_replacements.size(); ++j) {
    // The gap between the output so far and the next place is unreplaced text, equally long in the
    // input.
    const std::size_t pos = copyFrom + (m_pPlaces[j].start - out.size());
    out.append(text, copyFrom, pos - copyFrom);
    out.append(Replacement(j));
    copyFrom = pos + m_replacements[j].matched;
  }
  out.append(text, copyFrom, text.size() - copyFrom);
  text = std::move(out);
}

}  // namespace grinmark
