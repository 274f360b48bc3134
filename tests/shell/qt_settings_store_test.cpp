// The QSettings store: values keep their types and come back after a restart,
// defaults stand in for missing or unreadable values, and Unregister removes
// the application's settings and an organisation folder left empty.
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <string>

#include "shell/qt_settings_store.h"
#include "shell/settings_file_format.h"
#include "shell/shell_settings_keys.h"

namespace grinmark::testing {

namespace keys = grinmark::keys;

// Tests use either an explicit file, IniPath(), or the per-user store that init() redirects. Both
// lie in the temporary folder, so nothing carries over from one test to the next.
class TestQtSettingsStore : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<QTemporaryDir> m_pDir;

  // Needs the folder that init() creates.
  QString IniPath() const { return m_pDir->filePath(QStringLiteral("store.ini")); }
  // Replaces the whole file, and the file is closed on return, so a store opened next sees all the
  // bytes. A failed check here leaves only this helper: the calling test runs on, though it is
  // already marked as failed.
  void WriteFile(const QByteArray& bytes) const {
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(bytes), bytes.size());
  }
  // A file that can't be opened reads as empty, which makes the callers' checks for kept text
  // fail.
  QByteArray ReadFile() const {
    QFile file(IniPath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

 private slots:
  // Runs before every test and every data row. Assigning the new folder deletes the previous one
  // with its files.
  void init() {
    m_pDir = std::make_unique<QTemporaryDir>();
    // The user's store of this process lives in the temporary folder.
    QSettings::setPath(CSettingsFileFormat::Format(), QSettings::UserScope, m_pDir->path());
  }

  void keepsIntegersAndStrings_data() {
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<bool>("isInteger");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("raw");  // the line in the file

    QTest::newRow("integer") << "Settings"
                             << "FontSize" << true << 105 << ""
                             << "FontSize=105";
    QTest::newRow("negative integer") << "Settings"
                                      << "frequency" << true << -3 << ""
                                      << "frequency=-3";
    // The colour is stored in decimal: 0xB4 is 180, and 180 * 65536 + 180 * 256 + 180 = 11842740.
    QTest::newRow("colour") << "Settings"
                            << "BackColor" << true << 0xB4B4B4 << ""
                            << "BackColor=11842740";
    QTest::newRow("string") << "Settings"
                            << "Font" << false << 0 << "FixedSys"
                            << "Font=FixedSys";
    // The empty last column skips the check of the raw line, so this row only tests that the text
    // comes back.
    QTest::newRow("Japanese string")
        << "Settings"
        << "modeFilePath" << false << 0 << QStringLiteral("/tmp/ほげ 1.sml") << "";
    QTest::newRow("section with a blank") << "Recent File List"
                                          << "File1" << false << 0 << "/tmp/a.txt"
                                          << "File1=/tmp/a.txt";
  }
  void keepsIntegersAndStrings() {
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(bool, isInteger);
    QFETCH(int, number);
    QFETCH(QString, text);
    QFETCH(QString, raw);
    const std::string s = section.toStdString();
    const std::string k = key.toStdString();
    {
      // The inner block destroys this store before the second one opens the same file, so the
      // value has to survive the end of its writer.
      CQtSettingsStore store(IniPath());
      if (isInteger)
        store.WriteProfileInt(s, k, number);
      else
        store.WriteProfileString(s, k, text.toStdString());
    }
    CQtSettingsStore reopened(IniPath());
    if (isInteger) {
      // The default 7 is in none of the rows, so a lost value can't pass for a stored one.
      QCOMPARE(reopened.GetProfileInt(s, k, 7), number);
    } else {
      QCOMPARE(QString::fromStdString(reopened.GetProfileString(s, k, "default")), text);
    }
    QFile file(IniPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    if (!raw.isEmpty()) QVERIFY2(content.contains(raw), qPrintable(content));
  }

  void defaultsForMissingOrUnreadableValues_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");

    // The section exists but the key does not, so both reads return their defaults.
    QTest::newRow("missing") << QByteArray("[Settings]\nOther=1\n") << 140 << "FixedSys";
    // The two reads differ here: the integer read falls back to 140, while the string read finds
    // the key and returns its text.
    QTest::newRow("not a number") << QByteArray("[Settings]\nValue=abc\n") << 140 << "abc";
    QTest::newRow("a boolean stored as 2 reads non-zero")
        << QByteArray("[Settings]\nValue=2\n") << 2 << "2";
    // The blank before the = must not become part of the key, nor the blank, tab and carriage
    // return after 12 part of the value.
    QTest::newRow("blanks around the = and at the end")
        << QByteArray("[Settings]\r\nValue = 12 \t\r\n") << 12 << "12";
    QTest::newRow("in another section") << QByteArray("[Other]\nValue=5\n") << 140 << "FixedSys";
    QTest::newRow("a comment is no value")
        << QByteArray("[Settings]\n;Value=5\n") << 140 << "FixedSys";
    // Both sections hold the same key, so 3 shows that the encoded header does not swallow the
    // section after it. The test body also looks up the 9 under the plain section name.
    QTest::newRow("after a section name as an earlier version wrote it")
        << QByteArray("[Recent%20File%20List]\nValue=9\n[Settings]\nValue=3\n") << 3 << "3";
  }
  void defaultsForMissingOrUnreadableValues() {
    QFETCH(QByteArray, file);
    QFETCH(int, number);
    QFETCH(QString, text);
    WriteFile(file);
    CQtSettingsStore store(IniPath());
    // Each row is read as a number and as text from the same entry, with defaults 140 and
    // "FixedSys".
    QCOMPARE(store.GetProfileInt(keys::kSettings, "Value", 140), number);
    QCOMPARE(QString::fromStdString(store.GetProfileString(keys::kSettings, "Value", "FixedSys")),
             text);
    if (file.startsWith("[Recent%20")) {  // the blanks of the name decoded
      QCOMPARE(store.GetProfileInt(keys::kRecentFileList, "Value", 0), 9);
    }
  }

  // A file a person wrote: values with "," and ";" are read as written, and
  // whatever the program does not set comes back byte for byte.
  void handWrittenFileIsReadAsWrittenAndKept() {
    // Lines end in a mix of \r\n and \n, so the comparison below shows that each kept line retains
    // its own ending. The doubled backslash puts the four characters \x41 in the file, and they
    // must not be turned into the letter A.
    const QByteArray handWritten =
        "; settings kept by hand\r\n"
        "[Settings]\r\n"
        "CurrentDirectory=novels,old\r\n"
        "modeFilePath = /tmp/a;b, \"c\".sml\r\n"
        "\r\n"
        "# the size\n"
        "FontSize=120\n"
        "Extra=  one, two; \\x41 \"three\"\n"
        "[Recent File List]\n"
        "File1=/tmp/x,y.txt\n"
        "; the end\n";
    WriteFile(handWritten);
    {
      CQtSettingsStore store(IniPath());
      QCOMPARE(store.GetProfileString(keys::kSettings, keys::kCurrentDirectory, "noSet"),
               std::string("novels,old"));
      QCOMPARE(store.GetProfileString(keys::kSettings, keys::kModeFilePath, "????"),
               std::string("/tmp/a;b, \"c\".sml"));
      QCOMPARE(store.GetProfileInt(keys::kSettings, keys::kFontSize, 140), 120);
      QCOMPARE(store.GetProfileString(keys::kRecentFileList, "File1", ""),
               std::string("/tmp/x,y.txt"));
      // The three writes cover three cases: a changed value (120 becomes 130), an unchanged one,
      // and a key the file does not have yet.
      store.WriteProfileInt(keys::kSettings, keys::kFontSize, 130);
      // Only the value equals what is in the file; the line there has blanks around the =, and an
      // unchanged value must not cost it those.
      store.WriteProfileString(keys::kSettings, keys::kModeFilePath, "/tmp/a;b, \"c\".sml");
      store.WriteProfileString(keys::kSettings, keys::kFont, "Noto Sans, Mono");
    }
    const QByteArray written = ReadFile();
    // Most pieces span several lines, so they also pin which comment stands before which key. The
    // opening comment is an exception to staying in place: it stood above [Settings] and is
    // expected below that header, directly before the first key.
    for (const QByteArray& kept : {
             // Keys the program does not write, with their comments.
             QByteArray("; settings kept by hand\r\nCurrentDirectory=novels,old\r\n"),
             QByteArray("Extra=  one, two; \\x41 \"three\"\n"),
             QByteArray("[Recent File List]\nFile1=/tmp/x,y.txt\n; the end\n"),
             // Written with the value it had: the line as it was.
             QByteArray("modeFilePath = /tmp/a;b, \"c\".sml\r\n"),
             // Written with a new value: the new line behind the old comments.
             QByteArray("\r\n# the size\nFontSize=130\n"),
             QByteArray("Font=Noto Sans, Mono\n"),
         }) {
      QVERIFY2(written.contains(kept), written.constData());
    }
    // The search for FontSize=130 alone would also accept a file that held both the old and the
    // new line.
    QVERIFY(!written.contains("FontSize=120"));
    CQtSettingsStore reopened(IniPath());
    QCOMPARE(reopened.GetProfileString(keys::kSettings, keys::kFont, ""),
             std::string("Noto Sans, Mono"));
    // The two blanks after the = are dropped from the value read, although the file keeps them.
    // Quotes, comma, semicolon and backslash come back unchanged.
    QCOMPARE(reopened.GetProfileString(keys::kSettings, "Extra", ""),
             std::string("one, two; \\x41 \"three\""));
  }

  void unregister_data() {
    QTest::addColumn<bool>("otherApplication");
    QTest::newRow("organisation left empty") << false;
    QTest::newRow("another application of the organisation") << true;
  }
  void unregister() {
    QFETCH(bool, otherApplication);
    QString fileName;
    {
      // Without a path the store uses the per-user location, which is the one Unregister() works
      // on.
      CQtSettingsStore store;
      store.WriteProfileInt(keys::kSettings, keys::kFontSize, 100);
      store.WriteProfileString(keys::kRecentFileList, "File1", "/tmp/a.txt");
      // Brings the file to disk, so that its existence can be checked below.
      store.Settings().sync();
      fileName = store.Settings().fileName();
    }
    // This must stay ahead of Unregister(): if the redirection in init() did not take effect, the
    // test ends here instead of deleting the real settings of whoever runs it.
    QVERIFY(fileName.startsWith(m_pDir->path()));
    QVERIFY(QFile::exists(fileName));
    if (otherApplication) {
      // A second application under the same organisation. Its file is written when the object goes
      // out of scope, so it is there before Unregister() runs.
      QSettings other(CSettingsFileFormat::Format(), QSettings::UserScope, "Orvalle", "Other");
      other.setValue("x", 1);
    }

    CQtSettingsStore::Unregister();

    QVERIFY(!QFile::exists(fileName));
    // The folder may go only when nothing else is in it, so it must survive exactly in the row
    // with the other application.
    QCOMPARE(QDir(m_pDir->filePath(QStringLiteral("Orvalle"))).exists(), otherApplication);
    CQtSettingsStore fresh;
    // The default 140 differs from the 100 written above, so a leftover value would show.
    QCOMPARE(fresh.GetProfileInt(keys::kSettings, keys::kFontSize, 140), 140);
    QCOMPARE(fresh.GetProfileString(keys::kRecentFileList, "File1", ""), std::string());
  }
};

}  // namespace grinmark::testing

QTEST_MAIN(grinmark::testing::TestQtSettingsStore)
#include "qt_settings_store_test.moc"
