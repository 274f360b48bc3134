/*
 * Checks how work is split into numbered pieces and run on several threads: that the pieces run
 * once each, that an exception thrown in a piece reaches the caller, and how the piece count
 * follows from the item count, the minimum size and the thread limit. The limit outlives the test
 * that sets it, so tests that call SetThreadLimit put the default back with 0 before they end.
 */
#include "base/parallel_pieces.h"

#include <gtest/gtest.h>
#if defined(__linux__)
#include <sched.h>
#endif

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/expect_throw_message.h"

namespace grinmark::testing {
namespace {

TEST(ParallelPiecesTest, EveryPieceRunsOnceAndAnExceptionComesBackAfterAllEnded) {
  std::vector<std::atomic<int>> runs(9);
  RunPieces(runs.size(), [&](std::size_t k) { ++runs[k]; });
  for (const auto& count : runs) EXPECT_EQ(count.load(), 1);

  std::atomic<int> ended{0};
  ExpectThrowsWithMessage<std::runtime_error>(
      [&] {
        RunPieces(6, [&](std::size_t k) {
          ++ended;
          // The piece is counted before it throws, so a total of 6 shows that the exception kept
          // none of the others from running.
          if (k == 3) throw std::runtime_error("piece 3");
        });
      },
      "piece 3");
  EXPECT_EQ(ended.load(), 6);
  RunPieces(0, [](std::size_t) { FAIL(); });
}

TEST(ParallelPiecesTest, AJobInsideAPieceRunsToTheEnd) {
  std::vector<std::atomic<int>> runs(4 * 5);
  for (int round = 0; round < 50; ++round) {
    RunPieces(4, [&](std::size_t outer) {
      RunPieces(5, [&](std::size_t inner) { ++runs[outer * 5 + inner]; });
    });
  }
  for (const auto& count : runs) EXPECT_EQ(count.load(), 50);
}

TEST(ParallelPiecesTest, UnderALimitOfOneThreadEveryPieceRunsOnTheCallingThreadInOrder) {
  SetThreadLimit(1);
  // Plain vectors without a lock will do only because a limit of one keeps all pieces on the
  // calling thread.
  std::vector<std::size_t> order;
  std::vector<std::thread::id> threads;
  ExpectThrowsWithMessage<std::runtime_error>(
      [&] {
        RunPieces(7, [&](std::size_t k) {
          order.push_back(k);
          threads.push_back(std::this_thread::get_id());
          // Two pieces throw, yet the caller gets the message of piece 2, and pieces 5 and 6 still
          // run.
          if (k == 2 || k == 4) throw std::runtime_error("piece " + std::to_string(k));
        });
      },
      "piece 2");
  SetThreadLimit(0);
  EXPECT_EQ(order, (std::vector<std::size_t>{0, 1, 2, 3, 4, 5, 6}));
  EXPECT_EQ(threads, std::vector<std::thread::id>(7, std::this_thread::get_id()));
}

TEST(ParallelPiecesTest, PieceCountFollowsTheThreadLimit) {
  SetThreadLimit(3);
  EXPECT_EQ(ThreadLimit(), 3u);
  // 2^30 items with a minimum of 1 leave room for far more pieces, so it is the thread limit that
  // brings the count to 3.
  EXPECT_EQ(PieceCount(std::size_t(1) << 30, 1), 3u);
  SetThreadLimit(0);
  EXPECT_GE(ThreadLimit(), 1u);
}

#if defined(__linux__)
// A process bound to one processor: the default limit is that one thread. (In
// a process of its own, so that the limit is worked out there for the first time.)
TEST(ParallelPiecesDeathTest, TheDefaultLimitIsTheProcessorsThisProcessMayRunOn) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        cpu_set_t set;
        CPU_ZERO(&set);
        if (::sched_getaffinity(0, sizeof set, &set) != 0) std::_Exit(90);
        int first = 0;
        while (!CPU_ISSET(first, &set)) ++first;
        CPU_ZERO(&set);
        CPU_SET(first, &set);
        if (::sched_setaffinity(0, sizeof set, &set) != 0) std::_Exit(91);
        std::_Exit(static_cast<int>(ThreadLimit()));
      },
      ::testing::ExitedWithCode(1), "");
}
#endif

TEST(ParallelPiecesTest, PieceCountKeepsPiecesAtLeastTheMinimum) {
  EXPECT_EQ(PieceCount(0), 1u);
  EXPECT_EQ(PieceCount(100, 1000), 1u);
  EXPECT_LE(PieceCount(std::size_t(1) << 30, 1), std::size_t(1) << 30);
  // 5000 / 1000 leaves room for 5 pieces at most; a lower thread limit may give fewer, hence a
  // bound and not an exact count.
  EXPECT_LE(PieceCount(5000, 1000), 5u);
  EXPECT_GE(PieceCount(5000, 1000), 1u);
}

}  // namespace
}  // namespace grinmark::testing
