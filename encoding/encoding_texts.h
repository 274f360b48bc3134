// The fixed texts of the encoding layer: the pieces of its messages, in
// UTF-8, around the names and numbers they hold.
#pragma once

namespace grinmark::encoding_texts {

// After the encoding's name: the file's bytes do not decode in it.
inline constexpr char kInvalidBytesBefore[] = " として正しくないバイトがあります（オフセット ";
inline constexpr char kInvalidBytesAfter[] = "）。";
// After the encoding's name: the text holds a character that it cannot hold.
inline constexpr char kUnencodableBefore[] = " で表せない文字があります（書き出しのオフセット ";
inline constexpr char kUnencodableAfter[] = "）。別の文字コードを選んでください。";
inline constexpr char kTooManyStandInsBefore[] = "Shift_JIS で表せない文字が多すぎます（";
inline constexpr char kTooManyStandInsMiddle[] = " 種類。外字で代わりに表せるのは ";
inline constexpr char kTooManyStandInsAfter[] = " 種類までです）。";
// Shown with the reading's result, after the encoding's name.
inline constexpr char kBadBytesPassedBefore[] =
    " として正しくないバイトをそのまま通しました（最初はオフセット ";
inline constexpr char kBadBytesPassedAfter[] = "）。";
inline constexpr char kNoEncodingFits[] =
    "どの文字コードとしても正しく読めないため、Shift_JIS としてそのまま読みました。";
// The status bar's name of a text with a byte-order mark: the name, then this.
inline constexpr char kWithByteOrderMark[] = " (BOM)";

}  // namespace grinmark::encoding_texts
