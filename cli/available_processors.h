// How many processors this process may run on, which can be fewer than the
// machine has (a process bound to some of them, a container's share).
#pragma once

#include <cstddef>

namespace grinmark {

// 0 when the system does not tell.
std::size_t AvailableProcessors();

}  // namespace grinmark
