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

#include "../../engine/settings_keys.h"
#include "../../shell/qt_settings_store.h"

using grinmark::CQtSettingsStore;
namespace keys = grinmark::keys;

// The tests use two kinds of store: one on an explicit file, IniPath, and in unregister the
// default one, which init redirects into the same temporary folder.
class TestQtSettingsStore : public QObject {
  Q_OBJECT

 private:
  // Replaced by init for each test and row; the old folder and its files are deleted with the old
  // object.
  std::unique_ptr<QTemporaryDir> m_pDir;

  // Gives the same path throughout one test, so a second store opened on it reads what the first
  // one wrote.
  QString IniPath() const { return m_pDir->filePath(QStringLiteral("store.ini")); }

 private slots:
  void init() {
    m_pDir = std::make_unique<QTemporaryDir>();
    // The user's store of this process lives in the temporary folder.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_pDir->path());
  }

  // isInteger picks which of number and text counts. An empty raw skips the look into the file.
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
    // 0xB4B4B4 is 180 * 65536 + 180 * 256 + 180 = 11842740, so the file holds the colour in
    // decimal.
    QTest::newRow("colour") << "Settings"
                            << "BackColor" << true << 0xB4B4B4 << ""
                            << "BackColor=11842740";
    QTest::newRow("string") << "Settings"
                            << "Font" << false << 0 << "FixedSys"
                            << "Font=FixedSys";
    // raw is empty, so only the value read back counts, not how the file spells the Japanese
    // characters.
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
      // The block destroys the store, and with it its QSettings, before the file is opened again;
      // the values then have to come from disk, as after a restart.
      CQtSettingsStore store(IniPath());
      if (isInteger)
        store.WriteProfileInt(s, k, number);
      else
        store.WriteProfileString(s, k, text.toStdString());
    }
    CQtSettingsStore reopened(IniPath());
    if (isInteger) {
      // No row stores 7 or "default", so a fallback to the default shows up as a failure.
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
    QTest::addColumn<QString>("stored");  // empty: missing
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");

    QTest::newRow("missing") << "" << 140 << "FixedSys";
    // One stored text, two answers: the integer read falls back to 140, while the string read
    // returns "abc".
    QTest::newRow("not a number") << "abc" << 140 << "abc";
    QTest::newRow("a boolean stored as 2 reads non-zero") << "2" << 2 << "2";
    QTest::newRow("blanks around a number") << " 12 " << 12 << " 12 ";
  }
  void defaultsForMissingOrUnreadableValues() {
    QFETCH(QString, stored);
    QFETCH(int, number);
    QFETCH(QString, text);
    {
      // Writes through QSettings directly, to store texts that WriteProfileInt would not produce.
      // Leaving the block flushes them before the store opens the file.
      QSettings raw(IniPath(), QSettings::IniFormat);
      if (!stored.isEmpty()) raw.setValue(QStringLiteral("Settings/Value"), stored);
    }
    CQtSettingsStore store(IniPath());
    QCOMPARE(store.GetProfileInt(keys::kSettings, "Value", 140), number);
    QCOMPARE(QString::fromStdString(store.GetProfileString(keys::kSettings, "Value", "FixedSys")),
             text);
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
      CQtSettingsStore store;
      store.WriteProfileInt(keys::kSettings, keys::kFontSize, 100);
      store.WriteProfileString(keys::kRecentFileList, "File1", "/tmp/a.txt");
      // Forces the file onto disk. Its name is taken here because the checks need it after the
      // store is gone.
      store.Settings().sync();
      fileName = store.Settings().fileName();
    }
    // Makes sure the redirection in init took effect before Unregister deletes anything.
    QVERIFY(fileName.startsWith(m_pDir->path()));
    QVERIFY(QFile::exists(fileName));
    if (otherApplication) {
      // Puts a second file into the organisation's folder, written when the object goes out of
      // scope, so the folder must survive.
      QSettings other(QSettings::NativeFormat, QSettings::UserScope, "Orvalle", "Other");
      other.setValue("x", 1);
    }

    // Called when no store object is left, since a living one could write its file again.
    CQtSettingsStore::Unregister();

    QVERIFY(!QFile::exists(fileName));
    QCOMPARE(QDir(m_pDir->filePath(QStringLiteral("Orvalle"))).exists(), otherApplication);
    CQtSettingsStore fresh;
    // The default 140 differs from the 100 written above, so a leftover value would be noticed.
    QCOMPARE(fresh.GetProfileInt(keys::kSettings, keys::kFontSize, 140), 140);
    QCOMPARE(fresh.GetProfileString(keys::kRecentFileList, "File1", ""), std::string());
  }
};

QTEST_MAIN(TestQtSettingsStore)
#include "test_qt_settings_store.moc"
