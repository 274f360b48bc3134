/*
 * Counts the Linux affinity mask, else asks the standard library.
 */
#include "platform/processors.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <thread>

namespace grinmark {

std::size_t AvailableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
  // hardware_concurrency returns 0 when it cannot tell; max makes that 1.
  return std::max(1u, std::thread::hardware_concurrency());
}

}  // namespace grinmark
