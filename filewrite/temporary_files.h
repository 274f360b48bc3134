// The temporary files of this process that are being written (and backups not
// yet needed), and the regular files being written directly, so that a signal
// or a fault that ends the process removes the former and cuts the latter back.
// Fixed storage, no allocation: RemoveAll is async-signal-safe.
#pragma once

#include <sys/types.h>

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
  // Notes that the regular file open as fd, written directly from length on,
  // is cut back to length unless forgotten. fd must stay open until Forget.
  // The slot to pass to Forget; -1 when none is free or no descriptor is left.
  static int NoteCutBack(int fd, off_t length);
  // Forgets the file of slot (-1: nothing) and sets slot to -1.
  static void Forget(int& slot);
  // For a process about to end: removes every noted file, and cuts every
  // noted regular file back after its descriptor has been made unwritable, so
  // that another thread's write cannot add to it meanwhile. Async-signal-safe.
  static void RemoveAll();
  // From now on SIGINT, SIGTERM and SIGHUP call RemoveAll and then end the
  // process with that signal as its default action would. A signal that is
  // ignored when this is called (nohup) stays ignored.
  static void RemoveOnSignals();
};

}  // namespace grinmark
