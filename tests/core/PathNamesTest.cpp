/*
 * Checks splitting a path into folder, title and extension, joining a folder with a name, and
 * shortening a long path for display by cutting its middle. Splitting and joining work on the text
 * alone, so the paths need not exist. Shortening measures characters through a function passed in,
 * which lets the tests use fixed widths instead of a real font.
 */
#include "core/PathNames.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(PathNames, SplitsAtLastSlashAndLastDot)
{
    struct Case {
        const char* path;
        // The folder keeps its final slash and the extension its dot, so the three parts put
        // together give the path again. A dot in a folder name does not count:
        // "/dotted.folder/plain" has no extension.
        const char* directory;
        const char* title;
        const char* extension;
    };
    const Case cases[] = {
        { "/home/ann/Letters/offer.final.doc", "/home/ann/Letters/", "offer.final", ".doc" },
        { "/home/ann/README", "/home/ann/", "README", "" },
        { "relative/file.TXT", "relative/", "file", ".TXT" },
        { "name.", "", "name", "." },
        { "/home/ann/.profile", "/home/ann/", "", ".profile" },
        { "/dotted.folder/plain", "/dotted.folder/", "plain", "" },
        { "/home/ann/", "/home/ann/", "", "" },
        { "", "", "", "" },
        { "/Łódź/zdjęcie.jpeg", "/Łódź/", "zdjęcie", ".jpeg" },
    };
    for (const Case& c : cases) {
        // One string serves all four calls, so each has to replace what the previous one left.
        std::string out;
        getFileDirectory(c.path, out);
        EXPECT_EQ(out, c.directory) << c.path;
        getFileTitle(c.path, out);
        EXPECT_EQ(out, c.title) << c.path;
        getFileExtension(c.path, out);
        EXPECT_EQ(out, c.extension) << c.path;
        getFileNameWithExt(c.path, out);
        EXPECT_EQ(out, std::string(c.title) + c.extension) << c.path;
    }
}

TEST(PathNames, JoinAddsOneSlash)
{
    std::string out;
    joinPath("/data", "a.kdb", out);
    EXPECT_EQ(out, "/data/a.kdb");
    joinPath("/data/", "a.kdb", out);
    EXPECT_EQ(out, "/data/a.kdb");
    // The root already ends in a slash, so none is added.
    joinPath("/", "etc", out);
    EXPECT_EQ(out, "/etc");
}

namespace {
// Every character 10 pixels wide except the dot (4) and "W" (20).
int testWidth(char32_t c)
{
    // With these widths the "..." takes 12 pixels, and path30, with 29 wide characters and one
    // dot, takes 294.
    return c == U'.' ? 4 : c == U'W' ? 20 : 10;
}
} // namespace

TEST(ShortenMiddle, KeepsShortOrNarrowTextsAndCutsTheRestInTheMiddle)
{
    struct Case {
        std::string text;
        // The shortened text must be narrower than the budget, not equal to it. For 200, 9
        // characters on the left (90), 10 on the right with the dot (94) and the "..." (12) make
        // 196. An odd character goes to the right, as in "...b".
        int budget;
        std::string expected;
    };
    const std::string path30 = "/home/ann/Documents/offers.kdb"; // 30 characters, 294 px
    const Case cases[] = {
        { "/home/ann/19chars.x", 1, "/home/ann/19chars.x" },      // 19 characters stay whole
        { path30, 1000, path30 },                                 // narrower than the budget
        { path30, 295, path30 },
        { path30, 294, "/home/ann/Docu...nts/offers.kdb" },       // as wide as the budget: cut
        { path30, 200, "/home/ann...offers.kdb" },
        { path30, 170, "/home/an...fers.kdb" },
        { path30, 23, "...b" },                                   // one character kept: 10 + 12 < 23
        { path30, 22, path30 },                                   // nothing fits: whole
        { "WWWWWWWWWWWWWWWWWWWWWW", 100, "WW...WW" },              // 4 x 20 + 12 < 100
    };
    for (const Case& c : cases) {
        std::string out;
        shortenMiddle(c.text, c.budget, testWidth, out);
        EXPECT_EQ(out, c.expected) << c.text << " in " << c.budget;
    }
}

TEST(ShortenMiddle, CutNeverSplitsACharacter)
{
    // 24 two-byte characters: a byte-wise cut would leave half of one.
    std::string text;
    // 240 pixels against a budget of 100, so the text has to be cut.
    for (int i = 0; i < 24; ++i)
        text += "ł";
    std::string out;
    shortenMiddle(text, 100, testWidth, out);
    // 10k + 12 < 100: k = 8, four characters on either side.
    EXPECT_EQ(out, "łłłł...łłłł");
}
