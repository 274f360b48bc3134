// Checks that a call throws an exception of one type, and with one message,
// reporting a failure at the line of the test that asks; the exception is
// handed back so that the test can check its other fields.
#pragma once

#include <cxxabi.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>
#include <typeinfo>
#include <utility>

namespace grinmark::testing {

// The name of the type that info describes, as the source writes it.
inline std::string TypeName(const std::type_info& info) {
  int status = 0;
  const std::unique_ptr<char, decltype(&std::free)> name(
      abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), &std::free);
  return status == 0 && name ? name.get() : info.name();
}

// The TException that callable throws; a failure and nothing when it returns or
// throws another std::exception.
template <typename TException, typename TCallable>
std::optional<TException> ExpectThrows(
    TCallable&& callable, std::source_location where = std::source_location::current()) {
  try {
    try {
      std::forward<TCallable>(callable)();
    } catch (const TException& error) {
      return error;
    }
  } catch (const std::exception& other) {
    ADD_FAILURE_AT(where.file_name(), where.line())
        << "expected a " << TypeName(typeid(TException)) << ", caught a " << TypeName(typeid(other))
        << ": " << other.what();
    return std::nullopt;
  }
  ADD_FAILURE_AT(where.file_name(), where.line())
      << "expected a " << TypeName(typeid(TException)) << ", nothing was thrown";
  return std::nullopt;
}

// As ExpectThrows, and a failure too when what() of the exception is not expectedMessage.
template <typename TException, typename TCallable>
std::optional<TException> ExpectThrowsWithMessage(
    TCallable&& callable, std::string_view expectedMessage,
    std::source_location where = std::source_location::current()) {
  std::optional<TException> error =
      ExpectThrows<TException>(std::forward<TCallable>(callable), where);
  if (error && std::string_view(error->what()) != expectedMessage) {
    ADD_FAILURE_AT(where.file_name(), where.line())
        << "the message of the " << TypeName(typeid(TException)) << " differs\n"
        << "  actual: " << ::testing::PrintToString(std::string(error->what())) << "\n"
        << "expected: " << ::testing::PrintToString(std::string(expectedMessage));
  }
  return error;
}

}  // namespace grinmark::testing
