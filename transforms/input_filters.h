// The input filters that clean a whole code page 932 text before it is
// smiled: HTML markup, C and C++ comments, and lone CR or LF line ends.
#pragma once

#include <cstddef>
#include <string>

#include "engine/progress_sink.h"

namespace grinmark {

// Each filter changes text in place, reports its caption once and then its
// position in percent to sink, and returns true. Any byte string is accepted;
// NUL bytes are ordinary bytes. Repeated equal percentages are reported once.

// Removes every tag from a '<' to the next '>' and decodes "&lt;", "&gt;",
// "&quot;" and "&amp;" (one level). Never lengthens text; capacity is unused.
bool CutHTML(std::string& text, std::size_t capacity, CProgressSink& sink);

// Removes every "/*" comment closed by a later "*/" and every "//" comment up
// to (not including) a later CR LF. Never lengthens text; capacity is unused.
bool CutCPPComments(std::string& text, std::size_t capacity, CProgressSink& sink);

// Turns every lone CR and lone LF into CR LF while text is shorter than
// capacity; stops quietly when it reaches it (at once for a longer text), so
// text never grows past capacity.
bool FixReturnCode(std::string& text, std::size_t capacity, CProgressSink& sink);

}  // namespace grinmark
