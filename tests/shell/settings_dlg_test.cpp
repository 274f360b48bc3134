// The settings dialog: captions and tab order, the data exchange with its
// validation messages and focus, the input limits of the mask boxes, the load
// button, and Enter and Escape.
#include <QAbstractButton>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "document/document_texts.h"
#include "encoding/cp932_codec.h"
#include "engine/smile_mode.h"
#include "engine/texts.h"
#include "shell/settings_dlg.h"
#include "tests/document/document_fakes.h"

namespace grinmark::testing {
namespace {

// Drives the real settings dialog through its child controls, found by object name, and checks
// what it shows, reports and hands back. The values here are the baseline: a test passes a copy to
// Run, which queues a script, opens the dialog modally and lets the script type and click inside
// the modal loop. What can only be read while the dialog exists, such as the focus and the mode
// title, is kept in members for checking afterwards. Messages and file choices go to fakes, which
// init renews along with the mode before each row.
SSettingsValues StartValues() {
  // Initialised rather than assigned: gcc 12 warns falsely (-Wrestrict) on assigning a literal.
  return SSettingsValues{.htmlCut = 1,
                         .cppCut = 0,
                         .returnCode = 1,
                         .frequency = 80,
                         .hankaku = "*",
                         .zenkaku = "\x81\x9c",  // ●
                         .textLimit = 1048575};
}

// Compares field by field, so a field added to the struct has to be added here too, or the tests
// will not notice when it changes.
bool operator==(const SSettingsValues& a, const SSettingsValues& b) {
  return a.htmlCut == b.htmlCut && a.cppCut == b.cppCut && a.returnCode == b.returnCode &&
         a.frequency == b.frequency && a.hankaku == b.hankaku && a.zenkaku == b.zenkaku &&
         a.textLimit == b.textLimit;
}

// Decodes the recorded texts from UTF-8, so that whole message lists can be compared in one step,
// including their order and number.
QStringList Texts(const std::vector<std::string>& texts) {
  QStringList list;
  for (const std::string& text : texts) list.append(QString::fromStdString(text));
  return list;
}

// Rows of the settings dialog's validation: the frequency box's text, in
// range or not, with masks that pass.
void AddFrequencyRows() {
  // There are two refusals: a text that is a whole number outside 5 to 100 gets the range message,
  // and a text that cannot be read as one gets the integer message.
  const QString range = QStringLiteral("5 から 100 までの整数を入力してください。");
  const QString integer = QStringLiteral("整数を入力してください。");
  const QString circle = QStringLiteral("●");
  const QByteArray circleBytes("\x81\x9c");

  QTest::newRow("5 accepted") << "5"
                              << "*" << circle << ""
                              << "" << 5 << QByteArray("*") << circleBytes;
  QTest::newRow("100 accepted") << "100"
                                << "*" << circle << ""
                                << "" << 100 << QByteArray("*") << circleBytes;
  // Blanks at both ends and a plus sign are accepted, and the result is the plain number 42.
  QTest::newRow("sign and blanks around") << " +42 "
                                          << "*" << circle << ""
                                          << "" << 42 << QByteArray("*") << circleBytes;
  QTest::newRow("4 refused") << "4"
                             << "*" << circle << range << "frequencyEdit";
  QTest::newRow("101 refused") << "101"
                               << "*" << circle << range << "frequencyEdit";
  // A minus sign still makes an integer, so -3 gets the range message and not the integer one.
  QTest::newRow("-3 refused") << "-3"
                              << "*" << circle << range << "frequencyEdit";
  QTest::newRow("letters") << "abc"
                           << "*" << circle << integer << "frequencyEdit";
  QTest::newRow("empty") << ""
                         << "*" << circle << integer << "frequencyEdit";
  // The leading 12 would be in range, but the whole text has to be a number.
  QTest::newRow("digits then a letter") << "12a"
                                        << "*" << circle << integer << "frequencyEdit";
  // The figure is above 2147483647, the largest 32-bit int, so it counts as unreadable and not as
  // out of range.
  QTest::newRow("past 32 bits") << "99999999999"
                                << "*" << circle << integer << "frequencyEdit";
}

// Rows of the mask boxes' lengths in code page 932 bytes, and which box
// fails first.
void AddMaskRows() {
  const QString range = QStringLiteral("5 から 100 までの整数を入力してください。");
  const QString one = QStringLiteral("1 文字以内で入力してください。");
  const QString two = QStringLiteral("2 文字以内で入力してください。");
  const QString circle = QStringLiteral("●");
  const QByteArray circleBytes("\x81\x9c");

  QTest::newRow("half-width mask of two bytes") << "50"
                                                << "**" << circle << one << "hankakuEdit";
  QTest::newRow("full-width mask of four bytes")
      << "50"
      << "*" << QStringLiteral("●●") << two << "zenkakuEdit";
  // One character, but two bytes in code page 932. The limit of 1 counts bytes although the
  // message speaks of characters.
  QTest::newRow("a double-byte half-width mask")
      << "50" << circle << circle << one << "hankakuEdit";
  // All three boxes are wrong here, yet only the frequency is reported: checking stops at the
  // first failure, in the order frequency, half-width, full-width.
  QTest::newRow("frequency first") << "3"
                                   << "**" << QStringLiteral("●●") << range << "frequencyEdit";
  QTest::newRow("half-width before full-width")
      << "50"
      << "**" << QStringLiteral("●●") << one << "hankakuEdit";
  QTest::newRow("two single bytes fill the full-width mask")
      << "50"
      << "*"
      << "ab"
      << ""
      << "" << 50 << QByteArray("*") << QByteArray("ab");
  // This character takes three bytes in UTF-8 but one, 0xB1, in code page 932, so the length must
  // be measured after conversion.
  QTest::newRow("half-width katakana is one byte") << "50" << QStringLiteral("ｱ") << circle << ""
                                                   << "" << 50 << QByteArray("\xb1") << circleBytes;
  // There is an upper limit but no lower one: empty masks pass and come back as empty strings.
  QTest::newRow("empty masks") << "50"
                               << ""
                               << ""
                               << ""
                               << "" << 50 << QByteArray() << QByteArray();
}

}  // namespace

class TestSettingsDlg : public QObject {
  Q_OBJECT

 private:
  // Serves both the dialog and the mode as message box, so the reports of both land in one list in
  // the order they were made.
  CFakeMessageBox m_messageBox;
  CFakeFileDialogs m_fileDialogs;
  // Lives outside the dialog, so a mode loaded by the button can still be checked after the dialog
  // is gone.
  CSmileMode m_mode;
  QString m_strFocus;  // the control with the focus when the script ended
  QString m_strModeTitle;

  // A missing control ends the whole test program through qFatal. QVERIFY would not do here, as it
  // leaves with a plain return and this function must return a pointer.
  template <typename T>
  static T* Child(CSettingsDlg& dialog, const char* name) {
    T* child = dialog.findChild<T*>(QString::fromLatin1(name));
    if (child == nullptr) qFatal("no control %s", name);
    return child;
  }

  // Runs the dialog with values; script acts while it is shown. A dialog still
  // open after the script is cancelled.
  bool Run(SSettingsValues& values, const std::function<void(CSettingsDlg&)>& script) {
    CSettingsDlg dialog(m_fileDialogs, m_messageBox, nullptr);
    // Queued before DoModal blocks, the script starts once the modal loop handles events. A failed
    // check inside the script returns from the script alone, so the lines after it still close the
    // dialog.
    QTimer::singleShot(0, &dialog, [&] {
      script(dialog);
      // Read before the visibility test, so the title is recorded even when the script has already
      // closed the dialog.
      m_strModeTitle = Child<QGroupBox>(dialog, "modeGroup")->title();
      // A script that pressed OK successfully has hidden the dialog. Calling reject then would
      // replace the accepted result.
      if (!dialog.isVisible()) return;
      // The dialog's own focusWidget is asked, not the application's, so the answer does not
      // depend on the window being active on the desktop.
      m_strFocus = dialog.focusWidget() ? dialog.focusWidget()->objectName() : QString();
      dialog.reject();
    });
    return dialog.DoModal(m_mode, values);
  }

 private slots:
  // Qt Test calls this before each test function and each data row, so messages, file choices and
  // a loaded mode do not leak from one row to the next.
  void init() {
    m_messageBox = CFakeMessageBox();
    m_fileDialogs = CFakeFileDialogs();
    // The sink is set before the load, so anything the load reports goes to the fake. Assigning a
    // new fake above keeps the same address, so the pointer stays good.
    m_mode.SetMessageSink(&m_messageBox);
    m_mode.LoadModeFile("????");
    m_strFocus.clear();
  }

  void captionsAndTabOrder() {
    SSettingsValues values = StartValues();
    Run(values, [](CSettingsDlg& dialog) {
      QCOMPARE(dialog.windowTitle(), QStringLiteral("Settings of ぐりんまーく"));
      const std::pair<const char*, QString> captions[] = {
          {"okButton", "OK"},
          {"cancelButton", QStringLiteral("ｷｬﾝｾﾙ")},
          {"loadButton", QStringLiteral("ﾌｧｲﾙﾛｰﾄﾞ...")},
          {"htmlCutCheck", "HTML"},
          {"cppCutCheck", QStringLiteral("C++コメント")},
          {"returnCodeCheck", QStringLiteral("改行コード")},
      };
      for (const auto& [name, caption] : captions) {
        QCOMPARE(Child<QAbstractButton>(dialog, name)->text(), caption);
      }
      const std::pair<const char*, QString> labels[] = {
          {"frequencyLabel", QStringLiteral("スマイル頻度")},
          {"percentLabel", QStringLiteral("％")},
          {"zenkakuLabel", QStringLiteral("全角")},
          {"hankakuLabel", QStringLiteral("半角")},
          {"textLimitLabel", QStringLiteral("テキストの上限")},
          {"bytesLabel", QStringLiteral("バイト")},
          {"textLimitNote",
           QStringLiteral(
               "上限を上げると長い文章も開いてスマイルできます。メモリは上限ではなく開いた"
               "文章の大きさに応じて、1MBにつきおよそ35MB使います。")}};
      for (const auto& [name, caption] : labels) {
        QCOMPARE(Child<QLabel>(dialog, name)->text(), caption);
      }
      QCOMPARE(Child<QGroupBox>(dialog, "filterGroup")->title(), QStringLiteral("フィルタ"));
      QCOMPARE(Child<QGroupBox>(dialog, "maskGroup")->title(), QStringLiteral("伏せ字"));
      // Unlike the other captions this one is the name of the current mode, here the one init
      // leaves in place. The load button changes it.
      QCOMPARE(Child<QGroupBox>(dialog, "modeGroup")->title(), QStringLiteral("変わらぬ笑顔"));
      QVERIFY(Child<QPushButton>(dialog, "okButton")->isDefault());

      QStringList order;
      QWidget* widget = Child<QWidget>(dialog, "okButton");
      // The focus chain is a ring, so the walk starts at the OK button and ends on coming back to
      // it. Labels and group boxes are in the ring too and are passed over because they do not
      // take Tab focus.
      do {
        // A spin box's own edit box is part of it.
        if ((widget->focusPolicy() & Qt::TabFocus) &&
            !qobject_cast<QAbstractSpinBox*>(widget->parentWidget())) {
          order.append(widget->objectName());
        }
        widget = widget->nextInFocusChain();
      } while (widget != Child<QWidget>(dialog, "okButton"));
      QCOMPARE(order, (QStringList{"okButton", "cancelButton", "loadButton", "htmlCutCheck",
                                   "cppCutCheck", "returnCodeCheck", "frequencyEdit", "zenkakuEdit",
                                   "hankakuEdit", "textLimitSpin"}));
    });
  }

  void exchangesTheValues() {
    SSettingsValues values = StartValues();
    const bool accepted = Run(values, [](CSettingsDlg& dialog) {
      QCOMPARE(Child<QLineEdit>(dialog, "frequencyEdit")->text(), QStringLiteral("80"));
      QCOMPARE(Child<QLineEdit>(dialog, "hankakuEdit")->text(), QStringLiteral("*"));
      QCOMPARE(Child<QLineEdit>(dialog, "zenkakuEdit")->text(), QStringLiteral("●"));
      for (const char* name : {"htmlCutCheck", "cppCutCheck", "returnCodeCheck"}) {
        // A click toggles the box, so the starting 1, 0, 1 must come back as 0, 1, 0.
        Child<QAbstractButton>(dialog, name)->click();
      }
      Child<QLineEdit>(dialog, "frequencyEdit")->setText("35");
      // The text limit goes up by a mebibyte a step, from 1 MiB - 1 to 2 MiB - 1.
      auto* limit = Child<QSpinBox>(dialog, "textLimitSpin");
      QCOMPARE(limit->value(), 1048575);
      QCOMPARE(limit->minimum(), 1048575);
      QCOMPARE(limit->maximum(), 67108863);
      // One step adds 1048576, so 1048575 becomes 2097151. The maximum 67108863 is 64 MiB - 1 and
      // lies exactly 63 steps above the minimum.
      limit->stepUp();
      Child<QPushButton>(dialog, "okButton")->click();
    });
    QVERIFY(accepted);
    // The masks are left as they were, so the comparison also shows that they survive the way into
    // the boxes and back unchanged.
    SSettingsValues expected = StartValues();
    expected.textLimit = 2097151;
    expected.htmlCut = 0;
    expected.cppCut = 1;
    expected.returnCode = 0;
    expected.frequency = 35;
    QVERIFY(values == expected);
  }

  // The rows stream their values in this column order. Refused rows stop after focus, since the
  // last three columns describe the outcome of an accepted OK.
  void validatesOnOk_data() {
    QTest::addColumn<QString>("frequency");
    QTest::addColumn<QString>("hankaku");
    QTest::addColumn<QString>("zenkaku");
    QTest::addColumn<QString>("message");  // empty: accepted
    QTest::addColumn<QString>("focus");
    QTest::addColumn<int>("nFrequency");
    QTest::addColumn<QByteArray>("strHankaku");
    QTest::addColumn<QByteArray>("strZenkaku");

    AddFrequencyRows();
    AddMaskRows();
  }
  void validatesOnOk() {
    QFETCH(QString, frequency);
    QFETCH(QString, hankaku);
    QFETCH(QString, zenkaku);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    SSettingsValues values = StartValues();

    const bool accepted = Run(values, [&](CSettingsDlg& dialog) {
      // Setting the text directly gets over-long masks into the boxes, which typing would refuse,
      // so the check made on OK is really reached.
      Child<QLineEdit>(dialog, "frequencyEdit")->setText(frequency);
      Child<QLineEdit>(dialog, "hankakuEdit")->setText(hankaku);
      Child<QLineEdit>(dialog, "zenkakuEdit")->setText(zenkaku);
      Child<QPushButton>(dialog, "okButton")->click();
    });

    if (message.isEmpty()) {
      // Fetched only in this branch, because the refused rows carry no data for these columns.
      QFETCH(int, nFrequency);
      QFETCH(QByteArray, strHankaku);
      QFETCH(QByteArray, strZenkaku);
      QVERIFY(accepted);
      QVERIFY(m_messageBox.m_messages.empty());
      SSettingsValues expected = StartValues();
      expected.frequency = nFrequency;
      expected.hankaku = strHankaku.toStdString();
      expected.zenkaku = strZenkaku.toStdString();
      QVERIFY(values == expected);
    } else {
      // A refused OK leaves the dialog open with the focus in the faulty box. Run then notes that
      // focus and cancels, which gives the false result.
      QVERIFY(!accepted);
      QCOMPARE(Texts(m_messageBox.m_messages), QStringList{message});
      QCOMPARE(m_strFocus, focus);
      QVERIFY(values == StartValues());  // Cancel leaves the caller's values
    }
  }

  // OK is pressed with the box untouched. Encoding the shown text again could not be relied on to
  // give this byte, so the stored mask itself must come back.
  void keepsBytesThatDoNotDecode() {
    SSettingsValues values = StartValues();
    values.zenkaku = std::string("\xfd");  // from a std::string: see StartValues
    QVERIFY(
        Run(values, [](CSettingsDlg& dialog) { Child<QPushButton>(dialog, "okButton")->click(); }));
    QCOMPARE(values.zenkaku, std::string("\xfd"));
  }

  void limitsTypingInTheMaskBoxes_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QStringList>("typed");  // "\b" is Backspace
    QTest::addColumn<QString>("shown");

    QTest::newRow("half-width takes one byte")
        << "hankakuEdit" << QByteArray() << QStringList{"x", "y"} << "x";
    QTest::newRow("full-width takes two single bytes")
        << "zenkakuEdit" << QByteArray() << QStringList{"a", "b", "c"} << "ab";
    // The circle fills both bytes, so the x after it is refused.
    QTest::newRow("full-width takes one double-byte character")
        << "zenkakuEdit" << QByteArray() << QStringList{QStringLiteral("●"), "x"}
        << QStringLiteral("●");
    QTest::newRow("half-width refuses a double-byte character")
        << "hankakuEdit" << QByteArray() << QStringList{QStringLiteral("●")} << "";
    // The stored mask is already one byte over the limit of 1. The x is refused, but the two stars
    // stay.
    QTest::newRow("a stored over-long mask is not cut")
        << "hankakuEdit" << QByteArray("**") << QStringList{"x"} << "**";
    // The first Backspace leaves two stars, still over the limit, and must be let through. An edit
    // that shortens the text is allowed even if the result is too long.
    QTest::newRow("but can be shortened")
        << "hankakuEdit" << QByteArray("***") << QStringList{"\b", "\b"} << "*";
    // The character is refused outright and no substitute such as a question mark appears.
    QTest::newRow("a character without a code page 932 form")
        << "hankakuEdit" << QByteArray() << QStringList{QStringLiteral("€")} << "";
  }
  void limitsTypingInTheMaskBoxes() {
    QFETCH(QString, box);
    QFETCH(QByteArray, stored);
    QFETCH(QStringList, typed);
    QFETCH(QString, shown);
    SSettingsValues values = StartValues();
    // Both masks get the stored bytes, so a row can name either box. Run cancels the dialog
    // afterwards, so these values are not validated.
    values.hankaku = stored.toStdString();
    values.zenkaku = stored.toStdString();
    QString seen;
    Run(values, [&](CSettingsDlg& dialog) {
      auto* edit = Child<QLineEdit>(dialog, box.toLatin1().constData());
      edit->setFocus();
      // Puts the cursor at the end with nothing selected, so a typed character is added and does
      // not replace the stored mask, and Backspace takes the last one.
      edit->end(false);
      for (const QString& key : typed) {
        if (key == "\b") {
          QTest::keyClick(edit, Qt::Key_Backspace);
        } else {
          // A character such as the circle has no key of its own, so the event carries it as text
          // with an unknown key code.
          QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, key, Qt::NoModifier);
        }
      }
      seen = edit->text();
    });
    QCOMPARE(seen, shown);
  }

  void loadButton_data() {
    QTest::addColumn<bool>("chosen");
    QTest::addColumn<QByteArray>("file");  // empty: the file does not exist
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<QString>("title");

    const QString failed = QString::fromUtf8(texts::kModeLoadFailed);
    // The n line gives the mode its name in code page 932; the title shows it decoded.
    QTest::newRow("named file") << true << QByteArray("n \x82\xd9\x82\xb0\r\nr a b\r\n")
                                << QStringList{} << QStringLiteral("ほげ");
    // Without an n line the load still succeeds, and the mode gets a stock name.
    QTest::newRow("file without a name")
        << true << QByteArray("r a b\r\n") << QStringList{} << QStringLiteral("権兵衛");
    QTest::newRow("missing file") << true << QByteArray() << QStringList{failed}
                                  << QStringLiteral("変わらぬ笑顔");
    // The good first line does not count: the faulty second line is reported by number, the
    // general failure follows, and the earlier mode name stays.
    QTest::newRow("bad line") << true << QByteArray("r a b\r\nx y\r\n")
                              << QStringList{QStringLiteral("第2行で読み込みエラーが起きました。"),
                                             failed}
                              << QStringLiteral("変わらぬ笑顔");
    QTest::newRow("cancelled") << false << QByteArray() << QStringList{}
                               << QStringLiteral("変わらぬ笑顔");
  }
  void loadButton() {
    QFETCH(bool, chosen);
    QFETCH(QByteArray, file);
    QFETCH(QStringList, messages);
    QFETCH(QString, title);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("mode.sml"));
    if (!file.isEmpty()) {
      // The file object goes out of scope at the end of this block, which flushes and closes it
      // before the dialog reads the path.
      QFile out(path);
      QVERIFY(out.open(QIODevice::WriteOnly));
      out.write(file);
    }
    // Left unset, the fake file dialog acts as cancelled.
    if (chosen) m_fileDialogs.m_openPath = path.toStdString();
    SSettingsValues values = StartValues();

    const bool accepted = Run(values, [](CSettingsDlg& dialog) {
      // The focus starts elsewhere, so finding it on the OK button afterwards shows that the load
      // button moved it, in the failed and cancelled rows too.
      Child<QLineEdit>(dialog, "frequencyEdit")->setFocus();
      Child<QPushButton>(dialog, "loadButton")->click();
    });

    // Loading does not close the dialog, so Run has to cancel it. The mode keeps the new name all
    // the same: a load takes effect at once and is not undone by Cancel.
    QVERIFY(!accepted);
    QCOMPARE(m_strModeTitle, title);
    QCOMPARE(
        QString::fromStdString(grinmark::CCp932Codec::Instance().Cp932ToUtf8(m_mode.ModeName())),
        title);
    QCOMPARE(Texts(m_messageBox.m_messages), messages);
    QCOMPARE(m_strFocus, QStringLiteral("okButton"));
    QCOMPARE(m_fileDialogs.m_openCalls.size(), std::size_t(1));
    QCOMPARE(m_fileDialogs.m_openCalls[0].title, std::string(document_texts::kSmileFileTitle));
    QCOMPARE(m_fileDialogs.m_openCalls[0].filter, std::string(document_texts::kSmileFileFilter));
    QVERIFY(values == StartValues());  // a load touches none of the values
  }

  void enterAndEscape_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("key");
    QTest::addColumn<bool>("accepted");
    // Return is the main key and Enter the one on the keypad; both must act as OK from inside an
    // edit box.
    QTest::newRow("Enter in the frequency box") << "frequencyEdit" << int(Qt::Key_Return) << true;
    QTest::newRow("Enter in a mask box") << "zenkakuEdit" << int(Qt::Key_Enter) << true;
    QTest::newRow("Escape") << "frequencyEdit" << int(Qt::Key_Escape) << false;
  }
  void enterAndEscape() {
    QFETCH(QString, box);
    QFETCH(int, key);
    QFETCH(bool, accepted);
    SSettingsValues values = StartValues();
    const bool result = Run(values, [&](CSettingsDlg& dialog) {
      auto* edit = Child<QLineEdit>(dialog, box.toLatin1().constData());
      edit->setFocus();
      // Both texts pass validation, 60 as a frequency and the empty text as a mask, so no message
      // can get in the way of the key.
      edit->setText(edit->objectName() == "frequencyEdit" ? "60" : "");
      QTest::keyClick(edit, static_cast<Qt::Key>(key));
    });
    QCOMPARE(result, accepted);
    QVERIFY(m_messageBox.m_messages.empty());
    // Only Enter in the frequency box stores the 60. Escape throws it away, and the mask row does
    // not touch the frequency, so both leave 80.
    QCOMPARE(values.frequency, accepted && box == "frequencyEdit" ? 60 : 80);
  }
};

}  // namespace grinmark::testing

QTEST_MAIN(grinmark::testing::TestSettingsDlg)
#include "settings_dlg_test.moc"
