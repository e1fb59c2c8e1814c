// File icons: MIME types from a glob table, theme icons by MIME type with our own fallback, and
// the icon cache the file dialog fills.
#include "media/FileIcons.h"
#include "media/IconCache.h"

#include "core/GlobalParam.h"
#include "tests/media/ImageFixtures.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

using namespace kelvra;

namespace {

using kelvra::test::Px;

// A data folder of our own: a small glob table, generic icons and a hicolor theme with two icons.
class FileIconsTest : public testing::Test {
protected:
    void SetUp() override
    {
        m_data = kelvra::test::Sandbox::current()->path("share");
        kelvra::test::writeFile(m_data + "/mime/globs2",
                                "# a comment\n"
                                "50:text/plain:*.txt\n"
                                "50:image/png:*.png\n"
                                "50:application/gzip:*.gz\n"
                                "55:application/x-compressed-tar:*.tar.gz\n"
                                "50:text/x-makefile:makefile\n"
                                "60:text/x-readme:README\n"
                                "not a line\n"
                                "50:broken\n"
                                "40:text/x-worse:*.txt\n"
                                + std::string(600, 'x') + ":a/b:*.long\n");
        kelvra::test::writeFile(m_data + "/mime/generic-icons", "image/png:image-x-generic\n");
        // The theme has an icon for plain text and the generic image icon, but nothing for gzip.
        kelvra::test::writeFile(m_data + "/icons/hicolor/16x16/mimetypes/text-plain.png",
                                kelvra::test::pngBytes(3, 2, std::vector<Px>(6, { 0, 0, 255, 255 })));
        kelvra::test::writeFile(m_data + "/icons/hicolor/16x16/mimetypes/image-x-generic.png",
                                kelvra::test::pngBytes(2, 2, std::vector<Px>(4, { 0, 255, 0, 128 })));
        kelvra::test::writeFile(m_data + "/icons/hicolor/16x16/places/folder.png",
                                kelvra::test::pngBytes(2, 2, std::vector<Px>(4, { 255, 200, 0, 255 })));
        ::setenv("XDG_DATA_DIRS", m_data.c_str(), 1);
        ::setenv("KELVRA_DATA_DIR", (kelvra::test::sourceDir() + "/assets").c_str(), 1);
        resetFileIconData();
        clearIconCache();
    }
    void TearDown() override
    {
        ::unsetenv("XDG_DATA_DIRS");
        ::unsetenv("KELVRA_DATA_DIR");
        resetFileIconData();
        clearIconCache();
    }

    std::string m_data;
};

} // namespace

TEST_F(FileIconsTest, MimeTypesFromTheGlobTable)
{
    struct Case {
        const char* name;
        const char* type;
    } cases[] = {
        { "notes.txt", "text/plain" },          // the heavier of two entries wins
        { "/home/x/NOTES.TXT", "text/plain" },  // letter case does not matter
        { "photo.png", "image/png" },
        { "backup.tar.gz", "application/x-compressed-tar" },
        { "data.gz", "application/gzip" },
        { "Makefile", "text/x-makefile" },
        { "readme", "text/x-readme" },
        { "archive.zzz", "application/octet-stream" },
        { "noextension", "application/octet-stream" },
        { "", "application/octet-stream" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(mimeTypeForFileName(c.name), c.type) << c.name;
}

TEST_F(FileIconsTest, ThemeIconsByMimeTypeWithOurOwnFallback)
{
    EXPECT_EQ(shellIconForFile("a.txt", false), m_data + "/icons/hicolor/16x16/mimetypes/text-plain.png");
    // No icon named image-png: the generic icon of the table.
    EXPECT_EQ(shellIconForFile("a.png", false), m_data + "/icons/hicolor/16x16/mimetypes/image-x-generic.png");
    // Nothing in the theme: our own icons, by kind.
    const std::string own = kelvra::test::sourceDir() + "/assets/Graphics/UI_Share/icons/";
    EXPECT_EQ(shellIconForFile("a.gz", false), own + "archive.png");
    EXPECT_EQ(shellIconForFile("a.zzz", false), own + "generic.png");
    EXPECT_EQ(shellIconByIndex(kShellIconFolder, false), m_data + "/icons/hicolor/16x16/places/folder.png");
    EXPECT_EQ(shellIconByIndex(kShellIconFolderOpen, false), own + "folder.png");
    EXPECT_EQ(shellIconByIndex(99, false), "");
    // Icon names never climb out of the theme.
    EXPECT_EQ(findThemeIcon("../../mime/globs2", false), "");
}

TEST_F(FileIconsTest, IconPixelsAreComposedOverTheFillColourInPaddedRows)
{
    globalParam.w2d_fill_color[0] = 200;
    globalParam.w2d_fill_color[1] = 100;
    globalParam.w2d_fill_color[2] = 0;
    int w = 0, h = 0;
    PixelBuffer blue = iconToPixels(shellIconForFile("a.txt", false), w, h);
    ASSERT_TRUE(blue);
    ASSERT_EQ(w, 3);
    ASSERT_EQ(h, 2);
    // Rows of 9 bytes of pixels padded to 12; B, G, R order; opaque blue stays blue.
    EXPECT_EQ(rgbStride(w), 12);
    EXPECT_EQ(blue[0], 255);
    EXPECT_EQ(blue[12 + 6 + 0], 255);
    EXPECT_EQ(blue[12 + 6 + 2], 0);
    // Half-transparent green over the fill colour (200, 100, 0).
    PixelBuffer green = iconToPixels(shellIconForFile("b.png", false), w, h);
    ASSERT_TRUE(green);
    EXPECT_NEAR(green[2], 100, 1);   // red: 0 x 0.5 + 200 x 0.5
    EXPECT_NEAR(green[1], 178, 1);   // green: 255 x 0.5 + 100 x 0.5
    EXPECT_NEAR(green[0], 0, 1);
    EXPECT_FALSE(iconToPixels("", w, h));
    EXPECT_EQ(w, 0);
    GlobalParam::setDefaults();
}

TEST_F(FileIconsTest, CacheKeepsOneEntryPerNameAndFoldersGetTheFolderIcon)
{
    IconEntry a, b, folder;
    ASSERT_EQ(IconCache::byName("a.txt", a), 1);
    ASSERT_EQ(IconCache::byName("b.txt", b), 1);
    EXPECT_EQ(IconCache::size(), 2u);
    EXPECT_EQ(a.icon, b.icon);
    EXPECT_NE(a.pixels.get(), b.pixels.get());
    EXPECT_EQ(std::memcmp(a.pixels.get(), b.pixels.get(), size_t(rgbStride(a.width)) * size_t(a.height)), 0);

    IconEntry again;
    ASSERT_EQ(IconCache::byName("a.txt", again), 1);
    EXPECT_EQ(again.pixels.get(), a.pixels.get()) << "converted once while cached";

    FolderEntry entry;
    entry.attributes = kAttrFolder;
    entry.name = "/some/where/docs.txt";
    ASSERT_EQ(IconCache::get(entry, folder), 1);
    EXPECT_EQ(folder.icon, shellIconByIndex(kShellIconFolder, false));
    EXPECT_EQ(IconCache::size(), 3u);

    EXPECT_EQ(IconCache::byIndex(99, folder), 0);
    EXPECT_EQ(IconCache::size(), 3u) << "no icon, nothing cached";
    clearIconCache();
    EXPECT_EQ(IconCache::size(), 0u);
}

TEST(FileIconsInstalledTheme, PlainTextAndFoldersHaveThemeIcons)
{
    // The system's own data folders (shared-mime-info and adwaita-icon-theme, installed by the
    // README's commands).
    ::unsetenv("XDG_DATA_DIRS");
    resetFileIconData();
    if (mimeTypeForFileName("x.txt") != "text/plain")
        GTEST_SKIP() << "shared-mime-info is not installed";
    const std::string text = shellIconForFile("x.txt", false);
    EXPECT_NE(text.find("/icons/"), std::string::npos) << text;
    EXPECT_NE(shellIconByIndex(kShellIconFolder, false).find("/icons/"), std::string::npos);
    int w = 0, h = 0;
    EXPECT_TRUE(iconToPixels(text, w, h));
    EXPECT_EQ(w, 16);
    resetFileIconData();
}
