#include "chunked_conversion.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <utility>
#include <vector>

#include "parallel_chunks.h"
#include "shift_jis.h"
#include "utf8.h"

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

// Converts the pieces of a code page 932 text between cuts to UTF-8 and hands
// them to a sink in order. Every thread that works on it does whatever is due:
// writing the oldest converted piece (one writer at a time), else converting
// the next piece into a free buffer, else waiting. So writing goes on while
// other threads convert, a few buffers serve all pieces, and one thread alone
// does it all.
class CPieceWriter {
 public:
  CPieceWriter(std::string_view cp932, const CCp932Codec::UserAreaMap* userArea,
               std::vector<std::size_t> cuts, std::size_t buffers, const ByteSink& write)
      : m_cp932(cp932),
        m_pUserArea(userArea),
        m_cuts(std::move(cuts)),
        m_buffers(buffers),
        m_pieceIn(buffers, kNone),
        m_write(write) {}

  // One thread's share; returns when every piece is written, or throws what
  // converting or writing threw (the other threads then stop too).
  void Work() {
    try {
      Loop();
    } catch (...) {
      {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_bFailed = true;
      }
      m_changed.notify_all();
      throw;
    }
  }

 private:
  static constexpr std::size_t kNone = static_cast<std::size_t>(-1);

  std::size_t Pieces() const { return m_cuts.size() - 1; }

  void Loop() {
    std::unique_lock<std::mutex> lock(m_mutex);
    while (!m_bFailed && m_nWritten < Pieces()) {
      const std::size_t oldest = m_nWritten % m_buffers.size();
      if (!m_bWriting && m_pieceIn[oldest] == m_nWritten) {
        m_bWriting = true;
        lock.unlock();
        m_write(m_buffers[oldest]);
        lock.lock();
        m_pieceIn[oldest] = kNone;
        ++m_nWritten;
        m_bWriting = false;
        m_changed.notify_all();
      } else if (m_nTaken < Pieces() && m_nTaken < m_nWritten + m_buffers.size()) {
        // The buffer last held piece m_nTaken - buffers, which is written.
        const std::size_t piece = m_nTaken++;
        lock.unlock();
        Convert(piece);
        lock.lock();
        m_pieceIn[piece % m_buffers.size()] = piece;
        m_changed.notify_all();
      } else {
        m_changed.wait(lock);
      }
    }
  }

  void Convert(std::size_t piece) {
    std::string& buffer = m_buffers[piece % m_buffers.size()];
    buffer.clear();
    const std::size_t from = m_cuts[piece];
    CCp932Codec::Instance().DecodeToUtf8(m_cp932.substr(from, m_cuts[piece + 1] - from),
                                         m_pUserArea, buffer, nullptr);
  }

  const std::string_view m_cp932;
  const CCp932Codec::UserAreaMap* const m_pUserArea;  // may be null
  const std::vector<std::size_t> m_cuts;
  std::vector<std::string> m_buffers;
  std::vector<std::size_t> m_pieceIn;  // by buffer: the converted piece it holds, or kNone
  const ByteSink& m_write;

  std::mutex m_mutex;  // guards the members below and m_pieceIn
  std::condition_variable m_changed;
  std::size_t m_nTaken = 0;    // pieces given out for converting
  std::size_t m_nWritten = 0;  // pieces written
  bool m_bWriting = false;
  bool m_bFailed = false;
};

// Takes into all what the chunks found, in order: the text's first flaw and
// whether a non-ASCII character came before it (or anywhere, when there is no
// flaw). Each chunk starts a character as long as those before it are
// well-formed, so the first chunk that finds a flaw has the text's first one.
// True when there is a flaw.
bool TakeFirstFlaw(const std::vector<CCp932Codec::SEncodeFindings>& found,
                   CCp932Codec::SEncodeFindings& all) {
  all.bNonAscii = false;
  for (const CCp932Codec::SEncodeFindings& piece : found) {
    all.bNonAscii |= piece.bNonAscii;
    if (piece.nInvalid != std::string_view::npos) {
      all.nInvalid = piece.nInvalid;
      return true;
    }
  }
  return false;
}

// all, once out no longer holds a partial conversion.
CCp932Codec::SEncodeFindings ClearedFor(std::string& out, CCp932Codec::SEncodeFindings& all) {
  out.clear();
  return std::move(all);
}

}  // namespace

CCp932Codec::SEncodeFindings EncodeUtf8InChunks(std::string_view utf8, std::string& out,
                                                std::size_t capacity, std::size_t chunks) {
  const CCp932Codec& codec = CCp932Codec::Instance();
  CCp932Codec::SEncodeFindings all;
  if (chunks < 2) {
    ReserveOnThreads(out, utf8.size(), capacity, 1);
    out.resize(utf8.size());
    out.resize(codec.EncodeUtf8(utf8, 0, utf8.size(), out.data(), 0, all));
    return all;
  }
  const std::vector<std::size_t> cuts = Utf8Cuts(utf8, chunks);
  std::vector<CCp932Codec::SEncodeFindings> found(chunks);
  std::vector<std::size_t> at(chunks + 1, 0);
  std::vector<unsigned char> doubtful(chunks, 0);
  RunChunks(chunks, [&](std::size_t k) {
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
  ReserveOnThreads(out, at[chunks], capacity, chunks);
  out.resize(at[chunks]);
  // A flaw that the count cannot see stops a chunk short of its share.
  RunChunks(chunks, [&](std::size_t k) {
    codec.EncodeUtf8(utf8, cuts[k], cuts[k + 1], out.data(), at[k], found[k]);
  });
  if (TakeFirstFlaw(found, all)) return ClearedFor(out, all);
  for (const CCp932Codec::SEncodeFindings& piece : found) {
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

void DecodeToUtf8InPieces(std::string_view cp932, const CCp932Codec::UserAreaMap* userArea,
                          std::size_t pieces, const ByteSink& write) {
  pieces = std::max<std::size_t>(pieces, 1);
  const std::size_t threads = ChunkCount(pieces, 1);
  CPieceWriter writer(cp932, userArea, Cp932Cuts(cp932, pieces), std::min(pieces, 2 * threads),
                      write);
  RunChunks(threads, [&](std::size_t) { writer.Work(); });
}

}  // namespace grinmark
