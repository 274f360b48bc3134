// The commands on the view's selection: the three selection effects and the
// searches for smiled places.
#include <algorithm>
#include <optional>

#include "document/grinmark_doc.h"
#include "transforms/selection_effects.h"

namespace grinmark {
namespace {

void SelectPlace(CTextView& view, const std::optional<SSmiledPlace>& place) {
  if (!place) return;  // the search has shown its message
  view.SetSel(place->start, place->start + place->length);
  // The view, scrolled, asks for the marks of the part now in view.
  view.ScrollCaret();
}

std::size_t SelectionStart(const CTextView& view) {
  std::size_t start = 0;
  std::size_t end = 0;
  view.GetSel(start, end);
  return start;
}

}  // namespace

// Takes the undo snapshot, applies effect to the selected piece and puts it
// back in place of the selection. The smiled places follow the edit: those
// before the selection stay, those behind it move by the change in length,
// and those inside it go, since their text is no longer what was smiled.
void CGrinmarkDoc::RunSelectionEffect(const std::function<void(std::string&)>& effect) {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr) return;
  const std::string text = view->GetText();
  TakeUndoSnapshot(text);

  std::size_t start = 0;
  std::size_t end = 0;
  view->GetSel(start, end);
  end = std::min(end, text.size());
  start = std::min(start, end);
  std::string piece = text.substr(start, end - start);
  effect(piece);

  // Moved first: the view may ask for the places of its new text as it
  // takes the piece.
  m_smileMode.MovePlacesWithEdit(start, end, piece.size());
  view->ReplaceSel(piece);
  // Replacing the selection counts as an edit for the view; an effect never
  // leaves the document modified.
  SetModifiedFlag(false);
  MarkPlacesInView();
  view->FitFrameToText();
}

// Masks of the wrong length are repaired in the active mode, which keeps them.
void CGrinmarkDoc::OnMask() {
  if (!KeepStandInsApart(m_smileMode)) return;
  RunSelectionEffect([this](std::string& piece) {
    CRandomSource random = SeededSource();
    MaskWith(m_smileMode, piece, random);
  });
}
void CGrinmarkDoc::OnReverse() {
  RunSelectionEffect([](std::string& piece) { Reverse(piece); });
}
void CGrinmarkDoc::OnRandomDelete() {
  RunSelectionEffect([this](std::string& piece) {
    CRandomSource random = SeededSource();
    RandomDeleteWith(m_smileMode, piece, random);
  });
}

bool CGrinmarkDoc::OnUpdateSelectionEffect() const {
  const CTextView* view = m_host.ActiveView();
  if (view == nullptr) return false;
  std::size_t start = 0;
  std::size_t end = 0;
  view->GetSel(start, end);
  return start != end;
}

void CGrinmarkDoc::OnSearchDown() {
  if (CTextView* view = m_host.ActiveView()) {
    SelectPlace(*view, m_smileMode.FindNextPlace(SelectionStart(*view)));
  }
}

void CGrinmarkDoc::OnSearchUp() {
  if (CTextView* view = m_host.ActiveView()) {
    SelectPlace(*view, m_smileMode.FindPrevPlace(SelectionStart(*view)));
  }
}

void CGrinmarkDoc::MarkPlacesInView() {
  CTextView* view = m_host.ActiveView();
  if (view == nullptr) return;
  std::size_t from = 0;
  std::size_t to = 0;
  view->GetVisibleRange(from, to);
  view->MarkPlaces(m_smileMode.PlacesWithin(from, to));
}

}  // namespace grinmark
