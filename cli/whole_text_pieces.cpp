/*
 * Cuts a text so that no two-byte character is split between pieces.
 */
#include "cli/whole_text_pieces.h"

#include <algorithm>

#include "base/parallel_pieces.h"
#include "base/shift_jis.h"

namespace grinmark {

std::vector<std::size_t> PieceStartsOf(std::string_view text, std::size_t pieceBytes) {
  std::vector<std::size_t> starts{0};
  for (std::size_t at = PieceLength(0, pieceBytes); at < text.size();
       at = starts.back() + PieceLength(starts.size() - 1, pieceBytes)) {
    while (at < text.size() && IsLeadByte(static_cast<unsigned char>(text[at - 1]))) ++at;
    // Reached when lead-range bytes run to the end; a start here would open an empty piece.
    if (at == text.size()) break;
    starts.push_back(at);
  }
  return starts;
}

}  // namespace grinmark
