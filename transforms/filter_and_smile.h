// The smile driver shared by the document and grinmark-cli: the input filters
// that are switched on, then the smile pass with half the text limit as room.
#pragma once

#include <cstddef>
#include <string>

#include "engine/progress_sink.h"
#include "engine/random_source.h"
#include "engine/smile_mode.h"

namespace grinmark {

// The input filters that run before the smile pass, in this order.
struct SInputFilters {
  bool cutHtml = false;
  bool cutCppComments = false;
  bool fixReturnCode = false;
};

// The filters that mode's flags switch on.
SInputFilters InputFiltersOf(const CSmileMode& mode);

enum class ESmileResult {
  kSmiled,
  kPastCapacity,  // the pass would grow the text past its room (half the limit)
};

// Runs the filters of filters on text, each within limit, in their order;
// captions and positions go to progress. Throws std::bad_alloc.
void RunInputFilters(const SInputFilters& filters, std::string& text, std::size_t limit,
                     CProgressSink& progress);

// Runs the filters on text (each within limit), then mode's smile pass with
// limit / 2 as its capacity, drawing from random as the caller seeded it.
// Captions and positions go to progress. Running out of memory, in a filter
// or in the pass, throws std::bad_alloc; then and on kPastCapacity text holds
// what the filters and the pass left in it.
ESmileResult FilterAndSmile(CSmileMode& mode, const SInputFilters& filters, std::string& text,
                            std::size_t limit, CProgressSink& progress, CRandomSource& random);

}  // namespace grinmark
