// The file format of the settings store: an INI file that a person can edit.
// Every value is read exactly as written (no quoting, escapes or lists, so ","
// and ";" stay in it), and a key that the program does not set is written back
// as the very bytes it was read from.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QSettings>
#include <QString>

namespace grinmark {

class CSettingsFileFormat {
 public:
  // A value as read from the file: the value, and the bytes of its line with
  // the comment and blank lines before it. Held in the settings map until the
  // program sets the key; converts to QString as its value.
  struct SStoredValue {
    QString value;
    QByteArray lines;
  };

  // The format registered with QSettings (extension "conf"); registered once.
  static QSettings::Format Format();

  // Lines "[section]" start a section (a "%20" in its name is a blank, as
  // Qt's own INI format wrote it), "key=value" (blanks around the "=" and
  // at the end of the line ignored) give the value of "section/key"; lines
  // starting with ";" or "#" and blank lines are comments. A line of another
  // shape is kept as a comment too.
  static bool Read(QIODevice& device, QSettings::SettingsMap& map);
  // Keys without a section first, then each section under its header; a
  // value still as read is written as its own bytes, any other as "key=value".
  static bool Write(QIODevice& device, const QSettings::SettingsMap& map);
};

}  // namespace grinmark
