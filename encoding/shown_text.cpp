#include "encoding/shown_text.h"

#include <algorithm>
#include <vector>

#include "encoding/cp932_bulk.h"

namespace grinmark {
namespace {

// A table entry for a code that the loop looks at more closely: a line-break
// character, or one past the Basic Multilingual Plane. A lone high surrogate
// is never shown, so no code shows as this unit.
constexpr char16_t kCloserLook = 0xD800;

// The code point shown for cp: U+FFFD for what is no character (a stand-in
// for a raw byte or a lone surrogate included) and for a text document's marks.
char32_t Shown(char32_t cp) {
  if (cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return CCp932Bulk::kReplacementChar;
  if (cp == 0xFDD0 || cp == 0xFDD1 || cp == 0xFDEF || cp == 0xFFFC) {
    return CCp932Bulk::kReplacementChar;
  }
  return cp;
}

// The unit shown for every code that CCp932Bulk::CodeAt returns, when it
// stands in for nothing.
const std::vector<char16_t>& ShownUnits() {
  static const std::vector<char16_t> table = [] {
    const CCp932Bulk& codec = CCp932Bulk::Instance();
    std::vector<char16_t> units(0x10000);
    for (unsigned code = 0; code < units.size(); ++code) {
      const char32_t cp = Shown(codec.CharOf(code));
      const bool closer = cp == U'\r' || cp == U'\n' || cp >= 0x10000;
      units[code] = closer ? kCloserLook : static_cast<char16_t>(cp);
    }
    return units;
  }();
  return table;
}

// Writes the decoding and its map; one instance per call.
class CShownWriter {
 public:
  CShownWriter(char16_t* units, std::uint32_t* posByte) : m_pUnits(units), m_pPosByte(posByte) {}

  void Unit(std::uint32_t at, char16_t unit) {
    m_pPosByte[m_nPos] = at;
    m_pUnits[m_nPos++] = unit;
  }

  // A character that the table left to this: a line break or a pair.
  void CloserLook(std::uint32_t at, char32_t cp) {
    if (cp == U'\n' && m_bAfterCr) {
      // The LF of a CR LF: one line break with the CR.
      m_bAfterCr = false;
      return;
    }
    if (cp < 0x10000) {
      Unit(at, cp == U'\r' ? u'\n' : static_cast<char16_t>(cp));
      m_bAfterCr = cp == U'\r';
      return;
    }
    m_pPosByte[m_nPos] = at;
    m_pPosByte[m_nPos + 1] = at;
    m_pUnits[m_nPos++] = static_cast<char16_t>(0xD800 + ((cp - 0x10000) >> 10));
    m_pUnits[m_nPos++] = static_cast<char16_t>(0xDC00 + ((cp - 0x10000) & 0x3FF));
    m_bAfterCr = false;
  }

  void ClearAfterCr() { m_bAfterCr = false; }

  std::size_t End(std::uint32_t bytes) {
    m_pPosByte[m_nPos] = bytes;
    return m_nPos;
  }

 private:
  char16_t* m_pUnits;
  std::uint32_t* m_pPosByte;
  std::uint32_t m_nPos = 0;
  bool m_bAfterCr = false;
};

}  // namespace

std::size_t CShownText::Decode(std::string_view text,
                               const std::map<std::uint16_t, char32_t>* standIns, char16_t* units,
                               std::uint32_t* posByte) {
  const CCp932Bulk& codec = CCp932Bulk::Instance();
  const std::vector<char16_t>& table = ShownUnits();
  CCp932Bulk::UserAreaMap userAreaMap;
  const CCp932Bulk::UserAreaMap* const userArea = CCp932Bulk::UserAreaOf(standIns, userAreaMap);

  CShownWriter out(units, posByte);
  const auto* const begin = reinterpret_cast<const unsigned char*>(text.data());
  const auto* const end = begin + text.size();
  for (const unsigned char* p = begin; p < end;) {
    const auto at = static_cast<std::uint32_t>(p - begin);
    std::size_t length;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    p += length;
    const char32_t standFor = CCp932Bulk::StandInFor(userArea, code);
    const char16_t unit = standFor != 0 ? kCloserLook : table[code];
    if (unit != kCloserLook) {
      out.Unit(at, unit);
      out.ClearAfterCr();
      continue;
    }
    out.CloserLook(at, Shown(standFor != 0 ? standFor : codec.CharOf(code)));
  }
  return out.End(static_cast<std::uint32_t>(text.size()));
}

std::size_t CShownText::PosOf(const std::uint32_t* posByte, std::size_t units,
                              std::size_t byteOffset) {
  // The last position whose character starts at or before the byte, then the
  // first position of that character (a pair has two).
  const std::uint32_t* const end = posByte + units + 1;
  const std::uint32_t* at = std::upper_bound(posByte, end, byteOffset) - 1;
  return static_cast<std::size_t>(std::lower_bound(posByte, at, *at) - posByte);
}

}  // namespace grinmark
