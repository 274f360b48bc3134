// The per-user settings store of the desktop program on QSettings (organisation
// "Orvalle", application "Grinmark") in an INI file of our own format, which
// reads every value as written; sections are groups.
#pragma once

#include <QSettings>
#include <QString>
#include <string>

#include "engine/settings_store.h"

namespace grinmark {

class CQtSettingsStore final : public CSettingsStore {
 public:
  // The user's own store.
  CQtSettingsStore();
  // A store in one INI file (tests).
  explicit CQtSettingsStore(const QString& iniPath);
  CQtSettingsStore(const CQtSettingsStore&) = delete;
  CQtSettingsStore& operator=(const CQtSettingsStore&) = delete;

  std::string GetProfileString(const std::string& section, const std::string& key,
                               const std::string& defaultValue) override;
  // A value that is not a whole number yields the default.
  int GetProfileInt(const std::string& section, const std::string& key, int defaultValue) override;
  void WriteProfileString(const std::string& section, const std::string& key,
                          const std::string& value) override;
  void WriteProfileInt(const std::string& section, const std::string& key, int value) override;

  // Deletes the application's settings and, when nothing else remains in it,
  // the organisation's folder.
  static void Unregister();

  // For the recent-file list.
  QSettings& Settings() { return m_settings; }

 private:
  void Write(const std::string& section, const std::string& key, const QString& value);

  QSettings m_settings;
};

}  // namespace grinmark
