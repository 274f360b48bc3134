// Fixed texts of grinmark-cli (UTF-8): its version and usage lines and the
// messages of a run. Every message is one line "grinmark-cli: FILE: TEXT"
// (FILE "-" for standard input), or "grinmark-cli: TEXT" when it is about no
// file. The help text is made from the option table (option_docs.cpp).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace grinmark::cli_texts {

// GRINMARK_VERSION: the version of project(), given by the build.
inline constexpr char kVersionLine[] = "grinmark-cli " GRINMARK_VERSION "\n";

inline constexpr char kUsageLine[] =
    "usage: grinmark-cli smile|mask|delete|reverse|html [options] [FILE...]  (-h for more)";

inline constexpr char kStandardInput[] = "standard input";
inline constexpr char kStandardOutput[] = "standard output";
// Steps of a lone file on the progress line, beside the engine's own captions.
inline constexpr char kStepReading[] = "reading";
inline constexpr char kStepWriting[] = "writing";
// The step of a pipelined smile run: the text's bytes walked of all.
inline std::string StepSmiling(std::size_t walked, std::size_t bytes) {
  return "smiling, " + std::to_string(walked >> 20) + "/" + std::to_string(bytes >> 20) +
         " MiB walked";
}
inline constexpr char kShortened[] = "the file was shortened while it was read";
inline constexpr char kNotRegularInPlace[] =
    "not a regular file; --in-place replaces regular files only (use -d DIR)";

// "grinmark-cli: " and what went wrong.
inline std::string Failure(const std::string& what) { return "grinmark-cli: " + what; }
// A message about the file named name (as DisplayName shows it).
inline std::string FileFailure(const std::string& name, const std::string& text) {
  return Failure(name + ": " + text);
}
inline std::string CannotWrite(const std::string& reason) { return "cannot write: " + reason; }

// What to do after the engine's messages.
inline std::string TooLargeHint(std::size_t limit) {
  return " The file holds more than --limit " + std::to_string(limit) +
         " bytes; give a larger --limit or none.";
}
// what: "half of", "three times".
inline std::string CapacityHint(const std::string& what, std::size_t limit) {
  return " The result would pass " + what + " --limit " + std::to_string(limit) +
         "; give a larger --limit or none.";
}
inline std::string BadLineHint(std::size_t line) {
  return " Correct line " + std::to_string(line) + " of the smile-mode file.";
}
inline std::string ModeUnreadableHint(const std::string& reason) {
  return " (" + reason + ") Give --mode a readable smile-mode file.";
}
inline constexpr char kNoRules[] = "holds no rules; the text is written as it is";

// The seed lines of -v: the run's, and a file's with -d or --in-place.
inline std::string RunSeed(std::uint32_t seed) { return Failure("seed " + std::to_string(seed)); }
inline std::string FileSeed(const std::string& name, std::uint32_t seed) {
  return FileFailure(name, "seed " + std::to_string(seed));
}

// Usage errors (the usage line follows them).
inline std::string RangePastEnd(std::size_t begin, std::size_t end, std::size_t fileSize) {
  return "--range " + std::to_string(begin) + ":" + std::to_string(end) +
         " goes beyond the end of the " + std::to_string(fileSize) + "-byte input";
}
inline std::string RangeOffBoundaries(std::size_t begin, std::size_t end, std::size_t fileSize) {
  return "--range " + std::to_string(begin) + ":" + std::to_string(end) +
         " does not lie on character boundaries of the " + std::to_string(fileSize) + "-byte input";
}
// An output (as "--places 'FILE'") that names the same file as another file of
// the run (as "-o 'FILE'", "-d 'DIR/NAME'", "--in-place 'FILE'", "--mode 'FILE'"
// or InputName).
inline std::string SameFile(const std::string& output, const std::string& other) {
  return output + " names the same file as " + other;
}
// The text input in SameFile ("-": standard input).
inline std::string InputName(const std::string& input) {
  return input == "-" ? std::string("the input (") + kStandardInput + ")"
                      : "the input '" + input + "'";
}
inline std::string SeveralInputs(std::size_t count) {
  return std::to_string(count) +
         " input files need -d DIR or --in-place to say where their results go";
}
// places as the option names it ("--places -", "--places 'FILE'").
inline std::string PlacesOnTextOutput(const std::string& places) {
  return places +
         " would mix the places into the text on standard output; give -o FILE or "
         "--places FILE";
}
inline std::string GivenTwice(const std::string& first, const std::string& second) {
  return "'" + first + "' and '" + second + "' name one file, which --in-place would replace twice";
}
inline std::string SameName(const std::string& first, const std::string& second,
                            const std::string& dir, const std::string& name) {
  return "'" + first + "' and '" + second + "' would both be written to '" + dir + "/" + name + "'";
}

}  // namespace grinmark::cli_texts
