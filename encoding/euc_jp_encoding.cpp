#include "encoding/euc_jp_encoding.h"

#include <cstring>

#include "base/byte_words.h"
#include "encoding/cp932_output.h"
#include "encoding/cp932_walk.h"
#include "encoding/jis_maps.h"
#include "encoding/prose_tally.h"

namespace grinmark {
namespace {

constexpr unsigned char kSingleShift2 = 0x8E;  // half-width katakana follows
constexpr unsigned char kSingleShift3 = 0x8F;  // a JIS X 0212 code follows

// How many two-byte characters the decoding takes at once.
constexpr std::size_t kDecodeRun = 4;

constexpr bool IsEucByte(unsigned char c) { return c >= 0xA1 && c <= 0xFE; }
constexpr bool IsHalfWidthKana(unsigned char c) { return c >= 0xA1 && c <= 0xDF; }
constexpr unsigned JisOfPair(unsigned char a, unsigned char b) {
  return (unsigned(a & 0x7F) << 8) | (b & 0x7F);
}

// One character of EUC-JP at p (p < end): what it is and how long.
enum class EEucKind { kAscii, kKana, kX0208, kX0212, kInvalid, kCut };
struct SEucCharacter {
  EEucKind kind;
  std::size_t length;
  unsigned value;  // the byte, the code page 932 code or the JIS X 0212 character
};

SEucCharacter EucAt(const unsigned char* p, const unsigned char* end) {
  const CJisMaps& jis = CJisMaps::Instance();
  const unsigned char c = *p;
  const std::ptrdiff_t left = end - p;
  if (c < 0x80) return {EEucKind::kAscii, 1, c};
  if (c == kSingleShift2) {
    if (left < 2) return {EEucKind::kCut, 1, 0};
    if (IsHalfWidthKana(p[1])) return {EEucKind::kKana, 2, p[1]};
    return {EEucKind::kInvalid, 1, 0};
  }
  if (c == kSingleShift3) {
    if (left < 3)
      return {left == 2 && !IsEucByte(p[1]) ? EEucKind::kInvalid : EEucKind::kCut, 1, 0};
    if (!IsEucByte(p[1]) || !IsEucByte(p[2])) return {EEucKind::kInvalid, 1, 0};
    const char32_t cp = jis.X0212Char(JisOfPair(p[1], p[2]));
    return {cp != 0 ? EEucKind::kX0212 : EEucKind::kInvalid, 3, cp};
  }
  if (!IsEucByte(c)) return {EEucKind::kInvalid, 1, 0};
  if (left < 2) return {EEucKind::kCut, 1, 0};
  if (!IsEucByte(p[1])) return {EEucKind::kInvalid, 1, 0};
  const unsigned code = jis.Cp932Of(JisOfPair(c, p[1]));
  return {code != 0 ? EEucKind::kX0208 : EEucKind::kInvalid, 2, code};
}

// Writes the character at p (at offset at of the input) that the fast runs of
// decoding leave, and returns its length; 0 where it does not decode or is
// cut, which it marks invalid in out.
std::size_t PutCharacter(const unsigned char* p, const unsigned char* end, std::size_t at,
                         CCp932Output& out) {
  const SEucCharacter character = EucAt(p, end);
  switch (character.kind) {
    case EEucKind::kAscii:
    case EEucKind::kKana:
      out.Byte(static_cast<unsigned char>(character.value));
      break;
    case EEucKind::kX0208:
      out.Code(character.value);
      break;
    case EEucKind::kX0212:
      // Always a stand-in, so that it is written back in its own three bytes.
      out.Unmapped(character.value, at);
      break;
    case EEucKind::kCut:
    case EEucKind::kInvalid:
      out.Invalid(at);
      return 0;
  }
  return character.length;
}

}  // namespace

int CEucJpEncoding::Score(std::string_view sample, bool whole) const {
  const CJisMaps& jis = CJisMaps::Instance();
  const auto* const begin = reinterpret_cast<const unsigned char*>(sample.data());
  const auto* const end = begin + sample.size();
  CProseTally tally;
  for (const unsigned char* p = begin; p < end;) {
    const SEucCharacter character = EucAt(p, end);
    switch (character.kind) {
      case EEucKind::kAscii:
        break;
      case EEucKind::kX0208:
        tally.AddJis(jis.JisOf(character.value));
        break;
      case EEucKind::kKana:
      case EEucKind::kX0212:
        tally.AddOther();
        break;
      case EEucKind::kCut:
        if (whole) return kScoreNone;
        return tally.Points();
      case EEucKind::kInvalid:
        return kScoreNone;
    }
    p += character.length;
  }
  return tally.Points();
}

SDecodeFindings CEucJpEncoding::Decode(std::string_view bytes, bool, std::string& text,
                                       std::size_t capacity, std::size_t) const {
  const CJisMaps& jis = CJisMaps::Instance();
  SDecodeFindings found;
  // No character takes more bytes in code page 932 than in EUC-JP.
  CCp932Output out(text, bytes.size(), capacity, found);
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* const end = begin + bytes.size();
  for (const unsigned char* p = begin; p < end;) {
    if (end - p >= 8 && byte_words::IsAsciiWord(p)) {
      for (int k = 0; k < 8; ++k) out.Byte(p[k]);
      p += 8;
      continue;
    }
    // The two-byte codes of prose, a run of them at once, then one at a time.
    if (std::size_t(end - p) >= 2 * kDecodeRun) {
      std::uint16_t bytes[kDecodeRun];
      bool all = true;
      for (std::size_t k = 0; k < kDecodeRun; ++k) {
        bytes[k] = jis.Cp932BytesOfEuc((unsigned(p[2 * k]) << 8) | p[2 * k + 1]);
        all &= bytes[k] != 0;
      }
      if (all) {
        std::memcpy(out.At(), bytes, sizeof bytes);
        out.At() += sizeof bytes;
        p += 2 * kDecodeRun;
        continue;
      }
    }
    if (end - p >= 2) {
      if (const std::uint16_t bytes = jis.Cp932BytesOfEuc((unsigned(p[0]) << 8) | p[1])) {
        std::memcpy(out.At(), &bytes, 2);
        out.At() += 2;
        p += 2;
        continue;
      }
    }
    const std::size_t length = PutCharacter(p, end, std::size_t(p - begin), out);
    if (length == 0) return found;
    p += length;
  }
  out.Finish();
  return found;
}

std::size_t CEucJpEncoding::Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                                   const std::string&, std::string& out,
                                   std::size_t* offsets) const {
  const CJisMaps& jis = CJisMaps::Instance();
  auto ascii8 = [](const unsigned char* p, char* o) {
    for (int k = 0; k < 8; ++k) *o++ = static_cast<char>(p[k]);
    return o;
  };
  auto run = [&](const unsigned char* p, char* o) -> char* {
    std::uint16_t bytes[kEncodeRun];
    bool all = true;
    for (std::size_t k = 0; k < kEncodeRun; ++k) {
      bytes[k] = jis.EucBytesOf((unsigned(p[2 * k]) << 8) | p[2 * k + 1]);
      all &= bytes[k] != 0;
    }
    if (!all) return nullptr;
    std::memcpy(o, bytes, sizeof bytes);
    return o + sizeof bytes;
  };
  auto put = [&](unsigned code, std::size_t length, char* o) -> char* {
    if (code < 0x80) {
      *o++ = static_cast<char>(code);
      return o;
    }
    if (length == 1) {
      if (!IsHalfWidthKana(static_cast<unsigned char>(code))) return nullptr;
      *o++ = static_cast<char>(kSingleShift2);
      *o++ = static_cast<char>(code);
      return o;
    }
    const char32_t standFor = CCp932Bulk::StandInFor(userArea, code);
    const unsigned x0212 = standFor != 0 ? jis.X0212Of(standFor) : 0;
    const unsigned j = standFor != 0 ? x0212 : jis.JisOf(code);
    if (j == 0) return nullptr;
    if (x0212 != 0) *o++ = static_cast<char>(kSingleShift3);
    *o++ = static_cast<char>((j >> 8) | 0x80);
    *o++ = static_cast<char>((j & 0xFF) | 0x80);
    return o;
  };
  // Three bytes at most for two (JIS X 0212), two for one (half-width katakana).
  return EncodeEach(cp932, 2, out, offsets, ascii8, run, put);
}

}  // namespace grinmark
