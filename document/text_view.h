// The operations of the text view that the document and its commands use; the
// desktop program's view implements them, tests use a fake. Texts and offsets
// are the engine's code page 932 bytes and byte offsets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/smiled_place.h"

namespace grinmark {

class CTextView {
 public:
  virtual ~CTextView() = default;

  virtual std::string GetText() const = 0;
  // Replaces the whole text. Raises no change notification: the document's
  // modified flag stays as it is.
  virtual void SetText(const std::string& text) = 0;
  // The longest text the view holds, in bytes (kTextLimit in the desktop
  // program unless its user raised it); the capacities of the filters, the
  // smile pass and the HTML export follow from it.
  virtual std::size_t GetLimitText() const = 0;
  // Sets that limit, for the texts opened and made from now on.
  virtual void SetLimitText(std::size_t limit) = 0;
  virtual void GetSel(std::size_t& start, std::size_t& end) const = 0;
  virtual void SetSel(std::size_t start, std::size_t end) = 0;
  // Replaces the selection; the caret ends behind the new text, nothing selected.
  virtual void ReplaceSel(const std::string& text) = 0;
  virtual void ScrollCaret() = 0;
  // Fits the main frame to the text; does nothing while auto-resize is off.
  virtual void FitFrameToText() = 0;
  // The stand-ins of the shown text (code page 932 code to the character it
  // stands for), for display only; null for none. Must stay valid until the
  // next call.
  virtual void SetStandIns(const std::map<std::uint16_t, char32_t>* standIns) = 0;
  // The bytes of the lines now in view: from the start of the first line shown
  // to the end of the last one, a line partly in view included.
  virtual void GetVisibleRange(std::size_t& from, std::size_t& to) const = 0;
  // Marks these smiled places in place of those marked before. The document
  // gives the places of the visible range (CGrinmarkDoc::MarkPlacesInView),
  // after every change of text or places; the view asks for them again
  // whenever the part in view changes.
  virtual void MarkPlaces(const std::vector<SSmiledPlace>& places) = 0;
};

}  // namespace grinmark
