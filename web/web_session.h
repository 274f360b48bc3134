// The state of the page's one document: the text as opened (its encoding and
// line ends kept for the download), the smile mode, the undo snapshot and the
// shown text with its map back to byte offsets. Every operation is the one
// grinmark-cli runs, on the same libraries, so results are its bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "encoding/encoded_text.h"
#include "engine/message_sink.h"
#include "engine/progress_sink.h"
#include "engine/smile_mode.h"
#include "transforms/selection_effects.h"

namespace grinmark {

// Keeps the engine's messages until the page asks for them.
class CKeptMessages final : public CMessageSink {
 public:
  void ShowMessage(const std::string& text) override;
  // The messages since the last call, one a line.
  std::string Take();

 private:
  std::string m_strText;
};

class CWebSession {
 public:
  CWebSession();
  CWebSession(const CWebSession&) = delete;
  CWebSession& operator=(const CWebSession&) = delete;

  // Opens a file's bytes in the encoding they show, as grinmark-cli reads a
  // file without --encoding. Returns "" or the reason it cannot be read; what
  // the reading let through is kept as a message.
  std::string OpenFile(std::string_view bytes);
  // Opens typed or pasted text, given as UTF-8.
  std::string OpenTyped(std::string_view utf8);

  // The rules of a smile-mode file's bytes; on failure the rules stay as they
  // were and the engine's message is returned (the page names the file).
  std::string LoadRules(std::string_view bytes);
  void UseBuiltInRules();
  std::string ModeName() const;

  void SetFrequency(int percent) { m_mode.SetFrequency(percent); }
  void SetFilters(bool htmlCut, bool cppCut, bool returnCode);
  // The masks, given as UTF-8 (empty: the default one); false, with the
  // masks as they were, when one has no code page 932 form. A mask of the
  // wrong length is replaced by the default when masking, as grinmark-cli does.
  bool SetMasks(std::string_view zenkaku, std::string_view hankaku);

  // Smiles the whole text, drawing from a source seeded with seed. Returns
  // "" or the message; on failure the text and its places stay.
  std::string Smile(std::uint32_t seed, CProgressSink& progress);
  // An effect on the shown units [from, to); the places follow the edit.
  std::string ApplyEffect(ESelectionEffect effect, std::size_t from, std::size_t to,
                          std::uint32_t seed);
  // Back to the text and places before the last smile or effect; false when
  // there is nothing to undo.
  bool Undo();

  // The text as shown: UTF-16 units, every line break one '\n'.
  const std::vector<char16_t>& ShownUnits() const;
  // Start and end unit of each smiled place, one pair after another.
  std::vector<std::uint32_t> PlaceUnits() const;
  // The unit range of the first place after (or the last before) the unit
  // at; false with the engine's message kept when there is none.
  bool NextPlace(std::size_t at, bool down, std::size_t& from, std::size_t& to);

  // The bytes of the result in the file's own encoding and line ends, or of
  // its HTML page, as grinmark-cli smile and html write them. Throws
  // CEncodingError for a character the encoding cannot hold.
  std::string FileBytes() const;
  std::string HtmlBytes(CProgressSink& progress) const;
  std::string EncodingLabel() const { return m_text.EncodingLabel(); }
  bool LfLineEnds() const { return m_text.LineEnds() == ELineEnds::kLf; }

  std::string TakeMessages() { return m_messages.Take(); }

 private:
  // Opens bytes in encoding (nullptr: the one they show); "" or the reason.
  std::string Open(std::string_view bytes, const CFileEncoding* encoding);
  // Makes text the one shown, with nothing to undo and no places.
  void Take(CEncodedText&& text);
  // Moves stand-ins off what the rules and masks insert; "" or the message.
  std::string KeepStandInsApart();
  void TakeUndoSnapshot();
  // Marks the shown text out of date after a change; DecodeShown decodes it
  // when it is next asked for.
  void ForgetShown();
  void DecodeShown() const;
  std::size_t ByteAt(std::size_t unit) const;
  std::size_t UnitAt(std::size_t byte) const;

  CKeptMessages m_messages;
  CEncodedText m_text;
  CSmileMode m_mode;
  CSmileMode m_undoMode;  // holds only the places of the undo snapshot
  std::string m_strUndoText;
  bool m_bCanUndo = false;
  bool m_bHtmlCut;
  bool m_bCppCut;
  bool m_bReturnCode;
  mutable bool m_bShown = false;
  mutable std::vector<char16_t> m_units;
  mutable std::vector<std::uint32_t> m_posByte;
};

}  // namespace grinmark
