// grinmark-cli: the batch front end. Parses the command line, reads and
// decodes the input, runs one operation and writes its result.
#include <signal.h>

#include <algorithm>
#include <clocale>
#include <cstdio>
#include <exception>
#include <new>

#include "cli/cli_error.h"
#include "cli/cli_options.h"
#include "cli/cli_texts.h"
#include "cli/commands.h"
#include "cli/input_file.h"
#include "cli/output_clash.h"
#include "cli/output_file.h"
#include "cli/read_guard.h"
#include "cli/terminal_message_sink.h"
#include "encoding/file_encoding.h"
#include "engine/random_source.h"
#include "engine/texts.h"
#include "filewrite/file_writer.h"
#include "filewrite/temporary_files.h"

namespace grinmark {
namespace {

// How much more than twice the input the text's room holds, for small inputs.
constexpr std::size_t kCapacitySlack = std::size_t(64) << 10;

// The capacity that the input's text is given up front, so that the smile
// pass can grow it in place: its own capacity, but no more than about twice
// the input, so that the memory a run takes follows the input, not the limit.
// (Prose grows by a tenth with the built-in rules; a pass that grows the text
// further builds it anew.)
std::size_t InputCapacity(const SCliOptions& options, std::size_t inputBytes) {
  if (options.command != ECommand::kSmile) return 0;
  return std::min(options.limit / 2 + 1, 2 * inputBytes + kCapacitySlack);
}

// Writes the result only once the command has succeeded, so that a failed run
// writes nothing.
void WriteOutputs(const SCliOptions& options, const CEncodedText& input,
                  const SCommandOutput& output) {
  COutputFile text(options.output);
  try {
    input.WriteFile(input.Text(), [&text](std::string_view bytes) { text.Write(bytes); });
  } catch (const CEncodingError& error) {
    throw CCliError(EExitCode::kInput,
                    cli_texts::FileFailure(OutputName(options.output), error.what()));
  }
  if (options.places.empty()) {
    text.Commit();
    return;
  }
  COutputFile places(options.places);
  places.Write(output.places);
  text.Commit();
  places.Commit();
}

// Says on standard error what reading in no named encoding let through: the
// first bad byte of a text taken in the encoding that came closest, or that
// no encoding fitted.
void WarnAboutReading(const CEncodedText& input, const SCliOptions& options, CMessageSink& sink) {
  const std::string name = DisplayName(options.input);
  if (input.FirstBadOffset() != std::string_view::npos) {
    sink.ShowMessage(cli_texts::FileFailure(
        name, BadBytesPassedMessage(input.Encoding(), input.FirstBadOffset())));
  }
  if (input.IsGuess()) sink.ShowMessage(cli_texts::FileFailure(name, NoEncodingFitsMessage()));
}

// Decodes the input file; a file that another program shortens meanwhile is
// reported as unreadable.
CEncodedText Decode(const CInputFile& file, const SCliOptions& options,
                    const CTerminalEncoding& terminal) {
  const CReadGuard guard(
      file.Bytes(),
      terminal.FromUtf8(CannotReadMessage(options.input, cli_texts::kShortened)) + '\n');
  try {
    return CEncodedText::FromFile(file.Bytes(), options.encoding,
                                  InputCapacity(options, file.Bytes().size()));
  } catch (const CEncodingError& error) {
    throw CCliError(EExitCode::kInput,
                    cli_texts::FileFailure(DisplayName(options.input), error.what()));
  }
}

int Run(const SCliOptions& options, const CTerminalEncoding& terminal, CMessageSink& sink) {
  RefuseClashingOutputs(options.input, options.modeFile, options.output, options.places);
  const std::uint32_t seed = options.seed;
  CRandomSource::Shared().SetClock([seed] { return seed; });
  // The input's bytes are let go once decoded: the text holds all of them.
  CEncodedText input = Decode(CInputFile::Read(options.input, options.limit), options, terminal);
  WarnAboutReading(input, options, sink);
  const SCommandOutput output = RunCommand(options, input, sink);
  WriteOutputs(options, input, output);
  return static_cast<int>(EExitCode::kSuccess);
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace
}  // namespace grinmark

int main(int argc, char** argv) {
  using namespace grinmark;
  std::setlocale(LC_ALL, "");
  // A reader that goes away is a write error (EPIPE), reported and cleaned up
  // like any other, not a signal that ends the run halfway.
  ::signal(SIGPIPE, SIG_IGN);
  CTemporaryFiles::RemoveOnSignals();
  const CTerminalEncoding terminal = CTerminalEncoding::FromLocale();
  CTerminalMessageSink sink(terminal);
  try {
    const SCliOptions options = ParseCliOptions(argc, argv, terminal);
    if (options.help) Print(terminal.FromUtf8(HelpText()));
    if (options.version) Print(cli_texts::kVersionLine);
    if (options.help || options.version) return std::fflush(stdout) == 0 ? 0 : 1;
    return Run(options, terminal, sink);
  } catch (const CCliError& error) {
    if (*error.what() != '\0') sink.ShowMessage(error.what());
    return static_cast<int>(error.Code());
  } catch (const std::bad_alloc&) {
    sink.ShowMessage(texts::kOutOfMemory);
    return static_cast<int>(EExitCode::kInput);
  } catch (const std::exception& error) {  // a broken installation, such as ICU without its tables
    sink.ShowMessage(cli_texts::Failure(error.what()));
    return static_cast<int>(EExitCode::kInput);
  }
}
