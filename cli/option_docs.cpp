/*
 * Turns the option table and the subcommand list into three texts: the help page, a bash
 * completion script and a zsh one. A row's commands mask decides which subcommands it is listed
 * under, its kind what a shell completes after it, and its answers flag whether it is offered in
 * place of a subcommand. The help's paragraphs about the subcommands and exit codes are literals,
 * so they do not follow a change in the tables.
 */
#include "cli/option_docs.h"

#include <map>
#include <string_view>
#include <vector>

#include "cli/option_table.h"

namespace grinmark {
namespace {

// Columns that text takes in a Japanese terminal: two for a character from
// U+0800 on (kana, kanji, "●", whose width is ambiguous), one for the others.
std::size_t Columns(std::string_view text) {
  std::size_t columns = 0;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    // Continuation bytes (top bits 10) add nothing, and a lead byte from 0xE0 on starts a sequence
    // of three or four bytes. So "●" (E2 97 8F) adds 2, 0 and 0, and U+00A0 (C2 A0) adds 1, like
    // the space that later replaces it.
    if ((byte & 0xC0) != 0x80) columns += byte >= 0xE0 ? 2 : 1;
  }
  return columns;
}

// A blank that Wrapped does not break a line at (U+00A0), written as a space.
constexpr std::string_view kNoBreak = "\xC2\xA0";

// text wrapped at blanks into lines of at most kHelpWidth columns: the first
// after first (which is already on the line), the others after indent blanks.
std::string Wrapped(const std::string& first, std::size_t indent, std::string_view text) {
  std::string out = first;
  std::size_t column = Columns(first);
  // True until a word stands on the current line. That word goes in without a blank or a width
  // check, so one too long for any line overflows instead of leaving an empty line before it.
  bool lineEmpty = true;
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t end = std::min(text.find(' ', pos), text.size());
    const std::string_view word = text.substr(pos, end - pos);
    pos = end + 1;
    if (!lineEmpty && column + 1 + Columns(word) > kHelpWidth) {
      out.append("\n").append(indent, ' ');
      column = indent;
      lineEmpty = true;
    }
    if (!lineEmpty) {
      out += ' ';
      ++column;
    }
    out += word;
    column += Columns(word);
    lineEmpty = false;
  }
  // Done after the layout, since a space put in earlier would be a place to break. Both forms
  // count as one column, so the widths still hold.
  for (std::size_t at; (at = out.find(kNoBreak)) != std::string::npos;)
    out.replace(at, kNoBreak.size(), 1, ' ');
  return out + "\n";
}

// "smile, mask and delete", or "every subcommand".
std::string CommandNames(unsigned commands) {
  if (commands == kAllCommands) return "every subcommand";
  std::vector<std::string_view> names;
  for (const SSubcommand& sub : Subcommands()) {
    if (commands & CommandBit(sub.command)) names.push_back(sub.name);
  }
  std::string text;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
    text += names[i];
  }
  return text;
}

// The options grouped by the subcommands they apply to, each group in the
// order of its first row.
std::vector<std::vector<const SOptionRow*>> OptionGroups() {
  std::vector<std::vector<const SOptionRow*>> groups;
  for (const SOptionRow& row : OptionTable()) {
    // Only an equal mask joins a group; sharing some subcommands is not enough. The pointers lead
    // into the table, whose rows must outlive the groups.
    auto it = groups.begin();
    while (it != groups.end() && it->front()->commands != row.commands) ++it;
    if (it == groups.end()) {
      groups.push_back({&row});
    } else {
      it->push_back(&row);
    }
  }
  return groups;
}

constexpr std::size_t kOptionColumn = 22;

std::string OptionLines() {
  std::string text;
  for (const auto& group : OptionGroups()) {
    text += "\nOptions of " + CommandNames(group.front()->commands) + ":\n";
    for (const SOptionRow* row : group) {
      std::string names = "  " + OptionSynopsis(*row);
      // At least two blanks part the names from the help: 20 characters still fit and are padded
      // to 22, while 21 get a line of their own, with the help on the next line after 22 blanks.
      if (names.size() + 2 > kOptionColumn) {
        text += names + "\n";
        names.clear();
      }
      names.resize(kOptionColumn, ' ');
      text += Wrapped(names, kOptionColumn, row->help);
    }
  }
  return text;
}

// The names of row: its short and its long one, where given.
std::vector<std::string_view> Names(const SOptionRow& row) {
  std::vector<std::string_view> names;
  if (!row.shortName.empty()) names.push_back(row.shortName);
  if (!row.longName.empty()) names.push_back(row.longName);
  return names;
}

std::string Joined(const std::vector<std::string_view>& words, std::string_view between) {
  std::string text;
  for (const std::string_view word : words) {
    if (!text.empty()) text += between;
    text += word;
  }
  return text;
}

// The names of the options that apply to command, in the table's order.
std::vector<std::string_view> NamesFor(ECommand command) {
  std::vector<std::string_view> names;
  for (const SOptionRow& row : OptionTable()) {
    if (row.commands & CommandBit(command)) {
      for (const std::string_view name : Names(row)) names.push_back(name);
    }
  }
  return names;
}

// What bash offers after an option that takes a value of kind.
std::string_view BashValueAction(const SOptionRow& row) {
  switch (row.kind) {
    case EValueKind::kFile:
      return "_filedir";
    case EValueKind::kModeFile:
      return "_filedir sml";
    case EValueKind::kDirectory:
      return "_filedir -d";
    case EValueKind::kSwitch:
    case EValueKind::kNumber:
    case EValueKind::kText:
    case EValueKind::kChoice:
      // No action from here: a switch takes no value, numbers and free text have no candidates,
      // and BashValueCases builds a choice's word list itself.
      break;
  }
  return "";
}

std::string BashValueCases() {
  // Options whose values are completed alike share one case.
  std::map<std::string, std::vector<std::string_view>> byAction;
  // The map sorts by action; this list keeps the order in which the table first needs each one.
  std::vector<std::string> order;
  for (const SOptionRow& row : OptionTable()) {
    if (row.valueName.empty()) continue;
    std::string action =
        row.kind == EValueKind::kChoice
            ? "COMPREPLY=($(compgen -W '" + std::string(row.choices) + "' -- \"$cur\"))"
            : std::string(BashValueAction(row));
    auto [it, added] = byAction.try_emplace(action);
    if (added) order.push_back(action);
    for (const std::string_view name : Names(row)) it->second.push_back(name);
  }
  std::string text;
  for (const std::string& action : order) {
    text += "        " + Joined(byAction[action], " | ") + ")\n";
    // An empty action, as for a number or a text, still gets a branch that returns; without it the
    // script would go on and offer option names or files as the value.
    if (!action.empty()) text += "            " + action + "\n";
    text += "            return\n            ;;\n";
  }
  return text;
}

std::vector<std::string_view> FirstWords() {
  std::vector<std::string_view> words;
  for (const SSubcommand& sub : Subcommands()) words.push_back(sub.name);
  for (const SOptionRow& row : OptionTable()) {
    if (row.answers) {
      for (const std::string_view name : Names(row)) words.push_back(name);
    }
  }
  return words;
}

// The zsh _arguments entries of row: one per name.
std::string ZshArguments(const SOptionRow& row, std::string_view indent) {
  std::string text;
  // To _arguments, (- *) means that this option rules out all other options and the operands.
  const std::string exclusion = row.answers ? "(- *)" : "";
  for (const std::string_view name : Names(row)) {
    const bool isLong = name.starts_with("--");
    std::string entry = exclusion + std::string(name);
    // In _arguments, "=" lets the value come after an equals sign or as the next word, "+"
    // directly after the name or as the next word. A long option for a number thus becomes
    // '--name=[summary]:valueName: '.
    if (!row.valueName.empty()) entry += isLong ? "=" : "+";
    entry.append("[").append(row.summary).append("]");
    if (!row.valueName.empty()) {
      entry.append(":").append(row.valueName).append(":");
      switch (row.kind) {
        case EValueKind::kFile:
          entry += "_files";
          break;
        case EValueKind::kModeFile:
          entry += "_files -g \"*.sml(-.)\"";
          break;
        case EValueKind::kDirectory:
          entry += "_files -/";
          break;
        case EValueKind::kChoice:
          entry.append("(").append(row.choices).append(")");
          break;
        case EValueKind::kSwitch:
        case EValueKind::kNumber:
        case EValueKind::kText:
          // A lone space as the action makes zsh show the value's name without listing matches.
          entry += " ";
          break;
      }
    }
    // The entry ends in a line continuation, so the caller must write a further argument after the
    // last one. The single quotes around it mean that no text of the row may contain one.
    text += std::string(indent) + "'" + entry + "' \\\n";
  }
  return text;
}

}  // namespace

std::string HelpText() {
  std::string text =
      "grinmark-cli rewrites Japanese text for fun, in pipes and scripts.\n\nusage:\n";
  for (const SSubcommand& sub : Subcommands()) {
    std::string name(sub.name);
    // Seven characters just hold "reverse"; resize would cut a longer name short.
    name.resize(7, ' ');
    text += "  grinmark-cli " + name + " [OPTIONS] [FILE...]\n";
  }
  text += "  grinmark-cli -h | --help | --version\n\n";
  // The label is as wide as the indent, nine columns, so that the wrapped lines align under the
  // first.
  text += Wrapped("smile    ", 9,
                  "runs the enabled filters (HTML tags, C/C++ comments, lone line ends; only the "
                  "last is on by default), then the smile pass at frequency P with the rules of "
                  "the smile-mode file.");
  text += "mask, delete, reverse\n";
  text += Wrapped("         ", 9,
                  "mask characters, delete characters at random, or reverse them, in the whole "
                  "text or in --range A:B of it.");
  text += Wrapped("html     ", 9,
                  "writes the text as an HTML page, every line end as CR LF (as LF where "
                  "--line-ends takes LF), its charset the encoding written.");
  text += "\n";
  text += Wrapped("", 0,
                  "FILE omitted or \"-\": standard input. One FILE goes to standard output or to "
                  "-o; several need -d or --in-place and are worked on side by side, each with a "
                  "seed that follows from --seed and its own name alone, so that a run over a "
                  "folder, a run per file and a run spread over machines give the same files.");
  text += OptionLines();
  text += "\n";
  text += Wrapped("", 0,
                  "An option's value follows as the next argument or after \"=\" (--seed=7); "
                  "\"--\" ends the options.");
  // U+00A0 keeps each exit code on the same line as the start of its meaning.
  text += Wrapped("", 0,
                  "Exit codes: 0\u00A0success, 1\u00A0input or output error, 2\u00A0smile-mode "
                  "file error, 3\u00A0capacity exceeded, 64\u00A0usage error; with several "
                  "files, the highest of theirs.");
  return text;
}

std::string BashCompletion() {
  // With -s, _init_completion splits --name=value at the equals sign, so that prev holds the
  // option and cur the value. The branches on prev therefore serve both ways of giving a value,
  // and they must come before the tests on cur.
  std::string text =
      "# bash completion for grinmark-cli, the batch front end of Grinmark.\n"
      "# Installed as bash-completion's completions/grinmark-cli, loaded on first use.\n"
      "# Made from grinmark-cli's option table when it is built.\n\n"
      "_grinmark_cli()\n{\n"
      "    local cur prev words cword split\n"
      "    _init_completion -s || return\n\n"
      "    case $prev in\n";
  text += BashValueCases();
  // Reached with split set when the option before the equals sign has no branch above, such as a
  // switch: there is no value to offer.
  text += "    esac\n    $split && return\n\n";
  text += "    if ((cword == 1)); then\n        COMPREPLY=($(compgen -W '" +
          Joined(FirstWords(), " ") + "' -- \"$cur\"))\n        return\n    fi\n\n";
  text += "    local options\n    case ${words[1]} in\n";
  for (const SSubcommand& sub : Subcommands()) {
    text += "        " + std::string(sub.name) + ") options='" +
            Joined(NamesFor(sub.command), " ") + "' ;;\n";
  }
  // The search for "--" comes before the test for a leading dash, because after "--" a word such
  // as -x is a file name, not an option. The scan starts at 2, past the program and the
  // subcommand, and stops before the word being completed.
  text +=
      "        *) return ;;\n    esac\n\n"
      "    local i\n"
      "    for ((i = 2; i < cword; i++)); do\n"
      "        if [[ ${words[i]} == -- ]]; then\n"
      "            _filedir\n"
      "            return\n"
      "        fi\n"
      "    done\n"
      "    if [[ $cur == -* ]]; then\n"
      "        COMPREPLY=($(compgen -W \"$options\" -- \"$cur\"))\n"
      "        return\n"
      "    fi\n"
      "    _filedir\n"
      "} &&\n"
      "    complete -F _grinmark_cli grinmark-cli\n";
  return text;
}

std::string ZshCompletion() {
  std::string text =
      "#compdef grinmark-cli\n"
      "# zsh completion for grinmark-cli, the batch front end of Grinmark.\n"
      "# Made from grinmark-cli's option table when it is built.\n\n"
      "if (( CURRENT == 2 )); then\n  _arguments \\\n";
  // While the first word is typed, only the options that answer by themselves and the subcommands
  // are offered; the return written below keeps the rest of the script for later words.
  for (const SOptionRow& row : OptionTable()) {
    if (row.answers) text += ZshArguments(row, "    ");
  }
  text += "    '1:subcommand:((";
  for (const SSubcommand& sub : Subcommands()) {
    // Compares addresses to leave out the blank before the first item, which relies on
    // Subcommands() giving the same list at each call. An item comes out as name\:"summary": the
    // backslash keeps _arguments from taking the colon as its own separator, and the quotes hold
    // the summary's words together.
    if (&sub != &Subcommands().front()) text += ' ';
    text += std::string(sub.name) + "\\:\"" + std::string(sub.summary) + "\"";
  }
  // Drops the program's name from words, so that _arguments sees the subcommand as the command,
  // and lowers CURRENT to keep it on the same word. The subcommand is saved first, as the shift
  // moves it from index 2 to 1.
  text +=
      "))'\n  return\nfi\n\n"
      "local subcommand=$words[2]\n"
      "words=(\"${(@)words[2,-1]}\")\n"
      "(( CURRENT-- ))\n"
      "case $subcommand in\n";
  for (const SSubcommand& sub : Subcommands()) {
    // -S stops _arguments from offering options after "--".
    text += "  " + std::string(sub.name) + ")\n    _arguments -S \\\n";
    for (const SOptionRow& row : OptionTable()) {
      if (row.commands & CommandBit(sub.command)) text += ZshArguments(row, "      ");
    }
    // Has no line continuation, so it ends the _arguments call that the option entries above leave
    // open, even for a subcommand without options.
    text += "      '*:input file:_files'\n    ;;\n";
  }
  text += "esac\n";
  return text;
}

}  // namespace grinmark
