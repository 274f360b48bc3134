// The longest text the desktop program's view holds, in bytes, unless its
// user raises it (up to kMaxTextLimit); grinmark-cli takes it as its default
// text limit.
#pragma once

#include <cstddef>

namespace grinmark {

inline constexpr std::size_t kTextLimit = 1048575;
inline constexpr std::size_t kMaxTextLimit = 67108863;  // 64 MiB - 1

}  // namespace grinmark
