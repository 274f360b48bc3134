/*
 * Both directions are a single pass through shared tables with no state kept between calls;
 * encoding is all or nothing, decoding returns a text without reporting failures.
 */
#include "encoding/cp932_codec.h"

#include "encoding/cp932_bulk.h"
#include "encoding/utf8.h"

namespace grinmark {

const CCp932Codec& CCp932Codec::Instance() {
  static const CCp932Codec codec;
  return codec;
}

bool CCp932Codec::IsUtf8(std::string_view bytes) const {
  if (bytes.starts_with(utf8::kByteOrderMark)) return true;
  bool hasHighByte;
  // FindInvalid must run first, as it sets hasHighByte. Plain ASCII gives false.
  return utf8::FindInvalid(bytes, hasHighByte) == std::string_view::npos && hasHighByte;
}

std::optional<std::string> CCp932Codec::Utf8ToCp932(std::string_view utf8) const {
  if (utf8.starts_with(utf8::kByteOrderMark)) utf8.remove_prefix(utf8::kByteOrderMark.size());
  // Code page 932 never needs more bytes than UTF-8: a kanji shrinks from 3 to 2.
  std::string out(utf8.size(), '\0');
  CCp932Bulk::SEncodeFindings found;
  out.resize(CCp932Bulk::Instance().EncodeUtf8(utf8, 0, utf8.size(), out.data(), 0, found));
  if (found.invalid != std::string_view::npos || !found.unmapped.empty()) return std::nullopt;
  return out;
}

std::string CCp932Codec::Cp932ToUtf8(std::string_view cp932) const {
  std::string out;
  CCp932Bulk::Instance().DecodeToUtf8(cp932, nullptr, out, nullptr);
  return out;
}

}  // namespace grinmark
