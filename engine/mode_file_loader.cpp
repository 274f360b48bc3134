// A smile-mode file is read as text: CR LF and LF end a line, a lone CR is a
// byte of the line, and a Ctrl-Z byte ends the file.
#include "engine/mode_file_loader.h"

#include <array>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>

#include "base/shift_jis.h"
#include "engine/settings_keys.h"
#include "engine/texts.h"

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

// The lines of a smile-mode file as read in text mode, one at a time, so that
// a file of many short lines costs no memory per line.
class CModeFileLines {
 public:
  explicit CModeFileLines(std::string_view content)
      : m_strRest(content.substr(0, content.find(kCtrlZ))) {}
  // The next line, without its line end; false after the last.
  bool Next(std::string_view& line) {
    if (m_strRest.empty()) return false;
    const std::size_t lf = m_strRest.find('\n');
    if (lf == std::string_view::npos) {
      line = m_strRest;
      m_strRest = {};
      return true;
    }
    const std::size_t lineEnd = lf > 0 && m_strRest[lf - 1] == '\r' ? lf - 1 : lf;
    line = m_strRest.substr(0, lineEnd);
    m_strRest.remove_prefix(lf + 1);
    return true;
  }

 private:
  std::string_view m_strRest;
};

std::string LineErrorMessage(std::size_t line) {
  std::string message = texts::kLineReadError;
  message.replace(message.find("%d"), 2, std::to_string(line));
  return message;
}

std::string SystemReason(int error) {
  return error != 0 ? std::generic_category().message(error) : texts::kReasonUnreadable;
}

// Reads the whole smile-mode file at path into content, refusing what is no
// regular file or is larger than the bound before opening it, and a file that
// grows past the bound while it is read.
CModeLoadResult ReadModeFile(const std::string& path, std::size_t maxBytes, std::string& content) {
  const auto tooLarge = [maxBytes] {
    return CModeLoadResult::Refused(texts::kReasonTooLargeBefore + std::to_string(maxBytes >> 20) +
                                    texts::kReasonTooLargeAfter);
  };
  std::error_code error;
  const std::filesystem::file_status status = std::filesystem::status(path, error);
  if (error) return CModeLoadResult::Unreadable(error.message());
  if (std::filesystem::is_directory(status))
    return CModeLoadResult::Refused(std::make_error_code(std::errc::is_a_directory).message());
  if (!std::filesystem::is_regular_file(status))
    return CModeLoadResult::Refused(texts::kReasonNotRegularFile);
  const std::uintmax_t size = std::filesystem::file_size(path, error);
  if (error) return CModeLoadResult::Unreadable(error.message());
  if (size > maxBytes) return tooLarge();

  errno = 0;
  std::ifstream file(path, std::ios::binary);
  if (!file) return CModeLoadResult::Unreadable(SystemReason(errno));
  content.reserve(static_cast<std::size_t>(size));
  std::array<char, 1 << 16> buffer;
  while (file.read(buffer.data(), buffer.size()) || file.gcount() > 0) {
    content.append(buffer.data(), static_cast<std::size_t>(file.gcount()));
    if (content.size() > maxBytes) return tooLarge();
  }
  if (file.bad()) return CModeLoadResult::Unreadable(SystemReason(errno));
  return CModeLoadResult::Loaded();
}

}  // namespace

CModeLoadResult CModeFileLoader::Load(const std::string& path) {
  m_rules.ClearRules();
  m_rules.SetModeName(texts::kUnnamedModeName);
  m_strSeparator.assign(1, ' ');
  if (path == keys::kBuiltInModePath) {
    m_rules.SetDefaultRules();
    return CModeLoadResult::Loaded();
  }

  std::string content;
  if (CModeLoadResult read = ReadModeFile(path, kMaxModeFileBytes, content); !read) return read;
  m_rules.SetModeFilePath(path);

  // A UTF-8 file is converted line by line; a line that code page 932 cannot
  // hold is that line's load error.
  const CTextCodec* codec = m_pCodec;
  const bool isUtf8 = codec && codec->IsUtf8(content);
  std::string_view body = content;
  if (isUtf8 && body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);

  CModeFileLines lines(body);
  std::size_t lineNumber = 0;
  for (std::string_view line; lines.Next(line);) {
    ++lineNumber;
    bool accepted;
    if (isUtf8) {
      const std::optional<std::string> converted = codec->Utf8ToCp932(line);
      accepted = converted && ParseLine(*converted);
    } else {
      accepted = ParseLine(line);
    }
    if (!accepted) {
      m_sink.ShowMessage(LineErrorMessage(lineNumber));
      m_rules.SetDefaultRules();
      return CModeLoadResult::BadLine(lineNumber);
    }
  }
  return CModeLoadResult::Loaded();
}

bool CModeFileLoader::ParseLine(std::string_view line) {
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
      m_rules.AddRule(field1, std::string(field1) + std::string(field2));
      return true;
    case 'b':
      m_rules.AddRule(field1, std::string(field2) + std::string(field1));
      return true;
    case 'd':
      m_rules.AddRule(field1, {});
      return true;
    case 'n':
      m_rules.SetModeName(field1);
      return true;
    case 'r':
      m_rules.AddRule(field1, field2);
      return true;
    case 's':
      m_strSeparator = field1;
      return true;
    case 'w':
      m_rules.AddRule(field2, field1);
      m_rules.AddRule(field1, field2);
      return true;
    default:
      return false;
  }
}

}  // namespace grinmark
