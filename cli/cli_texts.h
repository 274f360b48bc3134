// Fixed texts of grinmark-cli (UTF-8): its version line and the messages of a
// run that fails. The command line's own usage and help texts are in cli_options.cpp.
#pragma once

#include <cstddef>
#include <string>

namespace grinmark::cli_texts {

// GRINMARK_VERSION: the version of project(), given by the build.
inline constexpr char kVersionLine[] = "grinmark-cli " GRINMARK_VERSION "\n";

inline constexpr char kStandardInput[] = "standard input";
inline constexpr char kStandardOutput[] = "standard output";
inline constexpr char kShortened[] = "the file was shortened while it was read";

// "grinmark-cli: " and what went wrong.
inline std::string Failure(const std::string& what) { return "grinmark-cli: " + what; }
// A file (named as DisplayName shows it) that failed for reason.
inline std::string FileFailure(const std::string& name, const std::string& reason) {
  return Failure(name + ": " + reason);
}
inline std::string CannotRead(const std::string& name, const std::string& reason) {
  return Failure("cannot read " + name + ": " + reason);
}
inline std::string CannotWrite(const std::string& name, const std::string& reason) {
  return Failure("cannot write " + name + ": " + reason);
}
// A smile-mode file that could not or would not be read, path as given.
inline std::string CannotReadModeFile(const std::string& path, const std::string& reason) {
  return CannotRead("'" + path + "'", reason);
}
inline std::string NoRules(const std::string& path) {
  return Failure("the smile-mode file " + path + " holds no rules");
}

// Usage errors (the usage line follows them).
inline std::string RangeOffBoundaries(std::size_t begin, std::size_t end, std::size_t fileSize) {
  return "--range " + std::to_string(begin) + ":" + std::to_string(end) +
         " does not lie on character boundaries of the " + std::to_string(fileSize) + "-byte input";
}
// An output (as "--places 'FILE'") that names the same file as another file of
// the run (as "-o 'FILE'", "--mode 'FILE'" or InputName).
inline std::string SameFile(const std::string& output, const std::string& other) {
  return output + " names the same file as " + other;
}
// The text input in SameFile ("-": standard input).
inline std::string InputName(const std::string& input) {
  return input == "-" ? std::string("the input (") + kStandardInput + ")"
                      : "the input '" + input + "'";
}

}  // namespace grinmark::cli_texts
