// Receiver of the progress of a long step: a caption naming the step and its
// position in percent. Captions are UTF-8. A sink that ignores both is valid.
#pragma once

#include <string>

namespace grinmark {

class CProgressSink {
 public:
  virtual ~CProgressSink() = default;
  virtual void SetCaption(const std::string& caption) = 0;
  virtual void SetPos(int percent) = 0;
  // False when positions are thrown away, so that a long step can skip
  // working them out.
  virtual bool WantsPositions() const { return true; }
};

// Ignores every report; for runs without a window.
class CNullProgressSink final : public CProgressSink {
 public:
  void SetCaption(const std::string&) override {}
  void SetPos(int) override {}
  bool WantsPositions() const override { return false; }
};

}  // namespace grinmark
