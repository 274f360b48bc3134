// Conversion of a code page 932 text into an HTML page that shows it unchanged
// in a preformatted block, and the text-mode form in which the page is written.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/progress_sink.h"

namespace grinmark {

// The character sets a page names: that of a code page 932 text, and that of
// a text that is written out as UTF-8.
inline constexpr char kSjisCharset[] = "x-sjis";
inline constexpr char kUtf8Charset[] = "utf-8";

// Replaces text by the page: the header (naming charset in its meta line), the
// text with '<' '>' '&' '"' escaped and the CR of every CR LF dropped, and the
// footer. Returns false, leaving text unchanged, when the page would grow past
// three times capacity; that is checked before the walk and before every
// escape, with the footer counted in. Reports its caption, then the position.
bool ConvertToHTML(std::string& text, std::size_t capacity, CProgressSink& sink,
                   std::string_view charset = kSjisCharset);

// The bytes a text-mode file stream writes for page: every LF as CR LF.
std::string ToTextModeFile(std::string_view page);

// Replaces text by the page as it goes into a file whose line ends are CR LF
// (crLf: as a text-mode file stream writes it) or LF (as ConvertToHTML makes
// it). False, with text unchanged, as ConvertToHTML.
bool ConvertToHTMLFile(std::string& text, std::size_t capacity, CProgressSink& sink,
                       std::string_view charset, bool crLf);

}  // namespace grinmark
