#pragma once
// The file dialog's row icons from the installed icon theme (media/FileIcons): a file's icon by
// its MIME type, folders the closed-folder icon; our own small set where the theme has none.

#include "widgets/controls/FileIconSource.h"

namespace kelvra {

class ThemeFileIcons : public FileIconSource {
public:
    std::string iconFileFor(const std::string& path, bool folder) override;
    void clear() override;
};

} // namespace kelvra
