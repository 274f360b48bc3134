// A message box for tests: records every text instead of showing it, and
// answers No to every question.
#pragma once

#include <string>
#include <vector>

#include "document/message_box.h"

namespace grinmark::testing {

class CRecordingMessageBox final : public CMessageBox {
 public:
  // log must outlive the box.
  explicit CRecordingMessageBox(std::vector<std::string>& log) : m_log(log) {}
  void ShowMessage(const std::string& text) override { m_log.push_back(text); }
  bool AskYesNo(const std::string& text) override {
    m_log.push_back(text);
    return false;
  }

 private:
  std::vector<std::string>& m_log;
};

}  // namespace grinmark::testing
