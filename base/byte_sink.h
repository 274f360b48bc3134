// Where an output's bytes go as they are made, piece by piece, so that no
// layer has to hold a whole output: the encodings hand their bytes to one, and
// the programs' writers are one.
#pragma once

#include <functional>
#include <string_view>

namespace grinmark {

// Receives the bytes of an output in order, one piece per call.
using ByteSink = std::function<void(std::string_view)>;

}  // namespace grinmark
