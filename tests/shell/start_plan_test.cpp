// The start of a run decided before the Qt application exists: help and
// version, printing without a window, and a run that needs a display.
#include <QtTest>

#include "shell/start_plan.h"

namespace grinmark::testing {

using EAction = SStartPlan::EAction;

// Checks the two halves of the start decision apart. plan() hands SStartPlan::For an environment
// made by hand, while environment() sets real variables and checks what SStartPlan::Environment
// reads from them. Qt Test runs a slot once per row of the slot named the same with _data added,
// and the QFETCH names must match the column names.
class TestStartPlan : public QObject {
  Q_OBJECT

 private slots:
  void plan_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<bool>("platformChosen");
    QTest::addColumn<bool>("displayFound");
    QTest::addColumn<int>("action");
    QTest::addColumn<bool>("offscreen");
    QTest::addColumn<bool>("consoleMessages");

    // The values are streamed in the order of the columns above, and Qt Test checks their types
    // only at run time. The action travels as int because its column is one, so EAction needs no
    // meta type.
    const auto row = [](const char* name, const QStringList& args, bool chosen, bool display,
                        EAction action, bool offscreen, bool console) {
      QTest::newRow(name) << args << chosen << display << static_cast<int>(action) << offscreen
                          << console;
    };
    const QStringList none;
    // Help and version print whatever the environment, help first.
    row("help without display", {"--help"}, false, false, EAction::kPrintHelp, false, false);
    row("version with display", {"--version"}, false, true, EAction::kPrintVersion, false, false);
    row("help before version", {"--version", "--help"}, false, false, EAction::kPrintHelp, false,
        false);
    row("help after a file", {"story.txt", "--help"}, false, true, EAction::kPrintHelp, false,
        false);
    row("short help", {"-h"}, false, false, EAction::kPrintHelp, false, false);
    // -help is taken neither as -h nor as --help. The display is there so that the run comes out
    // as kRun and not as kNoDisplay.
    row("single-dash help is a switch", {"-help"}, false, true, EAction::kRun, false, false);
    // A window needs a display or a chosen platform.
    row("window with display", none, false, true, EAction::kRun, false, false);
    row("window without display", none, false, false, EAction::kNoDisplay, false, false);
    row("file without display", {"story.txt"}, false, false, EAction::kNoDisplay, false, false);
    row("window on a chosen platform", {"story.txt"}, true, false, EAction::kRun, false, false);
    // Printing shows no window: offscreen unless a platform is chosen, messages on stderr.
    row("print without display", {"/p", "story.txt"}, false, false, EAction::kRun, true, true);
    row("print with display", {"-p", "story.txt"}, false, true, EAction::kRun, true, true);
    row("print to without display", {"-pt", "story.txt", "office"}, false, false, EAction::kRun,
        true, true);
    // The two flags part here: the chosen platform is kept, so offscreen is false, but messages
    // still go to the console.
    row("print on a chosen platform", {"/p", "story.txt"}, true, false, EAction::kRun, false, true);
    // Clearing the settings shows its message in a box where it can.
    row("unregister with display", {"-Unregister"}, false, true, EAction::kRun, false, false);
    // A missing display does not stop this run as it stops a window: it goes offscreen instead of
    // giving kNoDisplay.
    row("unregister without display", {"/unregserver"}, false, false, EAction::kRun, true, true);
  }
  void plan() {
    QFETCH(QStringList, args);
    QFETCH(bool, platformChosen);
    QFETCH(bool, displayFound);
    QFETCH(int, action);
    QFETCH(bool, offscreen);
    QFETCH(bool, consoleMessages);
    // Both values are bool, so swapping them would still compile. The row "print with display"
    // would catch it: read as a chosen platform without a display, it would give offscreen false
    // instead of true.
    const SStartPlan plan = SStartPlan::For(args, {platformChosen, displayFound});
    QCOMPARE(static_cast<int>(plan.action), action);
    QCOMPARE(plan.offscreen, offscreen);
    QCOMPARE(plan.consoleMessages, consoleMessages);
  }

  void environment_data() {
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QByteArray>("platform");
    QTest::addColumn<QByteArray>("display");
    QTest::addColumn<QByteArray>("wayland");
    QTest::addColumn<bool>("platformChosen");
    QTest::addColumn<bool>("displayFound");

    const QStringList none;
    QTest::newRow("nothing set") << none << QByteArray() << QByteArray() << QByteArray() << false
                                 << false;
    QTest::newRow("X display") << none << QByteArray() << QByteArray(":0") << QByteArray() << false
                               << true;
    QTest::newRow("Wayland display")
        << none << QByteArray() << QByteArray() << QByteArray("wayland-0") << false << true;
    QTest::newRow("QT_QPA_PLATFORM")
        << none << QByteArray("offscreen") << QByteArray() << QByteArray() << true << false;
    QTest::newRow("-platform") << QStringList{"-platform", "offscreen", "story.txt"} << QByteArray()
                               << QByteArray() << QByteArray() << true << false;
    // The two answers are independent: the switch chooses a platform, and DISPLAY still counts as
    // a display found.
    QTest::newRow("--platform") << QStringList{"--platform", "xcb"} << QByteArray()
                                << QByteArray(":1") << QByteArray() << true << true;
  }
  void environment() {
    QFETCH(QStringList, args);
    QFETCH(QByteArray, platform);
    QFETCH(QByteArray, display);
    QFETCH(QByteArray, wayland);
    QFETCH(bool, platformChosen);
    QFETCH(bool, displayFound);
    // Unsetting on an empty value matters: a variable inherited from the desktop session, or left
    // by the row before, would otherwise turn an expected false into true.
    const auto set = [](const char* name, const QByteArray& value) {
      if (value.isEmpty()) {
        qunsetenv(name);
      } else {
        qputenv(name, value);
      }
    };
    set("QT_QPA_PLATFORM", platform);
    set("DISPLAY", display);
    set("WAYLAND_DISPLAY", wayland);
    const SStartPlan::SEnvironment found = SStartPlan::Environment(args);
    QCOMPARE(found.platformChosen, platformChosen);
    QCOMPARE(found.displayFound, displayFound);
  }
};

}  // namespace grinmark::testing

// Starts the tests without an application object, the state in which this decision is made.
// QTEST_MAIN would create one first and could need a display for it.
QTEST_APPLESS_MAIN(grinmark::testing::TestStartPlan)
#include "start_plan_test.moc"
