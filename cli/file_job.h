// One file that a grinmark-cli run works on: where it is read from and where
// its result goes.
#pragma once

#include <string>

namespace grinmark {

struct SFileJob {
  std::string input;   // "-": standard input
  std::string output;  // "-": standard output; the input itself with --in-place
};

}  // namespace grinmark
