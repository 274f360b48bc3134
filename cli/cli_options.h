// The command line of grinmark-cli: the subcommand, its options and its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/terminal_encoding.h"
#include "encoding/encoded_text.h"

namespace grinmark {

enum class ECommand { kSmile, kMask, kDelete, kReverse, kHtml };

// Byte offsets [nBegin, nEnd) of the input file.
struct CByteRange {
  std::size_t nBegin = 0;
  std::size_t nEnd = 0;
};

struct CCliOptions {
  static constexpr std::size_t kDefaultLimit = 1048575;

  bool bHelp = false;
  bool bVersion = false;
  ECommand command = ECommand::kSmile;
  std::uint32_t nSeed = 0;      // the current time in whole seconds unless given
  std::string strOutput = "-";  // "-": standard output
  std::string strInput = "-";   // "-": standard input
  EEncodingChoice encoding = EEncodingChoice::kAuto;
  std::size_t nLimit = kDefaultLimit;
  int nFrequency = 80;
  std::string strModeFile = "????";  // "????": the built-in rules
  bool bHTMLCut = false;
  bool bCPPCut = false;
  bool bReturnCode = true;
  std::string strPlaces;            // empty: no places file
  std::string strZenkaku;           // code page 932 bytes
  std::string strHankaku;           // code page 932 bytes
  std::optional<CByteRange> range;  // none: the whole input
};

// Parses argv. Masks given in terminal's encoding are converted to code page
// 932. Throws the usage error (CCliError) for a malformed command line; with
// --help or --version anywhere only that flag is set.
CCliOptions ParseCliOptions(int argc, const char* const* argv, const CTerminalEncoding& terminal);

// The text that --help prints (UTF-8).
std::string HelpText();

}  // namespace grinmark
