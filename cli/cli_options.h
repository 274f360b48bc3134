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

// Byte offsets [begin, end) of the input file.
struct SByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct SCliOptions {
  bool help = false;
  bool version = false;
  ECommand command = ECommand::kSmile;
  std::uint32_t seed = 0;                   // the current time in whole seconds unless given
  std::string output = "-";                 // "-": standard output
  std::string input = "-";                  // "-": standard input
  const CFileEncoding* encoding = nullptr;  // null: as the input shows
  const CFileEncoding* to = nullptr;        // null: the encoding read, its byte-order mark kept
  std::optional<ELineEnds> lineEnds;        // none: as the input had them
  std::size_t limit = kTextLimit;
  int frequency = keys::kDefaultFrequency;
  std::string modeFile = keys::kBuiltInModePath;  // the built-in rules unless given
  // The filters and the frequency default as in the desktop program.
  bool htmlCut = keys::kDefaultHTMLCut != 0;
  bool cppCut = keys::kDefaultCPPCut != 0;
  bool returnCode = keys::kDefaultReturnCode != 0;
  std::string places;               // empty: no places file
  std::string zenkaku;              // code page 932 bytes
  std::string hankaku;              // code page 932 bytes
  std::optional<SByteRange> range;  // none: the whole input
};

// Parses argv. Masks given in terminal's encoding are converted to code page
// 932. Throws the usage error (CCliError) for a malformed command line; with
// --help or --version anywhere only that flag is set.
SCliOptions ParseCliOptions(int argc, const char* const* argv, const CTerminalEncoding& terminal);

// The text that --help prints (UTF-8).
std::string HelpText();

}  // namespace grinmark
