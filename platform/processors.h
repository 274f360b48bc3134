// The processors that this process may run on, which can be fewer than the
// machine has: a process bound to some of them, a container's share.
#pragma once

#include <cstddef>

namespace grinmark {

// How many processors this process may run on: as the system tells, or the
// machine's hardware threads where it does not; at least 1.
std::size_t AvailableProcessors();

}  // namespace grinmark
