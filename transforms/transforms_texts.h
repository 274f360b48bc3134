// Fixed texts of the transforms (UTF-8): the captions that the input filters
// and the HTML export give the progress sink.
#pragma once

namespace grinmark::transforms_texts {

inline constexpr char kCaptionHTMLCut[] = "ＨＴＭＬ処理中で御座る。";
inline constexpr char kCaptionCPPCut[] = "Ｃ，Ｃ＋＋コメント処理中で御座る。";
inline constexpr char kCaptionReturnCode[] = "改行コード処理中で御座る。";
inline constexpr char kCaptionToHTML[] = "ＨＴＭＬに変換中で御座る。";

}  // namespace grinmark::transforms_texts
