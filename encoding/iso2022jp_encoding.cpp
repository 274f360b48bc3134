#include "encoding/iso2022jp_encoding.h"

#include <array>

#include "encoding/cp932_output.h"
#include "encoding/jis_maps.h"

namespace grinmark {
namespace {

enum class ESet { kAscii, kRoman, kKana, kX0208, kX0212 };

struct SEscape {
  std::string_view bytes;
  ESet set;
};

// Every escape sequence read, the longer before those that start them.
constexpr std::array<SEscape, 8> kEscapes{{
    {"\x1B&@\x1B$B", ESet::kX0208},  // JIS X 0208-1990
    {"\x1B$(D", ESet::kX0212},
    {"\x1B$(B", ESet::kX0208},
    {"\x1B$B", ESet::kX0208},
    {"\x1B$@", ESet::kX0208},  // JIS C 6226-1978
    {"\x1B(B", ESet::kAscii},
    {"\x1B(J", ESet::kRoman},
    {"\x1B(I", ESet::kKana},
}};

constexpr std::string_view kAsciiEscape = "\x1B(B";
constexpr std::string_view kX0208Escape = "\x1B$B";
constexpr std::string_view kKanaEscape = "\x1B(I";
constexpr std::string_view kX0212Escape = "\x1B$(D";
constexpr unsigned char kEsc = 0x1B;
constexpr std::size_t kLongestEscape = 6;

const SEscape* EscapeAt(std::string_view rest) {
  for (const SEscape& escape : kEscapes) {
    if (rest.starts_with(escape.bytes)) return &escape;
  }
  return nullptr;
}

bool IsSingleByteSet(ESet set) { return set == ESet::kAscii || set == ESet::kRoman; }

// The escapes that decoding has read so far.
struct SEscapesRead {
  std::string_view single, dual;  // the first that chose a one-byte set, JIS X 0208
  bool switched = false;          // a double-byte set or katakana was chosen

  // Takes in escape and returns the set it chooses.
  ESet Take(const SEscape& escape) {
    if (IsSingleByteSet(escape.set) && single.empty()) single = escape.bytes;
    if (escape.set == ESet::kX0208 && dual.empty()) dual = escape.bytes;
    switched |= !IsSingleByteSet(escape.set);
    return escape.set;
  }
  // What the encoding keeps of the input: the two escapes, the usual ones
  // where the input had none.
  std::string Kept() const {
    return std::string(single.empty() ? kAsciiEscape : single) +
           std::string(dual.empty() ? kX0208Escape : dual);
  }
};

// Writes the character of the two-byte code of set (JIS X 0208 or JIS X 0212)
// at offset at to out (may be null); false when it does not decode.
bool PutDoubleByte(const CJisMaps& jis, unsigned code, ESet set, std::size_t at,
                   CCp932Output* out) {
  if (set == ESet::kX0208) {
    const unsigned cp932 = jis.Cp932Of(code);
    if (cp932 == 0) return false;
    if (out) out->Code(cp932);
  } else {
    const char32_t cp = jis.X0212Char(code);
    if (cp == 0) return false;
    if (out) out->Unmapped(cp, at);
  }
  return true;
}

// Decodes bytes; also used to score a sample (out may then be null, and a
// character or escape cut at the end of a cut sample is no fault). Returns
// false at the first byte that does not decode, with its offset in
// found.invalid. On success, switched tells whether a double-byte set or
// katakana was chosen.
bool DecodeInto(std::string_view bytes, bool whole, CCp932Output* out, SDecodeFindings& found,
                bool& switched) {
  const CJisMaps& jis = CJisMaps::Instance();
  SEscapesRead read;
  ESet set = ESet::kAscii;
  const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
  const std::size_t size = bytes.size();
  auto keepEscapes = [&] {
    found.escapes = read.Kept();
    switched = read.switched;
    return true;
  };
  auto invalid = [&](std::size_t at) {
    found.invalid = at;
    return false;
  };
  // What may be the start of an escape or a character that the sample cuts.
  auto cutOrInvalid = [&](std::size_t at) {
    return !whole && size - at < kLongestEscape ? keepEscapes() : invalid(at);
  };
  std::size_t i = 0;
  while (i < size) {
    const unsigned char c = begin[i];
    if (c >= 0x80) return invalid(i);
    if (c == kEsc) {
      const SEscape* escape = EscapeAt(bytes.substr(i));
      if (!escape) return cutOrInvalid(i);
      set = read.Take(*escape);
      i += escape->bytes.size();
      continue;
    }
    if (c <= 0x20 || c == 0x7F || IsSingleByteSet(set)) {
      if (out) out->Byte(c);
      ++i;
      continue;
    }
    if (set == ESet::kKana) {
      if (c > 0x5F) return invalid(i);
      if (out) out->Byte(static_cast<unsigned char>(c | 0x80));
      ++i;
      continue;
    }
    if (i + 1 >= size) return cutOrInvalid(i);
    if (!CJisMaps::IsJisByte(begin[i + 1])) return invalid(i);
    if (!PutDoubleByte(jis, (unsigned(c) << 8) | begin[i + 1], set, i, out)) return invalid(i);
    i += 2;
  }
  return keepEscapes();
}

// The JIS code that a double-byte code page 932 code is written as, and in
// set the set it is written in: JIS X 0212 for a stand-in under userArea (may
// be null) of a character that it holds, else JIS X 0208; 0 for none.
unsigned JisCodeOf(const CJisMaps& jis, unsigned code, const CCp932Bulk::UserAreaMap* userArea,
                   ESet& set) {
  const char32_t standFor = CCp932Bulk::StandInFor(userArea, code);
  set = standFor != 0 ? ESet::kX0212 : ESet::kX0208;
  return standFor != 0 ? jis.X0212Of(standFor) : jis.JisOf(code);
}

// The escape that switches back to one byte, and the one to JIS X 0208, from
// what decoding kept.
std::string_view SingleEscapeOf(const std::string& escapes) {
  return escapes.size() >= 3 ? std::string_view(escapes).substr(0, 3) : kAsciiEscape;
}
std::string_view DoubleEscapeOf(const std::string& escapes) {
  return escapes.size() > 3 ? std::string_view(escapes).substr(3) : kX0208Escape;
}

}  // namespace

int CIso2022JpEncoding::Score(std::string_view sample, bool whole) const {
  SDecodeFindings found;
  bool switched = false;
  if (!DecodeInto(sample, whole, nullptr, found, switched)) return kScoreNone;
  return switched ? kScoreCertain : 0;
}

SDecodeFindings CIso2022JpEncoding::Decode(std::string_view bytes, bool, std::string& text,
                                           std::size_t capacity, std::size_t) const {
  SDecodeFindings found;
  CCp932Output out(text, bytes.size(), capacity, found);
  bool switched = false;
  if (DecodeInto(bytes, true, &out, found, switched)) out.Finish();
  return found;
}

std::size_t CIso2022JpEncoding::Encode(std::string_view cp932,
                                       const CCp932Bulk::UserAreaMap* userArea,
                                       const std::string& escapes, std::string& out,
                                       std::size_t* offsets) const {
  const CJisMaps& jis = CJisMaps::Instance();
  const std::string_view singleEscape = SingleEscapeOf(escapes);
  const std::string_view doubleEscape = DoubleEscapeOf(escapes);
  const std::size_t start = out.size();
  ESet set = ESet::kAscii;
  auto switchTo = [&](ESet wanted, std::string_view escape) {
    if (set == wanted) return;
    out.append(escape);
    set = wanted;
  };
  const auto* const begin = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = begin + cp932.size();
  for (const unsigned char* p = begin; p < end;) {
    std::size_t length;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    const std::size_t at = std::size_t(p - begin);
    if (offsets) {
      offsets[at] = out.size() - start;
      if (length == 2) offsets[at + 1] = offsets[at];
    }
    if (code == kEsc) return at;  // it would start an escape sequence
    if (code < 0x80) {
      switchTo(IsSingleByteSet(set) ? set : ESet::kAscii, singleEscape);
      out.push_back(static_cast<char>(code));
    } else if (length == 1) {
      if (code < 0xA1 || code > 0xDF) return at;
      switchTo(ESet::kKana, kKanaEscape);
      out.push_back(static_cast<char>(code & 0x7F));
    } else {
      ESet wanted;
      const unsigned j = JisCodeOf(jis, code, userArea, wanted);
      if (j == 0) return at;
      switchTo(wanted, wanted == ESet::kX0212 ? kX0212Escape : doubleEscape);
      out.push_back(static_cast<char>(j >> 8));
      out.push_back(static_cast<char>(j & 0xFF));
    }
    p += length;
  }
  if (!IsSingleByteSet(set)) out.append(singleEscape);
  if (offsets) offsets[cp932.size()] = out.size() - start;
  return std::string_view::npos;
}

}  // namespace grinmark
