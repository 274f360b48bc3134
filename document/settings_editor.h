// The settings dialog as the settings command runs it: it is given the active
// smile mode (whose rules its load button may replace) and copies of the six
// values, and returns them validated after OK.
#pragma once

#include <cstddef>
#include <string>

namespace grinmark {

class CSmileMode;

struct SSettingsValues {
  int htmlCut = 0;
  int cppCut = 0;
  int returnCode = 0;
  int frequency = 0;
  std::string hankaku;        // code page 932 bytes
  std::string zenkaku;        // code page 932 bytes
  std::size_t textLimit = 0;  // the view's text limit in bytes
};

class CSettingsEditor {
 public:
  virtual ~CSettingsEditor() = default;
  // Runs the dialog modally over mode (not owned; it must outlive the call).
  // True for OK, with values holding the validated input; false for Cancel,
  // with values unchanged.
  virtual bool DoModal(CSmileMode& mode, SSettingsValues& values) = 0;
};

}  // namespace grinmark
