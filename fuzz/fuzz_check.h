// The one way a fuzz target reports a fault it finds: it names the failed
// check's line on standard error and stops the run, so that libFuzzer keeps
// the input that led there.
#pragma once

#include <cstdio>
#include <cstdlib>

namespace grinmark::testing {

inline void Check(bool condition, const char* file = __builtin_FILE(),
                  int line = __builtin_LINE()) {
  if (condition) return;
  std::fprintf(stderr, "check failed at %s:%d\n", file, line);
  std::abort();
}

}  // namespace grinmark::testing
