// The command line of grinmark-cli: the subcommand, its options and its input.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

#include "cli/terminal_encoding.h"
#include "encoding/encoded_text.h"
#include "engine/settings_keys.h"
#include "engine/text_limit.h"

namespace grinmark {

enum class ECommand { kSmile, kMask, kDelete, kReverse, kHtml };

// Byte offsets [nBegin, nEnd) of the input file.
struct SByteRange {
  std::size_t nBegin = 0;
  std::size_t nEnd = 0;
};

struct SCliOptions {
  bool bHelp = false;
  bool bVersion = false;
  ECommand command = ECommand::kSmile;
  std::uint32_t nSeed = 0;      // the current time in whole seconds unless given
  std::string strOutput = "-";  // "-": standard output
  std::string strInput = "-";   // "-": standard input
  EEncodingChoice encoding = EEncodingChoice::kAuto;
  std::size_t nLimit = kTextLimit;
  int nFrequency = keys::kDefaultFrequency;
  std::string strModeFile = keys::kBuiltInModePath;  // the built-in rules unless given
  // The filters and the frequency default as in the desktop program.
  bool bHTMLCut = keys::kDefaultHTMLCut != 0;
  bool bCPPCut = keys::kDefaultCPPCut != 0;
  bool bReturnCode = keys::kDefaultReturnCode != 0;
  std::string strPlaces;            // empty: no places file
  std::string strZenkaku;           // code page 932 bytes
  std::string strHankaku;           // code page 932 bytes
  std::optional<SByteRange> range;  // none: the whole input
};

// Parses argv. Masks given in terminal's encoding are converted to code page
// 932. Throws the usage error (CCliError) for a malformed command line; with
// --help or --version anywhere only that flag is set.
SCliOptions ParseCliOptions(int argc, const char* const* argv, const CTerminalEncoding& terminal);

// The text that --help prints (UTF-8).
std::string HelpText();

}  // namespace grinmark
