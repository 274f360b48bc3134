// Names and defaults of the values that the desktop program's view, frame and
// application keep in the settings store; those that the engine and the
// document read and write are in engine/settings_keys.h. Strings are UTF-8.
#pragma once

#include "engine/settings_keys.h"

namespace grinmark::keys {

// Where the desktop program's settings live.
inline constexpr char kOrganization[] = "Orvalle";
inline constexpr char kApplication[] = "Grinmark";
inline constexpr char kRecentFileList[] = "Recent File List";

// Text view.
inline constexpr char kFont[] = "Font";
inline constexpr char kFontSize[] = "FontSize";
inline constexpr char kBackColor[] = "BackColor";
inline constexpr char kTextColor[] = "TextColor";
inline constexpr char kAutoResize[] = "AutoResize";
inline constexpr char kHighlightPlaces[] = "HighlightPlaces";
// The view's text limit in bytes, kTextLimit to kMaxTextLimit (engine/text_limit.h).
inline constexpr char kTextLimit[] = "TextLimit";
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
