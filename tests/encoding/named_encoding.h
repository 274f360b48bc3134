// The encodings of the table by name, and what reading in no named encoding
// picks, for the tests of every layer.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

#include "encoding/encoded_text.h"
#include "encoding/encoding_table.h"

namespace grinmark::testing {

// No encoding named: reading picks one.
inline constexpr const CFileEncoding* kAutoDetect = nullptr;

// The encoding that name names; the test fails on a name the table lacks.
inline const CFileEncoding* Named(std::string_view name) {
  const CFileEncoding* encoding = CEncodingTable::Find(name);
  if (!encoding) throw std::invalid_argument("no encoding " + std::string(name));
  return encoding;
}

// The encoding that bytes are read in when none is named.
inline const CFileEncoding* DetectedEncoding(std::string_view bytes) {
  return &CEncodedText::FromFile(bytes).Encoding();
}

}  // namespace grinmark::testing
