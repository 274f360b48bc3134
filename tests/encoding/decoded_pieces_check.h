// The decoding in pieces against the whole-text path that it stands for:
// CEncodedText::FromFile, KeepStandInsApartFrom, then FixReturnCode. For the
// tests and the fuzz targets.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "encoding/decoded_pieces.h"
#include "encoding/encoding_table.h"
#include "engine/progress_sink.h"
#include "transforms/input_filters.h"

namespace grinmark::testing {

// What a path made of an input: its text and form, or its refusal.
struct SDecodingOutcome {
  std::optional<CEncodedText> text;
  std::string refusal;
  std::size_t offset = CEncodingError::kNoOffset;
};

inline SDecodingOutcome WholeDecoding(std::string_view bytes, const CFileEncoding* encoding,
                                      const CDecodedPieces::SOptions& options) {
  SDecodingOutcome outcome;
  try {
    CEncodedText text = CEncodedText::FromFile(bytes, encoding);
    text.KeepStandInsApartFrom(options.inserted, {&text.Text()});
    CNullProgressSink sink;
    if (options.pairLineEnds) FixReturnCode(text.Text(), options.capacity, sink);
    outcome.text = std::move(text);
  } catch (const CEncodingError& error) {
    outcome.refusal = error.what();
    outcome.offset = error.ByteOffset();
  }
  return outcome;
}

// True when the pieces handle what the whole path made of an input.
inline bool PiecesHandle(const CEncodedText& text) {
  return (&text.Encoding() == CEncodingTable::Find("utf-8") || text.Encoding().IsIdentity()) &&
         text.FirstBadOffset() == std::string_view::npos && !text.IsGuess();
}

// Empty when the pieces of bytes, made on the threads of the pool (else one
// after another from the last), give what the whole path gives; else what differs.
inline std::string PiecesDiffer(std::string_view bytes, const CFileEncoding* encoding,
                                const CDecodedPieces::SOptions& options, bool threaded) {
  const SDecodingOutcome whole = WholeDecoding(bytes, encoding, options);
  std::unique_ptr<CDecodedPieces> pieces;
  try {
    pieces = CDecodedPieces::Plan(bytes, encoding, options);
  } catch (const CEncodingError& error) {
    if (whole.text) return std::string("refused, the whole path did not: ") + error.what();
    if (error.what() != whole.refusal || error.ByteOffset() != whole.offset)
      return std::string("refused otherwise: ") + error.what();
    return "";
  }
  if (!pieces) {
    if (whole.text && PiecesHandle(*whole.text)) return "no plan for a case it handles";
    if (!whole.text && encoding &&
        (encoding->IsIdentity() || encoding == CEncodingTable::Find("utf-8")))
      return "no plan where the whole path refuses";
    return "";
  }
  if (!whole.text) return "planned, the whole path refused: " + whole.refusal;
  const std::vector<std::size_t>& starts = pieces->PieceStarts();
  if (starts.empty() || starts[0] != 0 || !std::is_sorted(starts.begin(), starts.end()))
    return "piece starts out of order";
  if (threaded) {
    RunPieces(starts.size(), [&](std::size_t k) { pieces->Make(k); });
  } else {
    for (std::size_t k = starts.size(); k-- > 0;) pieces->Make(k);
  }
  for (const std::size_t start : starts) {
    if (start > pieces->Text().size() || !IsSureCharStart(pieces->Text(), start))
      return "a piece starts after a lead byte at " + std::to_string(start);
  }
  const CEncodedText& form = pieces->Form();
  const CEncodedText& text = *whole.text;
  if (pieces->Text() != text.Text()) return "another text";
  if (pieces->Text().data()[pieces->Text().size()] != '\0') return "no 0 after the text";
  if (&form.Encoding() != &text.Encoding()) return "another encoding";
  if (form.HasByteOrderMark() != text.HasByteOrderMark()) return "another byte-order mark";
  if (form.LineEnds() != text.LineEnds()) return "other line ends";
  if (form.StandIns() != text.StandIns()) return "other stand-ins";
  if (form.FirstBadOffset() != text.FirstBadOffset() || form.IsGuess() != text.IsGuess())
    return "another reading";
  // Whether every result can be written, also once converted.
  for (const CFileEncoding* to : {&text.Encoding(), CEncodingTable::Find("utf-8")}) {
    CEncodedText formTo = form, textTo = text;
    formTo.SetEncoding(*to, false);
    textTo.SetEncoding(*to, false);
    if (formTo.WritesAnyResult() != textTo.WritesAnyResult()) return "writes otherwise";
  }
  return "";
}

}  // namespace grinmark::testing
