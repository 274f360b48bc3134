// Reading the input of a run, a file or standard input, with the size limit.
#pragma once

#include <cstddef>
#include <string>

namespace grinmark {

// The bytes of the file at path ("-": standard input). Throws CCliError
// (input) naming the file with the system's reason when it cannot be read, and
// with the too-large message when it holds more than limit bytes; reading
// stops there.
std::string ReadInputFile(const std::string& path, std::size_t limit);

// The name of path for messages ("-": standard input).
std::string DisplayName(const std::string& path);

}  // namespace grinmark
