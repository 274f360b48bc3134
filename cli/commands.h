// The operations of grinmark-cli on a decoded input: smile, the three
// selection effects and the HTML export, each giving the bytes to write.
#pragma once

#include <optional>
#include <string>

#include "cli_options.h"
#include "encoded_text.h"
#include "message_sink.h"

namespace grinmark {

struct CCommandOutput {
  // The result in the input's encoding when the command had to make it (the
  // places need its offsets); none: the result is the input's text, to be
  // written with CEncodedText::WriteFile.
  std::optional<std::string> bytes;
  std::string strPlaces;  // "START LENGTH" lines; empty unless asked for
};

// Runs the subcommand of options on input (changing its text, which then holds
// the result). Messages of the engine go to sink, which must outlive the call.
// Throws CCliError for a smile-mode file that does not load, a result past its
// capacity and a range that does not fit the input.
CCommandOutput RunCommand(const CCliOptions& options, CEncodedText& input, CMessageSink& sink);

}  // namespace grinmark
