// The settings dialog as the settings command runs it: it is given the active
// smile mode (whose rules its load button may replace) and copies of the six
// values, and returns them validated after OK.
#pragma once

#include <string>

namespace grinmark {

class CSmileMode;

struct SSettingsValues {
  int nHTMLCut = 0;
  int nCPPCut = 0;
  int nReturnCode = 0;
  int nFrequency = 0;
  std::string strHankaku;  // code page 932 bytes
  std::string strZenkaku;  // code page 932 bytes
};

class CSettingsDialog {
 public:
  virtual ~CSettingsDialog() = default;
  // Runs the dialog modally over mode (not owned; it must outlive the call).
  // True for OK, with values holding the validated input; false for Cancel,
  // with values unchanged.
  virtual bool DoModal(CSmileMode& mode, SSettingsValues& values) = 0;
};

}  // namespace grinmark
