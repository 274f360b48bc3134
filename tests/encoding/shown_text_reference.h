// The view's decoding (CShownText) and the plain way of getting there, for the
// tests and the fuzz targets: CDisplayText's decoding and maps, then line
// breaks folded and a text document's marks replaced unit by unit.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/shown_text.h"
#include "tests/encoding/display_text.h"

namespace grinmark::testing {

using StandIns = std::map<std::uint16_t, char32_t>;

// What a view shows of a text, and its two maps (as CShownText::Decode writes them).
struct SShown {
  std::u16string units;
  std::vector<std::uint32_t> bytePos;
  std::vector<std::uint32_t> posByte;
  bool operator==(const SShown&) const = default;
};

// The plain way: CDisplayText, then a second walk over its units.
inline SShown ShownByReference(std::string_view text, const StandIns* standIns) {
  const CDisplayText display = CDisplayText::Decode(text, standIns);
  const std::u16string& units = display.Utf16();
  std::vector<std::uint32_t> unitPos(units.size() + 1);
  std::vector<std::size_t> posUnit;
  SShown shown;
  for (std::size_t unit = 0; unit < units.size(); ++unit) {
    char16_t c = units[unit];
    unitPos[unit] = static_cast<std::uint32_t>(shown.units.size());
    posUnit.push_back(unit);
    if (c == u'\r') {
      if (unit + 1 < units.size() && units[unit + 1] == u'\n') {
        unitPos[unit + 1] = unitPos[unit];
        ++unit;
      }
      c = u'\n';
    } else if (c == 0xFDD0 || c == 0xFDD1 || c == 0xFDEF || c == 0xFFFC) {
      c = 0xFFFD;
    }
    shown.units.push_back(c);
  }
  unitPos[units.size()] = static_cast<std::uint32_t>(shown.units.size());
  posUnit.push_back(units.size());
  for (std::size_t byte = 0; byte <= text.size(); ++byte) {
    shown.bytePos.push_back(unitPos[display.ByteToUnit(byte)]);
  }
  for (const std::size_t unit : posUnit) {
    shown.posByte.push_back(static_cast<std::uint32_t>(display.UnitToByte(unit)));
  }
  return shown;
}

// CShownText::Decode into buffers of the size that it asks for, and the
// position of every byte from CShownText::PosOf.
inline SShown ShownFast(std::string_view text, const StandIns* standIns) {
  SShown shown;
  shown.units.resize(text.size());
  shown.posByte.resize(text.size() + 1);
  const std::size_t units =
      CShownText::Decode(text, standIns, shown.units.data(), shown.posByte.data());
  shown.units.resize(units);
  shown.posByte.resize(units + 1);
  for (std::size_t byte = 0; byte <= text.size(); ++byte) {
    shown.bytePos.push_back(
        static_cast<std::uint32_t>(CShownText::PosOf(shown.posByte.data(), units, byte)));
  }
  return shown;
}

}  // namespace grinmark::testing
