// Names and defaults of every value in the settings store. Strings are UTF-8.
#pragma once

namespace grinmark::keys {

inline constexpr char kSettings[] = "Settings";
inline constexpr char kRecentFileList[] = "Recent File List";
inline constexpr char kOrganization[] = "Orvalle";
inline constexpr char kApplication[] = "Grinmark";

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

// Text view.
inline constexpr char kFont[] = "Font";
inline constexpr char kFontSize[] = "FontSize";
inline constexpr char kBackColor[] = "BackColor";
inline constexpr char kTextColor[] = "TextColor";
inline constexpr char kAutoResize[] = "AutoResize";
inline constexpr char kHighlightPlaces[] = "HighlightPlaces";
inline constexpr char kDefaultFont[] = "FixedSys";
inline constexpr int kDefaultFontSize = 140;
inline constexpr int kDefaultBackColor = 0xB4B4B4;
inline constexpr int kDefaultTextColor = 0;
inline constexpr int kDefaultAutoResize = 1;
inline constexpr int kDefaultHighlightPlaces = 1;

// Print preview and recent files (kept by the application frame).
inline constexpr char kPreviewPages[] = "PreviewPages";
inline constexpr char kRecentFileFormat[] = "File%d";
inline constexpr int kRecentFileCount = 8;

}  // namespace grinmark::keys
