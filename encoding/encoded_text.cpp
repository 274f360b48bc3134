#include "encoding/encoded_text.h"

#include <array>
#include <unordered_map>

#include "encoding/cp932_bulk.h"
#include "encoding/cp932_codec.h"
#include "encoding/encoding_texts.h"
#include "encoding/piecewise_conversion.h"
#include "encoding/utf8.h"
#include "engine/parallel_pieces.h"

namespace grinmark {

namespace {

std::string InvalidUtf8Message(std::size_t offset) {
  return encoding_texts::kInvalidUtf8Before + std::to_string(offset) +
         encoding_texts::kInvalidUtf8After;
}

std::string TooManyStandInsMessage(std::size_t needed, std::size_t available) {
  return encoding_texts::kTooManyStandInsBefore + std::to_string(needed) +
         encoding_texts::kTooManyStandInsMiddle + std::to_string(available) +
         encoding_texts::kTooManyStandInsAfter;
}

// The user-defined codes that a stand-in may take and used does not hold, in
// ascending order.
std::vector<std::uint16_t> FreeUserAreaCodes(const CCp932Bulk::UserAreaSet& used) {
  std::vector<std::uint16_t> freeCodes;
  for (const std::uint16_t code : CCp932Codec::Instance().UserAreaCodes()) {
    if (!used[code - CCp932Bulk::kUserAreaFirst]) freeCodes.push_back(code);
  }
  return freeCodes;
}

// Writes the two bytes of code at at, lead byte first.
void WriteCode(char* at, std::uint16_t code) {
  at[0] = static_cast<char>(code >> 8);
  at[1] = static_cast<char>(code & 0xFF);
}

// Writes a stand-in over each unmapped character's placeholder in text: the
// user-defined codes that the text does not hold (used), in ascending order,
// handed out by first appearance, one per distinct code point. sourceBase is
// where the converted UTF-8 starts in the file, for the offset of the error.
void PlaceStandIns(const std::vector<CCp932Bulk::SUnmapped>& unmapped,
                   const CCp932Bulk::UserAreaSet& used, std::size_t sourceBase, std::string& text,
                   std::map<std::uint16_t, char32_t>& standIns) {
  const std::vector<std::uint16_t> freeCodes = FreeUserAreaCodes(used);
  std::unordered_map<char32_t, std::uint16_t> codeOf;
  const CCp932Bulk::SUnmapped* firstWithoutCode = nullptr;
  for (const auto& character : unmapped) {
    if (codeOf.contains(character.cp)) continue;
    const std::size_t index = codeOf.size();
    if (index == freeCodes.size()) firstWithoutCode = &character;
    codeOf.emplace(character.cp, index < freeCodes.size() ? freeCodes[index] : 0);
  }
  if (firstWithoutCode) {
    throw CEncodingError(TooManyStandInsMessage(codeOf.size(), freeCodes.size()),
                         sourceBase + firstWithoutCode->sourceOffset);
  }
  for (const auto& character : unmapped) {
    WriteCode(text.data() + character.textOffset, codeOf[character.cp]);
  }
  for (const auto& [cp, code] : codeOf) standIns.emplace(code, cp);
}

// Calls visit(code, at) for each character of the text at data (cut as the
// decoding to UTF-8 cuts it) whose code is a user-defined one; at points to its
// two bytes.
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

void MarkUserAreaCodes(std::string_view cp932, CCp932Bulk::UserAreaSet& codes) {
  ForEachUserAreaCharacter(cp932.data(), cp932.size(),
                           [&](unsigned index, const char*) { codes.set(index); });
}

// Calls convert with the user-area map of standIns, or with null when there
// are none.
template <class Convert>
void WithUserArea(const std::map<std::uint16_t, char32_t>& standIns, Convert convert) {
  if (standIns.empty()) {
    convert(nullptr);
    return;
  }
  CCp932Bulk::UserAreaMap userArea;
  CCp932Bulk::FillUserAreaMap(standIns, userArea);
  convert(&userArea);
}

std::string ToUtf8(std::string_view cp932Text, bool byteOrderMark,
                   const std::map<std::uint16_t, char32_t>& standIns, std::size_t* offsets) {
  std::string out;
  if (byteOrderMark) out.assign(utf8::kByteOrderMark);
  WithUserArea(standIns, [&](const CCp932Bulk::UserAreaMap* userArea) {
    CCp932Bulk::Instance().DecodeToUtf8(cp932Text, userArea, out, offsets);
  });
  return out;
}

}  // namespace

ETextEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with(utf8::kByteOrderMark)) return ETextEncoding::kUtf8;
  bool hasHighByte;
  const bool valid = utf8::FindInvalid(bytes, hasHighByte) == std::string_view::npos;
  return valid && hasHighByte ? ETextEncoding::kUtf8 : ETextEncoding::kCp932;
}

CEncodedText CEncodedText::FromFile(std::string_view bytes, EEncodingChoice choice,
                                    std::size_t capacity, std::size_t pieces) {
  if (pieces == 0) pieces = UnevenPieceCount(bytes.size());
  CEncodedText text;
  if (choice == EEncodingChoice::kCp932) {
    CopyInPieces(bytes, text.m_strText, capacity, pieces);
    return text;
  }
  // Detection and conversion in one go: an unmarked text that turns out not
  // to be UTF-8 with a non-ASCII character is taken as code page 932.
  const bool byteOrderMark = bytes.starts_with(utf8::kByteOrderMark);
  const std::size_t skipped = byteOrderMark ? utf8::kByteOrderMark.size() : 0;
  const CCp932Bulk::SEncodeFindings found =
      EncodeUtf8InPieces(bytes.substr(skipped), text.m_strText, capacity, pieces);
  const std::size_t invalid = found.invalid;
  const bool detected = byteOrderMark || (invalid == std::string_view::npos && found.nonAscii);
  if (choice == EEncodingChoice::kAuto && !detected) {
    // Well-formed ASCII without a mark has converted to itself.
    if (invalid != std::string_view::npos) CopyInPieces(bytes, text.m_strText, capacity, pieces);
    return text;
  }
  text.m_encoding = ETextEncoding::kUtf8;
  text.m_bByteOrderMark = byteOrderMark;
  if (invalid != std::string_view::npos) {
    throw CEncodingError(InvalidUtf8Message(skipped + invalid), skipped + invalid);
  }
  if (!found.unmapped.empty()) {
    PlaceStandIns(found.unmapped, found.usedCodes, skipped, text.m_strText, text.m_standIns);
  }
  return text;
}

std::string CEncodedText::ToFile(std::string_view cp932Text) const {
  if (m_encoding == ETextEncoding::kCp932) return std::string(cp932Text);
  return ToUtf8(cp932Text, m_bByteOrderMark, m_standIns, nullptr);
}

std::string CEncodedText::ToFile(std::string_view cp932Text,
                                 std::vector<std::size_t>& offsets) const {
  offsets.resize(cp932Text.size() + 1);
  if (m_encoding == ETextEncoding::kCp932) {
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = i;
    return std::string(cp932Text);
  }
  return ToUtf8(cp932Text, m_bByteOrderMark, m_standIns, offsets.data());
}

void CEncodedText::FileOffsets(std::string_view cp932Text,
                               std::vector<std::size_t>& positions) const {
  if (m_encoding == ETextEncoding::kCp932) return;
  WithUserArea(m_standIns, [&](const CCp932Bulk::UserAreaMap* userArea) {
    CCp932Bulk::Instance().Utf8Offsets(cp932Text, userArea, positions);
  });
  if (m_bByteOrderMark) {
    for (std::size_t& position : positions) position += utf8::kByteOrderMark.size();
  }
}

void CEncodedText::WriteFile(std::string_view cp932Text, const ByteSink& write,
                             std::size_t pieces) const {
  if (m_encoding == ETextEncoding::kCp932) {
    write(cp932Text);
    return;
  }
  if (m_bByteOrderMark) write(utf8::kByteOrderMark);
  WithUserArea(m_standIns, [&](const CCp932Bulk::UserAreaMap* userArea) {
    DecodeToUtf8InPieces(cp932Text, userArea,
                         pieces > 0 ? pieces : OutputPieceCount(cp932Text.size()), write);
  });
}

bool CEncodedText::KeepStandInsApartFrom(const std::vector<std::string_view>& inserted,
                                         const std::vector<std::string*>& texts) {
  if (m_standIns.empty()) return false;
  CCp932Bulk::UserAreaSet reserved;
  for (const std::string_view piece : inserted) MarkUserAreaCodes(piece, reserved);
  std::vector<std::uint16_t> moving;
  for (const auto& entry : m_standIns) {
    if (reserved[entry.first - CCp932Bulk::kUserAreaFirst]) moving.push_back(entry.first);
  }
  if (moving.empty()) return false;

  CCp932Bulk::UserAreaSet taken = reserved;
  for (const std::string* text : texts) MarkUserAreaCodes(*text, taken);
  for (const auto& entry : m_standIns) taken.set(entry.first - CCp932Bulk::kUserAreaFirst);
  const std::vector<std::uint16_t> freeCodes = FreeUserAreaCodes(taken);
  if (freeCodes.size() < moving.size()) {
    // Those that stay where they are, and those that could move.
    const std::size_t available = m_standIns.size() - moving.size() + freeCodes.size();
    throw CEncodingError(TooManyStandInsMessage(m_standIns.size(), available));
  }

  std::array<std::uint16_t, CCp932Bulk::kUserAreaSize> newCode{};
  for (std::size_t k = 0; k < moving.size(); ++k) {
    newCode[moving[k] - CCp932Bulk::kUserAreaFirst] = freeCodes[k];
    const char32_t cp = m_standIns.at(moving[k]);
    m_standIns.erase(moving[k]);
    m_standIns.emplace(freeCodes[k], cp);
  }
  for (std::string* text : texts) {
    ForEachUserAreaCharacter(text->data(), text->size(), [&](unsigned index, char* at) {
      if (const std::uint16_t moved = newCode[index]) WriteCode(at, moved);
    });
  }
  return true;
}

}  // namespace grinmark
