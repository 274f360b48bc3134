#include "shell/view_printing.h"

#include <QAction>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QTextDocument>
#include <QWidget>
#include <algorithm>

#include "shell/frame_fit.h"
#include "shell/shell_texts.h"

namespace grinmark {
namespace {

// Faces that draw emoji in outline, for printing.
const QStringList& OutlineEmojiFaces() {
  static const QStringList faces = {QStringLiteral("Symbola"), QStringLiteral("Noto Emoji")};
  return faces;
}

// One page or two side by side, as the preview was left last time.
void ShowPages(QPrintPreviewWidget& pages, int sideBySide) {
  if (sideBySide == 1) {
    pages.setViewMode(QPrintPreviewWidget::SinglePageView);
  } else if (sideBySide == 2) {
    pages.setViewMode(QPrintPreviewWidget::FacingPagesView);
  }
}

}  // namespace

CViewPrinting::CViewPrinting(QWidget& owner, SViewText text)
    : m_owner(owner), m_text(std::move(text)) {}

CViewPrinting::~CViewPrinting() = default;

void CViewPrinting::PrintTo(QPagedPaintDevice* printer) {
  // A colour emoji font draws bitmaps, which a printout (a PDF) leaves blank:
  // the printed copy takes emoji from a font that draws them in outline
  // first, where one is installed, before the system's fallback.
  std::unique_ptr<QTextDocument> copy(m_text.document().clone());
  QFont font = copy->defaultFont();
  font.setFamilies(font.families() + OutlineEmojiFaces());
  copy->setDefaultFont(font);
  copy->print(printer);
}

QPrinter& CViewPrinting::Printer() {
  if (!m_pPrinter && m_printerSource) m_pPrinter = &m_printerSource();
  if (!m_pPrinter) {
    m_pOwnPrinter = std::make_unique<QPrinter>();
    m_pPrinter = m_pOwnPrinter.get();
  }
  m_pPrinter->setDocName(m_owner.window()->windowTitle());
  return *m_pPrinter;
}

bool CViewPrinting::PrintOn(QPrinter& printer) {
  // The text document's own printing prints nothing and says nothing when
  // its painter cannot begin: on a printer that is not there (a printer
  // without a print system falls back to a PDF file, which needs a name).
  if (!printer.isValid()) return false;
  if (printer.outputFormat() == QPrinter::PdfFormat && printer.outputFileName().isEmpty()) {
    return false;
  }
  PrintTo(&printer);
  return printer.printerState() != QPrinter::Error && printer.printerState() != QPrinter::Aborted;
}

bool CViewPrinting::SelectPrinter(const QString& printerName) {
  if (!QPrinterInfo::availablePrinterNames().contains(printerName)) return false;
  Printer().setPrinterName(printerName);
  return true;
}

std::string CViewPrinting::PrintFailedMessage(const QString& printerName) {
  return texts::PrintFailed(printerName.isEmpty() ? std::string(texts::kDefaultPrinter)
                                                  : printerName.toStdString());
}

bool CViewPrinting::PrintNow() { return PrintOn(Printer()); }

void CViewPrinting::PrintWithDialog() {
  QPrinter& printer = Printer();
  QPrintDialog dialog(&printer, &m_owner);
  if (dialog.exec() != QDialog::Accepted) return;
  if (!PrintOn(printer)) m_text.showMessage(PrintFailedMessage(printer.printerName()));
}

void CViewPrinting::ShowPreview() {
  QPrintPreviewDialog preview(&Printer(), &m_owner);
  QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &m_owner,
                   [this](QPrinter* printer) { PrintTo(printer); });
  auto* pages = preview.findChild<QPrintPreviewWidget*>();
  if (pages != nullptr) ShowPages(*pages, m_nPreviewPages);
  // Large enough to read a page: most of the screen's height, as wide as
  // two thirds of it, the pages as wide as the window.
  const QRect available = CFrameFit::AvailableGeometry(*m_owner.window());
  preview.resize(std::min(available.width(), std::max(800, available.width() * 2 / 3)),
                 available.height() * 9 / 10);
  if (pages != nullptr) pages->fitToWidth();
  // Through the dialog's own button, so that its toolbar shows the choice.
  for (QAction* action : preview.findChildren<QAction*>()) {
    if (action->text() == QPrintPreviewDialog::tr("Fit width")) action->trigger();
  }
  preview.exec();
  if (pages != nullptr && pages->viewMode() != QPrintPreviewWidget::AllPagesView) {
    m_nPreviewPages = pages->viewMode() == QPrintPreviewWidget::FacingPagesView ? 2 : 1;
  }
}

}  // namespace grinmark
