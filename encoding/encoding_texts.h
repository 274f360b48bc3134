// The fixed texts of the encoding layer: the pieces of its two messages, in
// UTF-8, around the numbers they name.
#pragma once

namespace grinmark::encoding_texts {

inline constexpr char kInvalidUtf8Before[] = "UTF-8 として正しくないバイトがあります（オフセット ";
inline constexpr char kInvalidUtf8After[] = "）。";
inline constexpr char kTooManyStandInsBefore[] = "Shift_JIS で表せない文字が多すぎます（";
inline constexpr char kTooManyStandInsMiddle[] = " 種類。外字で代わりに表せるのは ";
inline constexpr char kTooManyStandInsAfter[] = " 種類までです）。";

}  // namespace grinmark::encoding_texts
