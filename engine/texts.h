// Fixed texts of the engine (UTF-8): the messages it shows through its
// message sink, the caption of the smile pass, and the messages of its
// results (a text past its limit or capacity, a smile-mode file that does not
// load, running out of memory) that both front ends show.
#pragma once

namespace grinmark::texts {

inline constexpr char kCapacityExceeded[] = "文字列の長さが限界を超えました。この変換は無効です。";
inline constexpr char kOutOfMemory[] = "メモリに関する例外が発生しました。大変です。（笑）";
inline constexpr char kLineReadError[] = "第%d行で読み込みエラーが起きました。";
inline constexpr char kModeLoadFailed[] = "設定ファイルのロードに失敗しました。";
inline constexpr char kNoNextPlace[] = "もうここより後ろにはないヨ。";
inline constexpr char kNoPrevPlace[] = "もうここより前にはないヨ。";
inline constexpr char kFileTooLarge[] = "ﾌｧｲﾙが大きすぎて開けません。";

inline constexpr char kCaptionSmile[] = "微笑んでいる最中で御座る。";

// Mode names (code page 932 bytes, as the smile mode holds them).
inline constexpr char kBuiltInModeName[] =
    "\x95\xCF\x82\xED\x82\xE7\x82\xCA\x8F\xCE\x8A\xE7";                 // 変わらぬ笑顔
inline constexpr char kUnnamedModeName[] = "\x8C\xA0\x95\xBA\x89\x71";  // 権兵衛

// Why a smile-mode file is not read or not loaded (English, as the system's own reasons are).
inline constexpr char kReasonUnreadable[] = "it cannot be read";
inline constexpr char kReasonNotRegularFile[] = "not a regular file";
inline constexpr char kReasonTooLargeBefore[] = "larger than ";
inline constexpr char kReasonTooLargeAfter[] = " MiB, the most that a smile-mode file may hold";
inline constexpr char kReasonBadLine[] = "error in line ";  // and the line's number

}  // namespace grinmark::texts
