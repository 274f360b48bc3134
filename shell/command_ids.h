// The command numbers of the desktop program's menus, keys and toolbar; their
// texts are in shell/shell_texts.h.
#pragma once

namespace grinmark::cmd {

// The program's own commands.
inline constexpr int kReload = 32771;
// The program's own numbers run from 32771 to 32793 with gaps, such as 32775 and 32776; code must
// not count on them being consecutive.
inline constexpr int kFont = 32772;
inline constexpr int kBackColor = 32773;
inline constexpr int kAutoResize = 32774;
inline constexpr int kMask = 32777;
inline constexpr int kSmileAgain = 32779;
inline constexpr int kSmileOtherFile = 32780;
inline constexpr int kSettings = 32781;
inline constexpr int kHelp = 32782;
inline constexpr int kReverse = 32783;
inline constexpr int kSearchDown = 32786;
inline constexpr int kSearchUp = 32787;
inline constexpr int kUndo = 32789;
inline constexpr int kMinimize = 32790;
inline constexpr int kSaveHtml = 32791;
inline constexpr int kRandomDelete = 32792;
inline constexpr int kHighlightPlaces = 32793;

// The standard commands.
inline constexpr int kFileNew = 57600;
inline constexpr int kFileOpen = 57601;
inline constexpr int kFileSaveAs = 57604;
inline constexpr int kFilePrintSetup = 57606;
inline constexpr int kFilePrint = 57607;
inline constexpr int kFilePrintPreview = 57609;
// The range ends at 57623, below kEditCopy at 57634, so a number from 57616 to 57623 gives its
// entry's index by subtracting kFileMru1. A longer list than eight must stop before 57634.
inline constexpr int kFileMru1 = 57616;  // up to kFileMru1 + 7
inline constexpr int kEditCopy = 57634;
inline constexpr int kEditFind = 57636;
inline constexpr int kEditSelectAll = 57642;
inline constexpr int kAppAbout = 57664;
inline constexpr int kAppExit = 57665;
inline constexpr int kNextPane = 57680;
inline constexpr int kPrevPane = 57681;
// The two view numbers lie below the other standard ones' successors at 59392 and up, apart from
// the 576xx block.
inline constexpr int kViewToolbar = 59392;
inline constexpr int kViewStatusBar = 59393;

}  // namespace grinmark::cmd
