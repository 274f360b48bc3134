// Conversions of big texts cut into pieces at character starts, the pieces
// shared by the threads of the pool: UTF-8 into one code page 932 buffer, and code
// page 932 back to UTF-8 piece by piece into a sink.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "base/byte_sink.h"
#include "encoding/cp932_bulk.h"

namespace grinmark {

// Replaces out with utf8 converted by CCp932Bulk::EncodeUtf8 and returns what
// that found over the whole text: the same bytes, offsets and lists, in the
// same order, for any count of pieces. With more than one, a first pass counts
// each piece's output bytes, then each piece is converted straight into its
// place in out. out gets room for capacity bytes at least; when invalid is
// set its content is not the conversion.
CCp932Bulk::SEncodeFindings EncodeUtf8InPieces(std::string_view utf8, std::string& out,
                                               std::size_t capacity, std::size_t pieces);

// Replaces out with bytes, giving it room for capacity bytes at least, and
// returns the first offset that find (when not null) gives for its piece of
// bytes, or npos. The pieces are cut at sure character starts, and each is
// checked and copied on a thread of the pool, then let go (CReadPages).
std::size_t CopyInPieces(std::string_view bytes, std::string& out, std::size_t capacity,
                         std::size_t pieces,
                         const std::function<std::size_t(std::string_view)>* find);

// The first offset in cp932 that find (called with pieces cut at sure
// character starts, on the threads of the pool) gives for its piece, or npos.
std::size_t FindInPieces(std::string_view cp932, std::size_t pieces,
                         const std::function<std::size_t(std::string_view)>& find);

// Hands the UTF-8 form of cp932 (as CCp932Bulk::DecodeToUtf8 writes it under
// userArea, which may be null) to write, in order, from the calling thread:
// the text is cut into pieces pieces, which the threads convert a window of
// one piece a thread at a time, into buffers that serve every window.
void DecodeToUtf8InPieces(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                          std::size_t pieces, const ByteSink& write);

}  // namespace grinmark
