/*
 * Checks that the icon lookup answers sample file names and a folder with pictures present on
 * disk, the folder's differing from a text file's.
 */
#include "widgets/gl/ThemeFileIcons.h"

#include "media/ImageDecoder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace kelvra;

namespace {

bool isFile(const std::string& path)
{
    // stat follows links, so a link to a regular file passes; a directory or an empty path does
    // not.
    struct stat st {};
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

TEST(ThemeFileIcons, FilesAndFoldersGetPicturesThatExist)
{
    ThemeFileIcons icons;
    for (const char* name : { "/tmp/notes.txt", "/tmp/photo.png", "/tmp/contacts.kdb", "/tmp/no-extension" })
        EXPECT_TRUE(isFile(icons.iconFileFor(name, false))) << name;
    const std::string folder = icons.iconFileFor("/tmp", true);
    EXPECT_TRUE(isFile(folder));
    EXPECT_NE(folder, icons.iconFileFor("/tmp/notes.txt", false)) << "a folder looks unlike a text file";
    icons.clear();
}

} // namespace
