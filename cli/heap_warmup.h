// Readies the heap for a run over a big text: the memory the run will ask for
// is mapped in beforehand on several threads at once, and what the run frees
// stays with the program for its next request.
#pragma once

#include <cstddef>

namespace grinmark {

// Where the first touch of fresh memory is slow (as on virtual machines), a
// run over tens of megabytes spends much of its time there, one page at a
// time on whichever thread touches it. Call before any other thread starts;
// bytes is about what the run will hold at once. Does nothing for small runs
// or where the C library offers no such settings.
void WarmUpHeap(std::size_t bytes);

// What a run over an input of inputBytes, whose text gets textCapacity bytes
// up front, is worth warming up; 0 when that room is far more than the input needs.
std::size_t HeapForRun(std::size_t inputBytes, std::size_t textCapacity);

}  // namespace grinmark
