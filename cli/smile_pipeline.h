// The smile pass over a text made piece by piece, written while it is walked:
// workers make the pieces and convert the finished stretches to the file's
// encoding, the walk runs on the calling thread, and the stretches are
// written strictly in order, a few of them in flight at a time.
#pragma once

#include <cstddef>
#include <string>

#include "encoding/encoded_text.h"
#include "encoding/text_pieces.h"
#include "engine/progress_sink.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"

namespace grinmark {

struct SPipelineSizes {
  std::size_t pieceBytes = std::size_t(1) << 20;      // of the text's pieces
  std::size_t stretchBytes = std::size_t(256) << 10;  // of text in each stretch handed on
};

// Runs mode's pass over source's text, drawing from random, and hands the
// bytes of the file that holds the result in source's form to write, in
// order and one call at a time (from any thread). Returns the lines of
// --places ("START LENGTH", file offsets) when places is true, else nothing.
// The bytes walked go to progress as the step's caption. Throws what making
// a piece or write throws, CEncodingError (its offset in the file) for a
// character the form cannot hold, and std::bad_alloc; what was handed to
// write by then stays written.
std::string SmileInPieces(CTextPieces& source, const CSmileMode& mode, CRandomSource& random,
                          const ByteSink& write, bool places, const SPipelineSizes& sizes,
                          CProgressSink& progress);

}  // namespace grinmark
