// The command line of grinmark-cli: the run's settings and the list of file
// jobs that the subcommand, its options and its inputs give.
#pragma once

#include <string>
#include <vector>

#include "cli/file_job.h"
#include "cli/run_settings.h"
#include "cli/terminal_encoding.h"

namespace grinmark {

struct SCommandLine {
  bool help = false;
  bool version = false;
  SRunSettings settings;
  std::vector<SFileJob> jobs;  // at least one unless help or version is set
};

// Parses argv (options from OptionTable()). Masks given in terminal's encoding
// are converted to code page 932. Throws the usage error (CCliError) for a
// malformed command line, for several inputs without -d or --in-place and for
// outputs that cannot go together; with -h, --help or --version anywhere before
// "--" only that flag is set.
SCommandLine ParseCommandLine(int argc, const char* const* argv, const CTerminalEncoding& terminal);

}  // namespace grinmark
