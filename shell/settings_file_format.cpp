/*
 * Implements a QSettings format that preserves the layout of a hand-edited file. Read stores each
 * value together with its raw line and the comment lines around it, and Write puts those pieces
 * out again byte for byte. Updated links the two: it replaces the line only when the value
 * differs. Values that do not carry such a record are written as plain key=value lines.
 */
#include "shell/settings_file_format.h"

#include <QList>
#include <QMap>
#include <QMetaType>
#include <QUrl>
#include <QVariant>
#include <utility>

namespace grinmark {
namespace {

using SStoredValue = CSettingsFileFormat::SStoredValue;

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

QByteArray TrimBlanks(QByteArray text) {
  qsizetype from = 0;
  qsizetype to = text.size();
  while (from < to && IsBlank(text[from])) ++from;
  while (to > from && IsBlank(text[to - 1])) --to;
  return text.mid(from, to - from);
}

// The line without its line end ("\n" or "\r\n").
QByteArray Content(const QByteArray& line) {
  // A last line without a line end passes through whole.
  qsizetype end = line.size();
  if (end > 0 && line[end - 1] == '\n') --end;
  if (end > 0 && line[end - 1] == '\r') --end;
  return line.left(end);
}

// The line the program writes for a key it sets.
QByteArray KeyLine(const QString& key, const QString& value) {
  return key.toUtf8() + '=' + value.toUtf8() + '\n';
}

// Cuts at the first slash, so "A/b/c" belongs to section A; a key without a slash has the empty
// section.
QString SectionOf(const QString& key) {
  const qsizetype slash = key.indexOf(QLatin1Char('/'));
  return slash < 0 ? QString() : key.left(slash);
}

}  // namespace

QSettings::Format CSettingsFileFormat::Format() {
  // The static local makes the registration happen once per process. The converter lets
  // QVariant::toString return the bare value of a stored record.
  static const QSettings::Format format = [] {
    QMetaType::registerConverter<SStoredValue, QString>(
        [](const SStoredValue& stored) { return stored.value; });
    return QSettings::registerFormat(
        QStringLiteral("conf"),
        [](QIODevice& device, QSettings::SettingsMap& map) { return Read(device, map); },
        [](QIODevice& device, const QSettings::SettingsMap& map) { return Write(device, map); });
  }();
  return format;
}

bool CSettingsFileFormat::Read(QIODevice& device, QSettings::SettingsMap& map) {
  const QByteArray bytes = device.readAll();
  QString section;
  QByteArray pending;  // comment lines waiting for the next key
  QString lastKey;
  for (qsizetype start = 0; start < bytes.size();) {
    qsizetype end = bytes.indexOf('\n', start);
    end = end < 0 ? bytes.size() : end + 1;
    const QByteArray line = bytes.mid(start, end - start);
    start = end;

    const QByteArray content = TrimBlanks(Content(line));
    if (content.startsWith('[') && content.endsWith(']')) {
      // Files of earlier versions, written by Qt's own INI format, have
      // "[Recent%20File%20List]"; a section name holds no "%" of its own.
      section = QUrl::fromPercentEncoding(content.mid(1, content.size() - 2));
      continue;
    }
    const qsizetype equals = content.indexOf('=');
    // A line with no "=" or with nothing before it is kept like a comment, so text the reader does
    // not understand is still written back.
    if (content.isEmpty() || content.startsWith(';') || content.startsWith('#') || equals <= 0) {
      pending += line;
      continue;
    }
    const QString key = QString::fromUtf8(TrimBlanks(content.left(equals)));
    // The value is trimmed but the line stays raw: "Size = 5 " gives the value "5" and keeps its
    // spacing for Write.
    SStoredValue stored{QString::fromUtf8(TrimBlanks(content.mid(equals + 1))), line, pending, {}};
    // The next entry may be written behind this one, and without a line end the two would run
    // together.
    if (!stored.line.endsWith('\n')) stored.line += '\n';
    pending.clear();
    lastKey = section.isEmpty() ? key : section + QLatin1Char('/') + key;
    map.insert(lastKey, QVariant::fromValue(std::move(stored)));
  }
  // Comments at the end of the file stay behind the last key.
  if (!pending.isEmpty() && !lastKey.isEmpty()) {
    SStoredValue last = map[lastKey].value<SStoredValue>();
    last.after = pending;
    map[lastKey] = QVariant::fromValue(std::move(last));
  }
  return true;
}

QVariant CSettingsFileFormat::Updated(const QVariant& old, const QString& key,
                                      const QString& value) {
  // A new key, or one set as a plain value, has no line to preserve.
  if (old.metaType() != QMetaType::fromType<SStoredValue>()) return value;
  SStoredValue stored = old.value<SStoredValue>();
  // Returning the old record keeps spacing such as "Size = 5"; a changed value gets a fresh line,
  // while the comments before and after it stay.
  if (stored.value == value) return old;
  stored.value = value;
  stored.line = KeyLine(key, value);
  return QVariant::fromValue(std::move(stored));
}

bool CSettingsFileFormat::Write(QIODevice& device, const QSettings::SettingsMap& map) {
  // section name -> its entries, in the order of their full keys
  QMap<QString, QList<QSettings::SettingsMap::const_iterator>> sections;
  for (auto entry = map.constBegin(); entry != map.constEnd(); ++entry) {
    sections[SectionOf(entry.key())].append(entry);
  }
  QByteArray out;
  for (auto section = sections.constBegin(); section != sections.constEnd(); ++section) {
    // The empty name sorts first in the map, so keys without a section stand above every header;
    // below one, Read would assign them to that section.
    if (!section.key().isEmpty()) out += '[' + section.key().toUtf8() + "]\n";
    for (const auto& entry : section.value()) {
      const QString& fullKey = entry.key();
      const QVariant& value = entry.value();
      if (value.metaType() == QMetaType::fromType<SStoredValue>()) {
        const SStoredValue stored = value.value<SStoredValue>();
        out += stored.before + stored.line + stored.after;
        continue;
      }
      // Drops the section and its slash: "A/b/c" is written as "b/c" under [A], which Read joins
      // to the same full key.
      const QString key = section.key().isEmpty() ? fullKey : fullKey.mid(section.key().size() + 1);
      out += KeyLine(key, value.toString());
    }
  }
  // A short write counts as failure, which QSettings learns from the result.
  return device.write(out) == out.size();
}

}  // namespace grinmark
