// How the user-defined codes that stand in for characters code page 932 lacks
// are handed out and moved apart from what the program inserts, shared by the
// whole-text decoding and the decoding in pieces. Internal to encoding/.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>
#include <vector>

#include "encoding/cp932_bulk.h"

namespace grinmark {

// A new code for each stand-in code that moves, indexed by code -
// kUserAreaFirst; 0 where a code stays.
using StandInMoves = std::array<std::uint16_t, CCp932Bulk::kUserAreaSize>;

// The stand-ins of unmapped (in order of appearance): the user-defined codes
// that used does not hold, in ascending order, handed out by first appearance,
// one per distinct code point; code to code point. Throws CEncodingError with
// the offset sourceBase + the source offset of the first character left
// without a code when they run out.
std::map<std::uint16_t, char32_t> ChooseStandIns(const std::vector<CCp932Bulk::SUnmapped>& unmapped,
                                                 const CCp932Bulk::UserAreaSet& used,
                                                 std::size_t sourceBase);

// Moves in standIns every stand-in whose code reserved holds to a code that
// neither reserved nor held (the user-defined codes of the texts, stand-ins
// included) holds, in ascending order, and fills moves; true when one moved.
// Throws CEncodingError with the message for too many characters, and changes
// nothing, when too few codes are free.
bool MoveStandIns(std::map<std::uint16_t, char32_t>& standIns,
                  const CCp932Bulk::UserAreaSet& reserved, const CCp932Bulk::UserAreaSet& held,
                  StandInMoves& moves);

// Writes the two bytes of code at at, lead byte first.
inline void WriteCode(char* at, std::uint16_t code) {
  at[0] = static_cast<char>(code >> 8);
  at[1] = static_cast<char>(code & 0xFF);
}

// Calls visit(code - kUserAreaFirst, at) for each character of the text at
// data (cut as the decoding to UTF-8 cuts it) whose code is a user-defined
// one; at points to its two bytes.
template <class Byte, class Visit>
void ForEachUserAreaCharacter(Byte* data, std::size_t size, Visit visit) {
  const auto* begin = reinterpret_cast<const unsigned char*>(data);
  const auto* end = begin + size;
  for (const unsigned char* p = begin; p < end;) {
    std::size_t length = 1;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    if (CCp932Bulk::IsUserAreaCode(code))
      visit(code - CCp932Bulk::kUserAreaFirst, data + (p - begin));
    p += length;
  }
}

// Marks the user-defined codes of cp932 in codes.
inline void MarkUserAreaCodes(std::string_view cp932, CCp932Bulk::UserAreaSet& codes) {
  ForEachUserAreaCharacter(cp932.data(), cp932.size(),
                           [&](unsigned index, const char*) { codes.set(index); });
}

// The user-defined codes of texts.
inline CCp932Bulk::UserAreaSet UserAreaCodesOf(const std::vector<std::string_view>& texts) {
  CCp932Bulk::UserAreaSet codes;
  for (const std::string_view text : texts) MarkUserAreaCodes(text, codes);
  return codes;
}

}  // namespace grinmark
