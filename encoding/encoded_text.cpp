#include "encoded_text.h"

#include <unordered_map>

#include "cp932_codec.h"
#include "utf8.h"

namespace grinmark {

namespace {

std::string InvalidUtf8Message(std::size_t offset) {
  return "UTF-8 として正しくないバイトがあります（オフセット " + std::to_string(offset) + "）。";
}

std::string TooManyStandInsMessage(std::size_t needed, std::size_t available) {
  return "Shift_JIS で表せない文字が多すぎます（" + std::to_string(needed) +
         " 種類。外字で代わりに表せるのは " + std::to_string(available) + " 種類までです）。";
}

// Marks the user-defined codes that text uses, indexed by code - kUserAreaFirst.
std::vector<bool> UsedUserAreaCodes(std::string_view text) {
  std::vector<bool> used(CCp932Codec::kUserAreaEnd - CCp932Codec::kUserAreaFirst, false);
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t step = StepAt(text, pos);
    if (step == 2 && pos + 1 < text.size()) {
      const unsigned code =
          (static_cast<unsigned char>(text[pos]) << 8) | static_cast<unsigned char>(text[pos + 1]);
      if (code >= CCp932Codec::kUserAreaFirst && code < CCp932Codec::kUserAreaEnd) {
        used[code - CCp932Codec::kUserAreaFirst] = true;
      }
    }
    pos += step;
  }
  return used;
}

// Writes a stand-in over each unmapped character's placeholder in text: the
// free user-defined codes in ascending order, handed out by first appearance,
// one per distinct code point. sourceBase is where the converted UTF-8 starts
// in the file, for the offset of the error.
void PlaceStandIns(const std::vector<CCp932Codec::SUnmapped>& unmapped, std::size_t sourceBase,
                   std::string& text, std::map<std::uint16_t, char32_t>& standIns) {
  const std::vector<bool> used = UsedUserAreaCodes(text);
  std::vector<std::uint16_t> freeCodes;
  for (const std::uint16_t code : CCp932Codec::Instance().UserAreaCodes()) {
    if (!used[code - CCp932Codec::kUserAreaFirst]) freeCodes.push_back(code);
  }
  std::unordered_map<char32_t, std::uint16_t> codeOf;
  const CCp932Codec::SUnmapped* firstWithoutCode = nullptr;
  for (const auto& character : unmapped) {
    if (codeOf.contains(character.cp)) continue;
    const std::size_t index = codeOf.size();
    if (index == freeCodes.size()) firstWithoutCode = &character;
    codeOf.emplace(character.cp, index < freeCodes.size() ? freeCodes[index] : 0);
  }
  if (firstWithoutCode) {
    throw CEncodingError(TooManyStandInsMessage(codeOf.size(), freeCodes.size()),
                         sourceBase + firstWithoutCode->nSourceOffset);
  }
  for (const auto& character : unmapped) {
    const std::uint16_t code = codeOf[character.cp];
    text[character.nTextOffset] = static_cast<char>(code >> 8);
    text[character.nTextOffset + 1] = static_cast<char>(code & 0xFF);
  }
  for (const auto& [cp, code] : codeOf) standIns.emplace(code, cp);
}

std::string ToUtf8(std::string_view cp932Text, bool byteOrderMark,
                   const std::map<std::uint16_t, char32_t>& standIns, std::size_t* offsets) {
  std::string out;
  if (byteOrderMark) out.assign(utf8::kByteOrderMark);
  if (standIns.empty()) {
    CCp932Codec::Instance().DecodeToUtf8(cp932Text, nullptr, out, offsets);
  } else {
    CCp932Codec::UserAreaMap userArea;
    CCp932Codec::FillUserAreaMap(standIns, userArea);
    CCp932Codec::Instance().DecodeToUtf8(cp932Text, &userArea, out, offsets);
  }
  return out;
}

}  // namespace

ETextEncoding DetectEncoding(std::string_view bytes) {
  if (bytes.starts_with(utf8::kByteOrderMark)) return ETextEncoding::Utf8;
  bool hasHighByte;
  const bool valid = utf8::FindInvalid(bytes, hasHighByte) == std::string_view::npos;
  return valid && hasHighByte ? ETextEncoding::Utf8 : ETextEncoding::Cp932;
}

CEncodedText CEncodedText::FromFile(std::string_view bytes, EEncodingChoice choice) {
  CEncodedText text;
  const bool byteOrderMark = bytes.starts_with(utf8::kByteOrderMark);
  if (choice == EEncodingChoice::Cp932) {
    text.m_strText.assign(bytes);
    return text;
  }
  // Detection and conversion in one pass: an unmarked text that turns out not
  // to be UTF-8 with a non-ASCII character is taken as code page 932.
  const std::size_t skipped = byteOrderMark ? utf8::kByteOrderMark.size() : 0;
  std::vector<CCp932Codec::SUnmapped> unmapped;
  bool nonAscii;
  const std::size_t invalid =
      CCp932Codec::Instance().EncodeUtf8(bytes.substr(skipped), text.m_strText, unmapped, nonAscii);
  const bool detected = byteOrderMark || (invalid == std::string_view::npos && nonAscii);
  if (choice == EEncodingChoice::Auto && !detected) {
    text.m_strText.assign(bytes);
    return text;
  }
  text.m_encoding = ETextEncoding::Utf8;
  text.m_bByteOrderMark = byteOrderMark;
  if (invalid != std::string_view::npos) {
    throw CEncodingError(InvalidUtf8Message(skipped + invalid), skipped + invalid);
  }
  if (!unmapped.empty()) PlaceStandIns(unmapped, skipped, text.m_strText, text.m_standIns);
  return text;
}

std::string CEncodedText::ToFile(std::string_view cp932Text) const {
  if (m_encoding == ETextEncoding::Cp932) return std::string(cp932Text);
  return ToUtf8(cp932Text, m_bByteOrderMark, m_standIns, nullptr);
}

std::string CEncodedText::ToFile(std::string_view cp932Text,
                                 std::vector<std::size_t>& offsets) const {
  offsets.resize(cp932Text.size() + 1);
  if (m_encoding == ETextEncoding::Cp932) {
    for (std::size_t i = 0; i < offsets.size(); ++i) offsets[i] = i;
    return std::string(cp932Text);
  }
  return ToUtf8(cp932Text, m_bByteOrderMark, m_standIns, offsets.data());
}

}  // namespace grinmark
