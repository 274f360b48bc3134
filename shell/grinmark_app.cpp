#include "shell/grinmark_app.h"

#include <QDir>
#include <QFileInfo>
#include <QLayout>
#include <QSettings>
#include <cstdio>

#include "document/grinmark_doc.h"
#include "engine/settings_keys.h"
#include "shell/grinmark_view.h"
#include "shell/main_frame.h"
#include "shell/qt_message_box.h"
#include "shell/qt_settings_store.h"
#include "shell/recent_file_list.h"
#include "shell/shell_settings_keys.h"
#include "shell/shell_texts.h"

namespace grinmark {

namespace {

using EShellCommand = SCommandLineInfo::EShellCommand;

// The switch word of an argument, or an empty string when it is none.
QString SwitchWord(const QString& arg) {
  static const QStringList kKnown = {QStringLiteral("p"),          QStringLiteral("pt"),
                                     QStringLiteral("Unregister"), QStringLiteral("Unregserver"),
                                     QStringLiteral("Embedding"),  QStringLiteral("Automation")};
  if (arg.size() < 2) return QString();
  const QString word = arg.mid(1);
  if (arg.startsWith(QLatin1Char('-'))) return word;
  if (!arg.startsWith(QLatin1Char('/'))) return QString();
  // After "/" only a known switch counts: anything else is an absolute path.
  for (const QString& known : kKnown) {
    const bool anyCase = known.startsWith(QLatin1String("Unreg"));
    if (word.compare(known, anyCase ? Qt::CaseInsensitive : Qt::CaseSensitive) == 0) return word;
  }
  return QString();
}

// A frame that was never shown does not lay its children out when it is
// resized; fitting it to the text needs the view at the frame's present size.
void LayOut(QWidget& frame) {
  frame.layout()->invalidate();
  frame.layout()->activate();
}

}  // namespace

SCommandLineInfo SCommandLineInfo::Parse(const QStringList& args) {
  SCommandLineInfo info;
  int nPrintArgs = 0;  // printer, driver and port still expected after "pt"
  for (const QString& arg : args) {
    const QString word = SwitchWord(arg);
    if (!word.isEmpty()) {
      if (word == QLatin1String("p")) {
        info.shellCommand = EShellCommand::kFilePrint;
      } else if (word == QLatin1String("pt")) {
        info.shellCommand = EShellCommand::kFilePrintTo;
        nPrintArgs = 3;
      } else if (word.compare(QLatin1String("Unregister"), Qt::CaseInsensitive) == 0 ||
                 word.compare(QLatin1String("Unregserver"), Qt::CaseInsensitive) == 0) {
        info.shellCommand = EShellCommand::kAppUnregister;
      } else if (word == QLatin1String("Embedding") || word == QLatin1String("Automation")) {
        info.runEmbedded = true;
      }
      continue;  // an unknown switch is ignored
    }
    if (info.fileName.isEmpty()) {
      info.fileName = arg;
    } else if (info.shellCommand == EShellCommand::kFilePrintTo && nPrintArgs > 0) {
      QString* fields[] = {&info.printerName, &info.driverName, &info.portName};
      *fields[3 - nPrintArgs--] = arg;
    }
  }
  if (info.shellCommand == EShellCommand::kFileNew && !info.fileName.isEmpty()) {
    info.shellCommand = EShellCommand::kFileOpen;
  }
  return info;
}

CGrinmarkApp::CGrinmarkApp(MessageBoxMaker makeMessageBox)
    : m_makeMessageBox(std::move(makeMessageBox)) {}

CGrinmarkApp::~CGrinmarkApp() { ExitInstance(); }

bool CGrinmarkApp::InitInstance(const QStringList& args) {
  SCommandLineInfo info = SCommandLineInfo::Parse(args);
  // The file named is one of the folder the program was started in: the
  // document makes the stored "CurrentDirectory" current before it is opened.
  if (!info.fileName.isEmpty()) {
    info.fileName = QFileInfo(info.fileName).absoluteFilePath();
  }
  if (info.shellCommand == EShellCommand::kAppUnregister) {
    CQtSettingsStore::Unregister();
    if (!info.runEmbedded) {
      MakeMessageBox()->ShowMessage(texts::kUnregistered);
    }
    return false;
  }

  m_pStore = std::make_unique<CQtSettingsStore>();
  m_pRecentFiles = std::make_unique<CRecentFileList>(keys::kRecentFileCount);
  m_pRecentFiles->ReadList(m_pStore->Settings());
  m_bWriteBack = true;

  // The frame is the document's host, so it comes first: the document's
  // constructor may already show the smile-mode loader's messages.
  m_pFrame = std::make_unique<CMainFrame>(*m_pStore, *m_pRecentFiles,
                                          m_makeMessageBox ? m_makeMessageBox() : nullptr);
  m_pDoc = std::make_unique<CGrinmarkDoc>(*m_pFrame);
  m_pFrame->CreateView(*m_pDoc);
  m_pFrame->View()->Printing().SetPreviewPages(
      m_pStore->GetProfileInt(keys::kSettings, keys::kPreviewPages, 0));
  m_pFrame->resize(m_pFrame->sizeHint().expandedTo(QSize(640, 480)));
  LayOut(*m_pFrame);

  if (!ProcessShellCommand(info)) return false;
  LayOut(*m_pFrame);
  m_pFrame->View()->FitFrameToText();
  m_pFrame->show();
  m_bWindowShown = true;
  return true;
}

bool CGrinmarkApp::ProcessShellCommand(const SCommandLineInfo& info) {
  CGrinmarkView* view = m_pFrame->View();
  if (info.fileName.isEmpty()) {
    if (info.shellCommand != EShellCommand::kFileNew) return false;  // print with no file
    view->OnInitialUpdate();
    return true;
  }
  const bool print = info.shellCommand == EShellCommand::kFilePrint ||
                     info.shellCommand == EShellCommand::kFilePrintTo;
  // Printing never shows the window, even when fitting it to a wide text
  // would maximise it.
  if (print) m_pFrame->setAttribute(Qt::WA_DontShowOnScreen);
  // Read before the view is ready (not smiled); the initial update smiles it.
  if (!m_pFrame->OpenDocumentFile(info.fileName)) {
    m_nExitCode = 1;
    return false;
  }
  if (print) {
    // "pt" names the printer; the driver and port have no meaning here.
    const bool named =
        info.shellCommand == EShellCommand::kFilePrintTo && !info.printerName.isEmpty();
    const QString printer = named ? info.printerName : view->Printing().PrinterName();
    const bool printed =
        (!named || view->Printing().SelectPrinter(printer)) && view->Printing().PrintNow();
    // No window is shown: a failure goes to the error output and the exit code.
    if (!printed) {
      const std::string message = CViewPrinting::PrintFailedMessage(printer);
      std::fprintf(stderr, "%s\n", message.c_str());
      m_nExitCode = 1;
    }
    return false;
  }
  return true;
}

std::unique_ptr<CMessageBox> CGrinmarkApp::MakeMessageBox() const {
  return m_makeMessageBox ? m_makeMessageBox() : std::make_unique<CQtMessageBox>(nullptr);
}

void CGrinmarkApp::ReportUnsavedSettings() const {
  const std::string message = texts::SettingsNotSaved(
      QDir::toNativeSeparators(m_pStore->Settings().fileName()).toStdString());
  if (m_bWindowShown) {
    MakeMessageBox()->ShowMessage(message);
  } else {
    std::fprintf(stderr, "%s\n", message.c_str());
  }
}

int CGrinmarkApp::ExitInstance() {
  int previewPages = 0;
  if (m_pFrame) {
    m_pFrame->hide();
    if (m_pFrame->View() != nullptr) previewPages = m_pFrame->View()->Printing().PreviewPages();
    m_pFrame->DestroyView();
  }
  m_pDoc.reset();
  if (m_bWriteBack) {
    m_pRecentFiles->WriteList(m_pStore->Settings());
    // Like the recent-file list, written last, and only once it is set.
    if (previewPages != 0) {
      m_pStore->WriteProfileInt(keys::kSettings, keys::kPreviewPages, previewPages);
    }
    // The file is replaced whole or not at all, so a failure leaves the old one.
    m_pStore->Settings().sync();
    if (m_pStore->Settings().status() != QSettings::NoError) ReportUnsavedSettings();
    m_bWriteBack = false;
  }
  m_pFrame.reset();
  m_pStore.reset();
  return m_nExitCode;
}

}  // namespace grinmark
