#include "encoding/jis_maps.h"

#include <unicode/ucnv.h>
#include <unicode/utf16.h>

#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>

#include "encoding/cp932_bulk.h"

namespace grinmark {
namespace {

struct SConverterCloser {
  void operator()(UConverter* converter) const { ucnv_close(converter); }
};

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
  UErrorCode error = U_ZERO_ERROR;
  std::unique_ptr<UConverter, SConverterCloser> converter(ucnv_open("EUC-JP", &error));
  if (U_FAILURE(error)) {
    throw std::runtime_error(std::string("ICU cannot open EUC-JP: ") + u_errorName(error));
  }
  ucnv_setFallback(converter.get(), false);
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  std::vector<char32_t> chars(94 * 94, 0);
  for (unsigned k = 0; k < chars.size(); ++k) {
    const char bytes[3] = {'\x8F', static_cast<char>(0xA1 + k / 94),
                           static_cast<char>(0xA1 + k % 94)};
    UChar units[4];
    error = U_ZERO_ERROR;
    ucnv_resetToUnicode(converter.get());
    const int32_t count = ucnv_toUChars(converter.get(), units, 4, bytes, 3, &error);
    if (U_FAILURE(error) || count == 0) continue;
    int32_t i = 0;
    UChar32 cp;
    U16_NEXT(units, i, count, cp);
    if (i == count) chars[k] = char32_t(cp);
  }
  return chars;
}

// The two bytes first and second as they lie in memory.
std::uint16_t InMemoryOrder(unsigned first, unsigned second) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(first),
                                  static_cast<unsigned char>(second)};
  std::uint16_t word;
  std::memcpy(&word, bytes, 2);
  return word;
}

}  // namespace

const CJisMaps& CJisMaps::Instance() {
  static const CJisMaps maps;
  return maps;
}

CJisMaps::CJisMaps()
    : m_cp932OfJis(94 * 94, 0),
      m_jisOfCp932(0x10000, 0),
      m_cp932BytesOfEuc(0x10000, 0),
      m_eucBytesOf(0x10000, 0),
      m_x0212Chars(X0212Chars()) {
  const CCp932Bulk& bulk = CCp932Bulk::Instance();
  std::unordered_map<char32_t, std::uint16_t> jisOfChar;
  for (unsigned row = 1; row <= 94; ++row) {
    for (unsigned cell = 1; cell <= 94; ++cell) {
      const unsigned code = Cp932Arithmetic(row, cell);
      const char32_t cp = bulk.CharOf(code);
      if (cp == CCp932Bulk::kNoChar) continue;
      const auto jis = static_cast<std::uint16_t>(((row + 0x20) << 8) | (cell + 0x20));
      m_cp932OfJis[Index(jis)] = static_cast<std::uint16_t>(code);
      m_jisOfCp932[code] = jis;
      jisOfChar.emplace(cp, jis);
    }
  }
  // The extensions past lead byte 0xEF share their characters with codes above.
  for (unsigned code = 0xFA40; code < 0xFD00; ++code) {
    const char32_t cp = bulk.CharOf(code);
    if (cp == CCp932Bulk::kNoChar) continue;
    if (const auto it = jisOfChar.find(cp); it != jisOfChar.end()) m_jisOfCp932[code] = it->second;
  }
  for (unsigned code = 0; code < 0x10000; ++code) {
    const unsigned jis = m_jisOfCp932[code];
    if (jis == 0) continue;
    m_eucBytesOf[code] = InMemoryOrder((jis | 0x8080) >> 8, (jis | 0x8080) & 0xFF);
    if (Cp932Of(jis) == code)
      m_cp932BytesOfEuc[jis | 0x8080] = InMemoryOrder(code >> 8, code & 0xFF);
  }
  for (unsigned k = 0; k < m_x0212Chars.size(); ++k) {
    const auto jis = static_cast<std::uint16_t>(((0x21 + k / 94) << 8) | (0x21 + k % 94));
    if (m_x0212Chars[k] != 0) m_x0212Of.emplace(m_x0212Chars[k], jis);
  }
}

unsigned CJisMaps::X0212Of(char32_t cp) const {
  const auto it = m_x0212Of.find(cp);
  return it == m_x0212Of.end() ? 0 : it->second;
}

}  // namespace grinmark
