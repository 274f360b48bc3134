/*
 * Connects the rules, settings and smiled places of a mode with the loader, the pass and the
 * settings store. ReadSettings takes over the stored values and then loads the file they name;
 * WriteSettings stores the same seven values, but not the rules themselves. Masks are held as code
 * page 932 bytes and converted only on the way to and from the store. Reading does not check their
 * length, so RepairMasks has to run before masking relies on it.
 */
#include "engine/smile_mode.h"

#include "engine/mode_file_loader.h"
#include "engine/settings_keys.h"
#include "engine/smile_pass.h"
#include "engine/texts.h"

namespace grinmark {

namespace {

// Shared by the modes that have no sink set; its static lifetime lets MessageSink return a
// reference to it.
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
  // Only the byte count is checked: an empty mask from a failed conversion, or "●" left as three
  // UTF-8 bytes, gives way to the default.
  if (m_strZenkaku.size() != 2) m_strZenkaku = std::string(keys::kDefaultZenkakuCp932);
  if (m_strHankaku.size() != 1) m_strHankaku = std::string(keys::kDefaultHankaku);
}

// --- Rules.

void CSmileMode::CopyRulesFrom(const CSmileMode& other) {
  if (&other != this) m_rules = other.m_rules;
}

std::vector<std::string_view> CSmileMode::RuleAndMaskTexts() const {
  std::vector<std::string_view> texts{m_strZenkaku, m_strHankaku};
  // Two masks plus two texts a rule, so the append below need not reallocate: 24 views for the
  // eleven built-in rules.
  texts.reserve(2 + 2 * RuleCount());
  m_rules.AppendRuleTexts(texts);
  return texts;
}

CModeLoadResult CSmileMode::LoadModeFile(const std::string& path) {
  return CModeFileLoader(m_rules, MessageSink(), m_pCodec).Load(path);
}

// Messages of the load itself go to this mode's own sink; only the closing notice goes to failure.
// The result returned is still the failed one, even though default rules are then in place.
CModeLoadResult CSmileMode::LoadModeFileOrDefaults(const std::string& path, CMessageSink& failure) {
  CModeLoadResult loaded = LoadModeFile(path);
  if (!loaded) {
    failure.ShowMessage(texts::kModeLoadFailed);
    SetDefaultRules();
  }
  return loaded;
}

bool CSmileMode::Smile(std::string& text, std::size_t capacity, CProgressSink& sink,
                       CRandomSource& random) {
  return CSmilePass(m_rules, m_nFrequency).Smile(text, capacity, sink, random, m_places);
}

// --- Settings store.

namespace {

// A mask that cannot be converted becomes empty, a length that RepairMasks recognizes as wrong.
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
  // Set before the load at the end, which takes its path from the rule set.
  m_rules.SetModeFilePath(
      store.GetProfileString(section, keys::kModeFilePath, keys::kBuiltInModePath));
  m_nFrequency = store.GetProfileInt(section, keys::kFrequency, keys::kDefaultFrequency);
  m_bHTMLCut = store.GetProfileInt(section, keys::kHTMLCut, keys::kDefaultHTMLCut) != 0;
  m_bCPPCut = store.GetProfileInt(section, keys::kCPPCut, keys::kDefaultCPPCut) != 0;
  m_bReturnCode = store.GetProfileInt(section, keys::kReturnCode, keys::kDefaultReturnCode) != 0;
  m_strHankaku = MaskFromStore(
      m_pCodec, store.GetProfileString(section, keys::kHankaku, keys::kDefaultHankaku));
  // The default must be in the encoding that the value is then read as: UTF-8 with a codec, code
  // page 932 bytes without. The hankaku default "*" is the same byte in both, so one constant
  // serves there.
  m_strZenkaku = m_pCodec
                     ? MaskFromStore(m_pCodec, store.GetProfileString(section, keys::kZenkaku,
                                                                      keys::kDefaultZenkakuUtf8))
                     : store.GetProfileString(section, keys::kZenkaku, keys::kDefaultZenkakuCp932);
  return LoadModeFile(ModeFilePath());
}

// Masks are written as UTF-8 with a codec and as raw code page 932 bytes without, so a later
// ReadSettings needs the same choice of codec to get them back.
void CSmileMode::WriteSettings(CSettingsStore& store) const {
  const std::string section = keys::kSettings;
  store.WriteProfileString(section, keys::kModeFilePath, ModeFilePath());
  store.WriteProfileInt(section, keys::kFrequency, m_nFrequency);
  store.WriteProfileInt(section, keys::kHTMLCut, m_bHTMLCut ? 1 : 0);
  store.WriteProfileInt(section, keys::kCPPCut, m_bCPPCut ? 1 : 0);
  store.WriteProfileInt(section, keys::kReturnCode, m_bReturnCode ? 1 : 0);
  store.WriteProfileString(section, keys::kHankaku, MaskToStore(m_pCodec, m_strHankaku));
  store.WriteProfileString(section, keys::kZenkaku, MaskToStore(m_pCodec, m_strZenkaku));
}

}  // namespace grinmark
