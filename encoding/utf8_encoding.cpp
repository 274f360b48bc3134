#include "encoding/utf8_encoding.h"

#include <algorithm>

#include "base/byte_words.h"
#include "base/parallel_pieces.h"
#include "encoding/cp932_output.h"
#include "encoding/cp932_walk.h"
#include "encoding/encoding_error.h"
#include "encoding/piecewise_conversion.h"
#include "encoding/utf8.h"

namespace grinmark {
namespace {

// The sequences of a UTF-8 text: well-formed ones past ASCII, and bad ones
// (a run of bytes that start no well-formed sequence counts once).
struct SUtf8Tally {
  std::size_t good = 0;
  std::size_t bad = 0;
};

// Tallies bytes; when the text is cut (not whole), a sequence cut short at
// its end is not counted.
SUtf8Tally TallyUtf8(std::string_view bytes, bool whole) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  SUtf8Tally tally;
  bool inBad = false;
  for (const unsigned char* p = begin; p < end;) {
    if (end - p >= 8 && byte_words::IsAsciiWord(p)) {
      p += 8;
      inBad = false;
      continue;
    }
    char32_t cp;
    const std::size_t length = utf8::Decode(p, end, cp);
    if (length == 0) {
      if (!whole && end - p < 4) break;
      tally.bad += inBad ? 0 : 1;
      inBad = true;
      ++p;
      continue;
    }
    inBad = false;
    tally.good += length > 1;
    p += length;
  }
  return tally;
}

// Close: a few bad sequences, as many good ones at least. The fewer bad ones
// among the good, the higher (-1 to kScoreNone + 1).
int Closeness(const SUtf8Tally& tally) {
  if (tally.good < tally.bad || tally.bad > 8 + tally.good / 64) return kScoreNone;
  return -1 - static_cast<int>(tally.bad * 998 / (tally.good + tally.bad));
}

SDecodeFindings Taken(CCp932Bulk::SEncodeFindings&& bulk) {
  SDecodeFindings found;
  found.invalid = bulk.invalid;
  found.unmapped = std::move(bulk.unmapped);
  found.usedCodes = bulk.usedCodes;
  return found;
}

// One pass that lets bad sequences through: converts each well-formed stretch
// with the bulk loop and each byte between them as a raw byte.
SDecodeFindings DecodeLeniently(std::string_view bytes, std::string& text, std::size_t capacity) {
  SDecodeFindings found;
  CCp932Output out(text, 2 * bytes.size(), capacity, found);
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  bool inBad = false;
  for (std::size_t from = 0; from < bytes.size();) {
    CCp932Bulk::SEncodeFindings stretch;
    const std::size_t written =
        bulk.EncodeUtf8(bytes, from, bytes.size(), text.data(), out.Written(), stretch);
    out.At() = text.data() + written;
    for (const CCp932Bulk::SUnmapped& character : stretch.unmapped) {
      found.unmapped.push_back(character);
    }
    found.usedCodes |= stretch.usedCodes;
    if (stretch.invalid == std::string_view::npos) break;
    inBad = inBad && stretch.invalid == from;
    found.badSequences += inBad ? 0 : 1;
    inBad = true;
    out.Raw(static_cast<unsigned char>(bytes[stretch.invalid]), stretch.invalid);
    from = stretch.invalid + 1;
  }
  out.Finish();
  return found;
}

// The first character of cp932 that UTF-8 cannot hold: a code that does not
// decode, or a stand-in for a lone surrogate; npos when there is none.
std::size_t FindUnwritable(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea) {
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  return FindCharacter(
      cp932,
      [&](unsigned code, std::size_t, std::size_t) {
        const char32_t standFor = CCp932Bulk::StandInFor(userArea, code);
        return standFor != 0 ? utf8::IsSurrogate(standFor) : !bulk.Decodes(code);
      },
      [&](unsigned code) { return bulk.Decodes(code) && !CCp932Bulk::IsUserAreaCode(code); });
}

// True when a stand-in under userArea (may be null) stands for a lone surrogate.
bool HasSurrogateStandIn(const CCp932Bulk::UserAreaMap* userArea) {
  if (!userArea) return false;
  return std::any_of(userArea->begin(), userArea->end(), utf8::IsSurrogate);
}

}  // namespace

std::string_view CUtf8Encoding::ByteOrderMark() const { return utf8::kByteOrderMark; }

bool CUtf8Encoding::WritesEveryCharacter(const std::map<std::uint16_t, char32_t>& standIns) const {
  return std::none_of(standIns.begin(), standIns.end(),
                      [](const auto& entry) { return utf8::IsSurrogate(entry.second); });
}

int CUtf8Encoding::Score(std::string_view sample, bool whole) const {
  const bool marked = sample.starts_with(utf8::kByteOrderMark);
  const SUtf8Tally tally =
      TallyUtf8(sample.substr(marked ? utf8::kByteOrderMark.size() : 0), whole);
  if (tally.bad == 0) return marked ? kScoreMarked : tally.good > 0 ? kScoreValid : 0;
  // A mark says UTF-8 however many sequences are bad, but a text that
  // another encoding decodes goes before it.
  return marked ? -1 : Closeness(tally);
}

SDecodeFindings CUtf8Encoding::Decode(std::string_view bytes, bool lenient, std::string& text,
                                      std::size_t capacity, std::size_t pieces) const {
  // A lenient reading is asked for once a strict one, or the score of the whole
  // text, has found a bad sequence: it goes straight to the lenient pass.
  if (lenient) return DecodeLeniently(bytes, text, capacity);
  if (pieces == 0) pieces = UnevenPieceCount(bytes.size());
  return Taken(EncodeUtf8InPieces(bytes, text, capacity, pieces));
}

std::size_t CUtf8Encoding::Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                                  const std::string&, std::string& out,
                                  std::size_t* offsets) const {
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  const std::size_t start = out.size();
  // The loop marks a code that does not decode; a stand-in for a lone
  // surrogate it cannot see.
  if (!HasSurrogateStandIn(userArea) && bulk.DecodeToUtf8(cp932, userArea, out, offsets)) {
    if (offsets && start > 0) {
      for (std::size_t i = 0; i <= cp932.size(); ++i) offsets[i] -= start;
    }
    return std::string_view::npos;
  }
  out.resize(start);
  const std::size_t bad = FindUnwritable(cp932, userArea);
  // What comes before it, so that the caller can say where writing stopped.
  bulk.DecodeToUtf8(cp932.substr(0, bad), userArea, out, offsets);
  return bad;
}

void CUtf8Encoding::Write(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                          const std::string&, const ByteSink& write, std::size_t pieces) const {
  if (pieces == 0) pieces = OutputPieceCount(cp932.size());
  const std::size_t bad = FindInPieces(cp932, pieces, [userArea](std::string_view piece) {
    return FindUnwritable(piece, userArea);
  });
  if (bad != std::string_view::npos) {
    std::vector<std::size_t> at{bad};
    CCp932Bulk::Instance().Utf8Offsets(cp932, userArea, at);
    throw CEncodingError(UnencodableMessage(*this, at[0]), at[0]);
  }
  DecodeToUtf8InPieces(cp932, userArea, pieces, write);
}

void CUtf8Encoding::Offsets(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                            const std::string&, std::vector<std::size_t>& positions) const {
  CCp932Bulk::Instance().Utf8Offsets(cp932, userArea, positions);
}

}  // namespace grinmark
