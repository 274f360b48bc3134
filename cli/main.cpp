// grinmark-cli: the batch front end. Parses the command line, reads and
// decodes the input, runs one operation and writes its result.
#include <clocale>
#include <cstdio>
#include <exception>
#include <new>

#include "available_processors.h"
#include "cli_error.h"
#include "cli_options.h"
#include "commands.h"
#include "cp932_codec.h"
#include "file_writer.h"
#include "heap_warmup.h"
#include "input_file.h"
#include "output_file.h"
#include "parallel_chunks.h"
#include "random_source.h"
#include "read_guard.h"
#include "temporary_files.h"
#include "terminal_message_sink.h"
#include "texts.h"

#ifndef GRINMARK_VERSION
#define GRINMARK_VERSION "0"
#endif

namespace grinmark {
namespace {

// The capacity that the input's text is given up front: the smile pass may
// grow it in place up to its own capacity.
std::size_t InputCapacity(const CCliOptions& options) {
  return options.command == ECommand::kSmile ? options.nLimit / 2 + 1 : 0;
}

// Writes the result only once the command has succeeded, so that a failed run
// writes nothing.
void WriteOutputs(const CCliOptions& options, const CEncodedText& input,
                  const CCommandOutput& output) {
  COutputFile text(options.strOutput);
  if (output.bytes) {
    text.Write(*output.bytes);
  } else {
    input.WriteFile(input.Text(), [&text](std::string_view bytes) { text.Write(bytes); });
  }
  if (options.strPlaces.empty()) {
    text.Commit();
    return;
  }
  COutputFile places(options.strPlaces);
  places.Write(output.strPlaces);
  text.Commit();
  places.Commit();
}

// Decodes the input file; a file that another program shortens meanwhile is
// reported as unreadable.
CEncodedText Decode(const CInputFile& file, const CCliOptions& options,
                    const CTerminalEncoding& terminal) {
  const CReadGuard guard(file.Bytes(),
                         terminal.FromUtf8(CannotReadMessage(
                             options.strInput, "the file was shortened while it was read")) +
                             '\n');
  try {
    return CEncodedText::FromFile(file.Bytes(), options.encoding, InputCapacity(options));
  } catch (const CEncodingError& error) {
    throw CCliError(EExitCode::kInput,
                    "grinmark-cli: " + DisplayName(options.strInput) + ": " + error.what());
  }
}

// Refuses --places naming the file that -o names: the second write would
// replace the first.
void RefuseSharedOutput(const CCliOptions& options) {
  if (options.strPlaces.empty() || options.strPlaces == "-" || options.strOutput == "-") return;
  if (CFileWriter::SameReplacedFile(options.strPlaces, options.strOutput)) {
    throw UsageError("--places '" + options.strPlaces + "' names the same file as -o '" +
                     options.strOutput + "'");
  }
}

int Run(const CCliOptions& options, const CTerminalEncoding& terminal, CMessageSink& sink) {
  RefuseSharedOutput(options);
  const std::uint32_t seed = options.nSeed;
  CRandomSource::Shared().SetClock([seed] { return seed; });
  const CInputFile file = CInputFile::Read(options.strInput, options.nLimit);
  // The conversion tables are built meanwhile; they are needed next.
  WarmUpHeap(HeapForRun(file.Bytes().size(), InputCapacity(options)),
             [] { CCp932Codec::Instance(); });
  CEncodedText input = Decode(file, options, terminal);
  const CCommandOutput output = RunCommand(options, input, sink);
  WriteOutputs(options, input, output);
  return static_cast<int>(EExitCode::kSuccess);
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

}  // namespace
}  // namespace grinmark

int main(int argc, char** argv) {
  using namespace grinmark;
  std::setlocale(LC_ALL, "");
  CTemporaryFiles::RemoveOnSignals();
  SetThreadLimit(AvailableProcessors());
  const CTerminalEncoding terminal = CTerminalEncoding::FromLocale();
  CTerminalMessageSink sink(terminal);
  try {
    const CCliOptions options = ParseCliOptions(argc, argv, terminal);
    if (options.bHelp) Print(terminal.FromUtf8(HelpText()));
    if (options.bVersion) Print("grinmark-cli " GRINMARK_VERSION "\n");
    if (options.bHelp || options.bVersion) return std::fflush(stdout) == 0 ? 0 : 1;
    return Run(options, terminal, sink);
  } catch (const CCliError& error) {
    if (*error.what() != '\0') sink.ShowMessage(error.what());
    return static_cast<int>(error.Code());
  } catch (const std::bad_alloc&) {
    sink.ShowMessage(texts::kOutOfMemory);
    return static_cast<int>(EExitCode::kInput);
  } catch (const std::exception& error) {  // a broken installation, such as ICU without its tables
    sink.ShowMessage(std::string("grinmark-cli: ") + error.what());
    return static_cast<int>(EExitCode::kInput);
  }
}
