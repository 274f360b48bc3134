// UTF-8 text converted by ICU into another encoding, as the reference that the
// encoding tests read; the test fails where ICU cannot convert a character.
#pragma once

#include <unicode/ucnv.h>
#include <unicode/ustring.h>

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace grinmark::testing {

// utf8 in ICU's converter named icuName, with no fall-back and no
// substitution; nullopt when a character has no form there.
inline std::optional<std::string> ConvertedByIcu(const std::string& utf8, const char* icuName) {
  UErrorCode error = U_ZERO_ERROR;
  std::u16string units(utf8.size() + 1, u'\0');
  int32_t unitCount = 0;
  u_strFromUTF8(units.data(), int32_t(units.size()), &unitCount, utf8.data(), int32_t(utf8.size()),
                &error);
  if (U_FAILURE(error)) return std::nullopt;
  struct SCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
  };
  std::unique_ptr<UConverter, SCloser> converter(ucnv_open(icuName, &error));
  if (U_FAILURE(error)) return std::nullopt;
  ucnv_setFallback(converter.get(), false);
  ucnv_setFromUCallBack(converter.get(), UCNV_FROM_U_CALLBACK_STOP, nullptr, nullptr, nullptr,
                        &error);
  std::string out(4 * std::size_t(unitCount) + 16, '\0');
  const int32_t length = ucnv_fromUChars(converter.get(), out.data(), int32_t(out.size()),
                                         units.data(), unitCount, &error);
  if (U_FAILURE(error)) return std::nullopt;
  out.resize(std::size_t(length));
  return out;
}

// bytes decoded by ICU's converter named icuName, with no fall-back and no
// substitution; nullopt where a sequence does not decode.
inline std::optional<std::u16string> DecodedByIcu(std::string_view bytes, const char* icuName) {
  UErrorCode error = U_ZERO_ERROR;
  struct SCloser {
    void operator()(UConverter* converter) const { ucnv_close(converter); }
  };
  std::unique_ptr<UConverter, SCloser> converter(ucnv_open(icuName, &error));
  if (U_FAILURE(error)) return std::nullopt;
  ucnv_setFallback(converter.get(), false);
  ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &error);
  std::u16string out(bytes.size() + 1, u'\0');
  const int32_t length = ucnv_toUChars(converter.get(), out.data(), int32_t(out.size()),
                                       bytes.data(), int32_t(bytes.size()), &error);
  if (U_FAILURE(error)) return std::nullopt;
  out.resize(std::size_t(length));
  return out;
}

// An encoding as the tests write files in it: the table's name, ICU's name,
// and the byte-order mark put before ICU's bytes.
struct SIcuForm {
  const char* name;
  const char* icuName;
  std::string_view mark;
};

inline constexpr SIcuForm kIcuForms[] = {
    {"cp932", "windows-932", ""},         {"utf-8", "UTF-8", ""},
    {"utf-8", "UTF-8", "\xEF\xBB\xBF"},   {"utf-16le", "UTF-16LE", ""},
    {"utf-16le", "UTF-16LE", "\xFF\xFE"}, {"utf-16be", "UTF-16BE", ""},
    {"utf-16be", "UTF-16BE", "\xFE\xFF"}, {"euc-jp", "EUC-JP", ""},
    {"iso-2022-jp", "ISO-2022-JP", ""},
};

inline std::string TraceOf(const SIcuForm& form) {
  return std::string(form.name) + (form.mark.empty() ? "" : " with a byte-order mark");
}

// utf8 as a file in form, by ICU; the test fails where ICU cannot write it.
inline std::string FileIn(const SIcuForm& form, const std::string& utf8) {
  const std::optional<std::string> bytes = ConvertedByIcu(utf8, form.icuName);
  EXPECT_TRUE(bytes) << "ICU cannot write the text in " << form.icuName;
  return std::string(form.mark) + bytes.value_or("");
}

// The UTF-16 of valid UTF-8, by ICU.
inline std::u16string Utf16ByIcu(const std::string& utf8) {
  std::u16string out(utf8.size() + 1, u'\0');
  int32_t length = 0;
  UErrorCode error = U_ZERO_ERROR;
  u_strFromUTF8(out.data(), int32_t(out.size()), &length, utf8.data(), int32_t(utf8.size()),
                &error);
  EXPECT_TRUE(U_SUCCESS(error)) << u_errorName(error);
  out.resize(std::size_t(length));
  return out;
}

}  // namespace grinmark::testing
