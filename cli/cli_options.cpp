// The option parser is written out here rather than built on CLI11: with it,
// "--seed=" takes the next argument as the value, "--html-cut=true" and
// "--html-cut={}" pass as plain switches, and faults are reported by kind, not
// in the order of the line, so the usage errors would no longer be ours.
#include "cli/cli_options.h"

#include <filesystem>
#include <map>
#include <optional>
#include <string_view>

#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "cli/option_table.h"
#include "engine/settings_keys.h"

namespace grinmark {
namespace {

// An argument that names an option: its row and the value written into it
// ("--opt=value", "-oFILE"), if any.
struct SOptionMatch {
  const SOptionRow* row = nullptr;
  std::string_view name;
  // No value and an empty one differ: "--seed=" holds an empty value, which is then refused as a
  // number, and does not take the next argument.
  std::optional<std::string_view> inlineValue;
};

SOptionMatch MatchOption(std::string_view arg) {
  for (const SOptionRow& row : OptionTable()) {
    if (!row.longName.empty()) {
      if (arg == row.longName) return {&row, row.longName, std::nullopt};
      if (arg.starts_with(row.longName) && arg[row.longName.size()] == '=')
        return {&row, row.longName, arg.substr(row.longName.size() + 1)};
    }
    if (!row.shortName.empty() && arg.starts_with(row.shortName)) {
      if (arg.size() == row.shortName.size()) return {&row, row.shortName, std::nullopt};
      return {&row, row.shortName, arg.substr(row.shortName.size())};
    }
  }
  return {};
}

// A lone "-" is not an option but the name for standard input, hence the size check. An empty
// argument is no option either.
bool IsOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

ECommand RequireSubcommand(std::string_view name) {
  for (const SSubcommand& sub : Subcommands()) {
    if (sub.name == name) return sub.command;
  }
  throw UsageError("unknown subcommand '" + std::string(name) + "'");
}

// Sets what -h, --help and --version anywhere before "--" ask for.
void TakeAnswers(int argc, const char* const* argv, SCommandLine& line,
                 const CTerminalEncoding& terminal) {
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    const SOptionMatch match = MatchOption(argv[i]);
    if (match.row != nullptr && match.row->answers && !match.inlineValue)
      match.row->apply(line, match.name, "", terminal);
  }
}

// Applies the option at argv[i], taking its value from argv[i + 1] when it
// is not written into the argument; i is left at the last argument used.
void ApplyOptionAt(int argc, const char* const* argv, int& i, SCommandLine& line,
                   const CTerminalEncoding& terminal) {
  const std::string_view arg = argv[i];
  const SOptionMatch match = MatchOption(arg);
  if (match.row == nullptr) throw UsageError("unknown option '" + std::string(arg) + "'");
  const SOptionRow& row = *match.row;
  if ((row.commands & CommandBit(line.settings.command)) == 0) {
    throw UsageError(std::string(match.name) + " does not apply to " + argv[1]);
  }
  std::string_view value;
  if (row.valueName.empty()) {
    if (match.inlineValue) throw UsageError(std::string(match.name) + " takes no value");
  } else if (match.inlineValue) {
    value = *match.inlineValue;
  } else {
    if (i + 1 >= argc) throw UsageError(std::string(match.name) + " wants a value");
    value = argv[++i];
  }
  row.apply(line, match.name, value, terminal);
}

// Refuses outputs that cannot go together and inputs that the outputs cannot take.
void CheckOutputs(const SRunSettings& s, const std::vector<std::string>& inputs) {
  if (s.inPlace && !s.outputDir.empty()) throw UsageError("-d and --in-place exclude each other");
  if (s.ManyFiles() && s.output != "-")
    throw UsageError(std::string("-o does not go with ") + (s.inPlace ? "--in-place" : "-d"));
  if (s.ManyFiles() && !s.places.empty())
    throw UsageError(std::string("--places does not go with ") + (s.inPlace ? "--in-place" : "-d"));
  if (inputs.size() > 1 && !s.ManyFiles())
    throw UsageError(cli_texts::SeveralInputs(inputs.size()));
  if (s.places == "-" && s.output == "-")
    throw UsageError(cli_texts::PlacesOnTextOutput("--places -"));
  for (const std::string& input : inputs) {
    if (input == "-" && s.ManyFiles())
      throw UsageError(std::string(s.inPlace ? "--in-place" : "-d") +
                       " takes named files, not standard input");
  }
}

// The jobs of inputs. With -d two inputs of one name would write one file,
// with --in-place one file given twice would be smiled twice.
std::vector<SFileJob> MakeJobs(const SRunSettings& s, const std::vector<std::string>& inputs) {
  std::vector<SFileJob> jobs;
  std::map<std::string, std::string> byName;
  for (const std::string& input : inputs) {
    if (s.inPlace) {
      const std::string path = std::filesystem::path(input).lexically_normal().string();
      const auto [it, added] = byName.emplace(path, input);
      if (!added) throw UsageError(cli_texts::GivenTwice(it->second, input));
      jobs.push_back({input, input});
      continue;
    }
    if (s.outputDir.empty()) {
      jobs.push_back({input, s.output});
      continue;
    }
    const std::string name = std::filesystem::path(input).filename().string();
    if (name.empty() || name == "." || name == "..")
      throw UsageError("-d takes files, not '" + input + "'");
    const auto [it, added] = byName.emplace(name, input);
    if (!added) throw UsageError(cli_texts::SameName(it->second, input, s.outputDir, name));
    jobs.push_back({input, (std::filesystem::path(s.outputDir) / name).string()});
  }
  return jobs;
}

}  // namespace

CCliError UsageError(const std::string& message) {
  return CCliError(EExitCode::kUsage, cli_texts::Failure(message) + "\n" + cli_texts::kUsageLine);
}

SCommandLine ParseCommandLine(int argc, const char* const* argv,
                              const CTerminalEncoding& terminal) {
  SCommandLine line;
  TakeAnswers(argc, argv, line, terminal);
  if (line.help || line.version) return line;
  if (argc < 2 || IsOption(argv[1])) throw UsageError("no subcommand given");
  line.settings.command = RequireSubcommand(argv[1]);

  std::vector<std::string> inputs;
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
    } else if (optionsEnded || !IsOption(arg)) {
      inputs.emplace_back(arg);
    } else {
      ApplyOptionAt(argc, argv, i, line, terminal);
    }
  }
  if (inputs.empty()) inputs.emplace_back("-");
  CheckOutputs(line.settings, inputs);
  line.jobs = MakeJobs(line.settings, inputs);
  return line;
}

}  // namespace grinmark
