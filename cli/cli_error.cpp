/*
 * Turns the exception being handled into one message and an exit code by rethrowing it and sorting
 * it by type.
 */
#include "cli/cli_error.h"

#include <exception>
#include <new>

#include "cli/cli_texts.h"
#include "engine/texts.h"

namespace grinmark {

int ShowFailure(CMessageSink& sink, const std::string& name) {
  const auto about = [&name](const std::string& text) {
    return name.empty() ? cli_texts::Failure(text) : cli_texts::FileFailure(name, text);
  };
  try {
    // CCliError and std::bad_alloc both derive from std::exception, so their handlers must stay
    // ahead of the general one.
    throw;
  } catch (const CCliError& error) {
    sink.ShowMessage(error.what());
    return static_cast<int>(error.Code());
  } catch (const std::bad_alloc&) {
    sink.ShowMessage(about(texts::kOutOfMemory));
    return static_cast<int>(EExitCode::kInput);
  } catch (const std::exception& error) {  // a broken installation, such as ICU without its tables
    // Leaves before anything is shown, so the caller gets the same exception and no code.
    if (!name.empty()) throw;
    sink.ShowMessage(about(error.what()));
    return static_cast<int>(EExitCode::kInput);
  }
}

}  // namespace grinmark
