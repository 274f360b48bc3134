// The text view: a read-only, word-wrapping edit window that holds the
// document's text as code page 932 bytes and shows their decoding, with the
// selection mapped to byte offsets both ways. Owns its font and colours and the
// auto-resize switch, read from the settings store at construction and written
// back at destruction; fits the main frame to the text; takes dropped files.
#pragma once

#include <memory>

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>
#include <QPrinter>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "document/text_view.h"
#include "engine/settings_store.h"
#include "engine/text_limit.h"
#include "shell/normal_window_wait.h"

class QPagedPaintDevice;

namespace grinmark {

class CFindDialog;
class CGrinmarkDoc;
class CMessageBox;

class CGrinmarkView final : public QPlainTextEdit, public CTextView {
  Q_OBJECT

 public:
  static constexpr int kMinFitWidth = 350;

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
  void SetPrinter(std::function<QPrinter&()> printer) {
    m_printerSource = std::move(printer);
    m_pPrinter = nullptr;
  }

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
  const std::vector<SSmiledPlace>& MarkedPlaces() const { return m_places; }

  // The text width that FitFrameToText makes room for: the text cut into the
  // lines the view shows, widths[i] the width of line i (with its line end
  // when it has one), m = fontSize / 10, W = m + max(widest line followed by
  // a line end, last line + m).
  static double FitTextWidth(const std::vector<double>& widths, int fontSize);
  // The view width that shows a text width without wrapping: text plus the
  // document margins, the frame, the vertical scroll bar and the cursor, whole
  // pixels, at least kMinFitWidth.
  int FitViewWidth(double textWidth) const;
  // The widths of the lines shown, each with its line end (measured as one
  // space a character) when it has one; tabs as the view expands them. Stops
  // after the first line wider than stopAbove.
  std::vector<double> ShownLineWidths(
      double stopAbove = std::numeric_limits<double>::infinity()) const;
  struct SFrameFit {
    QRect frame;    // the frame's new rectangle
    bool maximize;  // wider than the screen: maximise instead
  };
  // The frame grows by the differences that make the view width wide and
  // width / 2 high and keeps its left and top, as far as it stays within
  // available (the screen less its panels): no higher than that, and moved
  // into it. Wider than available: maximise instead.
  static SFrameFit FitFrame(const QRect& frame, const QSize& view, int width,
                            const QRect& available);
  // frame moved into available, cut to its width and height where larger.
  static QRect KeepWithin(QRect frame, const QRect& available);

  // Prints on the printer set up, without a dialog; false when it could not
  // print (no such printer, or the printer refused the job).
  bool PrintNow();
  // The message for a failed print on a printer (empty name: the default one).
  static std::string PrintFailedMessage(const QString& printerName);
  QString PrinterName() { return Printer().printerName(); }
  // Makes the printer of that name the one printed on; false when there is none.
  bool SelectPrinter(const QString& printerName);

  // Opens the first path here and each further one in a new process.
  void OpenDroppedFiles(const QStringList& paths);

  bool IsAutoResize() const { return m_bAutoResize; }
  bool IsHighlightPlaces() const { return m_bHighlightPlaces; }
  // The background of the smiled places: the background tinted amber, as far as
  // the text stays about as readable on it as on the background.
  static QColor HighlightColor(const QColor& background, const QColor& text);
  // WCAG contrast ratio of two colours, 1 to 21.
  static double Contrast(const QColor& a, const QColor& b);
  // The background of the smiled places as drawn: the tint of the stored
  // colours, unless the view is painted in colours of its style's (a style
  // sheet) and that tint would be too close to the background shown or make
  // the text shown hard to read; then the tint of the colours shown.
  QColor MarkColor() const;
  // Whether two colours differ by less than kMinMarkStep in every channel.
  static bool IsTooClose(const QColor& a, const QColor& b);
  static constexpr int kMinMarkStep = 24;
  // The contrast of text on a mark that counts as readable (WCAG AA).
  static constexpr double kReadableContrast = 4.5;
  // Pages side by side in print preview (1 or 2); 0 for not set.
  int PreviewPages() const { return m_nPreviewPages; }
  void SetPreviewPages(int pages) { m_nPreviewPages = pages; }
  // The size that is stored; the font shown is clamped to what can be drawn.
  int FontSize() const { return m_nFontSize; }
  static constexpr int kMinDrawnSize = 10;     // tenths of a point
  static constexpr int kMaxDrawnSize = 10000;  // tenths of a point
  // The face that was asked for; the font shown falls back to a Japanese one.
  const QString& FontFace() const { return m_strFontFace; }
  QColor BackColor() const;
  QColor TextColor() const;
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
  // Prints without a dialog; a failure is shown in a message box.
  void OnFilePrintDirect();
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
  // Moves the frame into the available part of its screen, cut to its size.
  void KeepFrameOnScreen();
  void ApplyLook();
  void ApplyColors();
  void ApplyHighlights();
  // Whenever the lines in view may have changed (a scroll of any kind, a
  // new layout, a new size) or the text did (always): asks the document for
  // the marks of the lines now in view, if they differ from those it last
  // asked for.
  void AskForMarks(bool always);
  // The font as it is drawn: the face found for the stored one, clamped size.
  QFont ShownFont() const;
  // Decodes m_strText into m_strShown and the offset maps and shows it.
  void ShowText();
  // ShowText for a text that SetText only kept.
  void ShowPendingText();
  // Decodes m_strText into m_strShown and its offset map.
  void Decode();
  std::size_t ByteToPos(std::size_t byteOffset) const;
  std::size_t PosToByte(std::size_t pos) const;
  void PrintTo(QPagedPaintDevice* printer);
  // False, with nothing printed, when the printer cannot be painted on.
  bool PrintOn(QPrinter& printer);
  QPrinter& Printer();
  void OnFindNext(const QString& text, bool matchCase, bool down);
  void ShowMessage(const std::string& text);

  CSettingsStore& m_store;
  CGrinmarkDoc* m_pDoc = nullptr;
  CMessageBox* m_pMessageBox = nullptr;
  std::function<QPrinter&()> m_printerSource;
  QPrinter* m_pPrinter = nullptr;           // from m_printerSource or m_pOwnPrinter, once asked
  std::unique_ptr<QPrinter> m_pOwnPrinter;  // made on first use when none was set
  std::function<bool(QWidget*)> m_openHelp;
  std::function<bool(const QString&, const QStringList&)> m_startProcess;

  std::uint32_t m_nBackColor;  // 0x00BBGGRR
  std::uint32_t m_nTextColor;
  bool m_bAutoResize;
  bool m_bHighlightPlaces;
  std::size_t m_nTextLimit = kTextLimit;
  int m_nPreviewPages = 0;
  std::vector<SSmiledPlace> m_places;                       // the marks, as the document gave them
  std::pair<std::size_t, std::size_t> m_lastVisible{0, 0};  // the range last asked for
  bool m_bAskingForMarks = false;
  bool m_bPainted = false;  // the text has been painted once; before, nothing is in view
  QString m_strFontFace;
  int m_nFontSize;  // tenths of a point
  QFont m_font;

  std::string m_strText;
  bool m_bTextPending = false;  // m_strText not decoded and shown yet
  const std::map<std::uint16_t, char32_t>* m_pStandIns = nullptr;
  QString m_strShown;  // the decoding, each line break one '\n'
  // Position shown -> byte offset where its character starts, for the
  // m_nShownUnits + 1 positions; room for m_nShownRoom.
  std::unique_ptr<std::uint32_t[]> m_posByte;
  std::size_t m_nShownUnits = 0;
  std::size_t m_nShownRoom = 0;

  CFindDialog* m_pFindDialog = nullptr;  // a child of the view, made on first use
  CNormalWindowWait m_normalWait;        // a fit that waits for the window manager
};

}  // namespace grinmark
