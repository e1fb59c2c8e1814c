// The desktop notice never wraps its text itself: the lines it is handed are what it shows.

#include "platform/gui/MessageBox.h"

#include <gtest/gtest.h>

using namespace kelvra;

TEST(NoticeText, LongLinesBreakAtSpacesAndKeepTheirLineBreaks)
{
    const struct {
        const char* text;
        size_t columns;
        const char* wrapped;
    } cases[] = {
        { "short line", 20, "short line" },
        { "one two three four", 9, "one two\nthree\nfour" },
        { "one two three", 7, "one two\nthree" }, // a word that just fits stays on the line
        { "first\n\nsecond paragraph here", 10, "first\n\nsecond\nparagraph\nhere" },
        { "a verylongwordindeed b", 6, "a\nverylongwordindeed\nb" },
        { "äöü äöü äöü", 7, "äöü äöü\näöü" }, // characters, not bytes
        { "", 10, "" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::gui::wrapNoticeText(c.text, c.columns), c.wrapped) << c.text;
    EXPECT_EQ(platform::gui::wrapNoticeText(nullptr, 10), "");
}
