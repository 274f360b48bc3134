// The per-user settings store as the program's components reach it: string and
// integer values by section and key. Strings are UTF-8. Failures are silent: a
// missing or unreadable value yields the default, a failed write is ignored.
#pragma once

#include <string>

namespace grinmark {

class CSettingsStore {
 public:
  virtual ~CSettingsStore() = default;
  virtual std::string GetProfileString(const std::string& section, const std::string& key,
                                       const std::string& defaultValue) = 0;
  virtual int GetProfileInt(const std::string& section, const std::string& key,
                            int defaultValue) = 0;
  virtual void WriteProfileString(const std::string& section, const std::string& key,
                                  const std::string& value) = 0;
  virtual void WriteProfileInt(const std::string& section, const std::string& key, int value) = 0;
};

}  // namespace grinmark
