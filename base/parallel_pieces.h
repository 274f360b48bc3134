// The thread policy of long jobs, decided here for every layer: how many
// threads a job may use, how many pieces a text is worth cutting into, and the
// pool of worker threads that runs the pieces of the conversions and the pass.
#pragma once

#include <cstddef>
#include <functional>

namespace grinmark {

// The threads that jobs may use at once: by default one per processor that
// this process may run on (which can be fewer than the machine has: a process
// bound to some of them, a container's share). SetThreadLimit sets another
// count for the jobs that follow; 0 restores the default.
void SetThreadLimit(std::size_t threads);
std::size_t ThreadLimit();

// How many pieces a job over bytes bytes is worth cutting into: one per
// thread it may use, but none smaller than minPiece bytes; at least 1.
std::size_t PieceCount(std::size_t bytes, std::size_t minPiece = std::size_t(1) << 20);

// How many pieces a job over bytes bytes whose pieces take unequal time is
// worth cutting into: 1 when it is worth only one thread, else a few per
// thread, so that threads that start late or run slowly take fewer.
std::size_t UnevenPieceCount(std::size_t bytes);

// The length that piece k of a text cut into pieces of about pieceBytes for
// a pass that starts on the first ones is at least (but for the last): the
// first ones shorter, from a sixteenth of pieceBytes doubling, so that the
// pass need not wait for a whole piece to begin; at least 1.
std::size_t PieceLength(std::size_t k, std::size_t pieceBytes);

// How many pieces an output of bytes bytes is handed over in: a few hundred
// KiB each, so that a few buffers of that size serve the whole output.
std::size_t OutputPieceCount(std::size_t bytes);

// Calls work(k) for every k in [0, count) and returns when all calls have
// ended. The calls are spread over the calling thread and a pool of worker
// threads kept for the program's life (up to ThreadLimit() in all); a job of one
// piece, a call from inside a piece and every job under a thread limit of 1 run
// their pieces one after another on the calling thread, waking no worker. The
// first exception that a call throws is thrown again here, once every call has ended.
void RunPieces(std::size_t count, const std::function<void(std::size_t)>& work);

// Calls main(helpers) on the calling thread while help() runs on up to helpers
// (ThreadLimit() - 1) of the pool's workers beside it, and returns when main
// and every help call have ended. help is never started once main has
// returned, so main must leave nothing that only help would finish, and help
// must return once it sees main's work done, which main tells it by its own
// means. From inside a piece and under a thread limit of 1, main runs alone
// (helpers 0). The first exception that main or a help call throws is thrown
// again here, once all of them have ended; main's goes first.
void RunBeside(const std::function<void(std::size_t)>& main, const std::function<void()>& help);

}  // namespace grinmark
