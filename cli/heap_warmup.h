// Readies the heap for a run over a big text: the memory the run will ask for
// is mapped in beforehand on several threads at once, and what the run frees
// stays with the program for its next request.
#pragma once

#include <cstddef>
#include <functional>

namespace grinmark {

// Where the first touch of fresh memory is slow (as on virtual machines), a
// run over tens of megabytes spends much of its time there, one page at a
// time on whichever thread touches it. Call before any other thread starts;
// bytes is about what the run will hold at once. alongside (may be empty) runs
// on one of the threads meanwhile. Does nothing, alongside included, for small
// runs, on fewer than four threads, or where the C library offers no such
// settings.
void WarmUpHeap(std::size_t bytes, const std::function<void()>& alongside);

// What a run over an input of inputBytes, whose text gets textCapacity bytes
// up front, is worth warming up; 0 when that room is far more than the input needs.
std::size_t HeapForRun(std::size_t inputBytes, std::size_t textCapacity);

}  // namespace grinmark
