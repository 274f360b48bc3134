#include "encoding/utf16_encoding.h"

#include <cstring>
#include <vector>

#include "base/byte_words.h"
#include "encoding/cp932_output.h"
#include "encoding/cp932_walk.h"

namespace grinmark {
namespace {

constexpr std::string_view kLittleMark = "\xFF\xFE";
constexpr std::string_view kBigMark = "\xFE\xFF";

template <bool kBig>
unsigned UnitAt(const unsigned char* p) {
  return kBig ? (unsigned(p[0]) << 8) | p[1] : p[0] | (unsigned(p[1]) << 8);
}

bool IsHighSurrogate(unsigned unit) { return unit - 0xD800 < 0x400; }
bool IsLowSurrogate(unsigned unit) { return unit - 0xDC00 < 0x400; }

// Units that Japanese text is made of: ASCII's printing characters, tab and
// line ends; CJK symbols, kana and ideographs; full- and half-width forms.
bool IsProseUnit(unsigned unit) {
  return (unit >= 0x20 && unit < 0x7F) || unit == 0x09 || unit == 0x0A || unit == 0x0D ||
         (unit >= 0x3000 && unit < 0x3100) || (unit >= 0x4E00 && unit < 0xA000) ||
         (unit >= 0xFF00 && unit < 0xFFF0);
}

// What an unmarked sample shows in one byte order.
struct SUnitTally {
  std::size_t units = 0;
  std::size_t ascii = 0;  // units of ASCII, whose high byte is zero
  std::size_t prose = 0;
  std::size_t bad = 0;  // lone surrogates, units 0, a last odd byte
};

template <bool kBig>
SUnitTally TallyUnits(std::string_view sample, bool whole) {
  const auto* const p = reinterpret_cast<const unsigned char*>(sample.data());
  const std::size_t count = sample.size() / 2;
  SUnitTally tally;
  tally.units = count;
  tally.bad = whole && sample.size() % 2 != 0;
  for (std::size_t i = 0; i < count; ++i) {
    const unsigned unit = UnitAt<kBig>(p + 2 * i);
    if (IsHighSurrogate(unit)) {
      const bool paired = i + 1 < count && IsLowSurrogate(UnitAt<kBig>(p + 2 * i + 2));
      if (paired) {
        ++i;
        tally.prose += 2;
      } else {
        tally.bad += whole || i + 1 < count;
      }
      continue;
    }
    tally.bad += unit == 0 || IsLowSurrogate(unit);
    tally.ascii += unit < 0x80;
    tally.prose += IsProseUnit(unit);
  }
  return tally;
}

SUnitTally TallyUnits(bool big, std::string_view sample, bool whole) {
  return big ? TallyUnits<true>(sample, whole) : TallyUnits<false>(sample, whole);
}

// Writes the four units at p when all four are ASCII or all four ordinary
// double-byte characters; false, writing nothing, otherwise.
template <bool kBig>
bool TakeFourUnits(const unsigned char* p, const CCp932Bulk& bulk, CCp932Output& out) {
  const std::uint64_t word = byte_words::Load8(p);
  // Lane k holds byte k: the high bytes are the even lanes in big-endian order.
  constexpr std::uint64_t kHigh = kBig ? 0x00FF00FF00FF00FFull : 0xFF00FF00FF00FF00ull;
  constexpr std::uint64_t kLow = ~kHigh;
  // Every unit below 0x80: the high bytes zero, the low bytes' top bits clear.
  if ((word & (kHigh | (kLow & 0x8080808080808080ull))) == 0) {
    const unsigned char* q = p + (kBig ? 1 : 0);
    out.Byte(q[0]);
    out.Byte(q[2]);
    out.Byte(q[4]);
    out.Byte(q[6]);
    return true;
  }
  std::uint16_t pairs[4];
  bool all = true;
  for (std::size_t k = 0; k < 4; ++k) {
    pairs[k] = bulk.OrdinaryPairOf(UnitAt<kBig>(p + 2 * k));
    all &= pairs[k] != 0;
  }
  if (!all) return false;
  std::memcpy(out.At(), pairs, sizeof pairs);
  out.At() += sizeof pairs;
  return true;
}

// Writes the surrogate unit at unit i of count (a pair with the next unit, or
// a lone one when lenient) and returns how many units it took; 0 for a lone
// one when strict, which is then marked invalid.
template <bool kBig>
std::size_t TakeSurrogate(const unsigned char* begin, std::size_t i, std::size_t count,
                          unsigned unit, bool lenient, CCp932Output& out, SDecodeFindings& found) {
  if (IsHighSurrogate(unit) && i + 1 < count) {
    const unsigned low = UnitAt<kBig>(begin + 2 * i + 2);
    if (IsLowSurrogate(low)) {
      out.Unmapped(0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00), 2 * i);
      return 2;
    }
  }
  if (!lenient) {
    out.Invalid(2 * i);
    return 0;
  }
  ++found.badSequences;
  out.Unmapped(unit, 2 * i);
  return 1;
}

// The unit at the end of a cut text, or a lone surrogate, that decoding meets.
template <bool kBig>
SDecodeFindings DecodeUnits(std::string_view bytes, bool lenient, std::string& text,
                            std::size_t capacity) {
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  SDecodeFindings found;
  // A unit gives two bytes at most, a last odd byte a raw byte's two.
  CCp932Output out(text, bytes.size() + 1, capacity, found);
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t count = bytes.size() / 2;
  std::size_t i = 0;
  while (i < count) {
    if (i + 4 <= count && TakeFourUnits<kBig>(begin + 2 * i, bulk, out)) {
      i += 4;
      continue;
    }
    const unsigned unit = UnitAt<kBig>(begin + 2 * i);
    if (unit < 0x80) {
      out.Byte(static_cast<unsigned char>(unit));
      ++i;
    } else if (unit - 0xD800 < 0x800) {
      const std::size_t taken = TakeSurrogate<kBig>(begin, i, count, unit, lenient, out, found);
      if (taken == 0) return found;
      i += taken;
    } else {
      const std::uint16_t code = bulk.CodeOf(unit);
      if (code == CCp932Bulk::kNoCode) {
        out.Unmapped(unit, 2 * i);
      } else {
        out.Code(code);
      }
      ++i;
    }
  }
  if (bytes.size() % 2 != 0) {
    if (!lenient) {
      out.Invalid(bytes.size() - 1);
      return found;
    }
    ++found.badSequences;
    out.Raw(static_cast<unsigned char>(bytes.back()), bytes.size() - 1);
  }
  out.Finish();
  return found;
}

template <bool kBig>
char* PutUnit(char* o, unsigned unit) {
  o[kBig ? 0 : 1] = static_cast<char>(unit >> 8);
  o[kBig ? 1 : 0] = static_cast<char>(unit & 0xFF);
  return o + 2;
}

// By double-byte code outside the user-defined area (where stand-ins live):
// the two bytes, as the file holds them, of the BMP unit it decodes to, or 0
// (every code that is not a lead byte and a trail byte included).
template <bool kBig>
const std::vector<std::uint16_t>& OrdinaryUnits() {
  static const std::vector<std::uint16_t> units = [] {
    const CCp932Bulk& bulk = CCp932Bulk::Instance();
    std::vector<std::uint16_t> table(0x10000, 0);
    for (unsigned code = 0x100; code < 0x10000; ++code) {
      const char32_t cp = bulk.CharOf(code);
      if (cp >= 0x10000 || CCp932Bulk::IsUserAreaCode(code)) continue;
      char bytes[2];
      PutUnit<kBig>(bytes, cp);
      std::memcpy(&table[code], bytes, 2);
    }
    return table;
  }();
  return units;
}

// No character takes more than two bytes of UTF-16 for each of its code page
// 932 bytes (a supplementary character's stand-in: four for two).
template <bool kBig>
std::size_t EncodeUnits(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                        std::string& out, std::size_t* offsets) {
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  auto ascii8 = [](const unsigned char* p, char* o) {
    for (int k = 0; k < 8; ++k) o = PutUnit<kBig>(o, p[k]);
    return o;
  };
  const std::uint16_t* const units = OrdinaryUnits<kBig>().data();
  auto run = [units](const unsigned char* p, char* o) -> char* {
    const std::uint16_t u0 = units[(unsigned(p[0]) << 8) | p[1]];
    const std::uint16_t u1 = units[(unsigned(p[2]) << 8) | p[3]];
    const std::uint16_t u2 = units[(unsigned(p[4]) << 8) | p[5]];
    const std::uint16_t u3 = units[(unsigned(p[6]) << 8) | p[7]];
    if ((u0 == 0) | (u1 == 0) | (u2 == 0) | (u3 == 0)) return nullptr;
    std::memcpy(o, &u0, 2);
    std::memcpy(o + 2, &u1, 2);
    std::memcpy(o + 4, &u2, 2);
    std::memcpy(o + 6, &u3, 2);
    return o + 8;
  };
  auto put = [&](unsigned code, std::size_t, char* o) -> char* {
    char32_t cp = CCp932Bulk::StandInFor(userArea, code);
    if (cp == 0) cp = bulk.CharOf(code);
    if (cp == CCp932Bulk::kNoChar) return nullptr;
    if (IsRawByte(cp)) {
      *o++ = static_cast<char>(cp - kRawByte);
      return o;
    }
    if (cp < 0x10000) return PutUnit<kBig>(o, cp);
    return PutUnit<kBig>(PutUnit<kBig>(o, 0xD800 + ((cp - 0x10000) >> 10)),
                         0xDC00 + ((cp - 0x10000) & 0x3FF));
  };
  return EncodeEach(cp932, 2, out, offsets, ascii8, run, put);
}

}  // namespace

std::vector<std::string_view> CUtf16Encoding::Names() const {
  if (m_bBigEndian) return {"utf-16be", "utf16be"};
  return {"utf-16le", "utf16le"};
}

std::string_view CUtf16Encoding::DisplayName() const {
  return m_bBigEndian ? "UTF-16BE" : "UTF-16LE";
}

std::string_view CUtf16Encoding::HtmlCharset() const {
  return m_bBigEndian ? "utf-16be" : "utf-16le";
}

std::string_view CUtf16Encoding::ByteOrderMark() const {
  return m_bBigEndian ? kBigMark : kLittleMark;
}

int CUtf16Encoding::Score(std::string_view sample, bool whole) const {
  const std::string_view mark = ByteOrderMark();
  if (sample.starts_with(mark)) {
    // A text that another encoding decodes goes before a marked one that does not.
    return TallyUnits(m_bBigEndian, sample.substr(2), whole).bad == 0 ? kScoreMarked : -1;
  }
  const SUnitTally mine = TallyUnits(m_bBigEndian, sample, whole);
  if (mine.ascii == 0 || mine.prose * 10 < mine.units * 9) return kScoreNone;
  // Only a sample that reads as prose in this order is read in the other one.
  const SUnitTally other = TallyUnits(!m_bBigEndian, sample, whole);
  if (mine.prose <= other.prose && other.bad == 0) return kScoreNone;
  if (mine.bad == 0) return kScoreCertain;
  // Plain but for a few bad units (a file cut short at an odd byte).
  if (mine.bad > 8 + mine.units / 64) return kScoreNone;
  return -1 - static_cast<int>(mine.bad * 998 / mine.units);
}

SDecodeFindings CUtf16Encoding::Decode(std::string_view bytes, bool lenient, std::string& text,
                                       std::size_t capacity, std::size_t) const {
  return m_bBigEndian ? DecodeUnits<true>(bytes, lenient, text, capacity)
                      : DecodeUnits<false>(bytes, lenient, text, capacity);
}

std::size_t CUtf16Encoding::Encode(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                                   const std::string&, std::string& out,
                                   std::size_t* offsets) const {
  return m_bBigEndian ? EncodeUnits<true>(cp932, userArea, out, offsets)
                      : EncodeUnits<false>(cp932, userArea, out, offsets);
}

}  // namespace grinmark
