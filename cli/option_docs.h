// What is written about the options of grinmark-cli, made from its option
// table: the --help text and the bash and zsh completion scripts.
#pragma once

#include <cstddef>
#include <string>

namespace grinmark {

// The text that --help prints (UTF-8), no line wider than kHelpWidth columns.
inline constexpr std::size_t kHelpWidth = 80;
std::string HelpText();

// The bash completion script (bash-completion's completions/grinmark-cli).
std::string BashCompletion();
// The zsh completion function (_grinmark-cli).
std::string ZshCompletion();

}  // namespace grinmark
