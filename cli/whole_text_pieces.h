// The text of a smile job decoded and filtered as a whole before the pass,
// cut into pieces that are all final from the start.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "base/parallel_pieces.h"
#include "encoding/encoded_text.h"
#include "encoding/text_pieces.h"

namespace grinmark {

// The starts of pieces of text of about pieceBytes each (at least 1 byte),
// the first ones shorter (from a sixteenth of it, doubling), so that the walk
// need not wait for a whole piece to begin: 0, then each first position at
// least the piece's length on from the one before where the byte before
// cannot be a lead byte; none at the text's end.
// (PieceLength gives each length.)
std::vector<std::size_t> PieceStartsOf(std::string_view text, std::size_t pieceBytes);

class CWholeTextPieces final : public CTextPieces {
 public:
  // Takes input, whose text is final, as the text and the form it is written in.
  CWholeTextPieces(CEncodedText input, std::size_t pieceBytes)
      : m_input(std::move(input)), m_starts(PieceStartsOf(m_input.Text(), pieceBytes)) {}

  std::string_view Text() const override { return m_input.Text(); }
  const std::vector<std::size_t>& PieceStarts() const override { return m_starts; }
  void Make(std::size_t) override {}
  CEncodedText& Form() override { return m_input; }

 private:
  CEncodedText m_input;
  std::vector<std::size_t> m_starts;
};

}  // namespace grinmark
