/*
 * Checks the utf8 functions on short byte strings whose results can be counted by hand. Most
 * strings are written as hex escapes, so the bytes do not depend on the encoding of the source.
 * The decoding tests pass a position by reference and check both the character returned and how
 * far the position moved. Broken input is never skipped as a block: one byte gives one replacement
 * character, and length, next and prev count it the same way.
 */
#include "core/Utf8.h"

#include <gtest/gtest.h>

using namespace kelvra;

namespace {

TEST(Utf8, DecodesEachSequenceLengthAndStepsPastIt)
{
    const std::string text = "A\xC5\x81\xE2\x82\xAC\xF0\x9F\x98\x80"; // A Ł € 😀
    size_t pos = 0;
    EXPECT_EQ(utf8::decode(text, pos), U'A');
    EXPECT_EQ(pos, 1u);
    EXPECT_EQ(utf8::decode(text, pos), U'\u0141');
    EXPECT_EQ(pos, 3u);
    EXPECT_EQ(utf8::decode(text, pos), U'\u20AC');
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(utf8::decode(text, pos), U'\U0001F600');
    EXPECT_EQ(pos, 10u);
    // At the end decode returns 0 and stays put. U+0000 also decodes as 0 but moves on by one
    // byte, so a loop has to test the position, not the result.
    EXPECT_EQ(utf8::decode(text, pos), 0u);
    EXPECT_EQ(pos, 10u);
}

TEST(Utf8, InvalidInputDecodesAsOneReplacementByteAtATime)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    // "\xC5" "A" is two literals because a hex escape takes every hex digit that follows, and A is
    // one.
    const Case cases[] = {
        { "overlong slash", "\xC0\xAF" },
        { "overlong three-byte", "\xE0\x80\xAF" },
        { "surrogate", "\xED\xA0\x80" },
        { "above U+10FFFF", "\xF4\x90\x80\x80" },
        { "truncated", "\xE2\x82" },
        { "lone continuation", "\x80" },
        { "lead then ASCII", "\xC5" "A" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_FALSE(utf8::isValid(c.bytes));
        size_t pos = 0;
        EXPECT_EQ(utf8::decode(c.bytes, pos), utf8::kReplacement);
        EXPECT_EQ(pos, 1u);
        // Each byte of a broken sequence counts as one character: F4 90 80 80 has length 4.
        EXPECT_EQ(utf8::length(c.bytes), c.bytes.size() == 2 && c.bytes[1] == 'A' ? 2u : c.bytes.size());
    }
    EXPECT_TRUE(utf8::isValid("\xC5\x81\xC3\xB3" "d\xC5\xBA"));
    EXPECT_TRUE(utf8::isValid(""));
}

TEST(Utf8, EncodeRoundTripsAndReplacesSurrogates)
{
    // U+0800 and U+FFFF are the first and last of the three-byte form, U+10000 and U+10FFFF of the
    // four-byte form.
    for (char32_t cp : { U'\0', U'z', U'\u00A3', U'\u0800', U'\uFFFF', U'\U00010000', U'\U0010FFFF' }) {
        const std::string bytes = utf8::encode(cp);
        size_t pos = 0;
        EXPECT_EQ(utf8::decode(bytes, pos), cp);
        EXPECT_EQ(pos, bytes.size());
    }
    // EF BF BD is U+FFFD, the replacement character.
    EXPECT_EQ(utf8::encode(0xD800), "\xEF\xBF\xBD");
    EXPECT_EQ(utf8::encode(0x110000), "\xEF\xBF\xBD");
}

TEST(Utf8, StepsForwardAndBackByCodePoint)
{
    const std::string text = "\xC5\x81\xC3\xB3" "d\xC5\xBA"; // Łódź
    EXPECT_EQ(utf8::length(text), 4u);
    EXPECT_EQ(utf8::next(text, 0), 2u);
    EXPECT_EQ(utf8::next(text, 2), 4u);
    EXPECT_EQ(utf8::next(text, 4), 5u);
    EXPECT_EQ(utf8::next(text, 5), 7u);
    EXPECT_EQ(utf8::next(text, 7), 7u);
    EXPECT_EQ(utf8::prev(text, 7), 5u);
    EXPECT_EQ(utf8::prev(text, 5), 4u);
    EXPECT_EQ(utf8::prev(text, 4), 2u);
    EXPECT_EQ(utf8::prev(text, 2), 0u);
    EXPECT_EQ(utf8::prev(text, 0), 0u);
    // Character 3 starts after 2 + 2 + 1 bytes. An index past the four characters stops at the
    // end, 7.
    EXPECT_EQ(utf8::offsetOf(text, 3), 5u);
    EXPECT_EQ(utf8::offsetOf(text, 9), 7u);
    // A stray continuation byte is a character of its own in both directions.
    const std::string damaged = "a\x80" "b";
    EXPECT_EQ(utf8::next(damaged, 1), 2u);
    EXPECT_EQ(utf8::prev(damaged, 2), 1u);
}

TEST(Utf8, CutNeverSplitsACharacter)
{
    const std::string text = "a\xE2\x82\xAC" "b"; // a € b
    struct Case {
        size_t maxBytes;
        std::string expected;
    };
    // The € takes bytes 1 to 3, so limits 2 and 3 fall inside it and fall back to 1.
    const Case cases[] = {
        { 0, "" }, { 1, "a" }, { 2, "a" }, { 3, "a" }, { 4, "a\xE2\x82\xAC" }, { 5, text }, { 99, text },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maxBytes);
        EXPECT_EQ(utf8::cut(text, c.maxBytes), c.expected);
        EXPECT_TRUE(utf8::isValid(utf8::cut(text, c.maxBytes)));
    }
}

TEST(Utf8, CodePointVectorsRoundTrip)
{
    const std::string text = "\xC5\x81\xC3\xB3" "d\xC5\xBA \xF0\x9F\x98\x80";
    const std::u32string cps = utf8::toCodePoints(text);
    ASSERT_EQ(cps.size(), 6u);
    EXPECT_EQ(cps[0], U'\u0141');
    EXPECT_EQ(cps[5], U'\U0001F600');
    EXPECT_EQ(utf8::fromCodePoints(cps), text);
}

} // namespace
