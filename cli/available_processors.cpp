/*
 * Counts the processors in the calling thread's Linux affinity mask; 0 elsewhere or when the query
 * fails.
 */
#include "cli/available_processors.h"

#if defined(__linux__)
#include <sched.h>
#endif

namespace grinmark {

std::size_t AvailableProcessors() {
#if defined(__linux__)
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) == 0)
    return static_cast<std::size_t>(CPU_COUNT(&set));
#endif
  return 0;
}

}  // namespace grinmark
