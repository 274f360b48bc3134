// How a run of the desktop program starts, decided from its command line and
// environment before the Qt application exists (which would abort without a
// display): the help or the version printed, or a run, on Qt's offscreen
// platform when it shows no window.
#pragma once

#include <QStringList>

namespace grinmark {

struct SStartPlan {
  enum class EAction { kRun, kPrintHelp, kPrintVersion, kNoDisplay };

  // What the environment says about the window system.
  struct SEnvironment {
    bool platformChosen = false;  // QT_QPA_PLATFORM set, or -platform on the command line
    bool displayFound = false;    // DISPLAY or WAYLAND_DISPLAY set
  };

  EAction action = EAction::kRun;
  // The run shows no window of its own: set QT_QPA_PLATFORM to "offscreen".
  bool offscreen = false;
  // Messages go to the error output instead of message boxes.
  bool consoleMessages = false;

  // args: the command line without the program's name, Qt's own options still
  // in it. "--help" or "-h" prints the help, else "--version" the version. Printing
  // runs headless (offscreen unless a platform is chosen) with its messages on
  // the error output; so does clearing the settings without a display. Any
  // other run needs a display or a chosen platform.
  static SStartPlan For(const QStringList& args, const SEnvironment& environment);
  // The environment of this process for args.
  static SEnvironment Environment(const QStringList& args);
};

}  // namespace grinmark
