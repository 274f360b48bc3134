#include "cli/whole_text_pieces.h"

#include <algorithm>

#include "engine/shift_jis.h"

namespace grinmark {

std::vector<std::size_t> PieceStartsOf(std::string_view text, std::size_t pieceBytes) {
  const std::size_t step = std::max<std::size_t>(pieceBytes, 1);
  std::vector<std::size_t> starts{0};
  for (std::size_t at = step; at < text.size(); at = std::max(at + 1, starts.back() + step)) {
    while (at < text.size() && IsLeadByte(static_cast<unsigned char>(text[at - 1]))) ++at;
    if (at == text.size()) break;
    starts.push_back(at);
  }
  return starts;
}

}  // namespace grinmark
