/*
 * Sifts out the smile runs whose input can be decoded in pieces, hands their bytes to the planner
 * with options drawn from the settings and the mode, and puts the input's name on a decoding
 * error.
 */
#include "cli/input_pieces.h"

#include "cli/cli_error.h"
#include "cli/cli_texts.h"

namespace grinmark {

std::unique_ptr<CDecodedPieces> PlanInputPieces(std::string_view bytes, const std::string& name,
                                                const SRunSettings& settings,
                                                const CSmileMode& mode, std::size_t pieceBytes) {
  // The other filters run over the whole text before the line-end one.
  if (settings.command != ECommand::kSmile || settings.htmlCut || settings.cppCut) return nullptr;
  CDecodedPieces::SOptions options;
  options.inserted = mode.RuleAndMaskTexts();
  options.pairLineEnds = settings.returnCode;
  options.capacity = settings.limit;
  options.pieceBytes = pieceBytes;
  try {
    // A null plan is passed on unchanged, so the caller treats both refusals alike.
    return CDecodedPieces::Plan(bytes, settings.encoding, options);
  } catch (const CEncodingError& error) {
    throw CCliError(EExitCode::kInput, cli_texts::FileFailure(name, error.what()));
  }
}

}  // namespace grinmark
