#include "media/BidiText.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

TEST(BidiText, LinesTakeTheOrderTheyAreSeenIn)
{
    struct Case {
        const char* name;
        std::u32string written;
        std::u32string seen;
    };
    const Case cases[] = {
        { "left to right stays", U"Anna M\u00FCller (Oslo)", U"Anna M\u00FCller (Oslo)" },
        { "Greek and Japanese stay", U"\u039D\u03AF\u03BA\u03BF\u03C2 \u5C71\u7530", U"\u039D\u03AF\u03BA\u03BF\u03C2 \u5C71\u7530" },
        // דוד לוי: the words and their letters turn around.
        { "Hebrew", U"\u05D3\u05D5\u05D3 \u05DC\u05D5\u05D9", U"\u05D9\u05D5\u05DC \u05D3\u05D5\u05D3" },
        // A Hebrew name in a left-to-right line: only the name turns.
        { "Hebrew inside Latin", U"Ann \u05DC\u05D5\u05D9 Berg", U"Ann \u05D9\u05D5\u05DC Berg" },
        { "a right-to-left line keeps numbers readable", U"\u05DC\u05D5\u05D9 123", U"123 \u05D9\u05D5\u05DC" },
        // Brackets in a right-to-left line are mirrored, so they still open toward their text.
        { "brackets mirror", U"\u05D3\u05D5\u05D3 (\u05DC\u05D5\u05D9)", U"(\u05D9\u05D5\u05DC) \u05D3\u05D5\u05D3" },
        // ليلى: lam, yeh, lam, alef maksura joined: final alef maksura, medial lam, medial yeh,
        // initial lam, seen right to left.
        { "Arabic letters join", U"\u0644\u064A\u0644\u0649", U"\uFEF0\uFEE0\uFEF4\uFEDF" },
        { "an empty line", U"", U"" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(displayOrder(c.written), c.seen);
        EXPECT_EQ(displayOrder(c.written).size(), c.written.size()) << "one character for one";
    }
}

TEST(BidiText, RightToLeftLettersAreRecognised)
{
    for (char32_t cp : { U'\u05D0', U'\u0627', U'\uFEF0', U'\u200F', char32_t(0x10900) })
        EXPECT_TRUE(isRightToLeft(cp)) << uint32_t(cp);
    for (char32_t cp : { U'A', U'\u00E9', U'\u5C71', U'\u0E2A', U'1', U'\uFEFF' })
        EXPECT_FALSE(isRightToLeft(cp)) << uint32_t(cp);
}

} // namespace
