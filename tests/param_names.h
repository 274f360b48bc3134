// Names and printed values for the cases of parameterised tests. gtest takes
// only ASCII letters, digits and '_' in a name, and CTest reads the list of
// tests line by line, so neither may hold other bytes or a line break.
#pragma once

#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace grinmark::testing {

// text as a test name: letters and digits as they are, a space as '_', any
// other byte as '_' and its two hexadecimal digits; "empty" for no text.
inline std::string NameOf(std::string_view text) {
  if (text.empty()) return "empty";
  std::string name;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z')) {
      name += c;
    } else if (byte == ' ') {
      name += '_';
    } else {
      char hex[4];
      std::snprintf(hex, sizeof hex, "_%02X", byte);
      name += hex;
    }
  }
  return name;
}

// text in double quotes on one line: printable ASCII as it is, '"' and '\'
// escaped, CR, LF and tab as \r, \n and \t, every other byte as \x and two
// hexadecimal digits (code page 932 and UTF-8 alike).
inline std::string Quoted(std::string_view text) {
  std::string quoted = "\"";
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      quoted += '\\';
      quoted += c;
    } else if (c == '\r') {
      quoted += "\\r";
    } else if (c == '\n') {
      quoted += "\\n";
    } else if (c == '\t') {
      quoted += "\\t";
    } else if (byte >= 0x20 && byte < 0x7F) {
      quoted += c;
    } else {
      char hex[5];
      std::snprintf(hex, sizeof hex, "\\x%02X", byte);
      quoted += hex;
    }
  }
  return quoted + "\"";
}

// Pairs of texts, such as rules (pattern, replacement), as Quoted prints them.
inline std::string Quoted(const std::vector<std::pair<std::string, std::string>>& pairs) {
  std::string quoted = "{";
  for (const auto& [first, second] : pairs) {
    quoted += (quoted.size() > 1 ? ", (" : "(") + Quoted(first) + ", " + Quoted(second) + ")";
  }
  return quoted + "}";
}

}  // namespace grinmark::testing
