/*
 * Holds the one shared CJisMaps and looks up JIS X 0212 codes by character.
 */
#include "encoding/jis_maps.h"

#include <algorithm>

namespace grinmark {

const CJisMaps& CJisMaps::Instance() {
  static const CJisMaps maps;
  return maps;
}

unsigned CJisMaps::X0212Of(char32_t cp) const {
  using conversion_tables::SX0212Code;
  const SX0212Code* const begin = conversion_tables::kX0212Codes;
  const SX0212Code* const end = begin + conversion_tables::kX0212CodeCount;
  // The binary search needs the table in ascending order of cp; among equal entries it finds the
  // first.
  const SX0212Code* const it = std::lower_bound(
      begin, end, cp, [](const SX0212Code& entry, char32_t key) { return entry.cp < key; });
  return it != end && it->cp == cp ? it->jis : 0;
}

}  // namespace grinmark
