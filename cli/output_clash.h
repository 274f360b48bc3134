// Refuses, before anything is read, a run whose outputs would replace one of
// its inputs or each other.
#pragma once

#include <string>

namespace grinmark {

// Where the text of a file goes: the option that gave it ("-o", "-d" or
// "--in-place") and the path ("-": standard output).
struct STextOutput {
  std::string option;
  std::string path;
};

// Throws the usage error (CCliError) when the text output or places (--places)
// names, as CFileWriter::SameReplacedFile compares them, the smile-mode file
// modeFile or the other output, when places names the text input ("-":
// standard input, compared with what it is redirected from), or when places
// names the standard output that the text goes to. The text output naming
// the input is a write in place and allowed. "-" and an empty places name no
// file; modeFile as keys::kBuiltInModePath is the built-in rules.
void RefuseClashingOutputs(const std::string& input, const std::string& modeFile,
                           const STextOutput& output, const std::string& places);

}  // namespace grinmark
