// The text view: a read-only, word-wrapping edit window that holds the
// document's text as code page 932 bytes and shows their decoding, with the
// selection mapped to byte offsets both ways. Holds its look, the fit of the
// main frame to its text and its printing, and runs the view's commands;
// takes dropped files.
#pragma once

#include <memory>

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/text_view.h"
#include "engine/settings_store.h"
#include "engine/text_limit.h"
#include "shell/frame_fit.h"
#include "shell/view_look.h"
#include "shell/view_printing.h"

namespace grinmark {

class CFindDialog;
class CGrinmarkDoc;
class CMessageBox;

class CGrinmarkView final : public QPlainTextEdit, public CTextView {
  Q_OBJECT

 public:
  // Reads Font, FontSize, BackColor, TextColor, AutoResize, HighlightPlaces and TextLimit.
  // store is not owned and must outlive the view.
  CGrinmarkView(CSettingsStore& store, QWidget* parent);
  // Writes TextColor, BackColor, Font, FontSize, AutoResize, HighlightPlaces and TextLimit.
  ~CGrinmarkView() override;

  // The document the view shows; not owned, and must stay alive while the view
  // can receive drops or initial updates.
  void SetDocument(CGrinmarkDoc* doc) { m_pDoc = doc; }
  // Opens the help page; false when it cannot be found. Default CHelpWindow::Open.
  void SetHelpOpener(std::function<bool(QWidget*)> open) { m_openHelp = std::move(open); }
  // Starts a program with an argument list (no shell). Default QProcess::startDetached.
  void SetProcessStarter(
      std::function<bool(const QString& program, const QStringList& args)> start) {
    m_startProcess = std::move(start);
  }
  // Where the view's own message goes; not owned, must outlive the view. Null
  // (the default) shows a message box over the view.
  void SetMessageBox(CMessageBox* messageBox) { m_pMessageBox = messageBox; }
  // Where the printer that printer setup configures comes from, asked on the
  // view's first print (the printer is not owned and must outlive the view);
  // without it the view prints through a printer of its own.
  void SetPrinter(std::function<QPrinter&()> printer) { m_printing.SetPrinter(std::move(printer)); }

  // After each open or new through the frame: the first time, marks the
  // document's view as ready and opens its file again so that it is smiled.
  void OnInitialUpdate();

  // --- The text as the document reaches it (code page 932 bytes and offsets).
  std::string GetText() const override { return m_strText; }
  // Bytes that do not decode are kept as they are and show as U+FFFD. Before
  // the view's first initial update (its document's view not ready) the text
  // is only kept: decoded and shown, with the stand-ins set then, at that
  // update or once the view is shown or its selection, layout or print needs it.
  void SetText(const std::string& text) override;
  std::size_t GetLimitText() const override { return m_nTextLimit; }
  // Kept within kTextLimit to kMaxTextLimit.
  void SetLimitText(std::size_t limit) override;
  // An offset inside a character, or between the CR and LF of a line break,
  // is taken as the start of that character.
  void GetSel(std::size_t& start, std::size_t& end) const override;
  void SetSel(std::size_t start, std::size_t end) override;
  void ReplaceSel(const std::string& text) override;
  void ScrollCaret() override;
  void FitFrameToText() override;
  // Used from the next SetText or ReplaceSel on.
  void SetStandIns(const std::map<std::uint16_t, char32_t>* standIns) override {
    m_pStandIns = standIns;
  }
  // An empty range at 0 before the view's first paint, which asks for the
  // marks of the lines it paints.
  void GetVisibleRange(std::size_t& from, std::size_t& to) const override;
  // Shown with a soft background while highlighting is on; kept while it is
  // off. Places beyond the text are left out.
  void MarkPlaces(const std::vector<SSmiledPlace>& places) override;
  // The places marked now.
  const std::vector<SSmiledPlace>& MarkedPlaces() const { return m_look.Places(); }

  // The rooms the view holds.
  const CViewLook& Look() const { return m_look; }
  const CFrameFit& Fit() const { return m_fit; }
  CViewPrinting& Printing() { return m_printing; }

  // Opens the first path here and each further one in a new process.
  void OpenDroppedFiles(const QStringList& paths);

  bool IsAutoResize() const { return m_fit.IsAutoResize(); }
  bool IsHighlightPlaces() const { return m_look.IsHighlightPlaces(); }
  // The background of the smiled places as drawn, in the colours the view
  // is painted in.
  QColor MarkColor() const { return m_look.MarkColor(palette()); }
  // The font as the font dialog returns it: face, style and point size.
  void ApplyFont(const QFont& chosen);
  void SetBackColor(const QColor& color);
  void SetTextColor(const QColor& color);

 public slots:
  void OnFont();
  void OnBackColor();
  void OnAutoResize();
  void OnHighlightPlaces();
  void OnMinimize();
  void OnHelp();
  void OnFilePrint();
  void OnFilePrintPreview();
  void OnFind();

 signals:
  void autoResizeChanged(bool on);
  void highlightPlacesChanged(bool on);

 protected:
  void changeEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  void ApplyLook();
  void ApplyColors();
  void ApplyHighlights();
  // Whenever the lines in view may have changed (a scroll of any kind, a
  // new layout, a new size) or the text did (always): asks the document for
  // the marks of the lines now in view, if they differ from those it last
  // asked for.
  void AskForMarks(bool always);
  // Decodes m_strText into m_strShown and its offset map and shows it.
  void ShowText();
  // ShowText for a text that SetText only kept.
  void ShowPendingText();
  // Decodes m_strText into m_strShown and its offset map.
  void Decode();
  std::size_t ByteToPos(std::size_t byteOffset) const;
  std::size_t PosToByte(std::size_t pos) const;
  // The UTF-16 units of the text decoded.
  std::size_t ShownUnits() const { return static_cast<std::size_t>(m_strShown.size()); }
  void OnFindNext(const QString& text, bool matchCase, bool down);
  void ShowMessage(const std::string& text);

  CSettingsStore& m_store;
  CGrinmarkDoc* m_pDoc = nullptr;
  CMessageBox* m_pMessageBox = nullptr;
  std::function<bool(QWidget*)> m_openHelp;
  std::function<bool(const QString&, const QStringList&)> m_startProcess;

  std::size_t m_nTextLimit = kTextLimit;
  std::pair<std::size_t, std::size_t> m_lastVisible{0, 0};  // the range last asked for
  bool m_bAskingForMarks = false;
  bool m_bPainted = false;  // the text has been painted once; before, nothing is in view

  std::string m_strText;
  bool m_bTextPending = false;  // m_strText not decoded and shown yet
  const std::map<std::uint16_t, char32_t>* m_pStandIns = nullptr;
  QString m_strShown;  // the decoding, each line break one '\n'
  // Position shown -> byte offset where its character starts, for the
  // ShownUnits() + 1 positions; room for m_nShownRoom.
  std::unique_ptr<std::uint32_t[]> m_posByte;
  std::size_t m_nShownRoom = 0;

  CFindDialog* m_pFindDialog = nullptr;  // a child of the view, made on first use
  CViewLook m_look;
  CFrameFit m_fit;  // refers to m_look
  CViewPrinting m_printing;
};

}  // namespace grinmark
