// Every fixed message, caption and prompt of the program, pinned to its
// bytes: a text that changes by one character (a full stop of another width, a
// word in full-width instead of half-width katakana) fails here.
#include <QByteArray>
#include <QtTest>
#include <string>
#include <string_view>

#include "document/document_texts.h"
#include "encoding/cp932_codec.h"
#include "engine/texts.h"
#include "shell/command_ids.h"
#include "shell/grinmark_view.h"
#include "shell/guarded_application.h"
#include "shell/shell_texts.h"
#include "transforms/transforms_texts.h"

namespace grinmark::testing {

namespace dt = grinmark::document_texts;

namespace {

// The length comes from the view, so no terminating zero is needed. The bytes are copied, so a row
// stays valid after a text built just for it, such as a ReadFailed message, is gone.
QByteArray Text(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

// The caller streams two values into the returned row, in the order of the columns: first the
// program's text, then the expected bytes.
QTestData& Row(const char* name) { return QTest::newRow(name); }

// Messages and captions of the engine and the document (UTF-8).
void AddEngineRows() {
  Row("capacity") << Text(texts::kCapacityExceeded)
                  << QByteArray("文字列の長さが限界を超えました。この変換は無効です。");
  Row("out of memory") << Text(texts::kOutOfMemory)
                       << QByteArray("メモリに関する例外が発生しました。大変です。（笑）");
  // The pattern itself is pinned, with %d still in place, not a message with a line number filled
  // in.
  Row("line read error") << Text(texts::kLineReadError)
                         << QByteArray("第%d行で読み込みエラーが起きました。");
  Row("mode load failed") << Text(texts::kModeLoadFailed)
                          << QByteArray("設定ファイルのロードに失敗しました。");
  Row("no next place") << Text(texts::kNoNextPlace) << QByteArray("もうここより後ろにはないヨ。");
  Row("no previous place") << Text(texts::kNoPrevPlace) << QByteArray("もうここより前にはないヨ。");
  Row("file too large") << Text(texts::kFileTooLarge) << QByteArray("ﾌｧｲﾙが大きすぎて開けません。");
  Row("caption smile") << Text(texts::kCaptionSmile) << QByteArray("微笑んでいる最中で御座る。");
  Row("caption get text") << Text(document_texts::kCaptionGetText)
                          << QByteArray("テキスト取得中で御座る。");
  Row("caption set text") << Text(document_texts::kCaptionSetText)
                          << QByteArray("テキスト設定中で御座る。");
  Row("caption HTML cut") << Text(transforms_texts::kCaptionHTMLCut)
                          << QByteArray("ＨＴＭＬ処理中で御座る。");
  Row("caption comment cut") << Text(transforms_texts::kCaptionCPPCut)
                             << QByteArray("Ｃ，Ｃ＋＋コメント処理中で御座る。");
  Row("caption line ends") << Text(transforms_texts::kCaptionReturnCode)
                           << QByteArray("改行コード処理中で御座る。");
  Row("caption to HTML") << Text(transforms_texts::kCaptionToHTML)
                         << QByteArray("ＨＴＭＬに変換中で御座る。");
}

// The mode names are code page 932 bytes. The document's own texts follow.
void AddModeNameAndDocumentRows() {
  // The expected bytes are written in hexadecimal because a plain literal here would hold UTF-8.
  // The tags of this row and the next are compared by name in representableInCodePage932, so
  // rename them there too.
  Row("built-in mode name") << Text(texts::kBuiltInModeName)
                            << QByteArray("\x95\xCF\x82\xED\x82\xE7\x82\xCA\x8F\xCE\x8A\xE7");
  Row("unnamed mode name") << Text(texts::kUnnamedModeName)
                           << QByteArray("\x8C\xA0\x95\xBA\x89\x71");
  Row("untitled") << Text(dt::kUntitled) << QByteArray("無題");
  Row("reload question") << Text(dt::kReloadQuestion)
                         << QByteArray(
                                "設定が変更されたかもしれません。ファイルを再ロードしますか？");
  Row("smile file title") << Text(dt::kSmileFileTitle)
                          << QByteArray("「微笑み文書」を選んでください。");
  // A filter is a list of label and pattern pairs separated by '|' and closed by "||"; the
  // separators are pinned with the words.
  Row("smile file filter") << Text(dt::kSmileFileFilter)
                           << QByteArray("スマイルファイル(*.sml)|*.sml|全てのファイル(*.*)|*.*||");
  Row("HTML save title") << Text(dt::kHtmlSaveTitle) << QByteArray("ＨＴＭＬ形式で保存");
  Row("HTML save filter")
      << Text(dt::kHtmlSaveFilter)
      << QByteArray("ＨＴＭＬファイル(*.htm)(*.html)|*.htm;*.html|全てのファイル(*.*)|*.*||");
  // This text is built from its arguments, so a sample path and reason show where each one lands
  // and that the reason starts a new line.
  Row("read failed") << Text(dt::ReadFailed("/tmp/a.txt", "why"))
                     << QByteArray("「/tmp/a.txt」を読み込めませんでした。\nwhy");
  Row("write failed") << Text(dt::WriteFailed("/tmp/a.txt", "why"))
                      << QByteArray("「/tmp/a.txt」に書き込めませんでした。\nwhy");
  Row("replace question") << Text(dt::ReplaceQuestion("/tmp/a.htm"))
                          << QByteArray("「/tmp/a.htm」は既にあります。置き換えますか？");
}

// The desktop program's own texts.
void AddDesktopRows() {
  Row("application title") << Text(texts::kAppTitle) << QByteArray("Grinmark");
  Row("idle text") << Text(texts::kIdleText) << QByteArray("淑女(ﾚﾃﾞｨ)");
  Row("recent-file placeholder") << Text(texts::kRecentFilePlaceholder) << QByteArray("最新のﾌｧｲﾙ");
  Row("all-files filter") << Text(texts::kAllFilesFilter) << QByteArray("すべてのﾌｧｲﾙ (*.*)|*.*||");
  // The adjacent literals join into one text; the space after INI at the end of the first piece
  // belongs to it.
  Row("unregistered") << Text(texts::kUnregistered)
                      << QByteArray(
                             "ｼｽﾃﾑ ﾚｼﾞｽﾄﾘ ｴﾝﾄﾘは削除されています。また、INI "
                             "ﾌｧｲﾙがある場合は、INI ﾌｧｲﾙも削除されました。");
  Row("about caption") << Text(texts::kAboutCaption) << QByteArray("version info of ぐりんまーく");
  Row("about version") << Text(texts::kAboutVersion) << QByteArray("Grinmark Version 4.11");
  Row("print failed") << Text(CViewPrinting::PrintFailedMessage(QStringLiteral("lp")))
                      << QByteArray("「lp」で印刷できませんでした。");
  // An empty printer name must give the wording for the default printer in place of empty
  // brackets.
  Row("print failed, default printer") << Text(CViewPrinting::PrintFailedMessage(QString()))
                                       << QByteArray("「既定のプリンタ」で印刷できませんでした。");
  // A null argument selects the out-of-memory wording. The message comes as a QString, so it is
  // turned into UTF-8 to fit the column.
  Row("command failed, no memory")
      << CGuardedApplication::FailureMessage(nullptr).toUtf8()
      << QByteArray("メモリが足りないため、この操作は中止されました。");
}

// The string of each command: status-bar prompt, "\n", tooltip.
struct SCommandText {
  int id;
  const char* text;
};

void AddCommandRows() {
  // For 57601 the part before "\n" is the prompt and the part after it the tooltip. The entries
  // 57616 to 57623 have a prompt alone, with no "\n". The ids are plain numbers, so each text is
  // tied to the number and not to the name of a constant.
  const SCommandText commands[] = {
      {57601, "既存のﾌｧｲﾙを開く\n開く"},
      {32771, "現在のドキュメントを改めて開く\n再ロード"},
      {57604, "作業中のﾌｧｲﾙに名前を付けて保存\n名前をつけて保存"},
      {32791, "HTML形式で保存します。\nHTML出力"},
      {57607, "作業中のﾌｧｲﾙを印刷\n印刷"},
      {57609, "ﾌﾙｽｸﾘｰﾝで表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
      {57606, "ﾌﾟﾘﾝﾀ/印刷設定の変更\nﾌﾟﾘﾝﾀの設定"},
      {57665, "ぐりんまーくを終了\n終了"},
      {32789, "直前に行った動作を元に戻す\n元に戻す"},
      {57634, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
      {57642, "ﾌｧｲﾙ全体を選択\nすべて選択"},
      {57636, "指定した文字列の検索\n検索"},
      {32786, "スマイルしている箇所の検索（下向き）\n下微笑検索"},
      {32787, "スマイルしている箇所の検索（上向き）\n上微笑検索"},
      {59392, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示/非表示"},
      {59393, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
      {32772, "表示用フォントを設定\nフォント"},
      {32773, "表示時の背景色を設定\n背景色"},
      {32774, "テキストにあわせてウインドウをリサイズするかどうかを決める\n自動リサイズ"},
      {32783, "選択された範囲を逆さにする\nリバース"},
      {32777, "選択した範囲をランダムに伏せる\n伏せ字"},
      {32792, "ランダムに削除します・\nランダム削除"},
      {32779, "開かれている文章にさらにスマイル効果\n再微笑"},
      {32780, "スマイルファイルを選んでそれによるスマイル\n別再微笑"},
      {32781, "変換機能に関する種々の設定\n設定"},
      {32782, "ヘルプを起動する\nヘルプ"},
      {57664, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
      {57616, "指定のﾌｧｲﾙを開く"},
      {57617, "指定のﾌｧｲﾙを開きます"},
      {57618, "指定のﾌｧｲﾙを開くのだ"},
      {57619, "指定のﾌｧｲﾙを開いちゃう"},
      {57620, "指定のﾌｧｲﾙを開くよ"},
      {57621, "指定のﾌｧｲﾙを開いてあげよう"},
      {57622, "指定のﾌｧｲﾙを開こうかな"},
      {57623, "指定のﾌｧｲﾙを開くぜ"},
      {57680, "次のｳｨﾝﾄﾞｳに切り替える\n次ﾍﾟｰｼﾞ"},
      {57681, "前のｳｨﾝﾄﾞｳに切り替える\n前ﾍﾟｰｼﾞ"},
      {32793, "スマイルした箇所に背景色を付けるかどうかを決める\nスマイル箇所を強調"},
  };
  for (const SCommandText& command : commands) {
    // The id in the tag, as in "command 57601", tells in a failure which command's text differs; a
    // repeated id would make two rows look alike.
    const std::string name = "command " + std::to_string(command.id);
    QTest::newRow(name.c_str()) << Text(cmd::CommandString(command.id)) << QByteArray(command.text);
  }
}

}  // namespace

// Qt Test calls the slot with the suffix _data first, then runs the slot of the same name once for
// each row it added.
class TestFixedTexts : public QObject {
  Q_OBJECT

 private slots:
  // The columns must exist before the first row is added, and their order is the one in which each
  // row streams its values.
  void pinned_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");
    AddEngineRows();
    AddModeNameAndDocumentRows();
    AddDesktopRows();
    AddCommandRows();
  }
  void pinned() {
    // The name and type must match a column added in pinned_data, or the fetch fails at run time.
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(text, expected);
  }

  // Every text of the desktop program can be shown in code page 932, as the
  // program's own texts always could.
  void representableInCodePage932_data() { pinned_data(); }
  void representableInCodePage932() {
    // Only the expected bytes are needed: pinned already compares them with the program's text, so
    // a result for one holds for the other.
    QFETCH(QByteArray, expected);
    // The tag is a plain char pointer; comparing it with a string_view compares the characters and
    // not the addresses.
    if (QTest::currentDataTag() == std::string_view("built-in mode name") ||
        QTest::currentDataTag() == std::string_view("unnamed mode name")) {
      // These bytes are not UTF-8, so passing them to a conversion from UTF-8 would test nothing
      // useful.
      return;  // already code page 932
    }
    // The conversion returns an optional; one without a value means that the text has no code page
    // 932 form, and the row fails.
    QVERIFY(CCp932Codec::Instance().Utf8ToCp932(expected.toStdString()).has_value());
  }

  // What the command line prints for a terminal fits 80 columns.
  void commandLineTextsFitEightyColumns_data() {
    // These rows have one QString column instead of the two byte columns, because the limit is
    // counted in characters: a kana takes three bytes in UTF-8 but adds one to the size of a
    // QString.
    QTest::addColumn<QString>("text");
    QTest::newRow("usage") << QString::fromUtf8(texts::kUsage);
    QTest::newRow("no display") << QString::fromUtf8(texts::kNoDisplay);
  }
  void commandLineTextsFitEightyColumns() {
    QFETCH(QString, text);
    // Splitting drops the line breaks, so they do not count towards the 80. A text that ends in a
    // line break gives an empty last piece, which passes. On failure the offending line itself is
    // printed.
    for (const QString& line : text.split(u'\n')) QVERIFY2(line.size() <= 80, qPrintable(line));
  }
};

}  // namespace grinmark::testing

// The class is declared in a .cpp file, so the moc output included below must follow it to supply
// the code for Q_OBJECT.
QTEST_MAIN(grinmark::testing::TestFixedTexts)
#include "fixed_texts_test.moc"
