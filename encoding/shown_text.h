// The decoding of an engine text (code page 932 bytes) as a plain-text view
// shows it, in one pass straight into the view's own buffers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string_view>

namespace grinmark {

class CShownText {
 public:
  // Decodes text to UTF-16: a code that is a stand-in (see
  // CEncodedText::StandIns) shows the character it stands for, and each byte
  // that does not decode (a stand-in for a raw byte or a lone surrogate
  // included) shows U+FFFD; every line break (CR LF, a lone CR, a lone LF) shows
  // as one '\n' and the code points a text document keeps for its own marks
  // (U+FDD0, U+FDD1, U+FDEF, U+FFFC) show as U+FFFD. standIns may be null.
  // Writes the units shown to units and, for each position 0..units, the byte
  // offset where its character starts to posByte (the end of the text for
  // position units). units needs room for text.size() entries, posByte for
  // text.size() + 1. Returns the number of units written.
  static std::size_t Decode(std::string_view text,
                            const std::map<std::uint16_t, char32_t>* standIns, char16_t* units,
                            std::uint32_t* posByte);
  // The position shown of the character that holds byteOffset (the LF of a
  // CR LF: the CR's line break; past the text: its end), from the posByte of
  // a decoding of units units.
  static std::size_t PosOf(const std::uint32_t* posByte, std::size_t units, std::size_t byteOffset);
};

}  // namespace grinmark
