// The code page 932 text that a decoder writes, in a buffer given its full
// size up front: characters by code, placeholders for those that need a
// stand-in, and what the caller needs to place the stand-ins. Internal to encoding/.
#pragma once

#include <cstddef>
#include <string>

#include "base/memory_policy.h"
#include "encoding/cp932_bulk.h"
#include "encoding/file_encoding.h"

namespace grinmark {

class CCp932Output {
 public:
  // Writes into text, which gets room for maxBytes (the most the decoding can
  // write) and capacity bytes at least; found receives the placeholders.
  CCp932Output(std::string& text, std::size_t maxBytes, std::size_t capacity,
               SDecodeFindings& found)
      : m_text(text), m_found(found) {
    ReserveMappedIn(m_text, maxBytes, capacity, 1);
    m_text.resize(maxBytes);
    m_p = m_text.data();
  }
  // Not copyable.
  CCp932Output(const CCp932Output&) = delete;
  CCp932Output& operator=(const CCp932Output&) = delete;

  void Byte(unsigned char b) { *m_p++ = static_cast<char>(b); }
  // A code as CCp932Bulk::CodeAt gives it (one byte below 0x100).
  void Code(unsigned code) {
    if (code < 0x100) {
      Byte(static_cast<unsigned char>(code));
      return;
    }
    if (CCp932Bulk::IsUserAreaCode(code)) m_found.usedCodes.set(code - CCp932Bulk::kUserAreaFirst);
    m_p[0] = static_cast<char>(code >> 8);
    m_p[1] = static_cast<char>(code & 0xFF);
    m_p += 2;
  }
  // A character that waits for a stand-in; it starts at sourceOffset in the input.
  void Unmapped(char32_t cp, std::size_t sourceOffset) {
    m_found.unmapped.push_back({Written(), sourceOffset, cp});
    Code(kPlaceholder);
  }
  // A byte that goes through undecoded.
  void Raw(unsigned char b, std::size_t sourceOffset) { Unmapped(kRawByte + b, sourceOffset); }
  // Marks the first byte that does not decode; the caller stops there.
  void Invalid(std::size_t sourceOffset) { m_found.invalid = sourceOffset; }
  // Cuts the text to what was written.
  void Finish() { m_text.resize(Written()); }

  std::size_t Written() const { return std::size_t(m_p - m_text.data()); }
  char*& At() { return m_p; }

 private:
  // Written where a stand-in comes: "？", a code outside the user-defined area.
  static constexpr unsigned kPlaceholder = 0x8148;

  std::string& m_text;
  SDecodeFindings& m_found;
  char* m_p;
};

}  // namespace grinmark
