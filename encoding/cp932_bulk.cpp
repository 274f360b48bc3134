#include "encoding/cp932_bulk.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "base/byte_words.h"
#include "encoding/conversion_tables.h"
#include "encoding/utf8.h"

namespace grinmark {

namespace {

constexpr std::uint16_t kNoCode = CCp932Bulk::kNoCode;
// Written for an unmapped character until its stand-in is known: "？", a code
// outside the user-defined area.
constexpr unsigned char kPlaceholder[2] = {0x81, 0x48};

}  // namespace

namespace tables = conversion_tables;

CCp932Bulk::CCp932Bulk()
    : m_views{tables::kDecode, tables::kEncode,    tables::kUtf8,
              tables::kPairs,  &m_singleByteLeads, tables::kUndecodable},
      m_singleByteLeads(tables::kSingleByteLeads,
                        tables::kSingleByteLeads + tables::kSingleByteLeadCount),
      m_userAreaCodes(tables::kUserAreaCodes, tables::kUserAreaCodes + tables::kUserAreaCodeCount) {
}

const CCp932Bulk& CCp932Bulk::Instance() {
  static const CCp932Bulk bulk;
  return bulk;
}

void CCp932Bulk::FillUserAreaMap(const std::map<std::uint16_t, char32_t>& standIns,
                                 UserAreaMap& map) {
  map.fill(0);
  for (const auto& [code, cp] : standIns) {
    if (IsUserAreaCode(code)) map[code - kUserAreaFirst] = cp;
  }
}

const CCp932Bulk::UserAreaMap* CCp932Bulk::UserAreaOf(
    const std::map<std::uint16_t, char32_t>* standIns, UserAreaMap& map) {
  if (!standIns || standIns->empty()) return nullptr;
  FillUserAreaMap(*standIns, map);
  return &map;
}

namespace {

// How many characters a run step takes at once.
constexpr std::size_t kRunCharacters = 4;

// The two-byte codes of the kRunCharacters three-byte characters at p (from
// pairs, by code point, see OrdinaryPairs), each code's bytes in text order,
// the first character's lowest; false when one of them is not such a
// character or has no such code. Each character is read as a little-endian
// 32-bit window (its three bytes and the next one), which is exactly the byte
// order in memory on such machines; elsewhere the bytes are put in that order.
// p has more than 3 * kRunCharacters bytes before the end, so that the last
// window stays inside the text.
inline bool OrdinaryRun(const unsigned char* p, const std::uint16_t* pairs, std::uint64_t& codes) {
  bool all = true;
  codes = 0;
  for (std::size_t k = 0; k < kRunCharacters; ++k) {
    std::uint32_t window;
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(&window, p + 3 * k, 4);
    } else {
      const unsigned char* const c = p + 3 * k;
      window = c[0] | (std::uint32_t(c[1]) << 8) | (std::uint32_t(c[2]) << 16);
    }
    // 1110xxxx 10xxxxxx 10xxxxxx; an overlong form or a surrogate has no code.
    const bool shaped = (window & 0xC0C0F0) == 0x8080E0;
    const std::uint32_t cp =
        ((window & 0x0F) << 12) | ((window >> 2) & 0xFC0) | ((window >> 16) & 0x3F);
    const std::uint16_t code = pairs[cp];
    all &= shaped & (code != 0);
    std::uint64_t inOrder = code;
    if constexpr (std::endian::native != std::endian::little) {
      unsigned char bytes[2];
      std::memcpy(bytes, &code, 2);
      inOrder = bytes[0] | (std::uint64_t(bytes[1]) << 8);
    }
    codes |= inOrder << (16 * k);
  }
  return all;
}

// Hands out the character cp at offset at of the source: its code, or, where
// code is kNoCode, the character itself.
template <class Out>
inline void PutCharacter(Out& out, unsigned code, std::size_t at, char32_t cp) {
  if (code != kNoCode) {
    out.Code(code);
  } else {
    out.Unmapped(at, cp);
  }
}

// The loop that ScanUtf8 and EncodeUtf8 share: hands each step over
// source[from, to) to out (four ordinary three-byte characters, eight ASCII
// bytes, one ASCII byte, a character with a code, a character without one) until the end or the
// first ill-formed sequence, records that sequence and any non-ASCII character in found, and
// returns out. out is taken and kept by value so that its state stays in
// registers while bytes are stored.
template <class Out>
Out WalkUtf8(std::string_view source, std::size_t from, std::size_t to, const std::uint16_t* encode,
             const std::uint16_t* pairs, CCp932Bulk::SEncodeFindings& found, Out out) {
  const auto* const begin = reinterpret_cast<const unsigned char*>(source.data());
  const auto* const end = begin + to;
  const unsigned char* p = begin + from;
  bool nonAscii = false;
  while (p < end) {
    // Runs of ordinary three-byte characters, several at a time.
    if ((*p & 0xF0) == 0xE0) {
      std::uint64_t codes;
      while (std::size_t(end - p) > 3 * kRunCharacters && OrdinaryRun(p, pairs, codes)) {
        nonAscii = true;
        out.Pairs(codes);
        p += 3 * kRunCharacters;
      }
      if (p == end) break;
    }
    // Most characters of Japanese text take three bytes: those first.
    if (const char32_t cp = utf8::ThreeByteAt(p, end); cp != 0) {
      nonAscii = true;
      PutCharacter(out, encode[cp], std::size_t(p - begin), cp);
      p += 3;
      continue;
    }
    if (end - p >= 8 && byte_words::IsAsciiWord(p)) {
      out.AsciiWord(p);
      p += 8;
      continue;
    }
    if (*p < 0x80) {
      out.Ascii(*p++);
      continue;
    }
    char32_t cp;
    const std::size_t length = utf8::Decode(p, end, cp);
    if (length == 0) {
      found.invalid = std::size_t(p - begin);
      break;
    }
    nonAscii = true;
    PutCharacter(out, cp < 0x10000 ? encode[cp] : kNoCode, std::size_t(p - begin), cp);
    p += length;
  }
  found.nonAscii |= nonAscii;
  return out;
}

// Counts the bytes that the conversion writes.
struct SByteCounter {
  std::size_t bytes = 0;
  void AsciiWord(const unsigned char*) { bytes += 8; }
  void Pairs(std::uint64_t) { bytes += 2 * kRunCharacters; }
  void Ascii(unsigned char) { ++bytes; }
  void Code(unsigned code) { bytes += code < 0x100 ? 1 : 2; }
  void Unmapped(std::size_t, char32_t) { bytes += 2; }
};

// Marks code in found when it is a user-defined code.
inline void MarkUsedCode(CCp932Bulk::SEncodeFindings& found, unsigned code) {
  if (code - CCp932Bulk::kUserAreaFirst < found.usedCodes.size()) {
    found.usedCodes.set(code - CCp932Bulk::kUserAreaFirst);
  }
}

// Counts the bytes that the conversion writes and lists what EncodeUtf8 lists
// in *found, with output offsets counted from the piece's first output byte.
struct SSurveyCounter : SByteCounter {
  CCp932Bulk::SEncodeFindings* found;

  void Code(unsigned code) {
    if (code >= 0x100) MarkUsedCode(*found, code);
    SByteCounter::Code(code);
  }
  void Unmapped(std::size_t sourceOffset, char32_t cp) {
    found->unmapped.push_back({bytes, sourceOffset, cp});
    bytes += 2;
  }
};

// Writes the conversion at out on, listing what EncodeUtf8 lists in *found
// with offsets from text.
struct SByteWriter {
  char* out;
  const char* text;
  CCp932Bulk::SEncodeFindings* found;

  void AsciiWord(const unsigned char* p) {
    std::memcpy(out, p, 8);
    out += 8;
  }
  // The codes of OrdinaryRun, the first character's lowest.
  void Pairs(std::uint64_t codes) {
    if constexpr (std::endian::native == std::endian::little) {
      std::memcpy(out, &codes, 8);
    } else {
      for (std::size_t i = 0; i < 8; ++i) out[i] = static_cast<char>(codes >> (8 * i));
    }
    out += 8;
  }
  void Ascii(unsigned char c) { *out++ = static_cast<char>(c); }
  void Code(unsigned code) {
    if (code < 0x100) {
      *out++ = static_cast<char>(code);
      return;
    }
    MarkUsedCode(*found, code);
    out[0] = static_cast<char>(code >> 8);
    out[1] = static_cast<char>(code);
    out += 2;
  }
  void Unmapped(std::size_t sourceOffset, char32_t cp) {
    found->unmapped.push_back({std::size_t(out - text), sourceOffset, cp});
    out[0] = static_cast<char>(kPlaceholder[0]);
    out[1] = static_cast<char>(kPlaceholder[1]);
    out += 2;
  }
};

// Tallies of the bytes of a piece of UTF-8 by their top bits, eight bytes at
// a time, each byte in its own lane of a word: at most kMaxWords words, then
// LaneSum adds up the lanes of each tally.
struct SByteTally {
  static constexpr std::size_t kMaxWords = 127;  // no lane gains more than 2 a word

  std::uint64_t leads = 0;   // bytes that start one of two bytes or more
  std::uint64_t tails = 0;   // continuation bytes
  std::uint64_t longer = 0;  // continuation bytes wanted past one per lead byte
  std::uint64_t bad = 0;     // non-zero after a byte of 0xF8 or more

  void Add(std::uint64_t word) {
    const std::uint64_t high = word & byte_words::kHighBits;
    const std::uint64_t lead = high & (word << 1);    // 11xxxxxx
    const std::uint64_t lead3 = lead & (word << 2);   // 111xxxxx
    const std::uint64_t lead4 = lead3 & (word << 3);  // 1111xxxx
    leads += lead >> 7;
    tails += (high & ~(word << 1)) >> 7;  // 10xxxxxx
    longer += (lead3 >> 7) + (lead4 >> 7);
    bad |= lead4 & (word << 4);
  }
};

}  // namespace

std::size_t CCp932Bulk::SingleByteCharacters(const unsigned char* p, const unsigned char* end,
                                             unsigned char lead) const {
  std::size_t count = 0;
  for (const unsigned char* q = p; q < p + 8 && q < end; ++q) {
    char32_t cp;
    if (*q == lead && utf8::Decode(q, end, cp) != 0 && cp < 0x10000 && m_views.encode[cp] < 0x100) {
      ++count;
    }
  }
  return count;
}

bool CCp932Bulk::CountUtf8(std::string_view source, std::size_t from, std::size_t to,
                           std::size_t& bytes) const {
  const auto* const begin = reinterpret_cast<const unsigned char*>(source.data());
  const auto* const end = begin + to;
  std::size_t leads = 0, tails = 0, wanted = 0, singles = 0;
  bool bad = false;
  const auto addWord = [&](const unsigned char* p, std::uint64_t word, SByteTally& tally) {
    tally.Add(word);
    for (const std::uint64_t pattern : *m_views.singleByteLeads) {
      if (byte_words::HasLane(word, pattern))
        singles += SingleByteCharacters(p, end, pattern & 0xFF);
    }
  };
  for (const unsigned char* p = begin + from; p < end;) {
    SByteTally tally;
    const unsigned char* const stop = p + std::min<std::size_t>(end - p, SByteTally::kMaxWords * 8);
    for (; stop - p >= 8; p += 8) {
      addWord(p, byte_words::Load8(p), tally);
    }
    if (p < stop) {  // the last few bytes, padded with zeros that count as nothing
      std::uint64_t word = 0;
      std::memcpy(&word, p, std::size_t(stop - p));
      addWord(p, word, tally);
      p = stop;
    }
    using byte_words::LaneSum;
    leads += LaneSum(tally.leads);
    tails += LaneSum(tally.tails);
    wanted += LaneSum(tally.leads) + LaneSum(tally.longer);
    bad |= tally.bad != 0;
  }
  // One byte per character, one more per character past U+007F but those that
  // take one byte.
  bytes = (to - from) - tails + leads - singles;
  return !bad && tails == wanted;
}

std::size_t CCp932Bulk::ScanUtf8(std::string_view source, std::size_t from, std::size_t to,
                                 SEncodeFindings& found) const {
  return WalkUtf8(source, from, to, m_views.encode, m_views.pairs, found, SByteCounter{}).bytes;
}

std::size_t CCp932Bulk::SurveyUtf8(std::string_view source, std::size_t from, std::size_t to,
                                   SEncodeFindings& found) const {
  return WalkUtf8(source, from, to, m_views.encode, m_views.pairs, found,
                  SSurveyCounter{{}, &found})
      .bytes;
}

std::size_t CCp932Bulk::EncodeUtf8(std::string_view source, std::size_t from, std::size_t to,
                                   char* text, std::size_t at, SEncodeFindings& found) const {
  const SByteWriter writer = WalkUtf8(source, from, to, m_views.encode, m_views.pairs, found,
                                      SByteWriter{text + at, text, &found});
  return std::size_t(writer.out - text);
}

namespace {

// How many characters DecodeRun takes at once.
constexpr std::size_t kDecodeRun = 4;

// Writes at o the UTF-8 bytes of an entry of the packed UTF-8 table (four
// bytes, of which its length counts), moves o on past them and adds its mark
// to marks.
inline void PutPacked(char*& o, std::uint32_t packed, std::uint32_t& marks) {
  std::memcpy(o, &packed, 4);
  o += (packed >> 24) & 7;
  marks |= packed;
}

// Writes the UTF-8 of the kDecodeRun double-byte characters at p (2 *
// kDecodeRun bytes, all before the end) at o, where there is room for 4 *
// kDecodeRun bytes, and moves both on; false, moving nothing, when those bytes
// are not such characters, or when kStandIns and one is user-defined.
template <bool kStandIns>
inline bool DecodeRun(const unsigned char*& p, char*& o, const std::uint32_t* packedUtf8,
                      std::uint32_t& marks) {
  using namespace cp932_detail;
  bool all = true;
  for (std::size_t k = 0; k < kDecodeRun; ++k) {
    // Each test is folded in without a branch; && would branch after the first.
    all &= (kByteClass[p[2 * k]] & kLeadClass) != 0;
    all &= (kByteClass[p[2 * k + 1]] & kTrailClass) != 0;
    if (kStandIns) all &= p[2 * k] < (CCp932Bulk::kUserAreaFirst >> 8);
  }
  if (!all) return false;
  for (std::size_t k = 0; k < kDecodeRun; ++k) {
    PutPacked(o, packedUtf8[(unsigned(p[2 * k]) << 8) | p[2 * k + 1]], marks);
  }
  p += 2 * kDecodeRun;
  return true;
}

// Doubles the room of out, whose written bytes end at o, and returns where
// they end in it now.
char* Grown(std::string& out, char* o) {
  const std::size_t used = std::size_t(o - out.data());
  out.resize(out.size() * 2);
  return out.data() + used;
}

// Sets the offsets of the bytes of a character of length bytes at at: written.
inline void SetOffsets(std::size_t* offsets, std::size_t at, std::size_t length,
                       std::size_t written) {
  offsets[at] = written;
  if (length == 2) offsets[at + 1] = written;
}

// The loop of DecodeToUtf8, made once for each way of calling it so that the
// steps it does not need cost nothing: kOffsets with offsets, kStandIns with a
// user-area map.
template <bool kOffsets, bool kStandIns>
bool DecodeLoop(std::string_view cp932, const CCp932Bulk::UserAreaMap* userArea,
                const std::uint32_t* packedUtf8, std::string& out, std::size_t* offsets) {
  std::uint32_t marks = 0;
  const auto* const begin = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = begin + cp932.size();
  // Japanese prose grows by half; the loop grows the buffer when it must.
  std::size_t used = out.size();
  out.resize(used + cp932.size() + cp932.size() / 2 + 16);
  char* o = out.data() + used;
  char* limit = out.data() + out.size() - 8;  // room for one step: 8 bytes
  const unsigned char* p = begin;
  while (p < end) {
    if (o > limit) {
      o = Grown(out, o);
      limit = out.data() + out.size() - 8;
    }
    if (!kOffsets && *p < 0x80 && end - p >= 8 && byte_words::IsAsciiWord(p)) {
      std::memcpy(o, p, 8);
      p += 8;
      o += 8;
      continue;
    }
    if (!kOffsets && *p >= 0x80) {
      // Runs of double-byte characters while there is room for them.
      const unsigned char* const was = p;
      char* const roomEnd = limit + 8 - 4 * kDecodeRun;
      while (std::size_t(end - p) >= 2 * kDecodeRun && o <= roomEnd &&
             DecodeRun<kStandIns>(p, o, packedUtf8, marks)) {
      }
      if (p != was) continue;
    }
    std::size_t length;
    const unsigned code = CCp932Bulk::CodeAt(p, end, length);
    if constexpr (kOffsets) {
      SetOffsets(offsets, std::size_t(p - begin), length, std::size_t(o - out.data()));
    }
    const char32_t standFor = kStandIns ? CCp932Bulk::StandInFor(userArea, code) : 0;
    if (standFor != 0) {
      o = utf8::Write(o, standFor);
    } else {
      PutPacked(o, packedUtf8[code], marks);
    }
    p += length;
  }
  used = std::size_t(o - out.data());
  out.resize(used);
  if constexpr (kOffsets) offsets[cp932.size()] = used;
  return (marks & CCp932Bulk::kUndecodedMark) == 0;
}

}  // namespace

bool CCp932Bulk::DecodeToUtf8(std::string_view cp932, const UserAreaMap* userArea, std::string& out,
                              std::size_t* offsets) const {
  if (offsets && userArea)
    return DecodeLoop<true, true>(cp932, userArea, m_views.utf8, out, offsets);
  if (offsets) return DecodeLoop<true, false>(cp932, userArea, m_views.utf8, out, offsets);
  if (userArea) return DecodeLoop<false, true>(cp932, userArea, m_views.utf8, out, offsets);
  return DecodeLoop<false, false>(cp932, userArea, m_views.utf8, out, offsets);
}

void CCp932Bulk::Utf8Offsets(std::string_view cp932, const UserAreaMap* userArea,
                             std::vector<std::size_t>& positions) const {
  const auto* const begin = reinterpret_cast<const unsigned char*>(cp932.data());
  const auto* const end = begin + cp932.size();
  std::size_t written = 0;
  std::size_t next = 0;  // the first position not yet replaced
  for (const unsigned char* p = begin; next < positions.size() && p < end;) {
    std::size_t length;
    const unsigned code = CodeAt(p, end, length);
    // Every byte of this character maps to where its UTF-8 starts.
    const std::size_t after = std::size_t(p - begin) + length;
    while (next < positions.size() && positions[next] < after) positions[next++] = written;
    const char32_t standFor = StandInFor(userArea, code);
    written += standFor != 0 ? utf8::Length(standFor) : (m_views.utf8[code] >> 24) & 7;
    p += length;
  }
  while (next < positions.size()) positions[next++] = written;  // the end of the text
}

}  // namespace grinmark
