// The temporary files of this process that are being written (and backups not
// yet needed), so that they can be removed when a signal ends the process. Fixed storage, no
// allocation: RemoveAll is async-signal-safe.
#pragma once

namespace grinmark {

class CTemporaryFiles {
 public:
  // Files that can be noted at once; a file beyond these is written as usual
  // but not removed on a signal.
  static constexpr int kSlots = 16;
  // The longest name noted, terminating 0 included: any name a folder holds.
  static constexpr int kNameSize = 256;

  // Notes the file name in the folder open as folderFd, which must stay open
  // until Forget. The slot to pass to Forget; -1 when none is free or the name
  // is too long.
  static int Note(int folderFd, const char* name);
  // Forgets the file of slot (-1: nothing).
  static void Forget(int slot);
  // Removes every noted file. Async-signal-safe.
  static void RemoveAll();
  // From now on SIGINT, SIGTERM and SIGHUP remove every noted file and then end
  // the process with that signal as its default action would. A signal that is
  // ignored when this is called (nohup) stays ignored.
  static void RemoveOnSignals();
};

}  // namespace grinmark
