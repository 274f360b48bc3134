// Reading smile-mode files: one command per line, fields split by the mode's
// separator. A file is read as text: CR LF and LF end a line, a lone CR is a
// byte of the line, and a Ctrl-Z byte ends the file.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "settings_keys.h"
#include "shift_jis.h"
#include "smile_mode.h"
#include "texts.h"

namespace grinmark {

namespace {

constexpr char kCtrlZ = '\x1A';

// First occurrence of separator in text from pos on, starting only on
// character boundaries; npos when there is none. An empty separator is found
// at pos itself.
std::size_t FindSeparator(std::string_view text, std::string_view separator, std::size_t pos) {
  while (pos + separator.size() <= text.size()) {
    if (text.compare(pos, separator.size(), separator) == 0) return pos;
    if (pos >= text.size()) break;
    pos += StepAt(text, pos);
  }
  return std::string_view::npos;
}

// The lines of a smile-mode file as read in text mode.
std::vector<std::string_view> SplitLines(std::string_view content) {
  const std::size_t end = content.find(kCtrlZ);
  if (end != std::string_view::npos) content = content.substr(0, end);
  std::vector<std::string_view> lines;
  std::size_t start = 0;
  while (start < content.size()) {
    std::size_t lf = content.find('\n', start);
    if (lf == std::string_view::npos) {
      lines.push_back(content.substr(start));
      break;
    }
    std::size_t lineEnd = lf;
    if (lineEnd > start && content[lineEnd - 1] == '\r') --lineEnd;
    lines.push_back(content.substr(start, lineEnd - start));
    start = lf + 1;
  }
  return lines;
}

std::string Format(const char* pattern, int number) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, pattern, number);
  return buffer;
}

}  // namespace

bool CSmileMode::LoadModeFile(const std::string& path) {
  ClearRules();
  m_strModeName.assign(texts::kUnnamedModeName);
  m_strSeparator.assign(1, ' ');
  if (path == keys::kBuiltInModePath) {
    SetDefaultRules();
    return true;
  }

  // A folder, or a file that fails while it is read, counts as one that
  // cannot be opened: the stream would otherwise throw from the read.
  std::error_code error;
  if (std::filesystem::is_directory(path, error)) return false;
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  std::string content;
  try {
    content.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  } catch (const std::exception&) {
    return false;
  }
  file.close();
  m_strModeFilePath = path;

  // A UTF-8 file is converted line by line; a line that code page 932 cannot
  // hold is that line's load error.
  const bool isUtf8 = m_pCodec && m_pCodec->IsUtf8(content);
  std::string_view body = content;
  if (isUtf8 && body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);

  int lineNumber = 0;
  for (std::string_view line : SplitLines(body)) {
    ++lineNumber;
    bool accepted;
    if (isUtf8) {
      const std::optional<std::string> converted = m_pCodec->Utf8ToCp932(line);
      accepted = converted && ParseModeLine(*converted);
    } else {
      accepted = ParseModeLine(line);
    }
    if (!accepted) {
      MessageSink().ShowMessage(Format(texts::kLineReadError, lineNumber));
      SetDefaultRules();
      return false;
    }
  }
  return true;
}

bool CSmileMode::ParseModeLine(std::string_view line) {
  if (line.empty() || line.front() == 'c') return true;

  const std::string_view separator = m_strSeparator;
  if (FindSeparator(line, separator, 0) != 1) return false;
  const std::string_view rest = line.substr(1 + separator.size());
  std::string_view field1 = rest;
  std::string_view field2;
  const std::size_t split = FindSeparator(rest, separator, 0);
  if (split == 0) return false;
  if (split != std::string_view::npos) {
    field1 = rest.substr(0, split);
    field2 = rest.substr(split + separator.size());
  }

  switch (line.front()) {
    case 'a':
      AddRule(field1, std::string(field1) + std::string(field2));
      return true;
    case 'b':
      AddRule(field1, std::string(field2) + std::string(field1));
      return true;
    case 'd':
      AddRule(field1, {});
      return true;
    case 'n':
      m_strModeName = field1;
      return true;
    case 'r':
      AddRule(field1, field2);
      return true;
    case 's':
      m_strSeparator = field1;
      return true;
    case 'w':
      AddRule(field2, field1);
      AddRule(field1, field2);
      return true;
    default:
      return false;
  }
}

}  // namespace grinmark
