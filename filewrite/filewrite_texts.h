// Fixed texts of the file writer: the reasons it gives beyond the system's own,
// and the name of the backup it keeps while a file is written in place.
#pragma once

#include <string>

namespace grinmark::filewrite_texts {

// Appended to the file's name to name its backup; "-2", "-3"... follow it
// when that name is taken.
inline constexpr char kBackupSuffix[] = ".grinmark-backup";

// No copy of the old content could be made, so the file was left alone.
inline std::string NoBackup(const std::string& places, const std::string& why) {
  return "no backup of its content can be made in " + places + " (" + why +
         "), so it was left as it was; free some space or save elsewhere";
}
// A file that may be written but not read: no backup can be made of it.
inline constexpr char kWriteOnly[] =
    "it can be written but not read, so no backup of its content can be made; it was left as it "
    "was";
// The file could not be written nor put back: its old content is in backup.
inline std::string BackupKept(const std::string& why, const std::string& backup) {
  return why + "; its old content is kept in '" + backup + "'";
}

}  // namespace grinmark::filewrite_texts
