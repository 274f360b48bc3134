/*
 * Runs the chosen filters and then the smile pass on one text in place, turning the pass's success
 * flag into a result.
 */
#include "transforms/filter_and_smile.h"

#include "engine/random_source.h"
#include "transforms/input_filters.h"

namespace grinmark {

SInputFilters InputFiltersOf(const CSmileMode& mode) {
  // Filled by position, so the order must match the struct's fields; swapped flags would still
  // compile.
  return {mode.HTMLCut(), mode.CPPCut(), mode.ReturnCode()};
}

void RunInputFilters(const SInputFilters& filters, std::string& text, std::size_t limit,
                     CProgressSink& progress) {
  if (filters.cutHtml) CutHTML(text, limit, progress);
  // Runs on what CutHTML left: "/<b>/ x" has become "// x" by now.
  if (filters.cutCppComments) CutCPPComments(text, limit, progress);
  if (filters.fixReturnCode) FixReturnCode(text, limit, progress);
}

ESmileResult FilterAndSmile(CSmileMode& mode, const SInputFilters& filters, std::string& text,
                            std::size_t limit, CProgressSink& progress, CRandomSource& random) {
  RunInputFilters(filters, text, limit, progress);
  return mode.Smile(text, limit / 2, progress, random) ? ESmileResult::kSmiled
                                                       : ESmileResult::kPastCapacity;
}

}  // namespace grinmark
