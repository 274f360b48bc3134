#include "encoding/cp932_encoding.h"

#include "base/byte_words.h"
#include "base/parallel_pieces.h"
#include "encoding/cp932_walk.h"
#include "encoding/jis_maps.h"
#include "encoding/piecewise_conversion.h"
#include "encoding/prose_tally.h"

namespace grinmark {
namespace {

// The offset of the first character of cp932 that does not decode, or npos.
// A lead byte at the very end is allowed when the text is cut (not whole).
// tally, when not null, counts the characters past ASCII.
std::size_t FindUndecodable(std::string_view cp932, bool whole, CProseTally* tally) {
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  const CJisMaps& jis = CJisMaps::Instance();
  // With a tally the last argument passes nothing, so each character past ASCII gets counted;
  // without one, runs of decodable double-byte characters are skipped quickly.
  return FindCharacter(
      cp932,
      [&](unsigned code, std::size_t length, std::size_t at) {
        if (!bulk.Decodes(code)) {
          // A cut sample ending in the lead byte 0x83 passes, but that byte is not tallied.
          return whole || at + 1 != cp932.size() || !IsLeadByte(static_cast<unsigned char>(code));
        }
        if (tally) {
          // Single bytes past ASCII, and double-byte codes for which JisOf gives 0, count as
          // other.
          if (const unsigned jisCode = length == 2 ? jis.JisOf(code) : 0) {
            tally->AddJis(jisCode);
          } else {
            tally->AddOther();
          }
        }
        return false;
      },
      [&](unsigned code) { return !tally && bulk.Decodes(code); });
}

// The offset of the first stand-in of cp932 under userArea (may be null), or npos.
std::size_t FindStandIn(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea) {
  if (!userArea) return std::string_view::npos;
  return FindCharacter(cp932, [&](unsigned code, std::size_t, std::size_t) {
    return CCp932Bulk::StandInFor(userArea, code) != 0;
  });
}

}  // namespace

std::size_t CCp932Encoding::FirstUndecodable(std::string_view cp932) {
  return FindUndecodable(cp932, true, nullptr);
}

std::string_view CCp932Encoding::HtmlCharset() const { return "x-sjis"; }

int CCp932Encoding::Score(std::string_view sample, bool whole) const {
  CProseTally tally;
  if (FindUndecodable(sample, whole, &tally) != std::string_view::npos) return kScoreNone;
  return tally.Points();
}

SDecodeFindings CCp932Encoding::Decode(std::string_view bytes, bool lenient, std::string& text,
                                       std::size_t capacity, std::size_t pieces) const {
  SDecodeFindings found;
  if (pieces == 0) pieces = UnevenPieceCount(bytes.size());
  // A named local, because CopyInPieces takes the check by pointer; null means copying unchecked.
  const std::function<std::size_t(std::string_view)> undecodable = FirstUndecodable;
  found.invalid = CopyInPieces(bytes, text, capacity, pieces, lenient ? nullptr : &undecodable);
  return found;
}

std::size_t CCp932Encoding::Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                                   const std::string&, std::string& out,
                                   std::size_t* offsets) const {
  const std::size_t bad = FindStandIn(cp932, userArea);
  out.append(cp932.substr(0, bad == std::string_view::npos ? cp932.size() : bad));
  if (offsets) {
    for (std::size_t i = 0; i <= cp932.size(); ++i) offsets[i] = i;
  }
  return bad;
}

void CCp932Encoding::Write(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                           const std::string& escapes, const ByteSink& write,
                           std::size_t pieces) const {
  if (userArea) {
    CFileEncoding::Write(cp932, userArea, escapes, write, pieces);
    return;
  }
  write(cp932);
}

}  // namespace grinmark
