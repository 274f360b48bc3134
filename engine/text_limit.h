// The longest text the desktop program's view holds, in bytes, unless its
// user raises it (up to kMaxTextLimit). grinmark-cli has no limit unless
// --limit gives one.
#pragma once

#include <cstddef>

namespace grinmark {

inline constexpr std::size_t kTextLimit = 1048575;
inline constexpr std::size_t kMaxTextLimit = 67108863;  // 64 MiB - 1

}  // namespace grinmark
