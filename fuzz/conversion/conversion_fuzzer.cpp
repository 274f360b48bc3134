// Fuzz target: UTF-8 files read into code page 932 with stand-ins, the text then
// changed (characters inserted, user-defined codes among them, and removed) and
// written back. Every character not touched must come back as it was, every
// inserted one as its own decoding; reading must fail exactly for ill-formed
// UTF-8 (at its offset) and when the stand-ins run out. Beside that, the codec's
// one-call conversions against the per-character mappings of its tables.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/cp932_bulk.h"
#include "encoding/cp932_codec.h"
#include "encoding/encoded_text.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/one_thread.h"
#include "tests/encoding/cp932_codes.h"
#include "tests/encoding/named_encoding.h"

namespace grinmark::testing {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void AppendUtf8(char32_t cp, std::string& out) {
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

struct SCodePoint {
  char32_t cp;
  std::size_t offset;  // of its first byte
  std::size_t length;
};

// Decodes well-formed UTF-8 (shortest forms, no surrogates, at most U+10FFFF);
// nullopt, with invalidAt set to the offset of the sequence that is not, otherwise.
std::optional<std::vector<SCodePoint>> DecodeUtf8(std::string_view bytes, std::size_t& invalidAt) {
  std::vector<SCodePoint> points;
  std::size_t pos = 0;
  while (pos < bytes.size()) {
    const auto c = static_cast<unsigned char>(bytes[pos]);
    std::size_t length = c < 0x80                 ? 1
                         : c >= 0xC2 && c <= 0xDF ? 2
                         : c >= 0xE0 && c <= 0xEF ? 3
                         : c >= 0xF0 && c <= 0xF4 ? 4
                                                  : 0;
    char32_t cp = length == 1 ? c : length == 2 ? c & 0x1F : length == 3 ? c & 0x0F : c & 0x07;
    bool good = length > 0 && pos + length <= bytes.size();
    for (std::size_t k = 1; good && k < length; ++k) {
      const auto t = static_cast<unsigned char>(bytes[pos + k]);
      good = (t & 0xC0) == 0x80;
      cp = (cp << 6) | (t & 0x3F);
    }
    good = good && !(length == 3 && cp < 0x800) && !(length == 4 && cp < 0x10000) &&
           cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!good) {
      invalidAt = pos;
      return std::nullopt;
    }
    points.push_back({cp, pos, length});
    pos += length;
  }
  return points;
}

// One character of the changed text: its bytes, and what writing it back must give.
struct SPiece {
  std::string bytes;
  std::string expected;
  bool undecodable = false;  // inserted code page 932 that does not decode
};

// The codec's one-call conversions against the tables' per-character ones.
void CheckCodec(std::string_view cp932, std::string_view file) {
  const CCp932Codec& codec = CCp932Codec::Instance();
  std::string utf8;
  std::optional<std::string> back = std::string();
  const auto* p = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* end = p + cp932.size();
  while (p < end) {
    std::size_t length = 0;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    const char32_t cp = DecodeCode(code).value_or(CCp932Bulk::kReplacementChar);
    AppendUtf8(cp, utf8);
    const std::optional<unsigned> encoded = EncodeCodePoint(cp);
    if (!encoded) back.reset();
    if (back && *encoded >= 0x100) *back += static_cast<char>(*encoded >> 8);
    if (back) *back += static_cast<char>(*encoded & 0xFF);
    p += length;
  }
  Check(codec.Cp932ToUtf8(cp932) == utf8);
  Check(codec.Utf8ToCp932(utf8) == back);
  const bool utf8NonAscii = std::any_of(utf8.begin(), utf8.end(), [](char c) { return c & 0x80; });
  Check(codec.IsUtf8(utf8) == utf8NonAscii);

  std::size_t invalidAt = 0;
  const auto points = DecodeUtf8(file, invalidAt);
  bool nonAscii = false;
  std::optional<std::string> expected = points ? std::optional<std::string>("") : std::nullopt;
  for (std::size_t k = 0; points && k < points->size(); ++k) {
    const char32_t cp = (*points)[k].cp;
    nonAscii = nonAscii || cp >= 0x80;
    if (k == 0 && cp == 0xFEFF) continue;
    const std::optional<unsigned> code = EncodeCodePoint(cp);
    if (!code) {
      expected.reset();
      break;
    }
    if (*code >= 0x100) *expected += static_cast<char>(*code >> 8);
    *expected += static_cast<char>(*code & 0xFF);
  }
  Check(codec.Utf8ToCp932(file) == expected);
  Check(codec.IsUtf8(file) == (file.starts_with(kByteOrderMark) || (points && nonAscii)));
}

// Input: a flags byte, the UTF-8 file up to the first 0xFF byte (a byte never
// in UTF-8), then the changes, three bytes each (kind, where, what). Flags: bit
// 0 a byte-order mark in front; bits 4 to 7 times 128 distinct characters
// beyond code page 932 appended, so that the stand-ins can run out.
// The bytes that change kind inserts (where and what choose them), or none
// for a change that removes characters.
std::optional<std::string> Insertion(unsigned char kind, unsigned char where, unsigned char what,
                                     const std::vector<std::uint16_t>& userCodes) {
  switch (kind & 3) {
    case 0:  // one byte that is not a lead byte
      return std::string(1, static_cast<char>(grinmark::IsLeadByte(what) ? what & 0x7F : what));
    case 1: {  // a lead byte and a trail byte
      const unsigned lead = where % 60 < 31 ? 0x81 + where % 60 : 0xE0 + where % 60 - 31;
      const unsigned trail = what % 188 < 63 ? 0x40 + what % 188 : 0x80 + what % 188 - 63;
      return std::string{static_cast<char>(lead), static_cast<char>(trail)};
    }
    case 2: {  // a user-defined code, the low ones (the stand-ins first taken) most often
      const std::uint16_t code = userCodes[(what * (kind >> 2)) % userCodes.size()];
      return std::string{static_cast<char>(code >> 8), static_cast<char>(code & 0xFF)};
    }
    default:
      return std::nullopt;
  }
}

int TestOneInput(const std::uint8_t* data, std::size_t size) {
  UseOneThread();
  if (size < 1) return 0;
  const unsigned flags = data[0];
  const std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const std::size_t split = std::min(rest.find('\xFF'), rest.size());
  const std::string_view changes = rest.substr(std::min(split + 1, rest.size()));
  std::string file = (flags & 1 ? std::string(kByteOrderMark) : std::string()) +
                     std::string(rest.substr(0, split));
  for (char32_t k = 0; k < (flags >> 4) * 128u; ++k) AppendUtf8(0x20000 + k, file);
  CheckCodec(changes, rest.substr(0, split));

  const CCp932Codec& codec = CCp932Codec::Instance();
  const std::size_t bom = file.starts_with(kByteOrderMark) ? kByteOrderMark.size() : 0;
  std::size_t invalidAt = 0;
  const auto points = DecodeUtf8(std::string_view(file).substr(bom), invalidAt);

  // The stand-ins that reading must hand out: free user-defined codes in
  // ascending order, one per distinct character beyond code page 932, by first
  // appearance.
  std::set<unsigned> ownCodes;
  std::vector<char32_t> unmapped;
  std::set<char32_t> seen;
  std::optional<std::size_t> firstWithoutStandIn;
  if (points) {
    for (const SCodePoint& point : *points) {
      const std::optional<unsigned> code = EncodeCodePoint(point.cp);
      if (code) ownCodes.insert(*code);
    }
    std::size_t free = 0;
    for (const std::uint16_t code : CCp932Bulk::Instance().UserAreaCodes())
      free += !ownCodes.contains(code);
    for (const SCodePoint& point : *points) {
      if (EncodeCodePoint(point.cp) || !seen.insert(point.cp).second) continue;
      unmapped.push_back(point.cp);
      if (unmapped.size() == free + 1) firstWithoutStandIn = bom + point.offset;
    }
  }

  std::optional<CEncodedText> text;
  try {
    text = CEncodedText::FromFile(file, Named("utf-8"));
  } catch (const grinmark::CEncodingError& error) {
    Check(!points || firstWithoutStandIn);
    Check(error.ByteOffset() == (points ? *firstWithoutStandIn : bom + invalidAt));
    return 0;
  }
  Check(points && !firstWithoutStandIn);
  Check(&text->Encoding() == Named("utf-8") && text->HasByteOrderMark() == (bom > 0));
  Check(text->StandIns().size() == unmapped.size());

  // As the programs do before they insert, the stand-ins move off every code
  // that the changes will insert; with too few codes free, that is refused.
  const std::vector<std::uint16_t>& userCodes = CCp932Bulk::Instance().UserAreaCodes();
  std::vector<std::string> insertions;
  for (std::size_t k = 0; k + 3 <= changes.size(); k += 3) {
    const auto kind = static_cast<unsigned char>(changes[k]);
    const auto where = static_cast<unsigned char>(changes[k + 1]);
    const auto what = static_cast<unsigned char>(changes[k + 2]);
    if (auto insertion = Insertion(kind, where, what, userCodes)) insertions.push_back(*insertion);
  }
  try {
    text->KeepStandInsApartFrom({insertions.begin(), insertions.end()}, {&text->Text()});
  } catch (const grinmark::CEncodingError&) {
    return 0;
  }

  // The text character by character against the file's characters.
  std::vector<SPiece> pieces;
  const std::string& bytes = text->Text();
  const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
  const auto* end = p + bytes.size();
  for (const SCodePoint& point : *points) {
    Check(p < end);
    std::size_t length = 0;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    const std::optional<unsigned> own = EncodeCodePoint(point.cp);
    if (own) {
      Check(code == *own);
    } else {
      const auto found = text->StandIns().find(static_cast<std::uint16_t>(code));
      Check(length == 2 && found != text->StandIns().end() && found->second == point.cp);
      Check(!ownCodes.contains(code));
    }
    pieces.push_back({std::string(reinterpret_cast<const char*>(p), length),
                      std::string(file, bom + point.offset, point.length)});
    p += length;
  }
  Check(p == end);

  // The changes.
  for (std::size_t k = 0; k + 3 <= changes.size(); k += 3) {
    const auto kind = static_cast<unsigned char>(changes[k]);
    const auto where = static_cast<unsigned char>(changes[k + 1]);
    const auto what = static_cast<unsigned char>(changes[k + 2]);
    const std::size_t at = (where | (kind >> 2) << 8) % (pieces.size() + 1);
    const std::optional<std::string> insertion = Insertion(kind, where, what, userCodes);
    if (!insertion) {  // remove up to four characters
      const auto first = pieces.begin() + static_cast<std::ptrdiff_t>(at);
      pieces.erase(first, first + std::min<std::ptrdiff_t>(1 + what % 4, pieces.end() - first));
      continue;
    }
    const std::string& inserted = *insertion;
    const std::string expected = codec.Cp932ToUtf8(inserted);
    // A code that does not decode shows as U+FFFD, which code page 932 never holds.
    const bool undecodable = expected.find("\xEF\xBF\xBD") != std::string::npos;
    pieces.insert(pieces.begin() + static_cast<std::ptrdiff_t>(at),
                  {inserted, expected, undecodable});
  }

  std::string changed;
  std::string expected(file, 0, bom);
  std::vector<std::size_t> starts;        // where each piece's output must begin
  std::optional<std::size_t> unwritable;  // where the first code that does not decode goes
  for (const SPiece& piece : pieces) {
    starts.push_back(expected.size());
    changed += piece.bytes;
    if (!unwritable && piece.undecodable) unwritable = expected.size();
    expected += piece.expected;
  }
  // The line ends as the text has them: this is about the characters.
  text->SetLineEnds(grinmark::ELineEnds::kCrLf);
  if (unwritable) {
    // Refused, not replaced, and nothing written.
    try {
      text->ToFile(changed);
      Check(false);
    } catch (const grinmark::CEncodingError& error) {
      Check(error.ByteOffset() == *unwritable);
    }
    bool wrote = false;
    try {
      text->WriteFile(changed, [&](std::string_view) { wrote = true; });
    } catch (const grinmark::CEncodingError&) {
    }
    Check(!wrote);
    return 0;
  }
  std::vector<std::size_t> offsets;
  Check(text->ToFile(changed, offsets) == expected);
  Check(offsets.size() == changed.size() + 1 && offsets.back() == expected.size());
  std::size_t byte = 0;
  for (std::size_t k = 0; k < pieces.size(); ++k) {
    for (std::size_t b = 0; b < pieces[k].bytes.size(); ++b) Check(offsets[byte++] == starts[k]);
  }
  std::string written;
  text->WriteFile(
      changed, [&](std::string_view piece) { written.append(piece); }, 1 + flags % 5);
  Check(written == expected);
  return 0;
}

}  // namespace
}  // namespace grinmark::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return grinmark::testing::TestOneInput(data, size);
}
