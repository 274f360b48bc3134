// Writes the source of the constant tables that encoding/conversion_tables.h
// declares, from ICU's converters, so that no program builds them at run time.
// Runs on the build host: make_conversion_tables OUTPUT.cpp
#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/byte_words.h"
#include "base/shift_jis.h"
#include "encoding/cp932_bulk.h"
#include "encoding/utf8.h"

namespace grinmark {
namespace {

constexpr char32_t kNoChar = CCp932Bulk::kNoChar;
constexpr std::uint16_t kNoCode = CCp932Bulk::kNoCode;
constexpr unsigned kUserAreaEnd = CCp932Bulk::kUserAreaEnd;
constexpr char32_t kUserAreaFirstChar = 0xE000;
constexpr char32_t kUserAreaLastChar = 0xE757;

// --- ICU, one character at a time.

struct SConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};
using ConverterPtr = std::unique_ptr<UConverter, SConverterCloser>;

// ICU's converter named name, stopping at anything without a mapping and
// using no fall-backs.
ConverterPtr OpenConverter(const char* name) {
  UErrorCode error = U_ZERO_ERROR;
  ConverterPtr converter(ucnv_open(name, &error));
  if (U_FAILURE(error)) {
    throw std::runtime_error(std::string("ICU cannot open ") + name + ": " + u_errorName(error));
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

// --- Code page 932.

struct SCp932Tables {
  std::vector<char32_t> decode = std::vector<char32_t>(0x10000, kNoChar);
  std::vector<std::uint16_t> encode = std::vector<std::uint16_t>(0x10000, kNoCode);
  std::vector<std::uint16_t> userAreaCodes;
  std::vector<std::uint32_t> utf8;
  std::vector<std::uint16_t> pairs;
  std::vector<std::uint64_t> singleByteLeads;
  std::vector<std::uint64_t> undecodable;
};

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

// The two bytes as they lie in memory, first one first.
std::uint16_t InMemoryOrder(unsigned first, unsigned second) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(first),
                                  static_cast<unsigned char>(second)};
  std::uint16_t word;
  std::memcpy(&word, bytes, 2);
  return word;
}

// Only the code points that UTF-8 writes in three bytes get a pair: the
// converting loops take every other one a character at a time.
std::vector<std::uint16_t> OrdinaryPairs(const std::vector<std::uint16_t>& encode) {
  std::vector<std::uint16_t> pairs(0x10000, 0);
  for (char32_t cp = 0x800; cp < 0x10000; ++cp) {
    const unsigned code = encode[cp];
    if (code == kNoCode || code < 0x100) continue;
    if (CCp932Bulk::IsUserAreaCode(code)) continue;
    pairs[cp] = InMemoryOrder(code >> 8, code & 0xFF);
  }
  return pairs;
}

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

// ICU's table for Windows code page 932 ("windows-932" is ibm-943_P15A-2003:
// 0x8160 is U+FF5E, 0x817C is U+FF0D, 0x5C is U+005C).
SCp932Tables MakeCp932Tables() {
  const ConverterPtr converter = OpenConverter("windows-932");
  SCp932Tables tables;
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

// --- JIS X 0208 and JIS X 0212.

struct SJisTables {
  std::vector<std::uint16_t> cp932OfJis = std::vector<std::uint16_t>(94 * 94, 0);
  std::vector<std::uint16_t> jisOfCp932 = std::vector<std::uint16_t>(0x10000, 0);
  std::vector<std::uint16_t> cp932BytesOfEuc = std::vector<std::uint16_t>(0x10000, 0);
  std::vector<std::uint16_t> eucBytesOf = std::vector<std::uint16_t>(0x10000, 0);
  std::vector<char32_t> x0212Chars;
  std::map<char32_t, std::uint16_t> x0212Codes;  // by character, the first code
};

unsigned JisIndex(unsigned jis) { return ((jis >> 8) - 0x21) * 94 + ((jis & 0xFF) - 0x21); }

// The code page 932 code of JIS X 0208 row and cell (1-94 each).
unsigned Cp932Arithmetic(unsigned row, unsigned cell) {
  const unsigned lead = (row - 1) / 2 + (row <= 62 ? 0x81 : 0xC1);
  unsigned trail;
  if (row % 2 == 1) {
    trail = cell + 0x3F;
    if (trail >= 0x7F) ++trail;  // 0x7F is never a trail byte
  } else {
    trail = cell + 0x9E;
  }
  return (lead << 8) | trail;
}

// The JIS X 0212 characters, through ICU's EUC-JP converter, which carries them
// behind the single shift 0x8F.
std::vector<char32_t> X0212Chars() {
  const ConverterPtr converter = OpenConverter("EUC-JP");
  std::vector<char32_t> chars(94 * 94, 0);
  for (unsigned k = 0; k < chars.size(); ++k) {
    const char bytes[3] = {'\x8F', static_cast<char>(0xA1 + k / 94),
                           static_cast<char>(0xA1 + k % 94)};
    const char32_t cp = DecodeWithIcu(converter.get(), bytes, 3);
    if (cp != kNoChar) chars[k] = cp;
  }
  return chars;
}

SJisTables MakeJisTables(const std::vector<char32_t>& decode) {
  SJisTables tables;
  std::map<char32_t, std::uint16_t> jisOfChar;
  for (unsigned row = 1; row <= 94; ++row) {
    for (unsigned cell = 1; cell <= 94; ++cell) {
      const unsigned code = Cp932Arithmetic(row, cell);
      const char32_t cp = decode[code];
      if (cp == kNoChar) continue;
      const auto jis = static_cast<std::uint16_t>(((row + 0x20) << 8) | (cell + 0x20));
      tables.cp932OfJis[JisIndex(jis)] = static_cast<std::uint16_t>(code);
      tables.jisOfCp932[code] = jis;
      jisOfChar.emplace(cp, jis);
    }
  }
  // The extensions past lead byte 0xEF share their characters with codes above.
  for (unsigned code = 0xFA40; code < 0xFD00; ++code) {
    const char32_t cp = decode[code];
    if (cp == kNoChar) continue;
    if (const auto it = jisOfChar.find(cp); it != jisOfChar.end())
      tables.jisOfCp932[code] = it->second;
  }
  for (unsigned code = 0; code < 0x10000; ++code) {
    const unsigned jis = tables.jisOfCp932[code];
    if (jis == 0) continue;
    tables.eucBytesOf[code] = InMemoryOrder((jis | 0x8080) >> 8, (jis | 0x8080) & 0xFF);
    if (tables.cp932OfJis[JisIndex(jis)] == code)
      tables.cp932BytesOfEuc[jis | 0x8080] = InMemoryOrder(code >> 8, code & 0xFF);
  }
  tables.x0212Chars = X0212Chars();
  for (unsigned k = 0; k < tables.x0212Chars.size(); ++k) {
    const auto jis = static_cast<std::uint16_t>(((0x21 + k / 94) << 8) | (0x21 + k % 94));
    if (tables.x0212Chars[k] != 0) tables.x0212Codes.emplace(tables.x0212Chars[k], jis);
  }
  return tables;
}

// --- The source.

class CSourceWriter {
 public:
  explicit CSourceWriter(const std::filesystem::path& path) : m_out(path, std::ios::binary) {
    if (!m_out) throw std::runtime_error("cannot write " + path.string());
  }

  void Line(const std::string& text) { m_out << text << '\n'; }

  // const TYPE NAME[] = {...}; and, when countName is given, its length.
  template <class T>
  void Array(const char* type, const char* name, const std::vector<T>& values,
             const char* countName = nullptr) {
    m_out << "alignas(64) const " << type << ' ' << name << "[] = {";
    for (std::size_t i = 0; i < values.size(); ++i) {
      if (i % 16 == 0) m_out << '\n';
      char number[24];
      std::snprintf(number, sizeof number, "0x%llx,", static_cast<unsigned long long>(values[i]));
      m_out << number;
    }
    m_out << "\n};\n";
    if (countName) m_out << "const std::size_t " << countName << " = " << values.size() << ";\n";
  }

  void X0212Codes(const std::map<char32_t, std::uint16_t>& codes) {
    m_out << "const SX0212Code kX0212Codes[] = {";
    std::size_t i = 0;
    for (const auto& [cp, jis] : codes) {
      if (i++ % 8 == 0) m_out << '\n';
      char entry[40];
      std::snprintf(entry, sizeof entry, "{0x%x,0x%x},", unsigned(cp), unsigned(jis));
      m_out << entry;
    }
    m_out << "\n};\nconst std::size_t kX0212CodeCount = " << codes.size() << ";\n";
  }

  void Close(const std::filesystem::path& path) {
    m_out.close();
    if (!m_out) throw std::runtime_error("cannot write " + path.string());
  }

 private:
  std::ofstream m_out;
};

void WriteSource(const std::filesystem::path& path, const SCp932Tables& cp932,
                 const SJisTables& jis) {
  CSourceWriter out(path);
  out.Line("// Made by make_conversion_tables from ICU " U_ICU_VERSION " at build time.");
  out.Line("#include \"encoding/conversion_tables.h\"");
  out.Line("namespace grinmark::conversion_tables {");
  out.Array("char32_t", "kDecode", cp932.decode);
  out.Array("std::uint16_t", "kEncode", cp932.encode);
  out.Array("std::uint32_t", "kUtf8", cp932.utf8);
  out.Array("std::uint16_t", "kPairs", cp932.pairs);
  out.Array("std::uint64_t", "kUndecodable", cp932.undecodable);
  out.Array("std::uint64_t", "kSingleByteLeads", cp932.singleByteLeads, "kSingleByteLeadCount");
  out.Array("std::uint16_t", "kUserAreaCodes", cp932.userAreaCodes, "kUserAreaCodeCount");
  out.Array("std::uint16_t", "kCp932OfJis", jis.cp932OfJis);
  out.Array("std::uint16_t", "kJisOfCp932", jis.jisOfCp932);
  out.Array("std::uint16_t", "kCp932BytesOfEuc", jis.cp932BytesOfEuc);
  out.Array("std::uint16_t", "kEucBytesOf", jis.eucBytesOf);
  out.Array("char32_t", "kX0212Chars", jis.x0212Chars);
  out.X0212Codes(jis.x0212Codes);
  out.Line("}  // namespace grinmark::conversion_tables");
  out.Close(path);
}

}  // namespace
}  // namespace grinmark

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_conversion_tables OUTPUT.cpp\n");
    return 2;
  }
  try {
    const grinmark::SCp932Tables cp932 = grinmark::MakeCp932Tables();
    const grinmark::SJisTables jis = grinmark::MakeJisTables(cp932.decode);
    // Written beside the output and renamed into place, so that a failed run
    // leaves no half-written source for the next build to compile.
    const std::filesystem::path path = argv[1];
    std::filesystem::path part = path;
    part += ".part";
    grinmark::WriteSource(part, cp932, jis);
    std::filesystem::rename(part, path);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "make_conversion_tables: %s\n", error.what());
    return 1;
  }
  return 0;
}
