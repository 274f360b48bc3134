// The option parser is written out here rather than built on CLI11: with it,
// "--seed=" takes the next argument as the value, "--html-cut=true" and
// "--html-cut={}" pass as plain switches, and faults are reported by kind, not
// in the order of the line, so the usage errors would no longer be ours.
#include "cli/cli_options.h"

#include <charconv>
#include <ctime>
#include <limits>
#include <string_view>

#include "cli/cli_error.h"
#include "cli/cli_texts.h"
#include "encoding/cp932_codec.h"
#include "encoding/encoding_table.h"

namespace grinmark {
namespace {

constexpr char kUsageLine[] =
    "usage: grinmark-cli smile|mask|delete|reverse|html [options] [INPUT]  (--help for more)";

// The subcommands an option belongs to, as a bit set.
constexpr unsigned CommandBit(ECommand command) { return 1u << static_cast<int>(command); }

constexpr unsigned kSmileBit = CommandBit(ECommand::kSmile);
constexpr unsigned kMaskBit = CommandBit(ECommand::kMask);
constexpr unsigned kDeleteBit = CommandBit(ECommand::kDelete);
constexpr unsigned kReverseBit = CommandBit(ECommand::kReverse);
constexpr unsigned kAllCommands =
    kSmileBit | kMaskBit | kDeleteBit | kReverseBit | CommandBit(ECommand::kHtml);

struct SSubcommand {
  std::string_view name;
  ECommand command;
};

constexpr SSubcommand kSubcommands[] = {
    {"smile", ECommand::kSmile},     {"mask", ECommand::kMask}, {"delete", ECommand::kDelete},
    {"reverse", ECommand::kReverse}, {"html", ECommand::kHtml},
};

std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

std::uint64_t RequireUnsigned(std::string_view option, std::string_view value, std::uint64_t max) {
  if (auto number = ParseUnsigned(value, max)) return *number;
  throw UsageError(std::string(option) + " wants a whole number from 0 to " + std::to_string(max) +
                   ", not '" + std::string(value) + "'");
}

std::string RequireMask(std::string_view option, std::string_view value,
                        const CTerminalEncoding& terminal) {
  if (auto utf8 = terminal.ToUtf8(value)) {
    if (auto cp932 = CCp932Codec::Instance().Utf8ToCp932(*utf8)) return *cp932;
  }
  throw UsageError(std::string(option) + " '" + std::string(value) + "' has no Shift_JIS form");
}

SByteRange RequireRange(std::string_view option, std::string_view value) {
  const std::size_t colon = value.find(':');
  const std::uint64_t max = std::numeric_limits<std::size_t>::max();
  const auto begin =
      colon == std::string_view::npos ? std::nullopt : ParseUnsigned(value.substr(0, colon), max);
  const auto end =
      colon == std::string_view::npos ? std::nullopt : ParseUnsigned(value.substr(colon + 1), max);
  if (!begin || !end || *begin > *end) {
    throw UsageError(std::string(option) + " wants A:B with byte offsets A <= B, not '" +
                     std::string(value) + "'");
  }
  return {static_cast<std::size_t>(*begin), static_cast<std::size_t>(*end)};
}

std::string RequireFileName(std::string_view option, std::string_view value) {
  if (value.empty()) throw UsageError(std::string(option) + " wants a file name");
  return std::string(value);
}

// The encoding that value names; null for "auto" where auto is allowed.
const CFileEncoding* RequireEncoding(std::string_view option, std::string_view value,
                                     bool autoAllowed) {
  if (autoAllowed && value == "auto") return nullptr;
  if (const CFileEncoding* encoding = CEncodingTable::Find(value)) return encoding;
  throw UsageError(std::string(option) + " wants " + CEncodingTable::NameList() +
                   (autoAllowed ? " or auto" : "") + " (or an alias), not '" + std::string(value) +
                   "'");
}

std::optional<ELineEnds> RequireLineEnds(std::string_view option, std::string_view value) {
  if (value == "auto") return std::nullopt;
  if (value == "crlf") return ELineEnds::kCrLf;
  if (value == "lf") return ELineEnds::kLf;
  throw UsageError(std::string(option) + " wants auto, crlf or lf, not '" + std::string(value) +
                   "'");
}

using ApplyFn = void (*)(SCliOptions&, std::string_view name, std::string_view value,
                         const CTerminalEncoding&);

// An option: its name, whether a value follows it, the subcommands it belongs
// to and what it sets.
struct SOptionEntry {
  std::string_view name;
  bool takesValue;
  unsigned commands;
  ApplyFn apply;
};

const SOptionEntry kOptionTable[] = {
    {"--seed", true, kAllCommands,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.seed = static_cast<std::uint32_t>(
           RequireUnsigned(n, v, std::numeric_limits<std::uint32_t>::max()));
     }},
    {"-o", true, kAllCommands,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.output = RequireFileName(n, v);
     }},
    {"--encoding", true, kAllCommands,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.encoding = RequireEncoding(n, v, true);
     }},
    {"--to", true, kAllCommands,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.to = RequireEncoding(n, v, false);
     }},
    {"--line-ends", true, kAllCommands,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.lineEnds = RequireLineEnds(n, v);
     }},
    {"--limit", true, kAllCommands,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.limit = RequireUnsigned(n, v, std::numeric_limits<std::int32_t>::max());
     }},
    {"--frequency", true, kSmileBit | kMaskBit | kDeleteBit,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.frequency = static_cast<int>(RequireUnsigned(n, v, 100));
     }},
    {"--mode", true, kSmileBit,
     [](SCliOptions& o, std::string_view, std::string_view v, const CTerminalEncoding&) {
       o.modeFile = v;
     }},
    {"--html-cut", false, kSmileBit,
     [](SCliOptions& o, std::string_view, std::string_view, const CTerminalEncoding&) {
       o.htmlCut = true;
     }},
    {"--cpp-cut", false, kSmileBit,
     [](SCliOptions& o, std::string_view, std::string_view, const CTerminalEncoding&) {
       o.cppCut = true;
     }},
    {"--no-return-code", false, kSmileBit,
     [](SCliOptions& o, std::string_view, std::string_view, const CTerminalEncoding&) {
       o.returnCode = false;
     }},
    {"--places", true, kSmileBit,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.places = RequireFileName(n, v);
     }},
    {"--zenkaku", true, kMaskBit,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding& t) {
       o.zenkaku = RequireMask(n, v, t);
     }},
    {"--hankaku", true, kMaskBit,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding& t) {
       o.hankaku = RequireMask(n, v, t);
     }},
    {"--range", true, kMaskBit | kDeleteBit | kReverseBit,
     [](SCliOptions& o, std::string_view n, std::string_view v, const CTerminalEncoding&) {
       o.range = RequireRange(n, v);
     }},
};

// An argument that names an option: its entry and the value written into it
// ("--opt=value", "-oFILE"), if any.
struct SOptionMatch {
  const SOptionEntry* entry = nullptr;
  std::optional<std::string_view> inlineValue;
};

SOptionMatch MatchOption(std::string_view arg) {
  for (const SOptionEntry& entry : kOptionTable) {
    if (arg == entry.name) return {&entry, std::nullopt};
    if (!arg.starts_with(entry.name)) continue;
    const std::string_view rest = arg.substr(entry.name.size());
    if (entry.name.starts_with("--") && rest.starts_with('=')) return {&entry, rest.substr(1)};
    if (!entry.name.starts_with("--")) return {&entry, rest};
  }
  return {};
}

bool IsOption(std::string_view arg) { return arg.size() > 1 && arg.front() == '-'; }

ECommand RequireSubcommand(std::string_view name) {
  for (const SSubcommand& sub : kSubcommands) {
    if (sub.name == name) return sub.command;
  }
  throw UsageError("unknown subcommand '" + std::string(name) + "'");
}

}  // namespace

CCliError UsageError(const std::string& message) {
  return CCliError(EExitCode::kUsage, cli_texts::Failure(message) + "\n" + kUsageLine);
}

SCliOptions ParseCliOptions(int argc, const char* const* argv, const CTerminalEncoding& terminal) {
  SCliOptions options;
  for (int i = 1; i < argc && std::string_view(argv[i]) != "--"; ++i) {
    if (std::string_view(argv[i]) == "--help") options.help = true;
    if (std::string_view(argv[i]) == "--version") options.version = true;
  }
  if (options.help || options.version) return options;
  if (argc < 2 || IsOption(argv[1])) throw UsageError("no subcommand given");
  options.command = RequireSubcommand(argv[1]);
  options.seed = static_cast<std::uint32_t>(std::time(nullptr));  // until --seed is given

  bool inputGiven = false;
  bool optionsEnded = false;
  for (int i = 2; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (!optionsEnded && arg == "--") {
      optionsEnded = true;
      continue;
    }
    if (optionsEnded || !IsOption(arg)) {
      if (inputGiven) throw UsageError("more than one input file: '" + std::string(arg) + "'");
      options.input = arg;
      inputGiven = true;
      continue;
    }
    const SOptionMatch match = MatchOption(arg);
    if (match.entry == nullptr) throw UsageError("unknown option '" + std::string(arg) + "'");
    const SOptionEntry& entry = *match.entry;
    if ((entry.commands & CommandBit(options.command)) == 0) {
      throw UsageError(std::string(entry.name) + " does not apply to " + argv[1]);
    }
    std::string_view value;
    if (!entry.takesValue) {
      if (match.inlineValue) throw UsageError(std::string(entry.name) + " takes no value");
    } else if (match.inlineValue) {
      value = *match.inlineValue;
    } else {
      if (i + 1 >= argc) throw UsageError(std::string(entry.name) + " wants a value");
      value = argv[++i];
    }
    entry.apply(options, entry.name, value, terminal);
  }
  return options;
}

std::string HelpText() {
  return std::string() + R"(grinmark-cli rewrites Japanese text for fun, in pipes and scripts.

usage:
  grinmark-cli smile   [COMMON] [--frequency P] [--mode FILE] [--html-cut] [--cpp-cut]
                       [--no-return-code] [--places FILE] [INPUT]
  grinmark-cli mask    [COMMON] [--frequency P] [--zenkaku M] [--hankaku M] [--range A:B] [INPUT]
  grinmark-cli delete  [COMMON] [--frequency P] [--range A:B] [INPUT]
  grinmark-cli reverse [COMMON] [--range A:B] [INPUT]
  grinmark-cli html    [COMMON] [INPUT]

COMMON:
  --seed N        seed of the random source, 0 to 4294967295 (default: the current time in seconds)
  -o FILE         write the result to FILE (default: standard output); a regular FILE is
                  replaced only once the whole result is written
  --encoding E    how INPUT is read: cp932 (also shift_jis, sjis, windows-31j, ms932), utf-8,
                  utf-16le, utf-16be, euc-jp, iso-2022-jp (any case), or auto (default): a
                  byte-order mark; UTF-16 without one where plain; ISO-2022-JP's escapes; valid
                  UTF-8; EUC-JP or Shift_JIS, whichever reads more like Japanese text; then
                  UTF-8 with a few bad sequences (they pass through unchanged, with a warning);
                  else Shift_JIS as it is, with a warning. A named encoding under which INPUT
                  does not decode is refused (exit 1); Shift_JIS takes any bytes as they are
  --to E          write the result in E (the names above), without a byte-order mark
                  (default: in the encoding read, with a byte-order mark when INPUT had one);
                  a character that E cannot hold is refused (exit 1), nothing is written
  --line-ends L   auto (default), crlf or lf: how the result's line ends are written. auto
                  writes LF when INPUT has line ends and each is a lone LF, else the text's own
                  (CR LF after the line-end filter); the filters and the pass see the same text
                  whatever L is
  --limit BYTES   text limit (default )" +
         std::to_string(kTextLimit) + R"(): a larger INPUT is refused, the filters work
                  within it, the smile pass within half of it, the HTML page within three times it
  --help, --version

smile    runs the enabled filters (HTML tags, C/C++ comments, lone line ends; only the last
         is on by default), then the smile pass at frequency P percent (default )" +
         std::to_string(keys::kDefaultFrequency) + R"() with the
         rules of the smile-mode file FILE (default ")" +
         keys::kBuiltInModePath + R"(": the built-in rules).
         --places FILE writes a line "START LENGTH" for each smiled place, in byte offsets
         of the result as written (in its encoding, with its line ends and byte-order mark).
mask, delete, reverse
         apply the effect to bytes [A, B) of INPUT (default: all of it). A and B are byte
         offsets of the input file as read (in its encoding, a byte-order mark included)
         and must lie on character boundaries. P defaults to )" +
         std::to_string(keys::kDefaultFrequency) + R"(. The masks M
         (default "●" and "*") are given in the terminal's encoding; a full-width mask that is
         not 2 Shift_JIS bytes or a half-width mask that is not 1 byte is replaced by the default.
html     writes the text as an HTML page, every line end as CR LF (as LF where --line-ends
         takes LF), its charset the encoding written.

INPUT omitted or "-": standard input. An option's value follows as the next argument or after
"=" (--seed=7); "--" ends the options.
Exit codes: 0 success, 1 input or output error, 2 smile-mode file error, 3 capacity exceeded,
64 usage error.
)";
}

}  // namespace grinmark
