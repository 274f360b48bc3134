#include "cp932_codec.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <memory>
#include <stdexcept>

#include "encoded_text.h"
#include "utf8.h"

namespace grinmark {

namespace {

constexpr std::uint16_t kNoCode = 0xFFFF;
// Written for an unmapped character until its stand-in is known: "？", a code
// outside the user-defined area.
constexpr unsigned char kPlaceholder[2] = {0x81, 0x48};
constexpr char32_t kUserAreaFirstChar = 0xE000;
constexpr char32_t kUserAreaLastChar = 0xE757;

struct ConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, ConverterCloser>;

// ICU's table for Windows code page 932 ("windows-932" is ibm-943_P15A-2003:
// 0x8160 is U+FF5E, 0x817C is U+FF0D, 0x5C is U+005C), stopping at anything
// without a mapping and using no fall-backs.
ConverterPtr OpenCp932Converter() {
  UErrorCode error = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open("windows-932", &error));
  if (U_FAILURE(error)) {
    throw std::runtime_error(std::string("ICU cannot open code page 932: ") + u_errorName(error));
  }
  ucnv_setFallback(converter.get(), false);
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
  if (U_FAILURE(error)) {
    throw std::runtime_error(std::string("ICU converter set-up failed: ") + u_errorName(error));
  }
  return converter;
}

// The one code point that all of bytes decode to, or kNoChar.
char32_t DecodeWithIcu(UConverter* converter, const char* bytes, int length) {
  UChar units[4];
  UErrorCode error = U_ZERO_ERROR;
  ucnv_resetToUnicode(converter);
  const int32_t count = ucnv_toUChars(converter, units, 4, bytes, length, &error);
  if (U_FAILURE(error) || count == 0) return CCp932Codec::kNoChar;
  int32_t i = 0;
  UChar32 cp;
  U16_NEXT(units, i, count, cp);
  return i == count ? char32_t(cp) : CCp932Codec::kNoChar;
}

// The code (1 or 2 bytes) that cp encodes to, or kNoCode.
unsigned EncodeWithIcu(UConverter* converter, char32_t cp) {
  UChar units[2];
  int32_t count = 0;
  UBool isError = false;
  U16_APPEND(units, count, 2, UChar32(cp), isError);
  if (isError) return kNoCode;
  char bytes[4];
  UErrorCode error = U_ZERO_ERROR;
  ucnv_resetFromUnicode(converter);
  const int32_t length = ucnv_fromUChars(converter, bytes, sizeof bytes, units, count, &error);
  if (U_FAILURE(error)) return kNoCode;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  if (length == 1) return b0;
  if (length == 2) return (b0 << 8) | static_cast<unsigned char>(bytes[1]);
  return kNoCode;
}

void FillDecodeTable(UConverter* converter, std::vector<char32_t>& decode) {
  for (unsigned byte = 0; byte < 0x100; ++byte) {
    if (IsLeadByte(static_cast<unsigned char>(byte))) continue;
    const char single = static_cast<char>(byte);
    decode[byte] = DecodeWithIcu(converter, &single, 1);
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    if (!IsLeadByte(static_cast<unsigned char>(lead))) continue;
    for (unsigned trail = 0; trail < 0x100; ++trail) {
      if (!IsTrailByte(static_cast<unsigned char>(trail))) continue;
      const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
      decode[(lead << 8) | trail] = DecodeWithIcu(converter, pair, 2);
    }
  }
}

// Keeps only round trips: cp gets a code when ICU encodes cp back to a code
// that decodes to cp. Code points beyond the BMP never decode from code page 932.
void FillEncodeTable(UConverter* converter, const std::vector<char32_t>& decode,
                     std::vector<std::uint16_t>& encode) {
  for (unsigned code = 0; code < 0x10000; ++code) {
    const char32_t cp = decode[code];
    if (cp == CCp932Codec::kNoChar || cp > 0xFFFF || encode[cp] != kNoCode) continue;
    const unsigned back = EncodeWithIcu(converter, cp);
    if (back != kNoCode && decode[back] == cp) encode[cp] = static_cast<std::uint16_t>(back);
  }
}

std::vector<std::uint16_t> RoundTripUserAreaCodes(const std::vector<char32_t>& decode,
                                                  const std::vector<std::uint16_t>& encode) {
  std::vector<std::uint16_t> codes;
  for (unsigned code = 0xF040; code < CCp932Codec::kUserAreaEnd; ++code) {
    const char32_t cp = decode[code];
    if (cp >= kUserAreaFirstChar && cp <= kUserAreaLastChar && encode[cp] == code) {
      codes.push_back(static_cast<std::uint16_t>(code));
    }
  }
  return codes;
}

// The UTF-8 form of every code (U+FFFD where it does not decode), packed so
// that one 4-byte store writes it.
std::vector<std::uint32_t> PackedUtf8(const std::vector<char32_t>& decode) {
  std::vector<std::uint32_t> packed(decode.size());
  for (std::size_t code = 0; code < decode.size(); ++code) {
    const char32_t cp =
        decode[code] == CCp932Codec::kNoChar ? CCp932Codec::kReplacementChar : decode[code];
    unsigned char bytes[4] = {};
    const std::size_t length = std::size_t(utf8::Write(reinterpret_cast<char*>(bytes), cp) -
                                           reinterpret_cast<char*>(bytes));
    packed[code] = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | std::uint32_t(length << 24);
  }
  return packed;
}

}  // namespace

struct CCp932Codec::Tables {
  std::vector<char32_t> decode = std::vector<char32_t>(0x10000, kNoChar);
  std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, kNoCode);
  std::vector<std::uint16_t> userAreaCodes;
  std::vector<std::uint32_t> utf8;

  // Built once, on first use; lives as long as the program.
  static const Tables& Shared() {
    static const Tables tables = Build();
    return tables;
  }
  static Tables Build();
};

CCp932Codec::Tables CCp932Codec::Tables::Build() {
  const ConverterPtr converter = OpenCp932Converter();
  Tables tables;
  FillDecodeTable(converter.get(), tables.decode);
  // Windows maps every byte below 0x80 to itself; ICU's IBM table rotates the
  // controls 0x1A, 0x1C and 0x7F. The converting loops copy ASCII as it is.
  for (unsigned byte = 0; byte < 0x80; ++byte) {
    tables.decode[byte] = byte;
    tables.encode[byte] = static_cast<std::uint16_t>(byte);
  }
  FillEncodeTable(converter.get(), tables.decode, tables.encode);
  tables.userAreaCodes = RoundTripUserAreaCodes(tables.decode, tables.encode);
  tables.utf8 = PackedUtf8(tables.decode);
  return tables;
}

CCp932Codec::CCp932Codec()
    : m_pTables(&Tables::Shared()),
      m_pDecode(m_pTables->decode.data()),
      m_pEncode(m_pTables->encode.data()),
      m_pUtf8(m_pTables->utf8.data()) {}

const CCp932Codec& CCp932Codec::Instance() {
  static const CCp932Codec codec;
  return codec;
}

bool CCp932Codec::IsUtf8(std::string_view bytes) const {
  return DetectEncoding(bytes) == ETextEncoding::Utf8;
}

std::optional<std::string> CCp932Codec::Utf8ToCp932(std::string_view utf8) const {
  if (utf8.starts_with(utf8::kByteOrderMark)) utf8.remove_prefix(utf8::kByteOrderMark.size());
  std::string out(utf8.size(), '\0');
  SEncodeFindings found;
  out.resize(EncodeUtf8(utf8, 0, utf8.size(), out.data(), 0, found));
  if (found.nInvalid != std::string_view::npos || !found.unmapped.empty()) return std::nullopt;
  return out;
}

std::string CCp932Codec::Cp932ToUtf8(std::string_view cp932) const {
  std::string out;
  DecodeToUtf8(cp932, nullptr, out, nullptr);
  return out;
}

std::optional<char32_t> CCp932Codec::DecodeCode(unsigned code) const {
  if (code >= 0x10000 || m_pDecode[code] == kNoChar) return std::nullopt;
  return m_pDecode[code];
}

std::optional<unsigned> CCp932Codec::EncodeCodePoint(char32_t cp) const {
  if (cp >= 0x10000 || m_pEncode[cp] == kNoCode) return std::nullopt;
  return m_pEncode[cp];
}

void CCp932Codec::FillUserAreaMap(const std::map<std::uint16_t, char32_t>& standIns,
                                  UserAreaMap& map) {
  map.fill(0);
  for (const auto& [code, cp] : standIns) {
    if (code >= kUserAreaFirst && code < kUserAreaEnd) map[code - kUserAreaFirst] = cp;
  }
}

const std::vector<std::uint16_t>& CCp932Codec::UserAreaCodes() const {
  return m_pTables->userAreaCodes;
}

namespace {

// The loop that ScanUtf8 and EncodeUtf8 share: hands each step over
// source[from, to) to out (eight ASCII bytes, one ASCII byte, a character with
// a code, a character without one) until the end or the first ill-formed
// sequence, and records that sequence and any non-ASCII character in found.
template <class Out>
void WalkUtf8(std::string_view source, std::size_t from, std::size_t to,
              const std::uint16_t* encode, CCp932Codec::SEncodeFindings& found, Out& out) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(source.data());
  const auto* const end = begin + to;
  const unsigned char* p = begin + from;
  while (p < end) {
    if (end - p >= 8 && utf8::IsAsciiWord(p)) {
      out.AsciiWord(p);
      p += 8;
      continue;
    }
    if (*p < 0x80) {
      out.Ascii(*p++);
      continue;
    }
    char32_t cp;
    const std::size_t length = utf8::Decode(p, end, cp);
    if (length == 0) {
      found.nInvalid = std::size_t(p - begin);
      return;
    }
    found.bNonAscii = true;
    const unsigned code = cp < 0x10000 ? encode[cp] : kNoCode;
    if (code != kNoCode) {
      out.Code(code);
    } else {
      out.Unmapped(std::size_t(p - begin), cp);
    }
    p += length;
  }
}

// Counts the bytes that the conversion writes.
struct CByteCounter {
  std::size_t nBytes = 0;
  void AsciiWord(const unsigned char*) { nBytes += 8; }
  void Ascii(unsigned char) { ++nBytes; }
  void Code(unsigned code) { nBytes += code < 0x100 ? 1 : 2; }
  void Unmapped(std::size_t, char32_t) { nBytes += 2; }
};

// Writes the conversion from text + at on, listing what EncodeUtf8 lists.
struct CByteWriter {
  char* pText;
  std::size_t nAt;
  CCp932Codec::SEncodeFindings& found;

  void AsciiWord(const unsigned char* p) {
    std::memcpy(pText + nAt, p, 8);
    nAt += 8;
  }
  void Ascii(unsigned char c) { pText[nAt++] = static_cast<char>(c); }
  void Code(unsigned code) {
    if (code < 0x100) {
      pText[nAt++] = static_cast<char>(code);
      return;
    }
    if (code - CCp932Codec::kUserAreaFirst < found.usedCodes.size()) {
      found.usedCodes.set(code - CCp932Codec::kUserAreaFirst);
    }
    pText[nAt++] = static_cast<char>(code >> 8);
    pText[nAt++] = static_cast<char>(code);
  }
  void Unmapped(std::size_t sourceOffset, char32_t cp) {
    found.unmapped.push_back({nAt, sourceOffset, cp});
    pText[nAt++] = static_cast<char>(kPlaceholder[0]);
    pText[nAt++] = static_cast<char>(kPlaceholder[1]);
  }
};

}  // namespace

std::size_t CCp932Codec::ScanUtf8(std::string_view source, std::size_t from, std::size_t to,
                                  SEncodeFindings& found) const {
  CByteCounter counter;
  WalkUtf8(source, from, to, m_pEncode, found, counter);
  return counter.nBytes;
}

std::size_t CCp932Codec::EncodeUtf8(std::string_view source, std::size_t from, std::size_t to,
                                    char* text, std::size_t at, SEncodeFindings& found) const {
  CByteWriter writer{text, at, found};
  WalkUtf8(source, from, to, m_pEncode, found, writer);
  return writer.nAt;
}

void CCp932Codec::DecodeToUtf8(std::string_view cp932, const UserAreaMap* userArea,
                               std::string& out, std::size_t* offsets) const {
  const auto* const begin = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = begin + cp932.size();
  // Japanese prose grows by half; the loop grows the buffer when it must.
  std::size_t used = out.size();
  out.resize(used + cp932.size() + cp932.size() / 2 + 16);
  char* o = out.data() + used;
  char* limit = out.data() + out.size() - 8;  // room for one step: 8 bytes
  const unsigned char* p = begin;
  while (p < end) {
    if (o > limit) {
      used = std::size_t(o - out.data());
      out.resize(out.size() * 2);
      o = out.data() + used;
      limit = out.data() + out.size() - 8;
    }
    if (*p < 0x80 && !offsets && end - p >= 8 && utf8::IsAsciiWord(p)) {
      std::memcpy(o, p, 8);
      p += 8;
      o += 8;
      continue;
    }
    std::size_t length;
    const unsigned code = CodeAt(p, end, length);
    if (offsets) {
      const std::size_t at = std::size_t(p - begin);
      offsets[at] = std::size_t(o - out.data());
      if (length == 2) offsets[at + 1] = offsets[at];
    }
    const char32_t standFor = StandInFor(userArea, code);
    if (standFor != 0) {
      o = utf8::Write(o, standFor);
    } else {
      const std::uint32_t packed = m_pUtf8[code];
      std::memcpy(o, &packed, 4);
      o += packed >> 24;
    }
    p += length;
  }
  used = std::size_t(o - out.data());
  out.resize(used);
  if (offsets) offsets[cp932.size()] = used;
}

}  // namespace grinmark
