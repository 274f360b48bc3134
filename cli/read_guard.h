// Turns the fault that reading a mapped file raises when another program
// shortens the file meanwhile into a message and the input-error exit, in
// place of a crash.
#pragma once

#include <string>
#include <string_view>

namespace grinmark {

class CReadGuard {
 public:
  // Until destroyed, a bus error while reading bytes takes back what the
  // run's writers have written (CTemporaryFiles::RemoveAll), writes message
  // (as it is) to standard error and ends the program with status 1. A bus error
  // elsewhere keeps the system's handling. One guard at a time.
  CReadGuard(std::string_view bytes, std::string message);
  // Restores the handling there was before.
  ~CReadGuard();
  CReadGuard(const CReadGuard&) = delete;
  CReadGuard& operator=(const CReadGuard&) = delete;

 private:
  std::string m_strMessage;
};

}  // namespace grinmark
