#include "engine/smile_mode.h"

#include "engine/mode_file_loader.h"
#include "engine/settings_keys.h"
#include "engine/texts.h"

namespace grinmark {

namespace {

struct SRawRule {
  const char* pattern;
  const char* replacement;
};

// The built-in rule set, code page 932 bytes.
constexpr SRawRule kDefaultRules[] = {
    {"\x82\xDC\x82\xB7\x81"
     "B",
     "\x82\xDC\x82\xB9\x82\xF1\x81"
     "B"},  // ます。 → ません。
    {"\x82\xC5\x82\xB7\x81"
     "B",
     "\x82\xC5\x82\xCD\x82\xA0\x82\xE8\x82\xDC\x82\xB9\x82\xF1\x81"
     "B"},  // です。 → ではありません。
    {"\x81"
     "B",
     "\x82\xCB\x81H"},  // 。 → ね？
    {"\x81"
     "B",
     "\x81i\x8F\xCE\x81j\x81"
     "B"},  // 。 → （笑）。
    {"\x81"
     "B",
     "\x81"
     "A\x82\xE2\x82\xC1\x82\xD9\x81[\x81"
     "B"},  // 。 → 、やっほー。
    {"\x81"
     "B",
     "......\x81"
     "B"},  // 。 → ......。
    {"\x81"
     "A",
     "\x81i\x97\xDC\x81j\x81"
     "A"},  // 、 → （涙）、
    {"\x81"
     "A",
     "\x82\xBE\x82\xCB\x81"
     "A"},  // 、 → だね、
    {"\x81"
     "A",
     "\x81"
     "A\x82\xC8\x82\xF1\x82\xC6"},  // 、 → 、なんと
    {"\x81"
     "A",
     "(^_^;)\x81"
     "A"},  // 、 → (^_^;)、
    {"\x82\xC8\x82\xCC\x82\xC5\x81"
     "A",
     "\x82\xC6\x82\xA2\x82\xA4\x82\xCC\x82\xCD\x89R\x82\xC8\x82\xCC\x82\xC5\x81"
     "A"},  // なので、 → というのは嘘なので、
};

CStderrMessageSink g_stderrSink;

}  // namespace

// A mode that never reads the settings store uses the stored defaults.
CSmileMode::CSmileMode()
    : m_nFrequency(keys::kDefaultFrequency),
      m_bReturnCode(keys::kDefaultReturnCode != 0),
      m_bCPPCut(keys::kDefaultCPPCut != 0),
      m_bHTMLCut(keys::kDefaultHTMLCut != 0) {}

CSmileMode::~CSmileMode() = default;

CMessageSink& CSmileMode::MessageSink() const {
  return m_pMessageSink ? *m_pMessageSink : g_stderrSink;
}

// Built and moved in: assigning the literals in place draws a false -Wrestrict from GCC 12.
void CSmileMode::RepairMasks() {
  if (m_strZenkaku.size() != 2) m_strZenkaku = std::string(keys::kDefaultZenkakuCp932);
  if (m_strHankaku.size() != 1) m_strHankaku = std::string(keys::kDefaultHankaku);
}

// --- Rules.

void CSmileMode::AddRule(std::string_view rawPattern, std::string_view rawReplacement) {
  CSmileRule rule;
  rule.SetRule(rawPattern, rawReplacement);
  const unsigned char key =
      rule.Pattern().empty() ? 0 : static_cast<unsigned char>(rule.Pattern().front());
  m_groups[key].push_back(std::move(rule));
}

void CSmileMode::ClearRules() {
  for (RuleGroup& group : m_groups) RuleGroup().swap(group);
}

void CSmileMode::SetDefaultRules() {
  m_strModeName = texts::kBuiltInModeName;
  for (const SRawRule& rule : kDefaultRules) AddRule(rule.pattern, rule.replacement);
}

void CSmileMode::CopyRulesFrom(const CSmileMode& other) {
  if (&other == this) return;
  m_groups = other.m_groups;
  m_strModeName = other.m_strModeName;
  m_strModeFilePath = other.m_strModeFilePath;
}

const CSmileMode::RuleGroup* CSmileMode::GroupOf(unsigned char byte) const {
  const RuleGroup& group = m_groups[byte];
  return group.empty() ? nullptr : &group;
}

std::size_t CSmileMode::RuleCount() const {
  std::size_t count = 0;
  for (const RuleGroup& group : m_groups) count += group.size();
  return count;
}

std::vector<std::string_view> CSmileMode::RuleAndMaskTexts() const {
  std::vector<std::string_view> texts{m_strZenkaku, m_strHankaku};
  texts.reserve(2 + 2 * RuleCount());
  for (const RuleGroup& group : m_groups) {
    for (const CSmileRule& rule : group) {
      texts.push_back(rule.Pattern());
      texts.push_back(rule.Replacement());
    }
  }
  return texts;
}

CModeLoadResult CSmileMode::LoadModeFile(const std::string& path) {
  return CModeFileLoader(*this).Load(path);
}

// --- Settings store.

namespace {

std::string MaskFromStore(const CTextCodec* codec, const std::string& stored) {
  if (!codec) return stored;
  return codec->Utf8ToCp932(stored).value_or(std::string());
}

std::string MaskToStore(const CTextCodec* codec, const std::string& mask) {
  return codec ? codec->Cp932ToUtf8(mask) : mask;
}

}  // namespace

CModeLoadResult CSmileMode::ReadSettings(CSettingsStore& store) {
  const std::string section = keys::kSettings;
  m_strModeFilePath = store.GetProfileString(section, keys::kModeFilePath, keys::kBuiltInModePath);
  m_nFrequency = store.GetProfileInt(section, keys::kFrequency, keys::kDefaultFrequency);
  m_bHTMLCut = store.GetProfileInt(section, keys::kHTMLCut, keys::kDefaultHTMLCut) != 0;
  m_bCPPCut = store.GetProfileInt(section, keys::kCPPCut, keys::kDefaultCPPCut) != 0;
  m_bReturnCode = store.GetProfileInt(section, keys::kReturnCode, keys::kDefaultReturnCode) != 0;
  m_strHankaku = MaskFromStore(
      m_pCodec, store.GetProfileString(section, keys::kHankaku, keys::kDefaultHankaku));
  m_strZenkaku = m_pCodec
                     ? MaskFromStore(m_pCodec, store.GetProfileString(section, keys::kZenkaku,
                                                                      keys::kDefaultZenkakuUtf8))
                     : store.GetProfileString(section, keys::kZenkaku, keys::kDefaultZenkakuCp932);
  return LoadModeFile(m_strModeFilePath);
}

void CSmileMode::WriteSettings(CSettingsStore& store) const {
  const std::string section = keys::kSettings;
  store.WriteProfileString(section, keys::kModeFilePath, m_strModeFilePath);
  store.WriteProfileInt(section, keys::kFrequency, m_nFrequency);
  store.WriteProfileInt(section, keys::kHTMLCut, m_bHTMLCut ? 1 : 0);
  store.WriteProfileInt(section, keys::kCPPCut, m_bCPPCut ? 1 : 0);
  store.WriteProfileInt(section, keys::kReturnCode, m_bReturnCode ? 1 : 0);
  store.WriteProfileString(section, keys::kHankaku, MaskToStore(m_pCodec, m_strHankaku));
  store.WriteProfileString(section, keys::kZenkaku, MaskToStore(m_pCodec, m_strZenkaku));
}

}  // namespace grinmark
