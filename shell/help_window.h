// The help page that ships with the program, shown in a window of its own.
#pragma once

class QWidget;

namespace grinmark {

class CHelpWindow {
 public:
  // Opens (or raises) the help window over parent at the page's contents.
  // False when the help page cannot be found; the caller shows the message.
  static bool Open(QWidget* parent);
};

}  // namespace grinmark
