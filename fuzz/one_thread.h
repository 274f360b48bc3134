// Fuzz inputs are small: their jobs run every piece on the calling thread, so
// that no worker of the pool is woken for them (each wake-up is a system call).
#pragma once

#include "base/parallel_pieces.h"

namespace grinmark::testing {

// Call at the start of a target's TestOneInput; sets the limit on the first call only.
inline void UseOneThread() {
  static const bool once = (SetThreadLimit(1), true);
  (void)once;
}

}  // namespace grinmark::testing
