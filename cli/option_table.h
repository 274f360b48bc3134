// The options of grinmark-cli, one row each: the parser, the --help text and
// the bash and zsh completions are all made from this table, so that adding
// an option is adding a row.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "cli/run_settings.h"
#include "cli/terminal_encoding.h"

namespace grinmark {

struct SCommandLine;

// What an option's value is, for the completions: which words or files fit it.
enum class EValueKind { kSwitch, kNumber, kText, kFile, kModeFile, kDirectory, kChoice };

// Sets what an option gives in the command line; name is the option as written
// (for messages), value its value (empty for a switch). Throws the usage error
// (CCliError) for a malformed value.
using ApplyOption = void (*)(SCommandLine& line, std::string_view name, std::string_view value,
                             const CTerminalEncoding& terminal);

struct SOptionRow {
  std::string_view shortName;  // "-o", or empty
  std::string_view longName;   // "--seed", or empty
  std::string_view valueName;  // "N" in "--seed N"; empty for a switch
  EValueKind kind = EValueKind::kSwitch;
  std::string choices;       // kChoice: the values, blank-separated
  unsigned commands = 0;     // the subcommands it applies to (CommandBit)
  bool answers = false;      // answers and ends the run (--help): wins anywhere
  std::string_view summary;  // a few words, for the completions
  std::string help;          // for --help: what it does and its default
  ApplyOption apply = nullptr;
};

inline constexpr unsigned kAllCommands =
    CommandBit(ECommand::kSmile) | CommandBit(ECommand::kMask) | CommandBit(ECommand::kDelete) |
    CommandBit(ECommand::kReverse) | CommandBit(ECommand::kHtml);

struct SSubcommand {
  std::string_view name;
  ECommand command;
  std::string_view summary;  // for the completions
};

// The subcommands, in the order the help lists them.
const std::vector<SSubcommand>& Subcommands();
// Every option, in the order the help lists them.
const std::vector<SOptionRow>& OptionTable();

// The option's names as the help shows them: "-j, --jobs N".
std::string OptionSynopsis(const SOptionRow& row);

}  // namespace grinmark
