#pragma once
// File icons for the file dialog, from the freedesktop icon theme: a file name gives a MIME type
// through shared-mime-info's glob table, the MIME type an icon name ("text/plain" -> "text-plain",
// then its generic icon such as "text-x-generic"), and the icon name a picture of the installed
// theme (Adwaita, then hicolor) in the data folders of XDG_DATA_DIRS. When the theme has none,
// Kelvra's own small set in the shared picture folder ("icons/") stands in, so every file gets
// an icon.
//
// An icon handle is the path of the icon's picture file; "" is no icon. The name need not exist:
// the icon follows the name alone.
//
// The glob table is a system file; it is still read with bounded lines and counts, and read once
// per process (resetFileIconData forgets it, for tests that point XDG_DATA_DIRS elsewhere).

#include "media/ImageDecoder.h"

#include <string>
#include <vector>

namespace kelvra {

using IconHandle = std::string;

// Icon indices of the shell's icon library that the program asks for.
enum : int {
    kShellIconDocument = 0,
    kShellIconFolder = 3,   // the closed folder
    kShellIconFolderOpen = 4,
};

// The MIME type of a file name ("application/octet-stream" when the table knows none).
std::string mimeTypeForFileName(const std::string& fileName);
// The theme icon names tried for a MIME type, best first.
std::vector<std::string> iconNamesForMimeType(const std::string& mimeType);
// The picture of a theme icon at 16 (or 32 when large) pixels; "" when the theme has none.
std::string findThemeIcon(const std::string& iconName, bool large);
// Our own stand-in icon for a MIME type (a picture in the shared folder's "icons/").
std::string fallbackIconForMimeType(const std::string& mimeType);

IconHandle shellIconForFile(const std::string& fileName, bool large);
IconHandle shellIconByIndex(int index, bool large);

// The icon's picture over the widget fill colour ("GlobalParam.w2d_fill_color"): a 24-bit decoder
// buffer (bottom row first, B,G,R, rows padded to 4 bytes); null when the picture cannot be read.
PixelBuffer iconToPixels(const IconHandle& icon, int& width, int& height);

void resetFileIconData();

} // namespace kelvra
