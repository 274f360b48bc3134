// The text of a smile run's input decoded ahead, piece by piece, where the
// run's settings allow it: a UTF-8 or Shift_JIS input whose only input filter
// is the line-end one.
#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "cli/run_settings.h"
#include "encoding/decoded_pieces.h"
#include "engine/smile_mode.h"

namespace grinmark {

// The pieces of bytes (the input named name, which must outlive them and
// read as 0 right after its end, as CInputFile's do) for a smile run under
// settings with mode's rules: the text that decoding the whole input and then
// the input filters would make, with the stand-ins kept apart from mode's
// texts. Null where the run must decode the whole text instead (another
// command or filter, another encoding, bad bytes let through, a guess).
// Throws CCliError (input) naming the file, before any piece is made, for an
// input that does not decode or has too many characters to stand in for.
std::unique_ptr<CDecodedPieces> PlanInputPieces(
    std::string_view bytes, const std::string& name, const SRunSettings& settings,
    const CSmileMode& mode, std::size_t pieceBytes = CDecodedPieces::kPieceBytes);

}  // namespace grinmark
