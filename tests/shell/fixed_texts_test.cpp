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

QByteArray Text(std::string_view text) {
  return QByteArray(text.data(), static_cast<qsizetype>(text.size()));
}

QTestData& Row(const char* name) { return QTest::newRow(name); }

}  // namespace

class TestFixedTexts : public QObject {
  Q_OBJECT

 private slots:
  void pinned_data() {
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("expected");

    // Messages and captions of the engine and the document (UTF-8).
    Row("capacity") << Text(texts::kCapacityExceeded)
                    << QByteArray("文字列の長さが限界を超えました。この変換は無効です。");
    Row("out of memory") << Text(texts::kOutOfMemory)
                         << QByteArray("メモリに関する例外が発生しました。大変です。（笑）");
    Row("line read error") << Text(texts::kLineReadError)
                           << QByteArray("第%d行で読み込みエラーが起きました。");
    Row("mode load failed") << Text(texts::kModeLoadFailed)
                            << QByteArray("設定ファイルのロードに失敗しました。");
    Row("no next place") << Text(texts::kNoNextPlace) << QByteArray("もうここより後ろにはないヨ。");
    Row("no previous place") << Text(texts::kNoPrevPlace)
                             << QByteArray("もうここより前にはないヨ。");
    Row("file too large") << Text(texts::kFileTooLarge)
                          << QByteArray("ﾌｧｲﾙが大きすぎて開けません。");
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
    // The mode names are code page 932 bytes.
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
    Row("smile file filter") << Text(dt::kSmileFileFilter)
                             << QByteArray(
                                    "スマイルファイル(*.sml)|*.sml|全てのファイル(*.*)|*.*||");
    Row("HTML save title") << Text(dt::kHtmlSaveTitle) << QByteArray("ＨＴＭＬ形式で保存");
    Row("HTML save filter")
        << Text(dt::kHtmlSaveFilter)
        << QByteArray("ＨＴＭＬファイル(*.htm)(*.html)|*.htm;*.html|全てのファイル(*.*)|*.*||");
    Row("read failed") << Text(dt::ReadFailed("/tmp/a.txt", "why"))
                       << QByteArray("「/tmp/a.txt」を読み込めませんでした。\nwhy");
    Row("write failed") << Text(dt::WriteFailed("/tmp/a.txt", "why"))
                        << QByteArray("「/tmp/a.txt」に書き込めませんでした。\nwhy");
    Row("replace question") << Text(dt::ReplaceQuestion("/tmp/a.htm"))
                            << QByteArray("「/tmp/a.htm」は既にあります。置き換えますか？");

    // The desktop program's own texts.
    Row("application title") << Text(texts::kAppTitle) << QByteArray("Grinmark");
    Row("idle text") << Text(texts::kIdleText) << QByteArray("淑女(ﾚﾃﾞｨ)");
    Row("recent-file placeholder")
        << Text(texts::kRecentFilePlaceholder) << QByteArray("最新のﾌｧｲﾙ");
    Row("all-files filter") << Text(texts::kAllFilesFilter)
                            << QByteArray("すべてのﾌｧｲﾙ (*.*)|*.*||");
    Row("unregistered") << Text(texts::kUnregistered)
                        << QByteArray(
                               "ｼｽﾃﾑ ﾚｼﾞｽﾄﾘ ｴﾝﾄﾘは削除されています。また、INI "
                               "ﾌｧｲﾙがある場合は、INI ﾌｧｲﾙも削除されました。");
    Row("about caption") << Text(texts::kAboutCaption)
                         << QByteArray("version info of ぐりんまーく");
    Row("about version") << Text(texts::kAboutVersion) << QByteArray("Grinmark Version 4.11");
    Row("print failed") << Text(CViewPrinting::PrintFailedMessage(QStringLiteral("lp")))
                        << QByteArray("「lp」で印刷できませんでした。");
    Row("print failed, default printer")
        << Text(CViewPrinting::PrintFailedMessage(QString()))
        << QByteArray("「既定のプリンタ」で印刷できませんでした。");
    Row("command failed, no memory")
        << CGuardedApplication::FailureMessage(nullptr).toUtf8()
        << QByteArray("メモリが足りないため、この操作は中止されました。");

    // The string of each command: status-bar prompt, "\n", tooltip.
    Row("command 57601") << Text(cmd::CommandString(57601)) << QByteArray("既存のﾌｧｲﾙを開く\n開く");
    Row("command 32771") << Text(cmd::CommandString(32771))
                         << QByteArray("現在のドキュメントを改めて開く\n再ロード");
    Row("command 57604") << Text(cmd::CommandString(57604))
                         << QByteArray("作業中のﾌｧｲﾙに名前を付けて保存\n名前をつけて保存");
    Row("command 32791") << Text(cmd::CommandString(32791))
                         << QByteArray("HTML形式で保存します。\nHTML出力");
    Row("command 57607") << Text(cmd::CommandString(57607))
                         << QByteArray("作業中のﾌｧｲﾙを印刷\n印刷");
    Row("command 57609") << Text(cmd::CommandString(57609))
                         << QByteArray("ﾌﾙｽｸﾘｰﾝで表示\n印刷ﾌﾟﾚﾋﾞｭｰ");
    Row("command 57606") << Text(cmd::CommandString(57606))
                         << QByteArray("ﾌﾟﾘﾝﾀ/印刷設定の変更\nﾌﾟﾘﾝﾀの設定");
    Row("command 57665") << Text(cmd::CommandString(57665))
                         << QByteArray("ぐりんまーくを終了\n終了");
    Row("command 32789") << Text(cmd::CommandString(32789))
                         << QByteArray("直前に行った動作を元に戻す\n元に戻す");
    Row("command 57634") << Text(cmd::CommandString(57634))
                         << QByteArray("選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-");
    Row("command 57642") << Text(cmd::CommandString(57642))
                         << QByteArray("ﾌｧｲﾙ全体を選択\nすべて選択");
    Row("command 57636") << Text(cmd::CommandString(57636))
                         << QByteArray("指定した文字列の検索\n検索");
    Row("command 32786") << Text(cmd::CommandString(32786))
                         << QByteArray("スマイルしている箇所の検索（下向き）\n下微笑検索");
    Row("command 32787") << Text(cmd::CommandString(32787))
                         << QByteArray("スマイルしている箇所の検索（上向き）\n上微笑検索");
    Row("command 59392") << Text(cmd::CommandString(59392))
                         << QByteArray("ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示/非表示");
    Row("command 59393") << Text(cmd::CommandString(59393))
                         << QByteArray("ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示");
    Row("command 32772") << Text(cmd::CommandString(32772))
                         << QByteArray("表示用フォントを設定\nフォント");
    Row("command 32773") << Text(cmd::CommandString(32773))
                         << QByteArray("表示時の背景色を設定\n背景色");
    Row("command 32774")
        << Text(cmd::CommandString(32774))
        << QByteArray("テキストにあわせてウインドウをリサイズするかどうかを決める\n自動リサイズ");
    Row("command 32783") << Text(cmd::CommandString(32783))
                         << QByteArray("選択された範囲を逆さにする\nリバース");
    Row("command 32777") << Text(cmd::CommandString(32777))
                         << QByteArray("選択した範囲をランダムに伏せる\n伏せ字");
    Row("command 32792") << Text(cmd::CommandString(32792))
                         << QByteArray("ランダムに削除します・\nランダム削除");
    Row("command 32779") << Text(cmd::CommandString(32779))
                         << QByteArray("開かれている文章にさらにスマイル効果\n再微笑");
    Row("command 32780") << Text(cmd::CommandString(32780))
                         << QByteArray("スマイルファイルを選んでそれによるスマイル\n別再微笑");
    Row("command 32781") << Text(cmd::CommandString(32781))
                         << QByteArray("変換機能に関する種々の設定\n設定");
    Row("command 32782") << Text(cmd::CommandString(32782))
                         << QByteArray("ヘルプを起動する\nヘルプ");
    Row("command 57664") << Text(cmd::CommandString(57664))
                         << QByteArray("ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報");
    Row("command 57616") << Text(cmd::CommandString(57616)) << QByteArray("指定のﾌｧｲﾙを開く");
    Row("command 57617") << Text(cmd::CommandString(57617)) << QByteArray("指定のﾌｧｲﾙを開きます");
    Row("command 57618") << Text(cmd::CommandString(57618)) << QByteArray("指定のﾌｧｲﾙを開くのだ");
    Row("command 57619") << Text(cmd::CommandString(57619)) << QByteArray("指定のﾌｧｲﾙを開いちゃう");
    Row("command 57620") << Text(cmd::CommandString(57620)) << QByteArray("指定のﾌｧｲﾙを開くよ");
    Row("command 57621") << Text(cmd::CommandString(57621))
                         << QByteArray("指定のﾌｧｲﾙを開いてあげよう");
    Row("command 57622") << Text(cmd::CommandString(57622)) << QByteArray("指定のﾌｧｲﾙを開こうかな");
    Row("command 57623") << Text(cmd::CommandString(57623)) << QByteArray("指定のﾌｧｲﾙを開くぜ");
    Row("command 57680") << Text(cmd::CommandString(57680))
                         << QByteArray("次のｳｨﾝﾄﾞｳに切り替える\n次ﾍﾟｰｼﾞ");
    Row("command 57681") << Text(cmd::CommandString(57681))
                         << QByteArray("前のｳｨﾝﾄﾞｳに切り替える\n前ﾍﾟｰｼﾞ");
    Row("command 32793")
        << Text(cmd::CommandString(32793))
        << QByteArray("スマイルした箇所に背景色を付けるかどうかを決める\nスマイル箇所を強調");
  }
  void pinned() {
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, expected);
    QCOMPARE(text, expected);
  }

  // Every text of the desktop program can be shown in code page 932, as the
  // program's own texts always could.
  void representableInCodePage932_data() { pinned_data(); }
  void representableInCodePage932() {
    QFETCH(QByteArray, expected);
    if (QTest::currentDataTag() == std::string_view("built-in mode name") ||
        QTest::currentDataTag() == std::string_view("unnamed mode name")) {
      return;  // already code page 932
    }
    QVERIFY(CCp932Codec::Instance().Utf8ToCp932(expected.toStdString()).has_value());
  }

  // What the command line prints for a terminal fits 80 columns.
  void commandLineTextsFitEightyColumns_data() {
    QTest::addColumn<QString>("text");
    QTest::newRow("usage") << QString::fromUtf8(texts::kUsage);
    QTest::newRow("no display") << QString::fromUtf8(texts::kNoDisplay);
  }
  void commandLineTextsFitEightyColumns() {
    QFETCH(QString, text);
    for (const QString& line : text.split(u'\n')) QVERIFY2(line.size() <= 80, qPrintable(line));
  }
};

}  // namespace grinmark::testing

QTEST_MAIN(grinmark::testing::TestFixedTexts)
#include "fixed_texts_test.moc"
