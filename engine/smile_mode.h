// The smile mode: the rule set that the smile pass applies, the settings that
// steer the pass, the input filters and the selection effects, and the places
// that the last pass smiled. It runs the pass (CSmilePass) over its rules.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/text_codec.h"
#include "engine/message_sink.h"
#include "engine/mode_load_result.h"
#include "engine/progress_sink.h"
#include "engine/random_source.h"
#include "engine/rule_set.h"
#include "engine/settings_store.h"
#include "engine/smiled_place.h"

namespace grinmark {

class CSmileMode {
 public:
  using RuleGroup = CRuleSet::RuleGroup;

  CSmileMode();
  virtual ~CSmileMode();
  // Not copyable: rules are owned, places are copied explicitly (CopyPlacesFrom).
  CSmileMode(const CSmileMode&) = delete;
  CSmileMode& operator=(const CSmileMode&) = delete;

  // Readies a mode that a front end makes: its messages go to sink, and
  // smile-mode files and stored masks are read through codec (see the two
  // setters below).
  void Prepare(CMessageSink* sink, const CTextCodec* codec) {
    SetMessageSink(sink);
    SetTextCodec(codec);
  }
  // Where the engine's messages go; not owned, must outlive this mode. Null
  // (the default) writes them to standard error.
  void SetMessageSink(CMessageSink* sink) { m_pMessageSink = sink; }
  CMessageSink& MessageSink() const;
  // Converter for UTF-8 smile-mode files and for the masks in the settings
  // store; not owned. Null (the default) reads files as code page 932 only and
  // passes stored masks through unchanged.
  void SetTextCodec(const CTextCodec* codec) { m_pCodec = codec; }

  // --- Settings. Texts are code page 932 bytes; the path is a native file path.
  int Frequency() const { return m_nFrequency; }
  void SetFrequency(int percent) { m_nFrequency = percent; }
  bool ReturnCode() const { return m_bReturnCode; }
  void SetReturnCode(bool on) { m_bReturnCode = on; }
  bool CPPCut() const { return m_bCPPCut; }
  void SetCPPCut(bool on) { m_bCPPCut = on; }
  bool HTMLCut() const { return m_bHTMLCut; }
  void SetHTMLCut(bool on) { m_bHTMLCut = on; }
  const std::string& Zenkaku() const { return m_strZenkaku; }
  void SetZenkaku(std::string mask) { m_strZenkaku = std::move(mask); }
  const std::string& Hankaku() const { return m_strHankaku; }
  void SetHankaku(std::string mask) { m_strHankaku = std::move(mask); }
  // Puts the default masks in place of masks of the wrong byte length (the
  // zenkaku mask has two bytes, the hankaku mask one), as masking needs them.
  void RepairMasks();
  // "????" means the built-in rule set.
  const std::string& ModeFilePath() const { return m_rules.ModeFilePath(); }
  const std::string& ModeName() const { return m_rules.ModeName(); }

  // Reads the seven smile-mode settings, then loads the stored smile-mode file;
  // returns that load's result.
  CModeLoadResult ReadSettings(CSettingsStore& store);
  void WriteSettings(CSettingsStore& store) const;

  // --- Rules (see CRuleSet).
  const CRuleSet& Rules() const { return m_rules; }
  CRuleSet& Rules() { return m_rules; }
  void AddRule(std::string_view rawPattern, std::string_view rawReplacement) {
    m_rules.AddRule(rawPattern, rawReplacement);
  }
  void ClearRules() { m_rules.ClearRules(); }
  void SetDefaultRules() { m_rules.SetDefaultRules(); }
  // Makes the rules, the mode name and the mode file path exact copies of
  // other's; nothing else of either mode changes.
  void CopyRulesFrom(const CSmileMode& other);
  std::size_t RuleCount() const { return m_rules.RuleCount(); }
  // The texts that this mode's pass and masking put into a text or look for in
  // it: both masks and every rule's pattern and replacement. Views into the
  // mode, valid until its rules or masks change.
  std::vector<std::string_view> RuleAndMaskTexts() const;

  // --- Smile-mode files.
  // Replaces the rules by those of the smile-mode file at path ("????": the
  // built-in set); CModeFileLoader::Load says how.
  CModeLoadResult LoadModeFile(const std::string& path);
  // LoadModeFile, and when the file does not load, shows kModeLoadFailed on
  // failure and then adds the built-in rules (SetDefaultRules).
  CModeLoadResult LoadModeFileOrDefaults(const std::string& path, CMessageSink& failure);

  // --- Smile pass.
  // CSmilePass::Smile with this mode's rules and frequency, appending to the
  // mode's places. Running out of memory throws std::bad_alloc, untold: the
  // front end that catches it shows its message.
  bool Smile(std::string& text, std::size_t capacity, CProgressSink& sink, CRandomSource& random);

  // --- Smiled places.
  const std::vector<SSmiledPlace>& Places() const { return m_places; }
  void ClearPlaces() { m_places.clear(); }
  void CopyPlacesFrom(const CSmileMode& other) { m_places = other.m_places; }
  // The first place starting after caret; nullopt (with its message) if none.
  std::optional<SSmiledPlace> FindNextPlace(std::size_t caret) const;
  // The last place starting before caret; nullopt (with its message) if none.
  std::optional<SSmiledPlace> FindPrevPlace(std::size_t caret) const;
  // The places that hold text (length above 0) and overlap the bytes from
  // from up to to, in order.
  std::vector<SSmiledPlace> PlacesWithin(std::size_t from, std::size_t to) const;
  // Follows an edit that replaced the bytes from start up to end by newLength
  // bytes: places that end before start stay, those from end on move by the
  // change in length, and those that overlap the replaced bytes go. Requires
  // start <= end.
  void MovePlacesWithEdit(std::size_t start, std::size_t end, std::size_t newLength);

 private:
  std::string m_strZenkaku;
  std::string m_strHankaku;
  std::vector<SSmiledPlace> m_places;
  int m_nFrequency;
  bool m_bReturnCode;
  bool m_bCPPCut;
  bool m_bHTMLCut;
  CRuleSet m_rules;

  CMessageSink* m_pMessageSink = nullptr;
  const CTextCodec* m_pCodec = nullptr;
};

}  // namespace grinmark
