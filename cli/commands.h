// The operations of grinmark-cli on a decoded input: smile, the three
// selection effects and the HTML export, each leaving its result in the input's text.
#pragma once

#include <string>

#include "cli/cli_options.h"
#include "encoding/encoded_text.h"
#include "engine/message_sink.h"

namespace grinmark {

struct SCommandOutput {
  std::string places;  // "START LENGTH" lines; empty unless asked for
};

// Runs the subcommand of options on input (changing its text, which then holds
// the result). Messages of the engine go to sink, which must outlive the call.
// Throws CCliError for a smile-mode file that does not load, a result past its
// capacity and a range that does not fit the input.
SCommandOutput RunCommand(const SCliOptions& options, CEncodedText& input, CMessageSink& sink);

}  // namespace grinmark
