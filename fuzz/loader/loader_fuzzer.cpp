// Fuzz target: smile-mode files written to disk and loaded by CModeFileLoader, in
// code page 932 and in UTF-8 with and without a byte-order mark, against a plain
// reading of the format kept here: the rules in their order, the mode name, the
// separator, the result, the mode file path and the line-error message.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/shift_jis.h"
#include "encoding/cp932_codec.h"
#include "engine/mode_file_loader.h"
#include "engine/smile_mode.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/scratch_folder.h"
#include "tests/engine/test_support.h"

namespace grinmark::testing {
namespace {

// What loading a file must give, read the plain way.
struct SExpectedLoad {
  bool loaded = true;
  std::vector<std::pair<std::string, std::string>> rules;  // raw pattern, raw replacement
  std::string name = "\x8C\xA0\x95\xBA\x89\x71";           // 権兵衛
  std::string separator = " ";
  int errorLine = 0;  // 0: none
};

// Where separator first occurs in line, trying only the start of each character
// (and the end of the line); npos when nowhere.
std::size_t FindAtCharacterStart(std::string_view line, std::string_view separator) {
  for (std::size_t pos = 0; pos <= line.size(); pos += grinmark::IsLeadByte(line[pos]) ? 2 : 1) {
    if (line.substr(pos, separator.size()) == separator && pos + separator.size() <= line.size()) {
      return pos;
    }
    if (pos == line.size()) break;
  }
  return std::string_view::npos;
}

// One line of the file, as the command table says; false for a line in error.
bool ReadLine(std::string_view line, SExpectedLoad& load) {
  if (line.empty() || line[0] == 'c') return true;
  const std::string sep = load.separator;
  if (FindAtCharacterStart(line, sep) != 1) return false;
  const std::string_view rest = line.substr(1 + sep.size());
  const std::size_t split = FindAtCharacterStart(rest, sep);
  if (split == 0) return false;
  const std::string field1(rest.substr(0, split));
  const std::string field2(split == std::string_view::npos ? std::string_view()
                                                           : rest.substr(split + sep.size()));
  switch (line[0]) {
    case 'a':
      load.rules.emplace_back(field1, field1 + field2);
      return true;
    case 'b':
      load.rules.emplace_back(field1, field2 + field1);
      return true;
    case 'd':
      load.rules.emplace_back(field1, "");
      return true;
    case 'n':
      load.name = field1;
      return true;
    case 'r':
      load.rules.emplace_back(field1, field2);
      return true;
    case 's':
      load.separator = field1;
      return true;
    case 'w':
      load.rules.emplace_back(field2, field1);
      load.rules.emplace_back(field1, field2);
      return true;
    default:
      return false;
  }
}

// The file read byte by byte: a Ctrl-Z ends it, LF ends a line and takes one CR
// before it along; a last line without LF still counts.
SExpectedLoad ReadPlainly(std::string_view content, const CCp932Codec* codec) {
  SExpectedLoad load;
  const bool utf8 = codec && codec->IsUtf8(content);
  if (utf8 && content.substr(0, 3) == "\xEF\xBB\xBF") content.remove_prefix(3);
  std::vector<std::string> lines;
  std::string line;
  bool open = false;
  for (const char c : content) {
    if (c == '\x1A') break;
    if (c == '\n') {
      if (!line.empty() && line.back() == '\r') line.pop_back();
      lines.push_back(line);
      line.clear();
      open = false;
    } else {
      line += c;
      open = true;
    }
  }
  if (open) lines.push_back(line);

  for (std::size_t k = 0; k < lines.size(); ++k) {
    std::optional<std::string> cp932 = lines[k];
    if (utf8) cp932 = codec->Utf8ToCp932(lines[k]);
    if (!cp932 || !ReadLine(*cp932, load)) {
      load.loaded = false;
      load.errorLine = static_cast<int>(k + 1);
      return load;
    }
  }
  return load;
}

void CheckSameRules(const CSmileMode& actual, const CSmileMode& expected) {
  Check(actual.RuleCount() == expected.RuleCount());
  for (int byte = 0; byte < 256; ++byte) {
    const CSmileMode::RuleGroup& got = actual.Rules().Groups()[byte];
    const CSmileMode::RuleGroup& want = expected.Rules().Groups()[byte];
    Check(got.size() == want.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
      Check(got[k].Pattern() == want[k].Pattern());
      Check(got[k].Replacement() == want[k].Replacement());
    }
  }
}

std::string LineErrorMessage(int line) {
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "第%d行で読み込みエラーが起きました。", line);
  return buffer;
}

// The separator in force after a load, seen through a line split by it: the
// loader must take "r", separator, "p", separator, "q" as the plain reading
// does. Clears mode's rules first.
void CheckSeparator(grinmark::CModeFileLoader& loader, CSmileMode& mode,
                    const std::string& separator) {
  SExpectedLoad plain;
  plain.separator = separator;
  const std::string probe = "r" + separator + "p" + separator + "q";
  const bool accepted = ReadLine(probe, plain);
  mode.ClearRules();
  Check(loader.ParseLine(probe) == accepted);
  CSmileMode reference;
  for (const auto& [pattern, replacement] : plain.rules) reference.AddRule(pattern, replacement);
  CheckSameRules(mode, reference);
}

// "????" loads the built-in rules, without a message and with no path.
void CheckBuiltInLoad(CSmileMode& mode, const CRecordingMessages& messages) {
  CSmileMode builtIn;
  builtIn.SetDefaultRules();
  grinmark::CModeFileLoader loader(mode.Rules(), mode.MessageSink(), nullptr);
  Check(static_cast<bool>(loader.Load("????")));
  CheckSameRules(mode, builtIn);
  Check(mode.ModeName() == builtIn.ModeName());
  Check(mode.ModeFilePath().empty() && messages.messages.empty());
  CheckSeparator(loader, mode, " ");
}

// A folder loads as a file that cannot be opened: no rules, no message.
void CheckFolderLoad(CSmileMode& mode, const CRecordingMessages& messages) {
  Check(!static_cast<bool>(mode.LoadModeFile(CScratchFolder::Path().string())));
  Check(mode.RuleCount() == 0 && mode.ModeName() == SExpectedLoad().name);
  Check(mode.ModeFilePath().empty() && messages.messages.empty());
}

// The file at path loads as expected: its rules, or the built-in ones after
// the message naming the line in error.
void CheckFileLoad(CSmileMode& mode, const CRecordingMessages& messages, const std::string& path,
                   const CCp932Codec* codec, const SExpectedLoad& expected) {
  grinmark::CModeFileLoader loader(mode.Rules(), mode.MessageSink(), codec);
  const bool loaded = static_cast<bool>(loader.Load(path));

  CSmileMode reference;
  reference.ClearRules();
  for (const auto& [pattern, replacement] : expected.rules) reference.AddRule(pattern, replacement);
  if (!expected.loaded) reference.SetDefaultRules();

  Check(loaded == expected.loaded);
  CheckSameRules(mode, reference);
  Check(mode.ModeName() == (expected.loaded ? expected.name : reference.ModeName()));
  Check(mode.ModeFilePath() == path);
  if (expected.loaded) {
    Check(messages.messages.empty());
  } else {
    Check(messages.messages == std::vector<std::string>{LineErrorMessage(expected.errorLine)});
  }
  CheckSeparator(loader, mode, expected.separator);
}

// Input: a form byte, then the file. Form & 3: 0 the bytes as they are, read
// with the codec (which takes them as UTF-8 when they are); 1 and 2 the bytes
// taken as code page 932 and written as UTF-8, 2 with a byte-order mark; 3 the
// bytes as they are, loaded without a codec (code page 932 only). Form & 4: the
// path names a folder instead, which must load as a file that cannot be opened;
// form & 8: the path is "????", the built-in rules.
int TestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 1) return 0;
  const unsigned form = data[0];
  const std::string_view body(reinterpret_cast<const char*>(data) + 1, size - 1);
  const CCp932Codec& codec = CCp932Codec::Instance();
  const CCp932Codec* used = (form & 3) == 3 ? nullptr : &codec;

  std::string content(body);
  if ((form & 3) == 1 || (form & 3) == 2) {
    content = ((form & 3) == 2 ? "\xEF\xBB\xBF" : "") + codec.Cp932ToUtf8(body);
  }
  const std::string path = CScratchFolder::File("mode.sml");
  {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(content.data(), static_cast<std::streamsize>(content.size()));
    Check(static_cast<bool>(file));
  }

  CSmileMode mode;
  CRecordingMessages messages;
  mode.SetMessageSink(&messages);
  mode.SetTextCodec(used);
  mode.AddRule("x", "y");  // a load starts from no rules

  if (form & 8) {
    CheckBuiltInLoad(mode, messages);
  } else if (form & 4) {
    CheckFolderLoad(mode, messages);
  } else {
    CheckFileLoad(mode, messages, path, used, ReadPlainly(content, used));
  }
  return 0;
}

}  // namespace
}  // namespace grinmark::testing

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  return grinmark::testing::TestOneInput(data, size);
}
