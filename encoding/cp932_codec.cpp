#include "encoding/cp932_codec.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <stdexcept>

#include "encoding/cp932_bulk.h"
#include "encoding/encoded_text.h"
#include "encoding/utf8.h"
#include "engine/byte_words.h"

namespace grinmark {

namespace {

constexpr char32_t kNoChar = CCp932Bulk::kNoChar;
constexpr std::uint16_t kNoCode = CCp932Bulk::kNoCode;
constexpr unsigned kUserAreaEnd = CCp932Bulk::kUserAreaEnd;
constexpr char32_t kUserAreaFirstChar = 0xE000;
constexpr char32_t kUserAreaLastChar = 0xE757;

struct SConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, SConverterCloser>;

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
  if (U_FAILURE(error) || count == 0) return kNoChar;
  int32_t i = 0;
  UChar32 cp;
  U16_NEXT(units, i, count, cp);
  return i == count ? char32_t(cp) : kNoChar;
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
    if (cp == kNoChar || cp > 0xFFFF || encode[cp] != kNoCode) continue;
    const unsigned back = EncodeWithIcu(converter, cp);
    if (back != kNoCode && decode[back] == cp) encode[cp] = static_cast<std::uint16_t>(back);
  }
}

std::vector<std::uint16_t> RoundTripUserAreaCodes(const std::vector<char32_t>& decode,
                                                  const std::vector<std::uint16_t>& encode) {
  std::vector<std::uint16_t> codes;
  for (unsigned code = 0xF040; code < kUserAreaEnd; ++code) {
    const char32_t cp = decode[code];
    if (cp >= kUserAreaFirstChar && cp <= kUserAreaLastChar && encode[cp] == code) {
      codes.push_back(static_cast<std::uint16_t>(code));
    }
  }
  return codes;
}

// The UTF-8 form of every code (U+FFFD where it does not decode, marked by
// CCp932Bulk::kUndecodedMark), packed so that one 4-byte store writes it.
std::vector<std::uint32_t> PackedUtf8(const std::vector<char32_t>& decode) {
  std::vector<std::uint32_t> packed(decode.size());
  for (std::size_t code = 0; code < decode.size(); ++code) {
    const char32_t cp = decode[code] == kNoChar ? CCp932Bulk::kReplacementChar : decode[code];
    unsigned char bytes[4] = {};
    const std::size_t length = std::size_t(utf8::Write(reinterpret_cast<char*>(bytes), cp) -
                                           reinterpret_cast<char*>(bytes));
    packed[code] = bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) | std::uint32_t(length << 24) |
                   (decode[code] == kNoChar ? CCp932Bulk::kUndecodedMark : 0);
  }
  return packed;
}

// By BMP code point: the two bytes (lead byte first in memory) of a code that
// takes two bytes and lies outside the user-defined area, for the code points
// that UTF-8 writes in three bytes; 0 for every other code point, which the
// converting loops then take one at a time.
std::vector<std::uint16_t> OrdinaryPairs(const std::vector<std::uint16_t>& encode) {
  std::vector<std::uint16_t> pairs(0x10000, 0);
  for (char32_t cp = 0x800; cp < 0x10000; ++cp) {
    const unsigned code = encode[cp];
    if (code == kNoCode || code < 0x100) continue;
    if (CCp932Bulk::IsUserAreaCode(code)) continue;
    const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8),
                                    static_cast<unsigned char>(code)};
    std::memcpy(&pairs[cp], bytes, 2);
  }
  return pairs;
}

// For each first UTF-8 byte of a character past U+007F that encodes to a
// single byte, that byte in every byte of a word.
std::vector<std::uint64_t> SingleByteLeads(const std::vector<std::uint16_t>& encode) {
  std::vector<std::uint64_t> leads;
  for (char32_t cp = 0x80; cp < 0x10000; ++cp) {
    if (encode[cp] >= 0x100) continue;
    char bytes[4];
    utf8::Write(bytes, cp);
    const std::uint64_t word = byte_words::Repeated(static_cast<unsigned char>(bytes[0]));
    if (std::find(leads.begin(), leads.end(), word) == leads.end()) leads.push_back(word);
  }
  return leads;
}

}  // namespace

struct CCp932Codec::STables {
  std::vector<char32_t> decode = std::vector<char32_t>(0x10000, kNoChar);
  std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, kNoCode);
  std::vector<std::uint16_t> userAreaCodes;
  std::vector<std::uint32_t> utf8;
  std::vector<std::uint16_t> pairs;            // by code point, as OrdinaryPairs says
  std::vector<std::uint64_t> singleByteLeads;  // as SingleByteLeads says
  std::vector<std::uint64_t> undecodable;      // a bit by code, small enough to stay cached

  // Built once, on first use; lives as long as the program.
  static const STables& Shared() {
    static const STables tables = Build();
    return tables;
  }
  static STables Build();
};

CCp932Codec::STables CCp932Codec::STables::Build() {
  const ConverterPtr converter = OpenCp932Converter();
  STables tables;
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
  tables.pairs = OrdinaryPairs(tables.encode);
  tables.singleByteLeads = SingleByteLeads(tables.encode);
  tables.undecodable.assign(0x10000 / 64, 0);
  for (unsigned code = 0; code < 0x10000; ++code) {
    if (tables.decode[code] == kNoChar)
      tables.undecodable[code / 64] |= std::uint64_t(1) << (code % 64);
  }
  return tables;
}

CCp932Codec::CCp932Codec()
    : m_pTables(&STables::Shared()), m_views{m_pTables->decode.data(),
                                             m_pTables->encode.data(),
                                             m_pTables->utf8.data(),
                                             m_pTables->pairs.data(),
                                             &m_pTables->singleByteLeads,
                                             m_pTables->undecodable.data()} {}

const CCp932Codec& CCp932Codec::Instance() {
  static const CCp932Codec codec;
  return codec;
}

bool CCp932Codec::IsUtf8(std::string_view bytes) const {
  if (bytes.starts_with(utf8::kByteOrderMark)) return true;
  bool hasHighByte;
  return utf8::FindInvalid(bytes, hasHighByte) == std::string_view::npos && hasHighByte;
}

std::optional<std::string> CCp932Codec::Utf8ToCp932(std::string_view utf8) const {
  if (utf8.starts_with(utf8::kByteOrderMark)) utf8.remove_prefix(utf8::kByteOrderMark.size());
  std::string out(utf8.size(), '\0');
  CCp932Bulk::SEncodeFindings found;
  out.resize(CCp932Bulk::Instance().EncodeUtf8(utf8, 0, utf8.size(), out.data(), 0, found));
  if (found.invalid != std::string_view::npos || !found.unmapped.empty()) return std::nullopt;
  return out;
}

std::string CCp932Codec::Cp932ToUtf8(std::string_view cp932) const {
  std::string out;
  CCp932Bulk::Instance().DecodeToUtf8(cp932, nullptr, out, nullptr);
  return out;
}

std::optional<char32_t> CCp932Codec::DecodeCode(unsigned code) const {
  if (code >= 0x10000 || m_views.decode[code] == kNoChar) return std::nullopt;
  return m_views.decode[code];
}

std::optional<unsigned> CCp932Codec::EncodeCodePoint(char32_t cp) const {
  if (cp >= 0x10000 || m_views.encode[cp] == kNoCode) return std::nullopt;
  return m_views.encode[cp];
}

const std::vector<std::uint16_t>& CCp932Codec::UserAreaCodes() const {
  return m_pTables->userAreaCodes;
}

}  // namespace grinmark
