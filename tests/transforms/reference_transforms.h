// Straightforward in-place versions of the input filters, the HTML export and
// the random selection effects, written as plainly as possible, so that tests
// can compare the one-pass production code against them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/progress_sink.h"

namespace grinmark::testing {

bool ReferenceCutHTML(std::string& text, CProgressSink& sink);
bool ReferenceCutCPPComments(std::string& text, CProgressSink& sink);
bool ReferenceFixReturnCode(std::string& text, std::size_t capacity, CProgressSink& sink);
bool ReferenceConvertToHTML(std::string& text, std::size_t capacity, CProgressSink& sink,
                            const std::string& charset = "x-sjis");

// The effects draw from a source seeded with seed; each returns that source's
// final state, so a caller can check how many numbers were drawn.
std::uint32_t ReferenceMask(std::string& text, int frequency, const std::string& zenkaku,
                            const std::string& hankaku, std::uint32_t seed);
std::uint32_t ReferenceRandomDelete(std::string& text, int frequency, std::uint32_t seed);

}  // namespace grinmark::testing
