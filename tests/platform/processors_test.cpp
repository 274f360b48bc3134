#include "platform/processors.h"

#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <cstddef>

namespace grinmark::testing {
namespace {

#if defined(__linux__)
// The processors this process may run on, as the system tells.
std::size_t AffinityCount() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (::sched_getaffinity(0, sizeof set, &set) != 0) return 0;
  return static_cast<std::size_t>(CPU_COUNT(&set));
}

TEST(ProcessorsTest, TheProcessorsAreThoseThisProcessMayRunOn) {
  ASSERT_GT(AffinityCount(), 0u);
  EXPECT_EQ(AvailableProcessors(), AffinityCount());
}
#endif

TEST(ProcessorsTest, ThereIsAlwaysOne) { EXPECT_GE(AvailableProcessors(), 1u); }

}  // namespace
}  // namespace grinmark::testing
