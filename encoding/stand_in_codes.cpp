#include "encoding/stand_in_codes.h"

#include <string>
#include <unordered_map>

#include "encoding/encoding_error.h"
#include "encoding/encoding_texts.h"

namespace grinmark {
namespace {

std::string TooManyStandInsMessage(std::size_t needed, std::size_t available) {
  return encoding_texts::kTooManyStandInsBefore + std::to_string(needed) +
         encoding_texts::kTooManyStandInsMiddle + std::to_string(available) +
         encoding_texts::kTooManyStandInsAfter;
}

// The user-defined codes that a stand-in may take and used does not hold, in
// ascending order.
std::vector<std::uint16_t> FreeUserAreaCodes(const CCp932Bulk::UserAreaSet& used) {
  std::vector<std::uint16_t> freeCodes;
  for (const std::uint16_t code : CCp932Bulk::Instance().UserAreaCodes()) {
    if (!used[code - CCp932Bulk::kUserAreaFirst]) freeCodes.push_back(code);
  }
  return freeCodes;
}

}  // namespace

std::map<std::uint16_t, char32_t> ChooseStandIns(const std::vector<CCp932Bulk::SUnmapped>& unmapped,
                                                 const CCp932Bulk::UserAreaSet& used,
                                                 std::size_t sourceBase) {
  const std::vector<std::uint16_t> freeCodes = FreeUserAreaCodes(used);
  std::unordered_map<char32_t, std::uint16_t> codeOf;
  const CCp932Bulk::SUnmapped* firstWithoutCode = nullptr;
  for (const auto& character : unmapped) {
    if (codeOf.contains(character.cp)) continue;
    // The map's size before insertion is the next free index, so it equals freeCodes.size() for
    // one character only, the first left over. The loop still runs on, storing 0 as a filler, so
    // that the error can give the full count of distinct characters.
    const std::size_t index = codeOf.size();
    if (index == freeCodes.size()) firstWithoutCode = &character;
    codeOf.emplace(character.cp, index < freeCodes.size() ? freeCodes[index] : 0);
  }
  if (firstWithoutCode) {
    throw CEncodingError(TooManyStandInsMessage(codeOf.size(), freeCodes.size()),
                         sourceBase + firstWithoutCode->sourceOffset);
  }
  std::map<std::uint16_t, char32_t> standIns;
  for (const auto& [cp, code] : codeOf) standIns.emplace(code, cp);
  return standIns;
}

bool MoveStandIns(std::map<std::uint16_t, char32_t>& standIns,
                  const CCp932Bulk::UserAreaSet& reserved, const CCp932Bulk::UserAreaSet& held,
                  StandInMoves& moves) {
  moves.fill(0);
  std::vector<std::uint16_t> moving;
  for (const auto& entry : standIns) {
    if (reserved[entry.first - CCp932Bulk::kUserAreaFirst]) moving.push_back(entry.first);
  }
  if (moving.empty()) return false;

  // The codes being moved away from count as taken too, so no new code equals an old one and text
  // can be rewritten through moves in one pass.
  CCp932Bulk::UserAreaSet taken = reserved | held;
  for (const auto& entry : standIns) taken.set(entry.first - CCp932Bulk::kUserAreaFirst);
  const std::vector<std::uint16_t> freeCodes = FreeUserAreaCodes(taken);
  if (freeCodes.size() < moving.size()) {
    // Those that stay where they are, and those that could move.
    const std::size_t available = standIns.size() - moving.size() + freeCodes.size();
    throw CEncodingError(TooManyStandInsMessage(standIns.size(), available));
  }
  for (std::size_t k = 0; k < moving.size(); ++k) {
    moves[moving[k] - CCp932Bulk::kUserAreaFirst] = freeCodes[k];
    const char32_t cp = standIns.at(moving[k]);
    standIns.erase(moving[k]);
    standIns.emplace(freeCodes[k], cp);
  }
  return true;
}

}  // namespace grinmark
