// grinmark-cli: the batch front end. Parses the command line, then for each
// input file reads and decodes it, runs one operation and writes its result.
#include <signal.h>

#include <clocale>
#include <cstdio>
#include <exception>

#include "cli/cli_error.h"
#include "cli/cli_options.h"
#include "cli/cli_texts.h"
#include "cli/file_runner.h"
#include "cli/option_docs.h"
#include "cli/terminal_message_sink.h"
#include "filewrite/temporary_files.h"

namespace grinmark {
namespace {

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace
}  // namespace grinmark

int main(int argc, char** argv) {
  using namespace grinmark;
  std::setlocale(LC_ALL, "");
  // A reader that goes away is a write error (EPIPE), reported and cleaned up
  // like any other, not a signal that ends the run halfway.
  ::signal(SIGPIPE, SIG_IGN);
  // Likewise a write past the file size limit (EFBIG), so that the output is cut back.
  ::signal(SIGXFSZ, SIG_IGN);
  CTemporaryFiles::RemoveOnSignals();
  const CTerminalEncoding terminal = CTerminalEncoding::FromLocale();
  CTerminalMessageSink sink(terminal);
  try {
    const SCommandLine line = ParseCommandLine(argc, argv, terminal);
    if (line.help) Print(terminal.FromUtf8(HelpText()));
    if (line.version) Print(cli_texts::kVersionLine);
    if (line.help || line.version) return std::fflush(stdout) == 0 ? 0 : 1;
    return CFileRunner(line.settings, terminal, sink).Run(line.jobs);
  } catch (const std::exception&) {
    return ShowFailure(sink, {});
  }
}
