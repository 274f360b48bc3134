// A message sink that drops every message, for targets that check results and
// not what the user is told.
#pragma once

#include <string>

#include "engine/message_sink.h"

namespace grinmark::testing {

class CSilentMessages final : public CMessageSink {
 public:
  void ShowMessage(const std::string&) override {}
};

}  // namespace grinmark::testing
