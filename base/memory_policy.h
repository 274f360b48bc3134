// The memory policy of long jobs, decided here for every layer: the pages of a
// big new buffer are mapped in before its first writes, a piece each on a few
// threads, since the first touch of fresh memory costs the system far less
// spread over threads than on the one thread that then writes the bytes.
#pragma once

#include <cstddef>
#include <string>

namespace grinmark {

// How many threads at once map in the pages of a new buffer for a job cut into
// pieces pieces: below 2 (nothing mapped in ahead) for a job of one piece,
// else a few.
std::size_t MapInThreads(std::size_t pieces);

// Has the system map in, writable, the whole pages of [begin, end) that lie in
// piece k of count equal pieces. Where it cannot (no such request, an older
// kernel), the first write maps them as usual.
void MapInPiece(char* begin, char* end, std::size_t k, std::size_t count);

// Maps in the pages of [begin, end) for a job of pieces pieces, on
// MapInThreads(pieces) threads at once; nothing for a job of one piece.
void MapIn(char* begin, char* end, std::size_t pieces);

// Empties out and gives it room for capacity bytes (size at least), then maps
// in the pages of its first size bytes as MapIn does.
void ReserveMappedIn(std::string& out, std::size_t size, std::size_t capacity, std::size_t pieces);

}  // namespace grinmark
