// The settings of one grinmark-cli run, as its command line gives them: the
// subcommand and everything that is the same for every file the run works on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "encoding/encoded_text.h"
#include "encoding/file_encoding.h"
#include "engine/settings_keys.h"

namespace grinmark {

enum class ECommand { kSmile, kMask, kDelete, kReverse, kHtml };

// The subcommands an option belongs to, as a bit set.
constexpr unsigned CommandBit(ECommand command) { return 1u << static_cast<int>(command); }

// No --limit: a text is bounded by memory only.
inline constexpr std::size_t kNoLimit = std::numeric_limits<std::size_t>::max();

// Byte offsets [begin, end) of the input file.
struct SByteRange {
  std::size_t begin = 0;
  std::size_t end = 0;
};

struct SRunSettings {
  ECommand command = ECommand::kSmile;
  std::optional<std::uint32_t> seed;  // none: drawn from std::random_device
  std::string output = "-";           // one input without -d or --in-place; "-": standard output
  std::string outputDir;              // -d: results go to DIR/NAME; empty: not given
  bool inPlace = false;
  std::size_t jobs = 0;  // 0: one per processor
  bool verbose = false;
  bool quiet = false;
  const CFileEncoding* encoding = nullptr;  // null: as the input shows
  const CFileEncoding* to = nullptr;        // null: the encoding read, its byte-order mark kept
  std::optional<ELineEnds> lineEnds;        // none: as the input had them
  std::size_t limit = kNoLimit;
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

  // Whether the run writes each file to a file of its own (-d or --in-place),
  // so that each file's seed follows from its name.
  bool ManyFiles() const { return inPlace || !outputDir.empty(); }
  // The option that says where the text goes, as messages name it.
  const char* OutputOption() const {
    if (inPlace) return "--in-place";
    return outputDir.empty() ? "-o" : "-d";
  }
  bool HasLimit() const { return limit != kNoLimit; }
};

}  // namespace grinmark
