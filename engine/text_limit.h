// The longest text the desktop program's view holds, in bytes; grinmark-cli
// takes it as its default text limit.
#pragma once

#include <cstddef>

namespace grinmark {

inline constexpr std::size_t kTextLimit = 1048575;

}  // namespace grinmark
