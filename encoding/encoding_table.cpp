/*
 * Holds the single instance of each file encoding and picks among them by name or by how well
 * bytes fit. Ranked offers candidates from a sample, for the caller to confirm by decoding;
 * Closest scores the whole input and serves when none of those decodes.
 */
#include "encoding/encoding_table.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "encoding/cp932_encoding.h"
#include "encoding/euc_jp_encoding.h"
#include "encoding/iso2022jp_encoding.h"
#include "encoding/utf16_encoding.h"
#include "encoding/utf8_encoding.h"

namespace grinmark {
namespace {

// How much of a file's start the scores look at: enough for prose to show
// its encoding; the whole file is still decoded before it is taken.
constexpr std::size_t kSampleBytes = std::size_t(16) << 10;

}  // namespace

// Built on the first call and kept until the program ends, so pointers to the entries can be
// stored and compared. Code page 932 must stay first, because Identity takes the front.
const std::vector<const CFileEncoding*>& CEncodingTable::All() {
  static const CCp932Encoding cp932;
  static const CUtf8Encoding utf8;
  static const CUtf16Encoding utf16le(false);
  static const CUtf16Encoding utf16be(true);
  static const CEucJpEncoding eucJp;
  static const CIso2022JpEncoding iso2022jp;
  static const std::vector<const CFileEncoding*> all{&cp932,   &utf8,  &utf16le,
                                                     &utf16be, &eucJp, &iso2022jp};
  return all;
}

bool CEncodingTable::SameName(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // The casts matter: std::tolower is undefined for a negative char, which a byte above 0x7F can
    // be.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

const CFileEncoding* CEncodingTable::Find(std::string_view name) {
  for (const CFileEncoding* encoding : All()) {
    for (const std::string_view each : encoding->Names()) {
      if (SameName(each, name)) return encoding;
    }
  }
  return nullptr;
}

const CFileEncoding& CEncodingTable::Identity() { return *All().front(); }

std::string CEncodingTable::NameList() {
  std::string list;
  for (const CFileEncoding* encoding : All()) {
    if (!list.empty()) list += ", ";
    list += encoding->Names().front();
  }
  return list;
}

std::vector<const CFileEncoding*> CEncodingTable::Ranked(std::string_view bytes) {
  const std::string_view sample = bytes.substr(0, kSampleBytes);
  // Tells Score whether a character cut off at the end is an error or just the sample's edge.
  const bool whole = sample.size() == bytes.size();
  std::vector<std::pair<int, const CFileEncoding*>> scored;
  for (const CFileEncoding* encoding : All()) {
    const int score = encoding->Score(sample, whole);
    if (score >= 0) scored.emplace_back(score, encoding);
  }
  // The sort must be stable to keep table order among equals: scores 40, 90, 40 give the second,
  // first, third.
  std::stable_sort(scored.begin(), scored.end(),
                   [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<const CFileEncoding*> ranked;
  for (const auto& entry : scored) ranked.push_back(entry.second);
  return ranked;
}

const CFileEncoding* CEncodingTable::Closest(std::string_view bytes) {
  const CFileEncoding* closest = nullptr;
  int best = kScoreNone;
  for (const CFileEncoding* encoding : All()) {
    const int score = encoding->Score(bytes, true);
    // Negative scores above kScoreNone mark a near fit, better the nearer to zero: -2 beats -5.
    // The strict comparison leaves a tie with the earlier entry.
    if (score < 0 && score > best) {
      best = score;
      closest = encoding;
    }
  }
  return closest;
}

}  // namespace grinmark
