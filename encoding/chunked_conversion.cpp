#include "encoding/chunked_conversion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "encoding/utf8.h"
#include "engine/parallel_chunks.h"
#include "engine/shift_jis.h"

namespace grinmark {
namespace {

// Where text is cut into chunks chunks of about equal size: chunks + 1
// ascending offsets from 0 to text.size(), each inner one moved forward to the
// first offset at which startsAt(text, offset) holds (or to the end).
template <class StartsAt>
std::vector<std::size_t> Cuts(std::string_view text, std::size_t chunks, StartsAt startsAt) {
  std::vector<std::size_t> cuts(chunks + 1, text.size());
  cuts[0] = 0;
  for (std::size_t k = 1; k < chunks; ++k) {
    std::size_t at = std::max(cuts[k - 1], text.size() / chunks * k);
    while (at < text.size() && !startsAt(text, at)) ++at;
    cuts[k] = at;
  }
  return cuts;
}

// In UTF-8 every byte that is not a continuation byte starts a character.
std::vector<std::size_t> Utf8Cuts(std::string_view utf8, std::size_t chunks) {
  return Cuts(utf8, chunks, [](std::string_view text, std::size_t at) {
    return !utf8::IsContinuation(static_cast<unsigned char>(text[at]));
  });
}

std::vector<std::size_t> Cp932Cuts(std::string_view cp932, std::size_t chunks) {
  return Cuts(cp932, chunks, IsSureCharStart);
}

// Has the system map in, writable, the whole pages of [begin, end) that lie in
// slice k of count equal slices. Where it cannot (no such request, an older
// kernel), the first write maps them as usual.
void MapInSlice(char* begin, char* end, std::size_t k, std::size_t count) {
#ifdef MADV_POPULATE_WRITE
  static const auto kPage = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
  const std::uintptr_t first = (reinterpret_cast<std::uintptr_t>(begin) + kPage - 1) / kPage;
  const std::uintptr_t last = reinterpret_cast<std::uintptr_t>(end) / kPage;
  if (last <= first) return;
  const std::uintptr_t from = first + (last - first) * k / count;
  const std::uintptr_t to = first + (last - first) * (k + 1) / count;
  if (to > from)
    ::madvise(reinterpret_cast<void*>(from * kPage), (to - from) * kPage, MADV_POPULATE_WRITE);
#else
  (void)begin, (void)end, (void)k, (void)count;
#endif
}

// How many threads map in the pages of a new buffer: the system's own work
// for it gets no faster past a few (22 MB: about 8 ms on one thread, 4 ms on
// four, 6 to 12 ms on fifteen).
constexpr std::size_t kMapInThreads = 4;

// UTF-8 Japanese prose converts to about two thirds of its bytes, and the
// smile pass grows it by about a tenth: the pages of that many quarters of the
// UTF-8 length are mapped in before the converted length is known.
constexpr std::size_t kEarlyMapInQuarters = 3;

// Empties out and gives it room for capacity bytes (size at least); when the
// work is cut into chunks, the pages of its first size bytes are mapped in on
// a few threads, a slice each: the first touch of fresh memory costs the
// system far less spread over threads than on the one that writes the bytes.
void ReserveOnThreads(std::string& out, std::size_t size, std::size_t capacity,
                      std::size_t chunks) {
  out.clear();
  out.reserve(std::max(size, capacity));
  const std::size_t slices = std::min(chunks, kMapInThreads);
  if (slices < 2) return;
  char* const begin = out.data();
  RunChunks(slices, [&](std::size_t k) { MapInSlice(begin, begin + size, k, slices); });
}

// Converts piece k of cp932 (between cuts k and k + 1) to UTF-8 into buffer,
// which it empties first.
void DecodePiece(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                 const std::vector<std::size_t>& cuts, std::size_t k, std::string& buffer) {
  buffer.clear();
  CCp932Bulk::Instance().DecodeToUtf8(cp932.substr(cuts[k], cuts[k + 1] - cuts[k]), userArea,
                                      buffer, nullptr);
}

// Converts the pieces of a code page 932 text between cuts to UTF-8 and hands
// them to a sink in order. The pieces go in windows of one piece a thread: the
// threads convert a whole window at once, each piece into a buffer of its own,
// while a writing thread of its own hands the window before to the sink. So
// the sink sees long runs of calls with no waiting between them, converting
// is done by the time writing needs it, and a few sets of buffers serve all
// windows.
class CWindowWriter {
 public:
  CWindowWriter(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                std::vector<std::size_t> cuts, std::size_t threads, const ByteSink& write)
      : m_cp932(cp932),
        m_pUserArea(userArea),
        m_cuts(std::move(cuts)),
        m_nWindowPieces(threads),
        m_sets(kSets, std::vector<std::string>(threads)),
        m_write(write) {}

  // Converts every window, and writes them on a thread of its own; throws
  // what converting or writing threw (the other side then stops too).
  void Run() {
    std::thread writer([this] { WriteAll(); });
    try {
      ConvertAll();
    } catch (...) {
      Stop(std::current_exception());
    }
    writer.join();
    if (m_error) std::rethrow_exception(m_error);
  }

 private:
  static constexpr std::size_t kSets = 3;  // windows converted or being written at once

  std::size_t Pieces() const { return m_cuts.size() - 1; }
  std::size_t Windows() const { return (Pieces() + m_nWindowPieces - 1) / m_nWindowPieces; }
  std::size_t FirstPiece(std::size_t window) const { return window * m_nWindowPieces; }
  std::size_t EndPiece(std::size_t window) const {
    return std::min(Pieces(), FirstPiece(window + 1));
  }

  void ConvertAll() {
    for (std::size_t window = 0; window < Windows(); ++window) {
      {
        std::unique_lock<std::mutex> lock(m_mutex);
        // The set last held window window - kSets, which has to be written.
        m_changed.wait(lock, [&] { return m_error || m_nWritten + kSets > window; });
        if (m_error) return;
      }
      std::vector<std::string>& set = m_sets[window % kSets];
      const std::size_t first = FirstPiece(window);
      RunChunks(EndPiece(window) - first, [&](std::size_t k) {
        DecodePiece(m_cp932, m_pUserArea, m_cuts, first + k, set[k]);
      });
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_nConverted = window + 1;
      }
      m_changed.notify_all();
    }
  }

  void WriteAll() {
    try {
      for (std::size_t window = 0; window < Windows(); ++window) {
        {
          std::unique_lock<std::mutex> lock(m_mutex);
          m_changed.wait(lock, [&] { return m_error || m_nConverted > window; });
          if (m_error) return;
        }
        const std::vector<std::string>& set = m_sets[window % kSets];
        for (std::size_t k = 0; k < EndPiece(window) - FirstPiece(window); ++k) m_write(set[k]);
        {
          const std::lock_guard<std::mutex> lock(m_mutex);
          m_nWritten = window + 1;
        }
        m_changed.notify_all();
      }
    } catch (...) {
      Stop(std::current_exception());
    }
  }

  // Keeps the first failure and has both sides stop.
  void Stop(std::exception_ptr error) {
    {
      const std::lock_guard<std::mutex> lock(m_mutex);
      if (!m_error) m_error = std::move(error);
    }
    m_changed.notify_all();
  }

  const std::string_view m_cp932;
  const CCp932Bulk::UserAreaMap* const m_pUserArea;  // may be null
  const std::vector<std::size_t> m_cuts;
  const std::size_t m_nWindowPieces;
  std::vector<std::vector<std::string>> m_sets;  // by window % kSets: a buffer a piece
  const ByteSink& m_write;

  std::mutex m_mutex;  // guards the members below
  std::condition_variable m_changed;
  std::size_t m_nConverted = 0;  // windows converted
  std::size_t m_nWritten = 0;    // windows written
  std::exception_ptr m_error;
};

// Takes into all what the chunks found, in order: the text's first flaw and
// whether a non-ASCII character came before it (or anywhere, when there is no
// flaw). Each chunk starts a character as long as those before it are
// well-formed, so the first chunk that finds a flaw has the text's first one.
// True when there is a flaw.
bool TakeFirstFlaw(const std::vector<CCp932Bulk::SEncodeFindings>& found,
                   CCp932Bulk::SEncodeFindings& all) {
  all.bNonAscii = false;
  for (const CCp932Bulk::SEncodeFindings& piece : found) {
    all.bNonAscii |= piece.bNonAscii;
    if (piece.nInvalid != std::string_view::npos) {
      all.nInvalid = piece.nInvalid;
      return true;
    }
  }
  return false;
}

// all, once out no longer holds a partial conversion.
CCp932Bulk::SEncodeFindings ClearedFor(std::string& out, CCp932Bulk::SEncodeFindings& all) {
  out.clear();
  return std::move(all);
}

}  // namespace

CCp932Bulk::SEncodeFindings EncodeUtf8InChunks(std::string_view utf8, std::string& out,
                                               std::size_t capacity, std::size_t chunks) {
  const CCp932Bulk& codec = CCp932Bulk::Instance();
  CCp932Bulk::SEncodeFindings all;
  if (chunks < 2) {
    ReserveOnThreads(out, utf8.size(), capacity, 1);
    out.resize(utf8.size());
    out.resize(codec.EncodeUtf8(utf8, 0, utf8.size(), out.data(), 0, all));
    return all;
  }
  const std::vector<std::size_t> cuts = Utf8Cuts(utf8, chunks);
  std::vector<CCp932Bulk::SEncodeFindings> found(chunks);
  std::vector<std::size_t> at(chunks + 1, 0);
  std::vector<unsigned char> doubtful(chunks, 0);
  // No conversion is longer than its UTF-8, so the room can be had before the
  // count; while most threads count, a few map in the pages that prose most
  // likely converts to (and grows into), the rest once the count is known.
  out.clear();
  out.reserve(std::max(utf8.size(), capacity));
  char* const begin = out.data();
  const std::size_t early = std::min(out.capacity(), utf8.size() / 4 * kEarlyMapInQuarters);
  const std::size_t slices = std::min(chunks, kMapInThreads);
  RunChunks(slices + chunks, [&](std::size_t k) {
    if (k < slices) {
      MapInSlice(begin, begin + early, k, slices);
      return;
    }
    k -= slices;
    doubtful[k] = !codec.CountUtf8(utf8, cuts[k], cuts[k + 1], at[k + 1]);
  });
  // A chunk whose count is in doubt is not well-formed: the exact scan finds
  // where the text stops being so.
  if (std::find(doubtful.begin(), doubtful.end(), 1) != doubtful.end()) {
    RunChunks(chunks, [&](std::size_t k) {
      at[k + 1] = codec.ScanUtf8(utf8, cuts[k], cuts[k + 1], found[k]);
    });
    if (TakeFirstFlaw(found, all)) return ClearedFor(out, all);
  }
  for (std::size_t k = 0; k < chunks; ++k) at[k + 1] += at[k];
  if (at[chunks] > early) {
    RunChunks(slices,
              [&](std::size_t k) { MapInSlice(begin + early, begin + at[chunks], k, slices); });
  }
  out.resize(at[chunks]);
  // A flaw that the count cannot see stops a chunk short of its share.
  RunChunks(chunks, [&](std::size_t k) {
    codec.EncodeUtf8(utf8, cuts[k], cuts[k + 1], out.data(), at[k], found[k]);
  });
  if (TakeFirstFlaw(found, all)) return ClearedFor(out, all);
  for (const CCp932Bulk::SEncodeFindings& piece : found) {
    all.unmapped.insert(all.unmapped.end(), piece.unmapped.begin(), piece.unmapped.end());
    all.usedCodes |= piece.usedCodes;
  }
  return all;
}

void CopyInChunks(std::string_view bytes, std::string& out, std::size_t capacity,
                  std::size_t chunks) {
  ReserveOnThreads(out, bytes.size(), capacity, chunks);
  out.assign(bytes);
}

void DecodeToUtf8InPieces(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                          std::size_t pieces, const ByteSink& write) {
  pieces = std::max<std::size_t>(pieces, 1);
  std::vector<std::size_t> cuts = Cp932Cuts(cp932, pieces);
  const std::size_t threads = ChunkCount(pieces, 1);
  if (threads < 2) {
    std::string buffer;
    for (std::size_t k = 0; k < pieces; ++k) {
      DecodePiece(cp932, userArea, cuts, k, buffer);
      write(buffer);
    }
    return;
  }
  CWindowWriter(cp932, userArea, std::move(cuts), threads, write).Run();
}

}  // namespace grinmark
