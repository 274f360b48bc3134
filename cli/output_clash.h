// Refuses, before anything is read, a run whose outputs would replace one of
// its inputs or each other.
#pragma once

#include <string>

namespace grinmark {

// Throws the usage error (CCliError) when output (-o) or places (--places)
// names, as CFileWriter::SameReplacedFile compares them, the smile-mode file
// modeFile or the other output, or when places names the text input ("-":
// standard input, compared with what it is redirected from). output naming
// the input is a write in place and allowed. "-" and an empty places name no
// file; modeFile as keys::kBuiltInModePath is the built-in rules.
void RefuseClashingOutputs(const std::string& input, const std::string& modeFile,
                           const std::string& output, const std::string& places);

}  // namespace grinmark
