// Prints the text of a view and shows its print preview: on the printer that
// printer setup configures (or one of its own), with the preview's pages side
// by side as they were left; a failed print is told in a message.
#pragma once

#include <QPrinter>
#include <QString>
#include <functional>
#include <memory>
#include <string>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace grinmark {

class CViewPrinting {
 public:
  // What printing asks of the view it prints: the document shown (with any
  // text kept for later shown first), and where a message goes.
  struct SViewText {
    std::function<const QTextDocument&()> document;
    std::function<void(const std::string&)> showMessage;
  };

  // owner is the parent of the dialogs and names the print job by its
  // window's title; not owned, must outlive this.
  CViewPrinting(QWidget& owner, SViewText text);
  ~CViewPrinting();
  CViewPrinting(const CViewPrinting&) = delete;
  CViewPrinting& operator=(const CViewPrinting&) = delete;

  // Where the printer that printer setup configures comes from, asked on the
  // first print (the printer is not owned and must outlive this); without it
  // printing goes through a printer of its own.
  void SetPrinter(std::function<QPrinter&()> printer) {
    m_printerSource = std::move(printer);
    m_pPrinter = nullptr;
  }
  // Prints on the printer set up, without a dialog; false when it could not
  // print (no such printer, or the printer refused the job).
  bool PrintNow();
  // The message for a failed print on a printer (empty name: the default one).
  static std::string PrintFailedMessage(const QString& printerName);
  QString PrinterName() { return Printer().printerName(); }
  // Makes the printer of that name the one printed on; false when there is none.
  bool SelectPrinter(const QString& printerName);
  // Pages side by side in print preview (1 or 2); 0 for not set.
  int PreviewPages() const { return m_nPreviewPages; }
  void SetPreviewPages(int pages) { m_nPreviewPages = pages; }

  // Through the print dialog; a failure is shown in a message.
  void PrintWithDialog();
  void ShowPreview();

 private:
  void PrintTo(QPagedPaintDevice* printer);
  // False, with nothing printed, when the printer cannot be painted on.
  bool PrintOn(QPrinter& printer);
  QPrinter& Printer();

  QWidget& m_owner;
  SViewText m_text;
  std::function<QPrinter&()> m_printerSource;
  QPrinter* m_pPrinter = nullptr;           // from m_printerSource or m_pOwnPrinter, once asked
  std::unique_ptr<QPrinter> m_pOwnPrinter;  // made on first use when none was set
  int m_nPreviewPages = 0;
};

}  // namespace grinmark
