/*
 * Builds the table of options and the list of subcommands, and checks and converts the options'
 * values. OptionTable joins the rows of three functions on its first call and hands out the same
 * vector from then on. Each row holds a setter that gets the command line and the value as text.
 * Every setter that takes a value, except that of --mode, passes it through a Require function,
 * which returns the converted value or throws the usage error, so a refused value leaves the
 * settings as they were. A setter writes one field only, and running it again overwrites what it
 * stored before.
 */
#include "cli/option_table.h"

#include <charconv>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

#include "cli/cli_error.h"
#include "cli/cli_options.h"
#include "encoding/cp932_codec.h"
#include "encoding/encoding_table.h"
#include "engine/text_limit.h"

namespace grinmark {
namespace {

// A row names its subcommands by these bits, joined with | where it fits several. The html command
// has no constant here because no row singles it out: it gets just the options marked
// kAllCommands.
constexpr unsigned kSmileBit = CommandBit(ECommand::kSmile);
constexpr unsigned kMaskBit = CommandBit(ECommand::kMask);
constexpr unsigned kDeleteBit = CommandBit(ECommand::kDelete);
constexpr unsigned kReverseBit = CommandBit(ECommand::kReverse);

// Gives nullopt for anything but a plain decimal number up to max, and leaves the wording of the
// message to the caller, which knows the option's name.
std::optional<std::uint64_t> ParseUnsigned(std::string_view text, std::uint64_t max) {
  std::uint64_t value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars skips no blanks, takes no sign for an unsigned type and stops at the first other
  // character, so end has to be the end of the text: "12x" stops at the x and is refused. A number
  // too large for 64 bits sets ec instead of wrapping round, and one that fits is still held
  // against max.
  if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value > max) {
    return std::nullopt;
  }
  return value;
}

// Both bounds are inclusive and appear in the message: -j 0, with min 1 and max 1024, fails with
// "-j wants a whole number from 1 to 1024, not '0'".
std::uint64_t RequireUnsigned(std::string_view option, std::string_view value, std::uint64_t max,
                              std::uint64_t min = 0) {
  if (auto number = ParseUnsigned(value, max); number && *number >= min) return *number;
  throw UsageError(std::string(option) + " wants a whole number from " + std::to_string(min) +
                   " to " + std::to_string(max) + ", not '" + std::string(value) + "'");
}

// Converts in two steps, from the terminal's encoding to UTF-8 and from there to Shift_JIS, and a
// failure of either ends in the same message. The length of the mask is not checked here, so a
// mask of several characters passes.
std::string RequireMask(std::string_view option, std::string_view value,
                        const CTerminalEncoding& terminal) {
  if (auto utf8 = terminal.ToUtf8(value)) {
    if (auto cp932 = CCp932Codec::Instance().Utf8ToCp932(*utf8)) return *cp932;
  }
  throw UsageError(std::string(option) + " '" + std::string(value) + "' has no Shift_JIS form");
}

// Splits at the first colon, and both halves must be whole numbers: "3:10" gives {3, 10} and "5:5"
// an empty range, while "10:3", ":5" and "1:2:3" are refused, the last because its second half is
// "2:3". The size of the file is not known here, so an end beyond it passes.
SByteRange RequireRange(std::string_view option, std::string_view value) {
  const std::size_t colon = value.find(':');
  const std::uint64_t max = std::numeric_limits<std::size_t>::max();
  // The test for npos is needed: npos + 1 wraps to 0, so without it a lone "7" would be read as
  // both halves and pass as 7:7.
  const auto begin =
      colon == std::string_view::npos ? std::nullopt : ParseUnsigned(value.substr(0, colon), max);
  const auto end =
      colon == std::string_view::npos ? std::nullopt : ParseUnsigned(value.substr(colon + 1), max);
  if (!begin || !end || *begin > *end) {
    throw UsageError(std::string(option) + " wants A:B with byte offsets A <= B, not '" +
                     std::string(value) + "'");
  }
  // The casts lose nothing, since ParseUnsigned has already held both numbers to the largest
  // size_t.
  return {static_cast<std::size_t>(*begin), static_cast<std::size_t>(*end)};
}

// Refuses only an empty name; whether the file exists or can be written is not looked at, and "-"
// passes like any other name.
std::string RequireFileName(std::string_view option, std::string_view value) {
  if (value.empty()) throw UsageError(std::string(option) + " wants a file name");
  return std::string(value);
}

// Option values are named as the encodings are, in any case.
bool IsAuto(std::string_view value) { return CEncodingTable::SameName(value, "auto"); }

// The encoding that value names; null for "auto" where auto is allowed.
const CFileEncoding* RequireEncoding(std::string_view option, std::string_view value,
                                     bool autoAllowed) {
  // Null is the valid answer for auto, so an unknown name has to throw rather than return null.
  // Where auto is not allowed, as for --to, the word goes to the table lookup like any other name.
  if (autoAllowed && IsAuto(value)) return nullptr;
  if (const CFileEncoding* encoding = CEncodingTable::Find(value)) return encoding;
  throw UsageError(std::string(option) + " wants " + CEncodingTable::NameList() +
                   (autoAllowed ? " or auto" : "") + " (or an alias), not '" + std::string(value) +
                   "'");
}

// An empty optional stands for auto, the choice that depends on the file's text; a word that is
// not known throws, so the two cannot be confused.
std::optional<ELineEnds> RequireLineEnds(std::string_view option, std::string_view value) {
  if (IsAuto(value)) return std::nullopt;
  if (CEncodingTable::SameName(value, "crlf")) return ELineEnds::kCrLf;
  if (CEncodingTable::SameName(value, "lf")) return ELineEnds::kLf;
  throw UsageError(std::string(option) + " wants auto, crlf or lf, not '" + std::string(value) +
                   "'");
}

// Every encoding's first name, blank-separated, for the completions.
std::string EncodingNames() {
  // The blank goes before each name but the first, so the list has no blank at either end and
  // FileRows can append " auto" to it. Every encoding must have at least one name, as front() is
  // taken unchecked.
  std::string names;
  for (const CFileEncoding* encoding : CEncodingTable::All()) {
    if (!names.empty()) names += ' ';
    names += encoding->Names().front();
  }
  return names;
}

// The most files a run works on at once.
constexpr std::uint64_t kMaxJobs = 1024;

// The rows' setters take the command line, the option's name, its value and
// the terminal's encoding.
using L = SCommandLine;
using V = std::string_view;
using T = const CTerminalEncoding&;

// The options of the run itself and of where its results go.
std::vector<SOptionRow> RunRows() {
  // The setters capture nothing, which is what lets them convert to the plain function pointer
  // ApplyOption. The names and summaries are views, so they must be string literals or other text
  // that outlives the table; help and choices own their text and may be put together at run time.
  return {
      {"-h", "--help", "", EValueKind::kSwitch, "", kAllCommands, true, "show the usage and exit",
       "print this help and exit", [](L& l, V, V, T) { l.help = true; }},
      {"", "--version", "", EValueKind::kSwitch, "", kAllCommands, true,
       "show the version and exit", "print the version and exit",
       [](L& l, V, V, T) { l.version = true; }},
      {"", "--seed", "N", EValueKind::kNumber, "", kAllCommands, false, "seed of the random source",
       "seed of the random source, 0 to 4294967295 (default: a fresh one from the system "
       "each run, which -v shows); with -d or --in-place each file's seed follows from N and "
       "the file's name",
       [](L& l, V n, V v, T) {
         // The limit is the largest 32-bit value, 4294967295, so the cast keeps every accepted
         // seed whole.
         l.settings.seed = static_cast<std::uint32_t>(
             RequireUnsigned(n, v, std::numeric_limits<std::uint32_t>::max()));
       }},
      {"-o", "", "FILE", EValueKind::kFile, "", kAllCommands, false, "write the result to a file",
       "write the result to FILE (default: standard output); a regular FILE is replaced only "
       "once the whole result is written",
       [](L& l, V n, V v, T) { l.settings.output = RequireFileName(n, v); }},
      {"-d", "", "DIR", EValueKind::kDirectory, "", kAllCommands, false,
       "write each result into a folder",
       "write the result of each FILE to DIR/NAME, NAME being the FILE's own name; DIR is "
       "created if missing",
       [](L& l, V n, V v, T) { l.settings.outputDir = RequireFileName(n, v); }},
      {"", "--in-place", "", EValueKind::kSwitch, "", kAllCommands, false,
       "replace each file by its result",
       "replace each FILE by its result, keeping its permissions and links",
       [](L& l, V, V, T) { l.settings.inPlace = true; }},
      {"-j", "--jobs", "N", EValueKind::kNumber, "", kAllCommands, false,
       "files and threads at once",
       "work on at most N files at once and on N threads in all (default: one per processor)",
       [](L& l, V n, V v, T) { l.settings.jobs = RequireUnsigned(n, v, kMaxJobs, 1); }},
  };
}

// The options of how files are read and written and of what the run shows.
std::vector<SOptionRow> FileRows() {
  // Taken from kTextLimit so that the number in the help text of --limit follows the constant.
  const std::string desktopLimit = std::to_string(kTextLimit);
  return {
      {"", "--encoding", "E", EValueKind::kChoice, EncodingNames() + " auto", kAllCommands, false,
       "how the input is read",
       "how FILE is read: cp932 (also shift_jis, sjis, windows-31j, ms932), utf-8, utf-16le, "
       "utf-16be, euc-jp, iso-2022-jp (any case), or auto (default): a byte-order mark; UTF-16 "
       "without one where plain; ISO-2022-JP's escapes; valid UTF-8; EUC-JP or Shift_JIS, "
       "whichever reads more like Japanese text; then UTF-8 with a few bad sequences (they pass "
       "through unchanged, with a warning); else Shift_JIS as it is, with a warning. A named "
       "encoding under which FILE does not decode is refused (exit 1); Shift_JIS takes any "
       "bytes as they are",
       [](L& l, V n, V v, T) { l.settings.encoding = RequireEncoding(n, v, true); }},
      {"", "--to", "E", EValueKind::kChoice, EncodingNames(), kAllCommands, false,
       "the encoding the result is written in",
       "write the result in E (the names above), without a byte-order mark (default: in the "
       "encoding read, with a byte-order mark when FILE had one); a character that E cannot "
       "hold is refused (exit 1), nothing is written",
       [](L& l, V n, V v, T) { l.settings.to = RequireEncoding(n, v, false); }},
      {"", "--line-ends", "L", EValueKind::kChoice, "auto crlf lf", kAllCommands, false,
       "how the line ends are written",
       "auto (default), crlf or lf: how the result's line ends are written. auto writes LF "
       "when FILE has line ends and each is a lone LF, else the text's own (CR LF after the "
       "line-end filter); the filters and the pass see the same text whatever L is",
       [](L& l, V n, V v, T) { l.settings.lineEnds = RequireLineEnds(n, v); }},
      {"", "--limit", "BYTES", EValueKind::kNumber, "", kAllCommands, false, "text limit",
       "text limit (default: none, memory alone bounds a text): a larger FILE is refused, the "
       "filters work within it, the smile pass within half of it, the HTML page within three "
       "times it; --limit " +
           desktopLimit + " is the desktop program's",
       [](L& l, V n, V v, T) {
         // Accepts 0 to 2147483647, the largest signed 32-bit number; a larger value is a usage
         // error and is not cut down to fit.
         l.settings.limit = RequireUnsigned(n, v, std::numeric_limits<std::int32_t>::max());
       }},
      {"-v", "--verbose", "", EValueKind::kSwitch, "", kAllCommands, false, "show the seeds",
       "show the seed of the run, and with -d or --in-place that of each file, on standard "
       "error",
       [](L& l, V, V, T) { l.settings.verbose = true; }},
      {"-q", "--quiet", "", EValueKind::kSwitch, "", kAllCommands, false, "show no progress",
       "show no progress line (one is shown on a terminal for several files or a big one)",
       [](L& l, V, V, T) { l.settings.quiet = true; }},
  };
}

// The options of the commands' own work.
std::vector<SOptionRow> CommandRows() {
  // The defaults in the help text come from the same keys constants, so a changed default needs no
  // edit here. Note that --no-return-code is the one switch that stores false: its setting is on
  // unless the option is given.
  const std::string frequency = std::to_string(keys::kDefaultFrequency);
  return {
      {"", "--frequency", "P", EValueKind::kNumber, "", kSmileBit | kMaskBit | kDeleteBit, false,
       "frequency in percent",
       "percent of the places smiled, or of the characters masked or deleted, 0 to 100 "
       "(default " +
           frequency + ")",
       [](L& l, V n, V v, T) {
         // At most 100 gets through, so the narrowing to int is exact.
         l.settings.frequency = static_cast<int>(RequireUnsigned(n, v, 100));
       }},
      {"", "--mode", "FILE", EValueKind::kModeFile, "", kSmileBit, false, "smile-mode file",
       "the smile-mode file whose rules the pass applies (default \"" +
           std::string(keys::kBuiltInModePath) + "\": the built-in rules)",
       [](L& l, V, V v, T) { l.settings.modeFile = v; }},
      {"", "--html-cut", "", EValueKind::kSwitch, "", kSmileBit, false, "remove HTML tags first",
       "remove HTML tags before the pass", [](L& l, V, V, T) { l.settings.htmlCut = true; }},
      {"", "--cpp-cut", "", EValueKind::kSwitch, "", kSmileBit, false,
       "remove C and C++ comments first", "remove C and C++ comments before the pass",
       [](L& l, V, V, T) { l.settings.cppCut = true; }},
      {"", "--no-return-code", "", EValueKind::kSwitch, "", kSmileBit, false,
       "leave lone line ends alone",
       "leave lone CR and LF bytes alone (by default each becomes CR LF before the pass)",
       [](L& l, V, V, T) { l.settings.returnCode = false; }},
      {"", "--places", "FILE", EValueKind::kFile, "", kSmileBit, false,
       "write the smiled places to a file",
       "write a line \"START LENGTH\" for each smiled place to FILE, in byte offsets of the "
       "result as written (in its encoding, with its line ends and byte-order mark; one FILE "
       "only)",
       [](L& l, V n, V v, T) { l.settings.places = RequireFileName(n, v); }},
      {"", "--range", "A:B", EValueKind::kText, "", kMaskBit | kDeleteBit | kReverseBit, false,
       "byte range A\\:B",
       "apply the effect to bytes [A, B) of the input file as read (in its encoding, a "
       "byte-order mark included), on character boundaries (default: all of it)",
       [](L& l, V n, V v, T) { l.settings.range = RequireRange(n, v); }},
      {"", "--zenkaku", "M", EValueKind::kText, "", kMaskBit, false, "full-width mask",
       "the full-width mask, in the terminal's encoding (default \"●\"); one that is not 2 "
       "Shift_JIS bytes is replaced by the default",
       [](L& l, V n, V v, T t) { l.settings.zenkaku = RequireMask(n, v, t); }},
      {"", "--hankaku", "M", EValueKind::kText, "", kMaskBit, false, "half-width mask",
       "the half-width mask, in the terminal's encoding (default \"*\"); one that is not 1 "
       "byte is replaced by the default",
       [](L& l, V n, V v, T t) { l.settings.hankaku = RequireMask(n, v, t); }},
  };
}

// The order of the three functions, and of the rows within each, is the order in which the help
// lists the options.
std::vector<SOptionRow> MakeTable() {
  std::vector<SOptionRow> table;
  for (auto makeRows : {RunRows, FileRows, CommandRows}) {
    std::vector<SOptionRow> rows = makeRows();
    // Moves the rows, since rows is discarded after each round and copying would duplicate every
    // help text.
    table.insert(table.end(), std::make_move_iterator(rows.begin()),
                 std::make_move_iterator(rows.end()));
  }
  return table;
}

}  // namespace

// Built once, on the first call, and kept to the end of the program, so callers may hold on to the
// reference.
const std::vector<SSubcommand>& Subcommands() {
  static const std::vector<SSubcommand> kSubcommands = {
      {"smile", ECommand::kSmile, "smile the text"},
      {"mask", ECommand::kMask, "mask characters at random"},
      {"delete", ECommand::kDelete, "delete characters at random"},
      {"reverse", ECommand::kReverse, "reverse the text"},
      {"html", ECommand::kHtml, "write the text as an HTML page"},
  };
  return kSubcommands;
}

// Built on first use rather than before main, because the rows call into CEncodingTable, whose own
// static data might not be ready that early.
const std::vector<SOptionRow>& OptionTable() {
  static const std::vector<SOptionRow> kTable = MakeTable();
  return kTable;
}

// The comma appears only between two names: "-j, --jobs N", but "-o FILE" and "--seed N", and a
// switch ends after its names, as in "-h, --help".
std::string OptionSynopsis(const SOptionRow& row) {
  std::string names(row.shortName);
  if (!row.shortName.empty() && !row.longName.empty()) names += ", ";
  names += row.longName;
  if (!row.valueName.empty()) names.append(" ").append(row.valueName);
  return names;
}

}  // namespace grinmark
