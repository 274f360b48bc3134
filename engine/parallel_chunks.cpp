/*
 * Sizes a job in chunks and runs them on threads started for that call, chunk 0 on the caller.
 */
#include "parallel_chunks.h"

#include <algorithm>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace grinmark {

std::size_t ChunkCount(std::size_t bytes, std::size_t minChunk) {
  const std::size_t threads = std::max(1u, std::thread::hardware_concurrency());
  // With 8 threads and minChunk 100, 350 bytes give 3 chunks and 50 give 1.
  return std::clamp<std::size_t>(bytes / std::max<std::size_t>(minChunk, 1), 1, threads);
}

void RunChunks(std::size_t count, const std::function<void(std::size_t)>& work) {
  std::exception_ptr failure;
  std::mutex failureLock;
  auto guarded = [&](std::size_t k) {
    // An exception escaping a thread's function would terminate the program.
    try {
      work(k);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(failureLock);
      if (!failure) failure = std::current_exception();
    }
  };
  std::vector<std::thread> threads;
  // Reserving first keeps emplace_back from reallocating, and perhaps throwing, while earlier
  // threads are still unjoined.
  threads.reserve(count > 0 ? count - 1 : 0);
  for (std::size_t k = 1; k < count; ++k) {
    try {
      threads.emplace_back(guarded, k);
    } catch (const std::system_error&) {
      guarded(k);  // no thread to be had: do the chunk here
    }
  }
  if (count > 0) guarded(0);
  for (std::thread& thread : threads) thread.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace grinmark
