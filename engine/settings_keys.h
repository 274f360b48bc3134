// Names and defaults of the values that the engine and the document keep in
// the settings store (the desktop program's own are in shell/). Strings are UTF-8.
#pragma once

namespace grinmark::keys {

inline constexpr char kSettings[] = "Settings";

// Document.
inline constexpr char kCurrentDirectory[] = "CurrentDirectory";
inline constexpr char kCurrentDirectoryUnset[] = "noSet";

// Smile mode.
inline constexpr char kModeFilePath[] = "modeFilePath";
inline constexpr char kFrequency[] = "frequency";
inline constexpr char kHTMLCut[] = "HTMLCut";
inline constexpr char kCPPCut[] = "CPPCut";
inline constexpr char kReturnCode[] = "ReturnCode";
inline constexpr char kHankaku[] = "Hankaku";
inline constexpr char kZenkaku[] = "Zenkaku";

inline constexpr char kBuiltInModePath[] = "????";
inline constexpr int kDefaultFrequency = 80;
inline constexpr int kDefaultHTMLCut = 0;
inline constexpr int kDefaultCPPCut = 0;
inline constexpr int kDefaultReturnCode = 1;
inline constexpr char kDefaultHankaku[] = "*";
inline constexpr char kDefaultZenkakuUtf8[] = "●";
inline constexpr char kDefaultZenkakuCp932[] = "\x81\x9C";

}  // namespace grinmark::keys
