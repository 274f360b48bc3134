// Fixed texts of the document's commands (UTF-8), and the messages that name a
// file and the system's reason.
#pragma once

#include <string>

namespace grinmark::document_texts {

inline constexpr char kUntitled[] = "無題";
// The progress window's captions while the text leaves and enters the view.
inline constexpr char kCaptionGetText[] = "テキスト取得中で御座る。";
inline constexpr char kCaptionSetText[] = "テキスト設定中で御座る。";
inline constexpr char kReloadQuestion[] =
    "設定が変更されたかもしれません。ファイルを再ロードしますか？";

inline constexpr char kSmileFileTitle[] = "「微笑み文書」を選んでください。";
inline constexpr char kSmileFileFilter[] =
    "スマイルファイル(*.sml)|*.sml|全てのファイル(*.*)|*.*||";
inline constexpr char kHtmlSaveTitle[] = "ＨＴＭＬ形式で保存";
inline constexpr char kHtmlSaveFilter[] =
    "ＨＴＭＬファイル(*.htm)(*.html)|*.htm;*.html|全てのファイル(*.*)|*.*||";

// "「path」を読み込めませんでした。" and the reason on the next line.
inline std::string ReadFailed(const std::string& path, const std::string& reason) {
  return "「" + path + "」を読み込めませんでした。\n" + reason;
}
// "「path」に書き込めませんでした。" and the reason on the next line.
inline std::string WriteFailed(const std::string& path, const std::string& reason) {
  return "「" + path + "」に書き込めませんでした。\n" + reason;
}
// "「path」" and what its reading let through on the next line.
inline std::string ReadNote(const std::string& path, const std::string& note) {
  return "「" + path + "」\n" + note;
}
inline std::string ReplaceQuestion(const std::string& path) {
  return "「" + path + "」は既にあります。置き換えますか？";
}

}  // namespace grinmark::document_texts
