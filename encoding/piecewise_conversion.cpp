#include "encoding/piecewise_conversion.h"

#include <algorithm>
#include <cstring>
#include <utility>
#include <vector>

#include "base/memory_policy.h"
#include "base/parallel_pieces.h"
#include "base/shift_jis.h"
#include "encoding/read_pages.h"
#include "encoding/utf8.h"

namespace grinmark {
namespace {

// Where text is cut into pieces pieces of about equal size: pieces + 1
// ascending offsets from 0 to text.size(), each inner one moved forward to the
// first offset at which startsAt(text, offset) holds (or to the end).
template <class StartsAt>
std::vector<std::size_t> Cuts(std::string_view text, std::size_t pieces, StartsAt startsAt) {
  std::vector<std::size_t> cuts(pieces + 1, text.size());
  cuts[0] = 0;
  for (std::size_t k = 1; k < pieces; ++k) {
    std::size_t at = std::max(cuts[k - 1], text.size() / pieces * k);
    while (at < text.size() && !startsAt(text, at)) ++at;
    cuts[k] = at;
  }
  return cuts;
}

// In UTF-8 every byte that is not a continuation byte starts a character.
std::vector<std::size_t> Utf8Cuts(std::string_view utf8, std::size_t pieces) {
  return Cuts(utf8, pieces, [](std::string_view text, std::size_t at) {
    return !utf8::IsContinuation(static_cast<unsigned char>(text[at]));
  });
}

std::vector<std::size_t> Cp932Cuts(std::string_view cp932, std::size_t pieces) {
  return Cuts(cp932, pieces, IsSureCharStart);
}

// UTF-8 Japanese prose converts to about two thirds of its bytes, and the
// smile pass grows it by about a tenth: the pages of that many quarters of the
// UTF-8 length are mapped in before the converted length is known.
constexpr std::size_t kEarlyMapInQuarters = 3;

// Converts piece k of cp932 (between cuts k and k + 1) to UTF-8 into buffer,
// which it empties first.
void DecodePiece(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                 const std::vector<std::size_t>& cuts, std::size_t k, std::string& buffer) {
  buffer.clear();
  CCp932Bulk::Instance().DecodeToUtf8(cp932.substr(cuts[k], cuts[k + 1] - cuts[k]), userArea,
                                      buffer, nullptr);
}

// Takes into all what the pieces found, in order: the text's first flaw and
// whether a non-ASCII character came before it (or anywhere, when there is no
// flaw). Each piece starts a character as long as those before it are
// well-formed, so the first piece that finds a flaw has the text's first one.
// True when there is a flaw.
bool TakeFirstFlaw(const std::vector<CCp932Bulk::SEncodeFindings>& found,
                   CCp932Bulk::SEncodeFindings& all) {
  all.nonAscii = false;
  for (const CCp932Bulk::SEncodeFindings& piece : found) {
    all.nonAscii |= piece.nonAscii;
    if (piece.invalid != std::string_view::npos) {
      all.invalid = piece.invalid;
      return true;
    }
  }
  return false;
}

// The first of the pieces' offsets (in piece order) that is not npos, or npos.
std::size_t FirstFound(const std::vector<std::size_t>& found) {
  const auto at = std::find_if(found.begin(), found.end(),
                               [](std::size_t offset) { return offset != std::string_view::npos; });
  return at == found.end() ? std::string_view::npos : *at;
}

// all, once out no longer holds a partial conversion.
CCp932Bulk::SEncodeFindings ClearedFor(std::string& out, CCp932Bulk::SEncodeFindings& all) {
  out.clear();
  return std::move(all);
}

// Counts in at[k + 1] the code page 932 bytes of piece k of utf8 (between
// cuts[k] and cuts[k + 1]) as CountUtf8 does, letting each piece's pages go
// once counted, while a few threads map in the first early bytes at begin.
// False when the count of a piece is in doubt.
bool CountPieces(std::string_view utf8, const std::vector<std::size_t>& cuts, char* begin,
                 std::size_t early, std::vector<std::size_t>& at) {
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  const std::size_t pieces = cuts.size() - 1;
  std::vector<unsigned char> doubtful(pieces, 0);
  const std::size_t threads = MapInThreads(pieces);
  RunPieces(threads + pieces, [&](std::size_t k) {
    if (k < threads) {
      MapInPiece(begin, begin + early, k, threads);
      return;
    }
    k -= threads;
    doubtful[k] = !bulk.CountUtf8(utf8, cuts[k], cuts[k + 1], at[k + 1]);
    CReadPages::LetGo(utf8.substr(cuts[k], cuts[k + 1] - cuts[k]));
  });
  return std::find(doubtful.begin(), doubtful.end(), 1) == doubtful.end();
}

}  // namespace

CCp932Bulk::SEncodeFindings EncodeUtf8InPieces(std::string_view utf8, std::string& out,
                                               std::size_t capacity, std::size_t pieces) {
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  CCp932Bulk::SEncodeFindings all;
  if (pieces < 2) {
    ReserveMappedIn(out, utf8.size(), capacity, 1);
    out.resize(utf8.size());
    out.resize(bulk.EncodeUtf8(utf8, 0, utf8.size(), out.data(), 0, all));
    return all;
  }
  const std::vector<std::size_t> cuts = Utf8Cuts(utf8, pieces);
  std::vector<CCp932Bulk::SEncodeFindings> found(pieces);
  std::vector<std::size_t> at(pieces + 1, 0);
  // No conversion is longer than its UTF-8, so the room can be had before the
  // count; while most threads count, a few map in the pages that prose most
  // likely converts to (and grows into), the rest once the count is known.
  out.clear();
  out.reserve(std::max(utf8.size(), capacity));
  char* const begin = out.data();
  const std::size_t early = std::min(out.capacity(), utf8.size() / 4 * kEarlyMapInQuarters);
  // A piece whose count is in doubt is not well-formed: the exact scan finds
  // where the text stops being so.
  if (!CountPieces(utf8, cuts, begin, early, at)) {
    RunPieces(pieces, [&](std::size_t k) {
      at[k + 1] = bulk.ScanUtf8(utf8, cuts[k], cuts[k + 1], found[k]);
    });
    if (TakeFirstFlaw(found, all)) return ClearedFor(out, all);
  }
  for (std::size_t k = 0; k < pieces; ++k) at[k + 1] += at[k];
  if (at[pieces] > early) {
    MapIn(begin + early, begin + at[pieces], pieces);
  }
  out.resize(at[pieces]);
  // A flaw that the count cannot see stops a piece short of its share.
  RunPieces(pieces, [&](std::size_t k) {
    bulk.EncodeUtf8(utf8, cuts[k], cuts[k + 1], out.data(), at[k], found[k]);
    CReadPages::LetGo(utf8.substr(cuts[k], cuts[k + 1] - cuts[k]));
  });
  if (TakeFirstFlaw(found, all)) return ClearedFor(out, all);
  for (const CCp932Bulk::SEncodeFindings& piece : found) {
    all.unmapped.insert(all.unmapped.end(), piece.unmapped.begin(), piece.unmapped.end());
    all.usedCodes |= piece.usedCodes;
  }
  return all;
}

std::size_t CopyInPieces(std::string_view bytes, std::string& out, std::size_t capacity,
                         std::size_t pieces,
                         const std::function<std::size_t(std::string_view)>* find) {
  pieces = std::max<std::size_t>(pieces, 1);
  const std::vector<std::size_t> cuts = Cp932Cuts(bytes, pieces);
  ReserveMappedIn(out, bytes.size(), capacity, pieces);
  out.resize(bytes.size());
  std::vector<std::size_t> found(pieces, std::string_view::npos);
  RunPieces(pieces, [&](std::size_t k) {
    const std::string_view piece = bytes.substr(cuts[k], cuts[k + 1] - cuts[k]);
    if (find) {
      const std::size_t at = (*find)(piece);
      if (at != std::string_view::npos) found[k] = cuts[k] + at;
    }
    if (!piece.empty()) std::memcpy(out.data() + cuts[k], piece.data(), piece.size());
    CReadPages::LetGo(piece);
  });
  return FirstFound(found);
}

std::size_t FindInPieces(std::string_view cp932, std::size_t pieces,
                         const std::function<std::size_t(std::string_view)>& find) {
  pieces = std::max<std::size_t>(pieces, 1);
  const std::vector<std::size_t> cuts = Cp932Cuts(cp932, pieces);
  std::vector<std::size_t> found(pieces, std::string_view::npos);
  RunPieces(pieces, [&](std::size_t k) {
    const std::size_t at = find(cp932.substr(cuts[k], cuts[k + 1] - cuts[k]));
    if (at != std::string_view::npos) found[k] = cuts[k] + at;
  });
  return FirstFound(found);
}

void DecodeToUtf8InPieces(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                          std::size_t pieces, const ByteSink& write) {
  pieces = std::max<std::size_t>(pieces, 1);
  const std::vector<std::size_t> cuts = Cp932Cuts(cp932, pieces);
  // A window of one piece a thread at a time: the threads convert its pieces,
  // each into a buffer of its own, then this thread writes them. (Writing on a
  // thread of its own while the next window converts gained nothing that a
  // run of the command line could show: 32 MiB of prose, 20 runs each, 0.079
  // to 0.139 s with it, 0.079 to 0.123 s without.)
  const std::size_t window = PieceCount(pieces, 1);
  std::vector<std::string> buffers(window);
  for (std::size_t first = 0; first < pieces; first += window) {
    const std::size_t count = std::min(window, pieces - first);
    RunPieces(count,
              [&](std::size_t k) { DecodePiece(cp932, userArea, cuts, first + k, buffers[k]); });
    for (std::size_t k = 0; k < count; ++k) write(buffers[k]);
  }
}

}  // namespace grinmark
