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
  // A value as read from the file: the value, the bytes of its line, the
  // comment and blank lines before it and, for the last key of the file, those
  // after it. Held in the settings map; converts to QString as its value.
  struct SStoredValue {
    QString value;
    QByteArray line;
    QByteArray before;
    QByteArray after;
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
  // stored value is written as its own bytes, any other as "key=value".
  static bool Write(QIODevice& device, const QSettings::SettingsMap& map);

  // What the settings map is to hold when the program sets key (without its
  // section) to value over old: old itself when the value is the same, so its
  // line stays as written; else the new line "key=value" with old's comments.
  static QVariant Updated(const QVariant& old, const QString& key, const QString& value);
};

}  // namespace grinmark
