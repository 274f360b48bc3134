// Fuzz target: grinmark-cli's command line, parsed by the function the program
// calls. A malformed line must end in the usage error and nothing else; a line
// that parses must parse again to the same options when written out the plain
// way. --range is then tried on an input file: refused exactly when an end is
// not a character boundary of the file, and the effect leaves every byte
// outside the range as it was; smile and html run on the file as well.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/shift_jis.h"
#include "cli/cli_error.h"
#include "cli/cli_options.h"
#include "cli/commands.h"
#include "encoding/cp932_codec.h"
#include "encoding/encoded_text.h"
#include "engine/random_source.h"
#include "engine/settings_keys.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/one_thread.h"
#include "fuzz/silent_messages.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

using grinmark::SCommandLine;
using grinmark::SRunSettings;

std::optional<SCommandLine> Parse(const std::vector<std::string>& args,
                                  const grinmark::CTerminalEncoding& terminal) {
  std::vector<const char*> argv{"grinmark-cli"};
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  try {
    return grinmark::ParseCommandLine(static_cast<int>(argv.size()), argv.data(), terminal);
  } catch (const grinmark::CCliError& error) {
    const std::string_view message = error.what();
    Check(error.Code() == grinmark::EExitCode::kUsage);
    Check(message.starts_with("grinmark-cli: ") &&
          message.ends_with("\nusage: grinmark-cli smile|mask|delete|reverse|html [options] "
                            "[FILE...]  (-h for more)"));
    return std::nullopt;
  }
}

constexpr const char* kCommandNames[] = {"smile", "mask", "delete", "reverse", "html"};

// The options as a command line, every value after "=" (or glued to -o) so that
// any value reads back as it was; masks written in UTF-8.
std::vector<std::string> WriteOut(const SCommandLine& line) {
  const grinmark::CCp932Codec& codec = grinmark::CCp932Codec::Instance();
  const SRunSettings& o = line.settings;
  std::vector<std::string> args{kCommandNames[static_cast<int>(o.command)]};
  if (o.seed) args.push_back("--seed=" + std::to_string(*o.seed));
  if (o.HasLimit()) args.push_back("--limit=" + std::to_string(o.limit));
  if (o.output != "-") args.push_back("-o" + o.output);
  if (!o.outputDir.empty()) args.push_back("-d" + o.outputDir);
  if (o.inPlace) args.push_back("--in-place");
  if (o.jobs != 0) args.push_back("--jobs=" + std::to_string(o.jobs));
  if (o.verbose) args.push_back("--verbose");
  if (o.quiet) args.push_back("--quiet");
  args.push_back("--encoding=" + std::string(o.encoding ? o.encoding->Names().front() : "auto"));
  if (o.to) args.push_back("--to=" + std::string(o.to->Names().front()));
  if (o.lineEnds)
    args.push_back(*o.lineEnds == grinmark::ELineEnds::kLf ? "--line-ends=lf" : "--line-ends=crlf");
  const bool frequency = o.command == ECommand::kSmile || o.command == ECommand::kMask ||
                         o.command == ECommand::kDelete;
  if (frequency) args.push_back("--frequency=" + std::to_string(o.frequency));
  if (o.command == ECommand::kSmile) {
    args.push_back("--mode=" + o.modeFile);
    if (o.htmlCut) args.push_back("--html-cut");
    if (o.cppCut) args.push_back("--cpp-cut");
    if (!o.returnCode) args.push_back("--no-return-code");
    if (!o.places.empty()) args.push_back("--places=" + o.places);
  }
  if (o.command == ECommand::kMask) {
    if (!o.zenkaku.empty()) args.push_back("--zenkaku=" + codec.Cp932ToUtf8(o.zenkaku));
    if (!o.hankaku.empty()) args.push_back("--hankaku=" + codec.Cp932ToUtf8(o.hankaku));
  }
  if (o.range) {
    args.push_back("--range=" + std::to_string(o.range->begin) + ":" +
                   std::to_string(o.range->end));
  }
  args.push_back("--");
  for (const grinmark::SFileJob& job : line.jobs) args.push_back(job.input);
  return args;
}

bool SameJobs(const SCommandLine& a, const SCommandLine& b) {
  if (a.jobs.size() != b.jobs.size()) return false;
  for (std::size_t i = 0; i < a.jobs.size(); ++i) {
    if (a.jobs[i].input != b.jobs[i].input || a.jobs[i].output != b.jobs[i].output) return false;
  }
  return true;
}

bool SameOptions(const SCommandLine& lineA, const SCommandLine& lineB) {
  const SRunSettings& a = lineA.settings;
  const SRunSettings& b = lineB.settings;
  return lineA.help == lineB.help && lineA.version == lineB.version && SameJobs(lineA, lineB) &&
         a.command == b.command && a.seed == b.seed && a.output == b.output &&
         a.outputDir == b.outputDir && a.inPlace == b.inPlace && a.jobs == b.jobs &&
         a.verbose == b.verbose && a.quiet == b.quiet && a.encoding == b.encoding && a.to == b.to &&
         a.lineEnds == b.lineEnds && a.limit == b.limit && a.frequency == b.frequency &&
         a.modeFile == b.modeFile && a.htmlCut == b.htmlCut && a.cppCut == b.cppCut &&
         a.returnCode == b.returnCode && a.places == b.places && a.zenkaku == b.zenkaku &&
         a.hankaku == b.hankaku && a.range.has_value() == b.range.has_value() &&
         (!a.range || (a.range->begin == b.range->begin && a.range->end == b.range->end));
}

// The offsets where a character of the file starts, and its end, as the
// text's encoding writes it (the start of a byte-order mark is one too).
std::vector<bool> Boundaries(const grinmark::CEncodedText& input) {
  std::vector<std::size_t> offsets;
  const std::string file = input.ToFile(input.Text(), offsets);
  std::vector<bool> at(file.size() + 1, false);
  at[0] = true;
  const std::string& text = input.Text();
  for (std::size_t pos = 0; pos < text.size(); pos += grinmark::StepAt(text, pos)) {
    at[offsets[pos]] = true;
  }
  at[file.size()] = true;
  return at;
}

// The input file as the program reads it; none when its encoding refuses it.
std::optional<grinmark::CEncodedText> ReadInput(const SRunSettings& options,
                                                std::string_view file) {
  try {
    return grinmark::CEncodedText::FromFile(file, options.encoding);
  } catch (const grinmark::CEncodingError&) {
    return std::nullopt;
  }
}

// Runs the command of options on input, a file of fileSize bytes, as the CLI
// runs it on a file named "in", the file's size its seed; the exit code of a
// refusal, or none with the command's output in output.
std::optional<grinmark::EExitCode> RunCommand(const SRunSettings& options,
                                              grinmark::CEncodedText& input, std::size_t fileSize,
                                              grinmark::SCommandOutput& output) {
  CSilentMessages messages;
  grinmark::CRandomSource random(static_cast<std::uint32_t>(fileSize));
  grinmark::CNullProgressSink progress;
  try {
    grinmark::CFileCommand command(options, messages, false);
    output = command.Run("in", input, random, progress);
  } catch (const grinmark::CCliError& error) {
    return error.Code();
  }
  return std::nullopt;
}

// An effect with --range on file; the file is the input as read.
void CheckRange(SRunSettings options, std::string_view file) {
  std::optional<grinmark::CEncodedText> input = ReadInput(options, file);
  // The offsets are those of the file only where it is written back as it was.
  if (!input || input->ToFile(input->Text()) != file) return;
  options.to = nullptr;
  options.lineEnds.reset();
  const std::vector<bool> boundary = Boundaries(*input);
  const bool fits =
      !options.range || (options.range->end <= file.size() && boundary[options.range->begin] &&
                         boundary[options.range->end]);
  grinmark::SCommandOutput output;
  if (const auto failed = RunCommand(options, *input, file.size(), output)) {
    Check(!fits && *failed == grinmark::EExitCode::kUsage);
    return;
  }
  Check(fits);
  const std::string result = input->ToFile(input->Text());
  const std::size_t begin = options.range ? options.range->begin : 0;
  const std::size_t end = options.range ? options.range->end : file.size();
  Check(result.size() >= begin + (file.size() - end));
  Check(std::string_view(result).substr(0, begin) == file.substr(0, begin));
  Check(std::string_view(result).substr(result.size() - (file.size() - end)) == file.substr(end));
  // Reversed, each character keeps its bytes; escapes may come and go.
  if (options.command == ECommand::kReverse && input->Encoding().DisplayName() != "ISO-2022-JP") {
    Check(result.size() == file.size());
  }
}

// smile (with the built-in rules: a path from the input could name any file)
// and html on file: only a result past its capacity may fail; every smiled
// place given lies inside the result, in order.
void CheckSmileOrHtml(SRunSettings options, std::string_view file) {
  options.modeFile = grinmark::keys::kBuiltInModePath;
  std::optional<grinmark::CEncodedText> input = ReadInput(options, file);
  if (!input) return;
  grinmark::SCommandOutput output;
  if (const auto failed = RunCommand(options, *input, file.size(), output)) {
    Check(*failed == grinmark::EExitCode::kCapacity);
    return;
  }
  std::string result;
  try {
    result = input->ToFile(input->Text());
  } catch (const grinmark::CEncodingError&) {
    return;  // a character that --to cannot hold
  }
  // A page starts with its "<", after the input's byte-order mark.
  if (options.command == ECommand::kHtml) Check(result.starts_with(input->ToFile("<")));
  Check(options.command == ECommand::kSmile || output.places.empty());
  std::size_t previousEnd = 0;
  for (std::size_t pos = 0; pos < output.places.size();) {
    const std::size_t end = output.places.find('\n', pos);
    Check(end != std::string::npos);
    const std::string line = output.places.substr(pos, end - pos);
    const std::size_t space = line.find(' ');
    Check(space != std::string::npos);
    const std::size_t start = std::stoul(line.substr(0, space));
    const std::size_t length = std::stoul(line.substr(space + 1));
    Check(start >= previousEnd && start + length <= result.size());
    previousEnd = start + length;
    pos = end + 1;
  }
}

// Input: a byte whose low four bits count the arguments and whose bit 4 picks a
// terminal in EUC-JP instead of UTF-8, then the arguments, each ended by a 0
// byte, then the bytes of the input file for --range.
int TestOneInput(const std::uint8_t* data, std::size_t size) {
  UseOneThread();
  static const grinmark::CTerminalEncoding utf8Terminal("UTF-8");
  static const grinmark::CTerminalEncoding eucTerminal("EUC-JP");
  if (size < 1) return 0;
  const std::string_view input(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t count = data[0] & 15;
  const grinmark::CTerminalEncoding& terminal = data[0] & 16 ? eucTerminal : utf8Terminal;

  std::vector<std::string> args;
  std::size_t pos = 0;
  while (args.size() < count && pos < input.size()) {
    const std::size_t end = std::min(input.find('\0', pos), input.size());
    args.emplace_back(input.substr(pos, end - pos));
    pos = end + 1;
  }
  const std::string_view file = input.substr(std::min(pos, input.size()));

  const std::optional<SCommandLine> line = Parse(args, terminal);
  if (!line || line->help || line->version) return 0;
  const SRunSettings* options = &line->settings;
  Check(!line->jobs.empty());
  Check(options->frequency >= 0 && options->frequency <= 100);
  Check(!options->range || options->range->begin <= options->range->end);
  const std::optional<SCommandLine> again = Parse(WriteOut(*line), utf8Terminal);
  Check(again && SameOptions(*line, *again));

  if (options->command == ECommand::kMask || options->command == ECommand::kDelete ||
      options->command == ECommand::kReverse) {
    CheckRange(*options, file);
  } else {
    CheckSmileOrHtml(*options, file);
  }
  return 0;
}

}  // namespace
}  // namespace grinmark::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return grinmark::testing::TestOneInput(data, size);
}
