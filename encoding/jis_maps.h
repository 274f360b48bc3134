// The JIS X 0208 and JIS X 0212 character sets under the encodings that carry
// them (EUC-JP, ISO-2022-JP): a JIS code is the two bytes 0x21-0x7E of a
// character, first byte high. Constant tables written at build time; internal to encoding/.
#pragma once

#include <cstdint>

#include "encoding/conversion_tables.h"

namespace grinmark {

class CJisMaps {
 public:
  static const CJisMaps& Instance();

  // True for a byte of a JIS code (0x21-0x7E).
  static constexpr bool IsJisByte(unsigned b) { return b - 0x21 < 0x5E; }

  // The code page 932 code of the JIS X 0208 code jis (both bytes JIS bytes),
  // by the fixed arithmetic between the two; 0 when code page 932 assigns no
  // character there.
  std::uint16_t Cp932Of(unsigned jis) const { return conversion_tables::kCp932OfJis[Index(jis)]; }
  // The JIS X 0208 code of a double-byte code page 932 code; the extensions
  // that code page 932 holds twice (lead bytes 0xFA-0xFC) give the code of
  // their other copy. 0 when there is none.
  std::uint16_t JisOf(unsigned cp932) const { return conversion_tables::kJisOfCp932[cp932]; }

  // The code page 932 bytes (lead byte first in memory) of the EUC-JP pair
  // (first byte high) of a JIS X 0208 code, or 0.
  std::uint16_t Cp932BytesOfEuc(unsigned pair) const {
    return conversion_tables::kCp932BytesOfEuc[pair];
  }
  // The EUC-JP bytes (first byte first in memory) of a double-byte code
  // page 932 code of JIS X 0208, or 0.
  std::uint16_t EucBytesOf(unsigned cp932) const { return conversion_tables::kEucBytesOf[cp932]; }

  // The character of the JIS X 0212 code jis, or 0.
  char32_t X0212Char(unsigned jis) const { return conversion_tables::kX0212Chars[Index(jis)]; }
  // The JIS X 0212 code of cp (the first code that decodes to it), or 0.
  unsigned X0212Of(char32_t cp) const;

 private:
  CJisMaps() = default;
  static unsigned Index(unsigned jis) { return ((jis >> 8) - 0x21) * 94 + ((jis & 0xFF) - 0x21); }
};

}  // namespace grinmark
