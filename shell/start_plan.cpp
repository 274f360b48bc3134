/*
 * Turns the command line and two facts about the window system into a plan for the start.
 * Environment gathers the facts, and For takes them as a parameter, so it asks for no environment
 * variable itself. Help and version are settled before the shell command is parsed.
 */
#include "shell/start_plan.h"

#include <QtGlobal>

#include "shell/grinmark_app.h"

namespace grinmark {

SStartPlan SStartPlan::For(const QStringList& args, const SEnvironment& environment) {
  SStartPlan plan;
  if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
    plan.action = EAction::kPrintHelp;
    return plan;
  }
  if (args.contains(QLatin1String("--version"))) {
    plan.action = EAction::kPrintVersion;
    return plan;
  }
  using EShellCommand = SCommandLineInfo::EShellCommand;
  const EShellCommand command = SCommandLineInfo::Parse(args).shellCommand;
  const bool canShow = environment.platformChosen || environment.displayFound;
  if (command == EShellCommand::kFilePrint || command == EShellCommand::kFilePrintTo) {
    // A chosen platform is kept even for printing: DISPLAY alone gives offscreen,
    // QT_QPA_PLATFORM=xcb does not.
    plan.offscreen = !environment.platformChosen;
    plan.consoleMessages = true;
  } else if (command == EShellCommand::kAppUnregister) {
    plan.offscreen = !canShow;
    plan.consoleMessages = !canShow;
  } else if (!canShow) {
    plan.action = EAction::kNoDisplay;
  }
  return plan;
}

SStartPlan::SEnvironment SStartPlan::Environment(const QStringList& args) {
  SEnvironment environment;
  // A variable set to an empty string counts as not set.
  environment.platformChosen = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
                               args.contains(QLatin1String("-platform")) ||
                               args.contains(QLatin1String("--platform"));
  environment.displayFound =
      !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
  return environment;
}

}  // namespace grinmark
