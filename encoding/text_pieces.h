// The engine's text of an input as pieces that can be made on any threads in
// any order, so that the smile pass can start on the first pieces while later
// ones are still being decoded and filtered.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "encoding/encoded_text.h"

namespace grinmark {

class CTextPieces {
 public:
  virtual ~CTextPieces() = default;

  // The whole text at its final length. Text().data()[Text().size()] reads
  // as 0 once every piece is made; a piece's bytes are final once Make(k) has
  // returned.
  virtual std::string_view Text() const = 0;
  // The ascending starts of the pieces, the first 0; the byte before each
  // start cannot be a lead byte.
  virtual const std::vector<std::size_t>& PieceStarts() const = 0;
  // Writes the final bytes of piece k. Safe from several threads at once for
  // different pieces; each piece is made once. Throws CEncodingError or
  // std::bad_alloc.
  virtual void Make(std::size_t k) = 0;
  // What the result is written back as: the input's encoding, byte-order
  // mark, line ends and stand-ins. Its own text is not the pieces' text.
  virtual CEncodedText& Form() = 0;
};

}  // namespace grinmark
