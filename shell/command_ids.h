// The command numbers of the desktop program's menus, keys and toolbar, and the
// string of each command: its status-bar prompt, "\n", and its tooltip.
#pragma once

#include <array>
#include <string_view>

namespace grinmark::cmd {

// The program's own commands.
inline constexpr int kReload = 32771;
inline constexpr int kFont = 32772;
inline constexpr int kBackColor = 32773;
inline constexpr int kAutoResize = 32774;
inline constexpr int kMask = 32777;
inline constexpr int kSmileAgain = 32779;
inline constexpr int kSmileOtherFile = 32780;
inline constexpr int kSettings = 32781;
inline constexpr int kHelp = 32782;
inline constexpr int kReverse = 32783;
inline constexpr int kSearchDown = 32786;
inline constexpr int kSearchUp = 32787;
inline constexpr int kUndo = 32789;
inline constexpr int kMinimize = 32790;
inline constexpr int kSaveHtml = 32791;
inline constexpr int kRandomDelete = 32792;
inline constexpr int kHighlightPlaces = 32793;

// The standard commands.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintDirect = 57608;
inline constexpr int kFilePrintPreview = 57609;
inline constexpr int kFileMru1 = 57616;  // up to kFileMru1 + 7
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditFind = 57636;
inline constexpr int kEditSelectAll = 57642;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;

struct SCommandString {
  int nId;
  std::string_view str;  // UTF-8: prompt, then "\n" and the tooltip when there is one
};

inline constexpr std::array kCommandStrings = {
    SCommandString{kFileOpen, "既存のﾌｧｲﾙを開く\n開く"},
    SCommandString{kReload, "現在のドキュメントを改めて開く\n再ロード"},
    SCommandString{kFileSaveAs, "作業中のﾌｧｲﾙに名前を付けて保存\n名前をつけて保存"},
    SCommandString{kSaveHtml, "HTML形式で保存します。\nHTML出力"},
    SCommandString{kFilePrint, "作業中のﾌｧｲﾙを印刷\n印刷"},
    SCommandString{kFilePrintPreview, "ﾌﾙｽｸﾘｰﾝで表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    SCommandString{kFilePrintSetup, "ﾌﾟﾘﾝﾀ/印刷設定の変更\nﾌﾟﾘﾝﾀの設定"},
    SCommandString{kFileMru1 + 0, "指定のﾌｧｲﾙを開く"},
    SCommandString{kFileMru1 + 1, "指定のﾌｧｲﾙを開きます"},
    SCommandString{kFileMru1 + 2, "指定のﾌｧｲﾙを開くのだ"},
    SCommandString{kFileMru1 + 3, "指定のﾌｧｲﾙを開いちゃう"},
    SCommandString{kFileMru1 + 4, "指定のﾌｧｲﾙを開くよ"},
    SCommandString{kFileMru1 + 5, "指定のﾌｧｲﾙを開いてあげよう"},
    SCommandString{kFileMru1 + 6, "指定のﾌｧｲﾙを開こうかな"},
    SCommandString{kFileMru1 + 7, "指定のﾌｧｲﾙを開くぜ"},
    SCommandString{kAppExit, "ぐりんまーくを終了\n終了"},
    SCommandString{kUndo, "直前に行った動作を元に戻す\n元に戻す"},
    SCommandString{kEditCopy, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
    SCommandString{kEditSelectAll, "ﾌｧｲﾙ全体を選択\nすべて選択"},
    SCommandString{kEditFind, "指定した文字列の検索\n検索"},
    SCommandString{kSearchDown, "スマイルしている箇所の検索（下向き）\n下微笑検索"},
    SCommandString{kSearchUp, "スマイルしている箇所の検索（上向き）\n上微笑検索"},
    SCommandString{kViewToolbar, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示/非表示"},
    SCommandString{kViewStatusBar, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
    SCommandString{kFont, "表示用フォントを設定\nフォント"},
    SCommandString{kBackColor, "表示時の背景色を設定\n背景色"},
    SCommandString{kAutoResize,
                   "テキストにあわせてウインドウをリサイズするかどうかを決める\n自動リサイズ"},
    SCommandString{kHighlightPlaces,
                   "スマイルした箇所に背景色を付けるかどうかを決める\nスマイル箇所を強調"},
    SCommandString{kReverse, "選択された範囲を逆さにする\nリバース"},
    SCommandString{kMask, "選択した範囲をランダムに伏せる\n伏せ字"},
    SCommandString{kRandomDelete, "ランダムに削除します・\nランダム削除"},
    SCommandString{kSmileAgain, "開かれている文章にさらにスマイル効果\n再微笑"},
    SCommandString{kSmileOtherFile, "スマイルファイルを選んでそれによるスマイル\n別再微笑"},
    SCommandString{kSettings, "変換機能に関する種々の設定\n設定"},
    SCommandString{kHelp, "ヘルプを起動する\nヘルプ"},
    SCommandString{kAppAbout, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    SCommandString{kNextPane, "次のｳｨﾝﾄﾞｳに切り替える\n次ﾍﾟｰｼﾞ"},
    SCommandString{kPrevPane, "前のｳｨﾝﾄﾞｳに切り替える\n前ﾍﾟｰｼﾞ"},
};

// The string of a command; empty when it has none.
constexpr std::string_view CommandString(int id) {
  for (const SCommandString& entry : kCommandStrings) {
    if (entry.nId == id) return entry.str;
  }
  return {};
}

}  // namespace grinmark::cmd

namespace grinmark::texts {

inline constexpr char kAppTitle[] = "Grinmark";
inline constexpr char kIdleText[] = "淑女(ﾚﾃﾞｨ)";
inline constexpr char kRecentFilePlaceholder[] = "最新のﾌｧｲﾙ";
inline constexpr char kAllFilesFilter[] = "すべてのﾌｧｲﾙ (*.*)|*.*||";
inline constexpr char kUnregistered[] =
    "ｼｽﾃﾑ ﾚｼﾞｽﾄﾘ ｴﾝﾄﾘは削除されています。また、INI ﾌｧｲﾙがある場合は、INI ﾌｧｲﾙも削除されました。";
inline constexpr char kAboutCaption[] = "version info of ぐりんまーく";
inline constexpr char kAboutVersion[] = "Grinmark Version 4.11";

}  // namespace grinmark::texts
