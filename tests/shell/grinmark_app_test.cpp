// The application's start-up and end of the run: the command line, the
// unregister switch, and whole runs that check what is written at exit.
#include <sys/mount.h>
#include <sys/stat.h>

#include <unistd.h>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTemporaryFile>
#include <QtTest>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "document/grinmark_doc.h"
#include "engine/texts.h"
#include "shell/grinmark_app.h"
#include "shell/grinmark_view.h"
#include "shell/main_frame.h"
#include "shell/settings_file_format.h"
#include "shell/shell_settings_keys.h"
#include "shell/shell_texts.h"
#include "tests/document/document_fakes.h"
#include "tests/shell/recording_message_box.h"
#include "tests/small_disk.h"

// Drives the application object through start-up and exit inside one test process and compares its
// messages, window and settings file with what is expected. The user's settings are redirected to
// a temporary folder, and the settings file is deleted before a test begins, so tests seed it
// through short-lived QSettings objects. A run goes from InitInstance, whose result tells whether
// the application goes on, to ExitInstance, which writes the settings and gives the exit code.
// Message boxes are replaced by a recorder that fills one shared list, while error output is
// caught at descriptor level. Settings must therefore be seeded before InitInstance and checked
// after ExitInstance.
Q_DECLARE_METATYPE(grinmark::SCommandLineInfo::EShellCommand)

namespace grinmark::testing {

using EShellCommand = SCommandLineInfo::EShellCommand;

namespace {

const QString kSample = QStringLiteral(GRINMARK_SAMPLE_TEXT);

// Gives an empty array for a file that cannot be opened, the same as for an empty one, so callers
// check the bytes they start from for emptiness before comparing.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Makes a folder read-only while it lives: as root (whom permissions do not
// stop) by mounting it read-only on itself, else by its permission bits.
class CReadOnlyFolder {
 public:
  explicit CReadOnlyFolder(const QString& folder) : m_folder(QFile::encodeName(folder)) {
    if (::geteuid() != 0) {
      // Mode 0555 takes away the right to create, rename or delete entries in the folder; a file
      // already in it keeps its own permissions.
      m_bMade = ::chmod(m_folder.constData(), 0555) == 0;
      return;
    }
    // Two mounts are needed because Linux ignores the read-only flag on the first bind mount. The
    // remount with MS_BIND then makes just this mount point read-only, not the whole file system
    // below it.
    m_bMounted =
        ::mount(m_folder.constData(), m_folder.constData(), nullptr, MS_BIND, nullptr) == 0;
    m_bMade = m_bMounted && ::mount(nullptr, m_folder.constData(), nullptr,
                                    MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
  }
  ~CReadOnlyFolder() {
    // Tests m_bMounted rather than m_bMade: if the bind worked but the remount failed, Made() is
    // false and there is still a mount to undo. MNT_DETACH lets the unmount succeed even while a
    // file in the folder is open.
    if (m_bMounted) ::umount2(m_folder.constData(), MNT_DETACH);
    if (::geteuid() != 0) ::chmod(m_folder.constData(), 0755);
  }
  // A copy would unmount or change the mode a second time, while the first object still relies on
  // the folder being read-only.
  CReadOnlyFolder(const CReadOnlyFolder&) = delete;
  CReadOnlyFolder& operator=(const CReadOnlyFolder&) = delete;
  bool Made() const { return m_bMade; }

 private:
  QByteArray m_folder;
  bool m_bMounted = false;
  bool m_bMade = false;
};

// Fills the file system of folder up with a file of its own.
void FillFolder(const QString& folder) {
  QFile filler(QDir(folder).filePath(QStringLiteral("filler")));
  if (!filler.open(QIODevice::WriteOnly)) return;
  const QByteArray block(4096, 'x');
  // Flushing after each block pushes it out of QFile's buffer, so a full disk shows at once as a
  // short write or a failed flush, which ends the loop. The filler file is left behind to keep the
  // space taken.
  while (filler.write(block) == block.size() && filler.flush()) {
  }
}

// Collects what is written to the error output while it lives.
class CCapturedErrors {
 public:
  CCapturedErrors() {
    m_file.open();
    // Text still buffered in stderr belongs to the time before the capture, so it is flushed to
    // the old target before the descriptor is swapped. Swapping the descriptor itself also catches
    // output that bypasses the C stream.
    std::fflush(stderr);
    m_nSaved = dup(fileno(stderr));
    dup2(m_file.handle(), fileno(stderr));
  }
  ~CCapturedErrors() { Restore(); }
  CCapturedErrors(const CCapturedErrors&) = delete;
  CCapturedErrors& operator=(const CCapturedErrors&) = delete;
  // Ends the capture; what was written.
  QByteArray Text() {
    // Restoring first flushes pending text into the file, and sends anything written from here on
    // to the real error output again.
    Restore();
    // A descriptor made by dup2 shares its offset with the file, so the writes have left it at the
    // end; without the seek nothing would be read.
    m_file.seek(0);
    return m_file.readAll();
  }

 private:
  void Restore() {
    // A saved descriptor of -1 means the capture is over. This lets the destructor call Restore
    // again after Text() without closing a descriptor twice.
    if (m_nSaved < 0) return;
    std::fflush(stderr);
    dup2(m_nSaved, fileno(stderr));
    close(m_nSaved);
    m_nSaved = -1;
  }
  QTemporaryFile m_file;
  int m_nSaved = -1;
};

// The application's main window, a window of its own; null while there is none.
CMainFrame* ShownFrame() {
  // Visibility is not checked, so a frame that exists but is hidden is found too. Tests of runs
  // without a window rely on this when they call isVisible() on the result.
  for (QWidget* window : QApplication::topLevelWidgets()) {
    if (auto* frame = qobject_cast<CMainFrame*>(window)) return frame;
  }
  return nullptr;
}

}  // namespace

class TestGrinmarkApp : public QObject {
  Q_OBJECT

 private:
  // The user's store, redirected into the temporary folder.
  std::unique_ptr<QSettings> Store() {
    // Returns a new object at each call. A QSettings writes its pending changes when destroyed, so
    // a statement such as Store()->setValue(...) has reached the file by its end.
    return std::make_unique<QSettings>(CSettingsFileFormat::Format(), QSettings::UserScope,
                                       QString::fromUtf8(keys::kOrganization),
                                       QString::fromUtf8(keys::kApplication));
  }
  std::unique_ptr<CGrinmarkApp> MakeApp() {
    // The factory captures this fixture and hands out a new recorder per request, all given the
    // same m_messages, so a test sees the messages of a run in order in one list.
    return std::make_unique<CGrinmarkApp>(
        [this] { return std::make_unique<CRecordingMessageBox>(m_messages); });
  }
  QString StoreFile() { return Store()->fileName(); }

  QTemporaryDir m_home;
  std::vector<std::string> m_messages;

 private slots:
  void initTestCase() {
    QVERIFY(m_home.isValid());
    // Must come before the first Store() call. The check below it stops the whole test class if
    // the path is not redirected, before a test could delete or overwrite the real user's
    // settings.
    QSettings::setPath(CSettingsFileFormat::Format(), QSettings::UserScope, m_home.path());
    QVERIFY(StoreFile().startsWith(m_home.path()));
  }
  void init() {
    // Without the file, a test starts as a first run would. Other files in m_home stay, as the
    // folder is shared by the whole class.
    QFile::remove(StoreFile());
    m_messages.clear();
  }

  // --- The command line.

  void parse_data() {
    QTest::addColumn<QStringList>("args");
    // The enum can be a column type because it is declared to the meta-type system at the top;
    // QTest carries the data in QVariant.
    QTest::addColumn<EShellCommand>("command");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("printer");
    QTest::addColumn<QString>("port");
    QTest::addColumn<bool>("embedded");
    const QString none;
    QTest::newRow("nothing") << QStringList{} << EShellCommand::kFileNew << none << none << none
                             << false;
    QTest::newRow("relative file")
        << QStringList{"a.txt"} << EShellCommand::kFileOpen << "a.txt" << none << none << false;
    QTest::newRow("absolute path is no switch")
        << QStringList{"/tmp/p"} << EShellCommand::kFileOpen << "/tmp/p" << none << none << false;
    QTest::newRow("first file wins") << QStringList{"a.txt", "b.txt"} << EShellCommand::kFileOpen
                                     << "a.txt" << none << none << false;
    QTest::newRow("/p") << QStringList{"/p", "a.txt"} << EShellCommand::kFilePrint << "a.txt"
                        << none << none << false;
    QTest::newRow("-p after the file") << QStringList{"a.txt", "-p"} << EShellCommand::kFilePrint
                                       << "a.txt" << none << none << false;
    // Together with the next row this fixes how unknown switches differ: with a slash the argument
    // is taken as a path, with a dash it is skipped and the file after it is still found. The
    // print switch is case-sensitive.
    QTest::newRow("/P is a path") << QStringList{"/P"} << EShellCommand::kFileOpen << "/P" << none
                                  << none << false;
    QTest::newRow("-P is an unknown switch")
        << QStringList{"-P", "a.txt"} << EShellCommand::kFileOpen << "a.txt" << none << none
        << false;
    // The arguments after the switch are file, printer, driver and port. The driver has no column
    // to compare, but it has to be stepped over for "lpt1" to arrive as the port and not "drv".
    QTest::newRow("/pt with printer, driver, port")
        << QStringList{"/pt", "a.txt", "Laser", "drv", "lpt1"} << EShellCommand::kFilePrintTo
        << "a.txt"
        << "Laser"
        << "lpt1" << false;
    // Unlike the print switch, this one is matched without regard to case and in two spellings, as
    // the three rows from here show.
    QTest::newRow("/Unregister") << QStringList{"/Unregister"} << EShellCommand::kAppUnregister
                                 << none << none << none << false;
    QTest::newRow("-UNREGSERVER") << QStringList{"-UNREGSERVER"} << EShellCommand::kAppUnregister
                                  << none << none << none << false;
    QTest::newRow("/unregister -Embedding")
        << QStringList{"/unregister", "-Embedding"} << EShellCommand::kAppUnregister << none << none
        << none << true;
  }
  void parse() {
    QFETCH(QStringList, args);
    const SCommandLineInfo info = SCommandLineInfo::Parse(args);
    QTEST(info.shellCommand, "command");
    QTEST(info.fileName, "file");
    QTEST(info.printerName, "printer");
    QTEST(info.portName, "port");
    QTEST(info.runEmbedded, "embedded");
  }

  // --- Unregister.

  void unregisterClearsTheStoreAndWritesNothing() {
    Store()->setValue(QStringLiteral("Settings/frequency"), 33);
    Store()->sync();
    QVERIFY(QFile::exists(StoreFile()));

    auto app = MakeApp();
    QVERIFY(!app->InitInstance({QStringLiteral("-unregserver")}));
    QCOMPARE(ShownFrame(), nullptr);
    QCOMPARE(m_messages, std::vector<std::string>{texts::kUnregistered});
    // ExitInstance is called although InitInstance returned false, to show that the end of such a
    // run does not write the defaults back into the store just cleared.
    app->ExitInstance();
    QVERIFY(!QFile::exists(StoreFile()));
  }

  // --- Whole runs.

  void firstRunWritesTheDefaultsAtExit() {
    auto app = MakeApp();
    QVERIFY(app->InitInstance({}));
    QVERIFY(ShownFrame()->isVisible());
    QCOMPARE(ShownFrame()->windowTitle(), QStringLiteral("無題 - Grinmark"));
    QVERIFY(!QFile::exists(StoreFile()));  // nothing is written before the end
    QCOMPARE(app->ExitInstance(), 0);

    const auto store = Store();
    store->beginGroup(QString::fromUtf8(keys::kSettings));
    const std::vector<std::pair<const char*, QString>> expected = {
        {"modeFilePath", "????"},  {"frequency", "80"},      {"HTMLCut", "0"},
        {"CPPCut", "0"},           {"ReturnCode", "1"},      {"Hankaku", "*"},
        {"Zenkaku", "●"},          {"Font", "FixedSys"},     {"FontSize", "140"},
        {"BackColor", "11842740"}, {"TextColor", "0"},       {"AutoResize", "1"},
        {"HighlightPlaces", "1"},  {"TextLimit", "1048575"},
    };
    QStringList expectedKeys;
    for (const auto& [key, value] : expected) {
      expectedKeys << QString::fromUtf8(key);
      QCOMPARE(store->value(QString::fromUtf8(key)).toString(), value);
    }
    // Comparing the complete key lists also catches a key that should not have been written, which
    // the value checks above cannot see. Both are sorted because the table is in another order
    // than childKeys() gives.
    QStringList keysWritten = store->childKeys();
    keysWritten.sort();
    expectedKeys.sort();
    QCOMPARE(keysWritten, expectedKeys);  // no CurrentDirectory, no PreviewPages
    // The group has to be closed first, since childGroups() lists names relative to the current
    // group.
    store->endGroup();
    QVERIFY(store->childGroups().filter(QString::fromUtf8(keys::kRecentFileList)).isEmpty());
    QVERIFY(m_messages.empty());
  }

  void fileOnTheCommandLineIsSmiledAndRemembered() {
    auto app = MakeApp();
    QVERIFY(app->InitInstance({kSample}));
    CGrinmarkDoc* doc = app->Document();
    QVERIFY(doc->IsViewReady());
    QCOMPARE(ShownFrame()->windowTitle(), QStringLiteral("sample.sjis.txt - Grinmark"));
    const QByteArray shown = QByteArray::fromStdString(ShownFrame()->View()->GetText());
    const QByteArray original = FileBytes(kSample);
    QVERIFY(!original.isEmpty());
    QVERIFY2(shown != original, "the text was not smiled");
    QVERIFY(shown.size() > original.size());  // the built-in rules only ever lengthen
    // Shown as a view given the smiled text shows it, with the places in view
    // marked by the time it is painted (nothing is in view before).
    CGrinmarkView* view = ShownFrame()->View();
    QVERIFY(view->MarkedPlaces().empty());
    QVERIFY(QTest::qWaitForWindowExposed(ShownFrame()));
    QTRY_VERIFY(!view->MarkedPlaces().empty());
    // A second view with its own empty settings serves as the reference. Comparing toPlainText()
    // of both avoids depending on how the widget turns line ends into blocks.
    CFakeSettingsStore freshStore;
    CGrinmarkView fresh(freshStore, nullptr);
    fresh.SetText(shown.toStdString());
    QCOMPARE(view->toPlainText(), fresh.toPlainText());
    std::size_t from = 0;
    std::size_t to = 0;
    // The range is fetched after painting, so that the marks are compared with the places the
    // document's mode reports for the very same stretch of text.
    view->GetVisibleRange(from, to);
    QVERIFY(!view->MarkedPlaces().empty());
    QCOMPARE(view->MarkedPlaces(), doc->SmileMode().PlacesWithin(from, to));
    app->ExitInstance();

    const auto store = Store();
    QCOMPARE(store->value(QStringLiteral("Recent File List/File1")).toString(),
             QFileInfo(kSample).absoluteFilePath());
    QVERIFY(!store->contains(QStringLiteral("Recent File List/File2")));
    QVERIFY(m_messages.empty());
  }

  void startUpFitsTheFrameToTheText() {
    const QString path = m_home.filePath(QStringLiteral("abc.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("abc");
    // Closing writes out the buffered bytes; the application opens the file by its path and would
    // otherwise find it empty.
    file.close();
    auto app = MakeApp();
    QVERIFY(app->InitInstance({path}));
    // The narrowest fit: 350 pixels wide and half as high.
    QCOMPARE(ShownFrame()->View()->size(), QSize(350, 175));
    app->ExitInstance();
  }

  void recentFilesAreReadAndWrittenBackWithoutGaps() {
    {
      // The inner block destroys this QSettings, and so writes the three entries, before the
      // application starts.
      const auto store = Store();
      store->setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/x/one.txt"));
      store->setValue(QStringLiteral("Recent File List/File3"), QStringLiteral("/x/three.txt"));
      store->setValue(QStringLiteral("Recent File List/File9"), QStringLiteral("/x/nine.txt"));
    }
    auto app = MakeApp();
    QVERIFY(app->InitInstance({kSample}));
    app->ExitInstance();

    const auto store = Store();
    store->beginGroup(QString::fromUtf8(keys::kRecentFileList));
    // The sample takes slot 1, so one.txt moves from 1 to 2, and three.txt, next in order once the
    // empty slot 2 is passed over, gets 3. The exact list also proves that the old File9 key is
    // gone.
    QCOMPARE(store->childKeys(), (QStringList{"File1", "File2", "File3"}));
    QCOMPARE(store->value("File1").toString(), QFileInfo(kSample).absoluteFilePath());
    QCOMPARE(store->value("File2").toString(), QStringLiteral("/x/one.txt"));
    QCOMPARE(store->value("File3").toString(), QStringLiteral("/x/three.txt"));
  }

  void fileThatCannotBeOpenedEndsTheRun() {
    const QString missing = m_home.filePath(QStringLiteral("missing.txt"));
    auto app = MakeApp();
    QVERIFY(!app->InitInstance({missing}));
    // The frame has been created by then, so this tests a hidden window, not a missing one.
    QVERIFY(!ShownFrame()->isVisible());
    QCOMPARE(m_messages.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(m_messages[0]).contains(QStringLiteral("missing.txt")),
             m_messages[0].c_str());
    QCOMPARE(app->ExitInstance(), 1);
    // The run ends normally otherwise: the settings are written, no recent entry.
    const auto store = Store();
    QCOMPARE(store->value(QStringLiteral("Settings/frequency")).toString(), QStringLiteral("80"));
    QVERIFY(!store->contains(QStringLiteral("Recent File List/File1")));
  }

  void namedPipeOnTheCommandLineEndsTheRunWithoutWaiting() {
    const QString pipe = m_home.filePath(QStringLiteral("pipe.txt"));
    // Opening a pipe for reading normally blocks until a writer appears, and none does here, so an
    // application that simply opened it would hang the test.
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    auto app = MakeApp();
    QVERIFY(!app->InitInstance({pipe}));
    QCOMPARE(m_messages.size(), std::size_t{1});
    QVERIFY2(QString::fromStdString(m_messages[0]).contains(pipe), m_messages[0].c_str());
    QCOMPARE(app->ExitInstance(), 1);
    QFile::remove(pipe);
  }

  void settingsThatCannotBeWrittenAreReportedOnceAndTheOldFileStays_data() {
    QTest::addColumn<bool>("window");
    QTest::addColumn<bool>("full");  // else read-only
    QTest::newRow("read-only folder, window shown: a message box") << true << false;
    QTest::newRow("read-only folder, no window: the error output") << false << false;
    QTest::newRow("full folder, window shown: a message box") << true << true;
  }
  void settingsThatCannotBeWrittenAreReportedOnceAndTheOldFileStays() {
    QFETCH(bool, window);
    QFETCH(bool, full);
    // Read by name only: a store opened in this process would write what the
    // run could not, as soon as it could.
    const QString file = StoreFile();
    const QString folder = QFileInfo(file).absolutePath();
    // The folder has to exist before it can be mounted over or made read-only.
    QVERIFY(QDir().mkpath(folder));
    std::optional<SmallDisk> disk;
    // The small disk is mounted before the old settings are stored, so that the old file lies on
    // the disk that is filled up afterwards.
    if (full && !disk.emplace(QFile::encodeName(folder).toStdString()).Mounted()) {
      QSKIP("cannot mount a tmpfs");
    }
    Store()->setValue(QStringLiteral("Settings/frequency"), 42);
    const QByteArray old = FileBytes(file);
    QVERIFY(!old.isEmpty());
    if (full) FillFolder(folder);
    const std::string expected = texts::SettingsNotSaved(file.toStdString());
    std::vector<std::string> shown;
    QByteArray errors;
    {
      // Declared first in the block, so destroyed last: the folder is still read-only while the
      // application object is torn down, and a late write cannot succeed unnoticed.
      std::optional<CReadOnlyFolder> readOnly;
      if (!full && !readOnly.emplace(folder).Made()) {
        QSKIP("cannot make the settings folder read-only");
      }
      CCapturedErrors captured;
      auto app = MakeApp();
      const QString missing = m_home.filePath(QStringLiteral("missing.txt"));
      // No arguments give a run with a window and a result of true. The missing file ends the
      // start-up with false, which leaves no window for the later report.
      QCOMPARE(app->InitInstance(window ? QStringList() : QStringList{missing}), window);
      // Differs from the stored 42, so there is a change to save and the final comparison would
      // reveal it in the file.
      app->Document()->SmileMode().SetFrequency(55);
      shown = m_messages;
      app->ExitInstance();
      errors = captured.Text();
    }
    // Skips the messages from start-up, such as the one about the missing file, leaving just those
    // of ExitInstance. Comparing with a list of one proves the failure is reported once.
    const std::vector<std::string> atExit(m_messages.begin() + shown.size(), m_messages.end());
    QCOMPARE(atExit, window ? std::vector<std::string>{expected} : std::vector<std::string>{});
    QCOMPARE(errors, window ? QByteArray() : QByteArray::fromStdString(expected + "\n"));
    QCOMPARE(FileBytes(file), old);
  }

  void settingsOfTheRunAreKeptForTheNext() {
    Store()->setValue(QStringLiteral("Settings/frequency"), 42);
    Store()->setValue(QStringLiteral("Settings/HTMLCut"), 2);  // any non-zero is on
    auto app = MakeApp();
    QVERIFY(app->InitInstance({}));
    QCOMPARE(app->Document()->SmileMode().Frequency(), 42);
    QVERIFY(app->Document()->SmileMode().HTMLCut());
    app->ExitInstance();
    QCOMPARE(Store()->value(QStringLiteral("Settings/frequency")).toString(), QStringLiteral("42"));
    // The stored 2 is read as true and comes back as 1, since the run keeps a flag and not the
    // number.
    QCOMPARE(Store()->value(QStringLiteral("Settings/HTMLCut")).toString(), QStringLiteral("1"));
  }

  void storedModeFileThatIsAPipeStillShowsTheWindow() {
    const QString pipe = m_home.filePath(QStringLiteral("pipe.sml"));
    QVERIFY(::mkfifo(QFile::encodeName(pipe).constData(), 0600) == 0);
    Store()->setValue(QStringLiteral("Settings/modeFilePath"), pipe);
    auto app = MakeApp();
    QVERIFY(app->InitInstance({}));
    QVERIFY(ShownFrame()->isVisible());
    // Unlike a pipe named as the document, a mode file that cannot be loaded costs one message and
    // the run goes on.
    QCOMPARE(m_messages, std::vector<std::string>{texts::kModeLoadFailed});
    app->ExitInstance();
    QFile::remove(pipe);
  }

  // The file named on the command line is one of the start folder, also when
  // "CurrentDirectory" names another.
  void commandLineFileIsResolvedBeforeTheStoredDirectory() {
    QDir home(m_home.path());
    // The comma checks that the stored path comes back whole; in QSettings' INI syntax an unquoted
    // comma splits a value into a list.
    QVERIFY(home.mkpath(QStringLiteral("start")) && home.mkpath(QStringLiteral("stored,old")));
    for (const char* folder : {"start", "stored,old"}) {
      QFile file(home.filePath(QStringLiteral("%1/story.txt").arg(QLatin1String(folder))));
      QVERIFY(file.open(QIODevice::WriteOnly));
      file.write(folder);
    }
    Store()->setValue(QStringLiteral("Settings/CurrentDirectory"), home.filePath("stored,old"));
    // The current directory belongs to the whole process. Results are gathered in locals and the
    // directory is put back before the checks, because a failing QVERIFY returns at once and would
    // leave later tests in the wrong folder.
    const QString started = QDir::currentPath();
    QVERIFY(QDir::setCurrent(home.filePath(QStringLiteral("start"))));
    auto app = MakeApp();
    const bool shown = app->InitInstance({QStringLiteral("story.txt")});
    const QString current = QDir::currentPath();
    const std::string path = app->Document()->GetPathName();
    app->ExitInstance();
    QDir::setCurrent(started);
    QVERIFY(shown);
    QCOMPARE(QString::fromStdString(path), home.filePath(QStringLiteral("start/story.txt")));
    QCOMPARE(current, home.filePath(QStringLiteral("stored,old")));  // still made current
  }

  void previewPagesAreReadAndWrittenOnceSet() {
    Store()->setValue(QStringLiteral("Settings/PreviewPages"), 2);
    auto app = MakeApp();
    QVERIFY(app->InitInstance({}));
    QCOMPARE(ShownFrame()->View()->Printing().PreviewPages(), 2);
    ShownFrame()->View()->Printing().SetPreviewPages(1);
    app->ExitInstance();
    // This key is absent after a first run; here it is written because the store held it and the
    // run set it.
    QCOMPARE(Store()->value(QStringLiteral("Settings/PreviewPages")).toString(),
             QStringLiteral("1"));
  }

  void printingThatFailsSaysSoAndEndsWithOne() {
    // A printer that no system has: nothing is printed, wherever the test runs.
    CCapturedErrors captured;
    auto app = MakeApp();
    const bool shown = app->InitInstance({QStringLiteral("/pt"), kSample,
                                          QStringLiteral("grinmark-no-such-printer"),
                                          QStringLiteral("driver"), QStringLiteral("port")});
    const QByteArray errors = captured.Text();
    QVERIFY(!shown);
    // With this attribute Qt treats a widget as shown without putting it on the screen, so
    // isVisible() alone could not prove that no window appeared.
    QVERIFY(ShownFrame()->testAttribute(Qt::WA_DontShowOnScreen));
    QCOMPARE(app->ExitInstance(), 1);
    QVERIFY(m_messages.empty());  // no window: the message goes to the error output
    // Searched for with contains() because the printing system may write lines of its own to the
    // error output.
    QVERIFY(errors.contains("「grinmark-no-such-printer」で印刷できませんでした。"));
  }

  void printSwitchWithMissingFileShowsNoWindow() {
    auto app = MakeApp();
    QVERIFY(!app->InitInstance({QStringLiteral("/p"), m_home.filePath("missing.txt")}));
    QVERIFY(!ShownFrame()->isVisible());
    // A file that cannot be opened is reported through the message box even under the print
    // switch, whereas the failed print above goes to the error output.
    QCOMPARE(m_messages.size(), std::size_t{1});
    app->ExitInstance();
  }
};

}  // namespace grinmark::testing

// Creates the QApplication that the windows and topLevelWidgets() need, then runs the slots. The
// .moc include after it is required because a class with Q_OBJECT is defined in a source file.
QTEST_MAIN(grinmark::testing::TestGrinmarkApp)
#include "grinmark_app_test.moc"
