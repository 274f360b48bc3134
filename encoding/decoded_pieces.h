// The engine's text of a UTF-8 or code page 932 input, decoded and its lone
// line ends paired piece by piece straight into its final place, after one
// pass over the whole input that chooses and validates the encoding and
// measures each piece; code page 932 that needs no change is the input itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/line_end_pairing.h"
#include "encoding/encoded_text.h"
#include "encoding/text_pieces.h"

namespace grinmark {

class CFileEncoding;

class CDecodedPieces final : public CTextPieces {
 public:
  // About how many input bytes a piece takes by default.
  static constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

  struct SOptions {
    // What the program puts into the text (rules, masks): the stand-ins keep
    // apart from their user-defined codes, as KeepStandInsApartFrom does.
    std::vector<std::string_view> inserted;
    // Makes CR LF of every lone CR and lone LF, as FixReturnCode does while
    // the text is shorter than capacity.
    bool pairLineEnds = false;
    std::size_t capacity = static_cast<std::size_t>(-1);
    std::size_t pieceBytes = kPieceBytes;
  };

  // The plan for bytes read in encoding, or, when it is null, in the encoding
  // that CEncodedText::FromFile would choose: the same encoding, byte-order
  // mark, line ends and stand-ins (kept apart from options.inserted), and at
  // the end the text FromFile and then FixReturnCode (when pairLineEnds) would
  // make. Null when the choice falls on an encoding other than UTF-8 and code
  // page 932, or on bad bytes let through or a guess: the caller then decodes
  // the whole text. Throws, before anything is made, the CEncodingError that
  // FromFile or KeepStandInsApartFrom would throw, or std::bad_alloc. bytes
  // must outlive the result, and bytes.data()[bytes.size()] must read as 0.
  // The plan lets the pages of bytes go as it has read them, and each piece
  // maps its own in again as it is made (CReadPages).
  static std::unique_ptr<CDecodedPieces> Plan(std::string_view bytes, const CFileEncoding* encoding,
                                              const SOptions& options);

  std::string_view Text() const override { return m_text; }
  const std::vector<std::size_t>& PieceStarts() const override { return m_starts; }
  void Make(std::size_t k) override;
  CEncodedText& Form() override { return m_form; }

  // True when Text() is the input's own bytes, which Make only maps in
  // ahead of their reading.
  bool IsInput() const { return !m_pBuffer; }

 private:
  // One piece as the plan measured it.
  struct SPiece {
    std::size_t from = 0;  // where it starts in the input, after any byte-order mark
    std::size_t to = 0;
    std::size_t pairs = 0;  // lone line ends that it makes CR LF
    SBlockEdges edges;
  };

  // What the plan's pass finds in one piece.
  struct SSurvey;

  CDecodedPieces() = default;
  // Sets the form, the stand-ins, the pieces' places and the text's room
  // from what the pass found; skipped is the length of the byte-order mark,
  // strict false where the bytes were taken as they are.
  void Lay(const CFileEncoding& encoding, bool marked, std::size_t skipped, bool strict,
           const std::vector<SSurvey>& surveys, const SOptions& options);

  bool m_bUtf8 = false;
  std::string_view m_body;  // the input after its byte-order mark
  std::vector<SPiece> m_pieces;
  std::vector<std::size_t> m_starts;
  std::unique_ptr<char[]> m_pBuffer;  // the text, unless it is the input
  std::string_view m_text;
  std::unordered_map<char32_t, std::uint16_t> m_standInOf;  // code point to its final code
  CEncodedText m_form;
};

}  // namespace grinmark
