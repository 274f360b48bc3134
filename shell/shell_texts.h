// Fixed texts of the desktop program (UTF-8): its title, messages, window
// captions, the menu bar and the prompt and tooltip of each command.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "shell/command_ids.h"

namespace grinmark::texts {

inline constexpr char kAppTitle[] = "Grinmark";
inline constexpr char kIdleText[] = "淑女(ﾚﾃﾞｨ)";
inline constexpr char kRecentFilePlaceholder[] = "最新のﾌｧｲﾙ";
inline constexpr char kAllFilesFilter[] = "すべてのﾌｧｲﾙ (*.*)|*.*||";
inline constexpr char kUnregistered[] =
    "ｼｽﾃﾑ ﾚｼﾞｽﾄﾘ ｴﾝﾄﾘは削除されています。また、INI ﾌｧｲﾙがある場合は、INI ﾌｧｲﾙも削除されました。";
inline constexpr char kAboutCaption[] = "version info of ぐりんまーく";
// GRINMARK_VERSION: the version of project(), given by the build.
inline constexpr char kAboutVersion[] = "Grinmark Version " GRINMARK_VERSION;

// The command line's own output: --version, --help, and a run without a display.
inline constexpr char kVersionLine[] = "grinmark " GRINMARK_VERSION "\n";
inline constexpr char kUsage[] =
    "grinmark, the desktop program of Grinmark, rewrites Japanese text for fun.\n"
    "\n"
    "usage:\n"
    "  grinmark [QT-OPTIONS] [FILE]             open FILE and smile it\n"
    "  grinmark -p FILE                         smile FILE, print it on the default\n"
    "                                           printer\n"
    "  grinmark -pt FILE PRINTER [DRIVER PORT]  smile FILE, print it on PRINTER\n"
    "  grinmark -Unregister [-Embedding]        remove the settings file\n"
    "  grinmark --help | --version\n"
    "\n"
    "The switches may be written with \"/\" too (/p, /pt, /Unregister). Printing\n"
    "and -Unregister need no display: they run on Qt's offscreen platform and report\n"
    "on the error output. QT-OPTIONS are Qt's own, such as -platform NAME and\n"
    "-display DISPLAY. The settings are kept in\n"
    "$XDG_CONFIG_HOME/Orvalle/Grinmark.conf (~/.config when XDG_CONFIG_HOME is\n"
    "unset). grinmark(1) says more; grinmark-cli works in pipes and scripts.\n";
inline constexpr char kNoDisplay[] =
    "grinmark: no display found (DISPLAY and WAYLAND_DISPLAY are unset), so no\n"
    "window can be opened. Start it in a desktop session, choose a platform\n"
    "(-platform offscreen), or print without a window: grinmark -p FILE.\n";

// Window captions and file dialog titles.
inline constexpr char kToolBarTitle[] = "ﾂｰﾙ ﾊﾞｰ";
inline constexpr char kOpenTitle[] = "開く";
inline constexpr char kSaveAsTitle[] = "名前を付けて保存";
// The File menu's encoding submenus, after its other items.
inline constexpr char kReopenWithEncodingMenu[] = "文字コードを指定して開き直す(&E)";
inline constexpr char kSaveWithEncodingMenu[] = "文字コードを指定して保存(&W)";
inline constexpr char kHelpTitle[] = "Grinmark ヘルプ";
inline constexpr char kTextColorTitle[] = "文字色";
inline constexpr char kBackColorTitle[] = "背景色";
inline constexpr char kSettingsCaption[] = "Settings of ぐりんまーく";
inline constexpr char kFindCaption[] = "検索";

// The find dialog's controls.
inline constexpr char kFindWhat[] = "検索する文字列(&N):";
inline constexpr char kFindMatchCase[] = "大文字と小文字を区別する(&C)";
inline constexpr char kFindDirection[] = "方向";
inline constexpr char kFindUp[] = "上へ(&U)";
inline constexpr char kFindDown[] = "下へ(&D)";
inline constexpr char kFindNext[] = "次を検索(&F)";
inline constexpr char kFindCancel[] = "キャンセル";

// The settings dialog's controls.
inline constexpr char kSettingsCancel[] = "ｷｬﾝｾﾙ";
inline constexpr char kSettingsLoad[] = "ﾌｧｲﾙﾛｰﾄﾞ...";
inline constexpr char kSettingsCppCut[] = "C++コメント";
inline constexpr char kSettingsFilters[] = "フィルタ";
inline constexpr char kSettingsReturnCode[] = "改行コード";
inline constexpr char kSettingsFrequency[] = "スマイル頻度";
inline constexpr char kSettingsPercent[] = "％";
inline constexpr char kSettingsMasks[] = "伏せ字";
inline constexpr char kSettingsZenkaku[] = "全角";
inline constexpr char kSettingsHankaku[] = "半角";
inline constexpr char kSettingsTextLimit[] = "テキストの上限";
inline constexpr char kSettingsBytes[] = "バイト";
// Measured: a smiled novel of 937,611 bytes took 33 MB more than an empty view.
inline constexpr char kSettingsTextLimitNote[] =
    "上限を上げると長い文章も開いてスマイルできます。メモリは上限ではなく開いた文章の"
    "大きさに応じて、1MBにつきおよそ35MB使います。";

// The status bar's lock indicators: kana, caps, num and scroll lock.
inline constexpr const char* kIndicatorTexts[] = {"ｶﾅ", "CAP", "NUM", "SCRL"};

// Names for screen readers of the widgets that show no text of their own.
inline constexpr char kViewName[] = "本文";
inline constexpr char kViewScrollBarName[] = "本文のスクロール バー";
inline constexpr char kHelpScrollBarName[] = "ヘルプのスクロール バー";
inline constexpr char kHelpSideScrollBarName[] = "ヘルプの横スクロール バー";
inline constexpr char kMenuBarName[] = "メニュー バー";
inline constexpr char kStatusBarName[] = "ステータス バー";
inline constexpr char kSizeGripName[] = "ウィンドウのサイズ変更";
inline constexpr char kToolBarMoreName[] = "ツール バーの残りのボタン";
inline constexpr char kModeGroupName[] = "スマイルモード";
inline constexpr char kAppIconName[] = "Grinmark のアイコン";
// An indicator's name with its state: "CAP オン", "CAP オフ".
inline std::string IndicatorName(std::size_t indicator, bool on) {
  return std::string(kIndicatorTexts[indicator]) + (on ? " オン" : " オフ");
}
// The settings dialog's group box of the smile mode, by the mode's name.
inline std::string ModeGroupName(const std::string& modeName) {
  return std::string(kModeGroupName) + ": " + modeName;
}

// Messages.
inline constexpr char kHelpFailed[] = "ﾍﾙﾌﾟの起動に失敗しました。";
inline constexpr char kDefaultPrinter[] = "既定のプリンタ";
inline constexpr char kNoMemoryStop[] = "メモリが足りないため、この操作は中止されました。";
// Followed by the reason.
inline constexpr char kCommandStopped[] = "この操作は中止されました。\n";
inline constexpr char kNotAnInteger[] = "整数を入力してください。";

// Settings of the run that could not be written to the settings file at exit.
inline std::string SettingsNotSaved(const std::string& file) {
  return "設定を「" + file +
         "」に保存できませんでした。今回の変更は保存されていません。"
         "フォルダに書き込めるか、空き容量があるかを確かめてください。";
}
// "「printer」で印刷できませんでした。"
inline std::string PrintFailed(const std::string& printer) {
  return "「" + printer + "」で印刷できませんでした。";
}
inline std::string RangeMessage(int low, int high) {
  return std::to_string(low) + " から " + std::to_string(high) + " までの整数を入力してください。";
}
inline std::string LengthMessage(std::size_t limit) {
  return std::to_string(limit) + " 文字以内で入力してください。";
}

// The menu bar. Depth 0 is a popup of the bar, 1 its item, 2 an item of a
// popup within it; id 0 is a popup (with text) or a separator (without). An
// item's key is shown from its action's shortcut (main_frame.cpp).
struct SMenuRow {
  int depth;
  int id;
  const char* text;  // UTF-8; null for a separator
};

inline constexpr SMenuRow kMenuBar[] = {
    {0, 0, "ﾌｧｲﾙ(&F)"},
    {1, cmd::kFileOpen, "開く(&O)..."},
    {1, cmd::kReload, "改めて開く(&R)"},
    {1, cmd::kFileSaveAs, "名前を付けて保存(&A)..."},
    {1, cmd::kSaveHtml, "ＨＴＭＬ形式で保存(&H)..."},
    {1, 0, nullptr},
    {1, cmd::kFilePrint, "印刷(&P)..."},
    {1, cmd::kFilePrintPreview, "印刷ﾌﾟﾚﾋﾞｭｰ(&V)"},
    {1, cmd::kFilePrintSetup, "ﾌﾟﾘﾝﾀの設定(&R)..."},
    {1, 0, nullptr},
    {1, cmd::kFileMru1, kRecentFilePlaceholder},
    {1, 0, nullptr},
    {1, cmd::kAppExit, "ｱﾌﾟﾘｹｰｼｮﾝの終了(&X)"},
    {0, 0, "編集(&E)"},
    {1, cmd::kUndo, "元に戻す(&U)"},
    {1, 0, nullptr},
    {1, cmd::kEditCopy, "ｺﾋﾟｰ(&C)"},
    {1, cmd::kEditSelectAll, "全てを選択(&A)"},
    {0, 0, "検索(&S)"},
    {1, cmd::kEditFind, "ノーマルな検索(&F)"},
    {1, cmd::kSearchDown, "スマイル箇所の下方向検索(&D)"},
    {1, cmd::kSearchUp, "スマイル箇所の上方向検索(&U)"},
    {0, 0, "表示(&V)"},
    {1, cmd::kViewToolbar, "ﾂｰﾙ ﾊﾞｰ(&T)"},
    {1, cmd::kViewStatusBar, "ｽﾃｰﾀｽ ﾊﾞｰ(&S)"},
    {1, 0, nullptr},
    {1, cmd::kFont, "フォント(&F)..."},
    {1, cmd::kBackColor, "背景色(&B)..."},
    {1, 0, nullptr},
    {1, cmd::kAutoResize, "自動リサイズ(&R)"},
    {1, cmd::kHighlightPlaces, "スマイル箇所を強調(&L)"},
    {0, 0, "変換(&C)"},
    {1, 0, "選択範囲エフェクト(&E)"},
    {2, cmd::kReverse, "リバース(&R)"},
    {2, cmd::kMask, "伏せ字(&H)"},
    {2, cmd::kRandomDelete, "ランダム削除(&D)"},
    {1, 0, "全体エフェクト(&A)"},
    {2, cmd::kSmileAgain, "さらにスマイル(&R)"},
    {2, cmd::kSmileOtherFile, "別ファイルでさらにスマイル(&O)"},
    {1, cmd::kSettings, "設定(&T)..."},
    {0, 0, "ﾍﾙﾌﾟ(&H)"},
    {1, cmd::kHelp, "ヘルプ起動(&H)"},
    {1, cmd::kAppAbout, "ﾊﾞｰｼﾞｮﾝ情報(Grinmark) (&A)..."},
};

}  // namespace grinmark::texts

namespace grinmark::cmd {

// The string of each command: its status-bar prompt, "\n", and its tooltip.
struct SCommandString {
  int id;
  std::string_view text;  // UTF-8: prompt, then "\n" and the tooltip when there is one
};

inline constexpr SCommandString kCommandStrings[] = {
    {kFileOpen, "既存のﾌｧｲﾙを開く\n開く"},
    {kReload, "現在のドキュメントを改めて開く\n再ロード"},
    {kFileSaveAs, "作業中のﾌｧｲﾙに名前を付けて保存\n名前をつけて保存"},
    {kSaveHtml, "HTML形式で保存します。\nHTML出力"},
    {kFilePrint, "作業中のﾌｧｲﾙを印刷\n印刷"},
    {kFilePrintPreview, "ﾌﾙｽｸﾘｰﾝで表示\n印刷ﾌﾟﾚﾋﾞｭｰ"},
    {kFilePrintSetup, "ﾌﾟﾘﾝﾀ/印刷設定の変更\nﾌﾟﾘﾝﾀの設定"},
    {kFileMru1 + 0, "指定のﾌｧｲﾙを開く"},
    {kFileMru1 + 1, "指定のﾌｧｲﾙを開きます"},
    {kFileMru1 + 2, "指定のﾌｧｲﾙを開くのだ"},
    {kFileMru1 + 3, "指定のﾌｧｲﾙを開いちゃう"},
    {kFileMru1 + 4, "指定のﾌｧｲﾙを開くよ"},
    {kFileMru1 + 5, "指定のﾌｧｲﾙを開いてあげよう"},
    {kFileMru1 + 6, "指定のﾌｧｲﾙを開こうかな"},
    {kFileMru1 + 7, "指定のﾌｧｲﾙを開くぜ"},
    {kAppExit, "ぐりんまーくを終了\n終了"},
    {kUndo, "直前に行った動作を元に戻す\n元に戻す"},
    {kEditCopy, "選択範囲をｺﾋﾟｰしてｸﾘｯﾌﾟﾎﾞｰﾄﾞに保存\nｺﾋﾟ-"},
    {kEditSelectAll, "ﾌｧｲﾙ全体を選択\nすべて選択"},
    {kEditFind, "指定した文字列の検索\n検索"},
    {kSearchDown, "スマイルしている箇所の検索（下向き）\n下微笑検索"},
    {kSearchUp, "スマイルしている箇所の検索（上向き）\n上微笑検索"},
    {kViewToolbar, "ﾂｰﾙ ﾊﾞｰの表示/非表示\nﾂｰﾙ ﾊﾞｰの表示/非表示"},
    {kViewStatusBar, "ｽﾃｰﾀｽ ﾊﾞｰの表示/非表示\nｽﾃｰﾀｽ ﾊﾞｰの表示/非表示"},
    {kFont, "表示用フォントを設定\nフォント"},
    {kBackColor, "表示時の背景色を設定\n背景色"},
    {kAutoResize, "テキストにあわせてウインドウをリサイズするかどうかを決める\n自動リサイズ"},
    {kHighlightPlaces, "スマイルした箇所に背景色を付けるかどうかを決める\nスマイル箇所を強調"},
    {kReverse, "選択された範囲を逆さにする\nリバース"},
    {kMask, "選択した範囲をランダムに伏せる\n伏せ字"},
    {kRandomDelete, "ランダムに削除します・\nランダム削除"},
    {kSmileAgain, "開かれている文章にさらにスマイル効果\n再微笑"},
    {kSmileOtherFile, "スマイルファイルを選んでそれによるスマイル\n別再微笑"},
    {kSettings, "変換機能に関する種々の設定\n設定"},
    {kHelp, "ヘルプを起動する\nヘルプ"},
    {kAppAbout, "ﾌﾟﾛｸﾞﾗﾑの情報、ﾊﾞｰｼﾞｮﾝそして著作権を表示\nﾊﾞｰｼﾞｮﾝ情報"},
    {kNextPane, "次のｳｨﾝﾄﾞｳに切り替える\n次ﾍﾟｰｼﾞ"},
    {kPrevPane, "前のｳｨﾝﾄﾞｳに切り替える\n前ﾍﾟｰｼﾞ"},
};

// The string of a command; empty when it has none.
constexpr std::string_view CommandString(int id) {
  for (const SCommandString& entry : kCommandStrings) {
    if (entry.id == id) return entry.text;
  }
  return {};
}

}  // namespace grinmark::cmd
