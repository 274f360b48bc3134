/*
 * Prints each message to stderr; a question is printed likewise and gets false at once.
 */
#include "shell/console_message_box.h"

#include <cstdio>

namespace grinmark {

void CConsoleMessageBox::ShowMessage(const std::string& text) {
  std::fprintf(stderr, "%s\n", text.c_str());
}

bool CConsoleMessageBox::AskYesNo(const std::string& text) {
  ShowMessage(text);
  return false;
}

}  // namespace grinmark
