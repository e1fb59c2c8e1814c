// Random and over-long texts through every date, time, number and money parser. Nothing may
// crash or read outside its buffers (the sanitizer build checks), and the parsers that never
// fail must always leave a usable value behind.
#include "core/Date.h"
#include "core/Memory.h"
#include "core/Money.h"
#include "core/NumberText.h"
#include "platform/Clock.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// Texts that look like what people type, plus any byte at all.
std::string randomText(std::mt19937& rng)
{
    // The last bytes before the tab are picked one at a time, so a pound sign can come out whole
    // or as a stray half.
    static const std::string alphabet = "0123456789/,.- |:_;+*&^%\"!~aApPmMeEdD$\xC2\xA3\xA5\t";
    std::uniform_int_distribution<int> lengthDist(0, 40);
    std::uniform_int_distribution<int> kind(0, 9);
    std::uniform_int_distribution<int> pick(0, static_cast<int>(alphabet.size()) - 1);
    std::uniform_int_distribution<int> byte(0, 255);
    // Up to 40 bytes, and for about one text in ten up to 800.
    int length = lengthDist(rng);
    if (kind(rng) == 0)
        length *= 20;
    // About eight bytes in ten come from the alphabet and the rest can be any value, 0 included,
    // so a text may hold a NUL in its middle.
    std::string s;
    for (int i = 0; i < length; ++i)
        s.push_back(kind(rng) < 8 ? alphabet[static_cast<size_t>(pick(rng))] : static_cast<char>(byte(rng)));
    return s;
}

// If the cut is longer than the whole text, compare already reports a difference, so whole[n] is
// read only within bounds. For "a\xE2\x82\xAC", "a" passes because E2 starts a character, while
// "a\xE2" fails because the next byte, 82, continues one.
bool isUtf8Cut(const std::string& whole, const char* cut)
{
    // What a buffer form leaves is a prefix of the full result that does not end inside a character.
    size_t n = std::strlen(cut);
    if (whole.compare(0, n, cut) != 0)
        return false;
    return n == whole.size() || (static_cast<unsigned char>(whole[n]) & 0xC0) != 0x80;
}

// An ASSERT leaves only this function, which is why the callers ask HasFatalFailure after each
// text. Parsers that rewrite their argument get a fresh copy of the input each time.
void runAllParsers(const std::string& input)
{
    const Date fallbackDate { 3, 4, 2010 };
    const Time fallbackTime { 10, 15 };

    for (int style = 0; style <= 2; ++style) {
        std::string text = input;
        // Starts out impossible, so a valid date afterwards must have been written by parse.
        Date d { -1, -1, -1 };
        Date::parse(text, &d, style, style == 1 ? &fallbackDate : nullptr);
        ASSERT_EQ(Date::isValid(d), 1) << input;
    }
    for (char sep : { '/', '.', ' ', '"' }) {
        Date d;
        // These may reject the text, so their results are not checked; what counts is that they
        // stay inside the buffers. The block from extractDigits belongs to the caller and goes
        // back through gfree.
        Date::parseSeparated(input, d, sep, 1);
        Date::parseSeparated(input, d, sep, 2);
        char* kept = Date::extractDigits(input.c_str(), sep, input.size());
        gfree(kept);
    }
    {
        std::string text = input;
        Time t { -1, -1 };
        Time::parse(text, &t, nullptr);
        ASSERT_EQ(Time::isValid(t), 1) << input;
        text = input;
        Time::parse(text, &t, &fallbackTime);
        ASSERT_EQ(Time::isValid(t), 1) << input;
        Time::parseDigits(input, t);
        int half = 0;
        gfree(Time::extractDigits(input.c_str(), &half, input.size()));
    }
    {
        std::string text = input;
        Number::cleanText(text);
        // Whatever the text says, the number must be finite: "1e400" is beyond the range of a
        // double.
        double v = 0;
        Number::parse(input, v, 1.0);
        ASSERT_TRUE(std::isfinite(v));
        text = input;
        Number::formatFixed(text, &v, 2, nullptr);
        ASSERT_TRUE(std::isfinite(v));
        text = input;
        Number::formatInt(text, &v, nullptr);
        ASSERT_TRUE(std::isfinite(v));
        text = input;
        // The result must stay within 1000 bytes even when the text passed in is 100000 bytes
        // long.
        Number::formatDecimals(12.5, text, 2);
        ASSERT_LE(text.size(), 1000u);
    }
    {
        std::string text = input;
        std::string currency;
        Money::parseText(text, currency);
        Money::isKnownCurrency(input);
        text = input;
        Money::currencyFromLetter(text);
        text = input;
        MoneyValue m;
        Money::normalize(text, &m, 0.0, nullptr);
        ASSERT_TRUE(std::isfinite(m.amount));
        ASSERT_EQ(Money::isKnownCurrency(m.currency), 1) << input;
        Date::orderFromDateFormat(input);
        Time::clockFromTimeFormat(input);
    }
    // The buffer forms: in place, inside a capacity that is often smaller than the result.
    for (size_t capacity : { size_t(1), size_t(7), size_t(24), input.size() + 1 }) {
        // Capacity 1 has room for the terminator alone, while size + 1 holds any input whole.
        std::vector<char> buf(capacity);
        {
            // The string form's result is the reference that the buffer form is compared with.
            std::string whole = input;
            Date::parse(whole, nullptr, 2, nullptr);
            std::memcpy(buf.data(), input.data(), std::min(capacity, input.size()));
            if (capacity > input.size())
                buf[input.size()] = '\0';
            // The buffer may hold no NUL inside its capacity; only the capacity is read.
            Date::parse(buf.data(), capacity, nullptr, 2, nullptr);
            // A length below the capacity proves that the terminator lies inside the buffer.
            ASSERT_LT(std::strlen(buf.data()), capacity);
            // The two forms can be compared only when they saw the same text: a buffer that is too
            // small, or a NUL in the input, ends the text earlier for the buffer form.
            if (capacity > input.size() && input.find('\0') == std::string::npos) {
                ASSERT_TRUE(isUtf8Cut(whole, buf.data())) << input;
            }
        }
        // The previous call rewrote the buffer, so the input is copied in again. No terminator is
        // added here, and any bytes behind the input are what that call left.
        std::memcpy(buf.data(), input.data(), std::min(capacity, input.size()));
        Time::parseOrNow(buf.data(), capacity, nullptr);
        ASSERT_LT(std::strlen(buf.data()), capacity);
        std::memcpy(buf.data(), input.data(), std::min(capacity, input.size()));
        Number::formatFixed(buf.data(), capacity, nullptr, 2, nullptr);
        ASSERT_LT(std::strlen(buf.data()), capacity);
        std::memcpy(buf.data(), input.data(), std::min(capacity, input.size()));
        Number::formatInt(buf.data(), capacity, nullptr, nullptr);
        ASSERT_LT(std::strlen(buf.data()), capacity);
        std::memcpy(buf.data(), input.data(), std::min(capacity, input.size()));
        Money::normalize(buf.data(), capacity, nullptr, 0.0, nullptr);
        ASSERT_LT(std::strlen(buf.data()), capacity);
    }
}

} // namespace

TEST(ValueParseFuzz, RandomTextsNeverBreakAParser)
{
    // With the clock and the seed fixed, a failing text comes up again on the next run, even where
    // a parser falls back to the current time.
    platform::setFakeWallClockSeconds(1234567890);
    std::mt19937 rng(20090106);
    for (int i = 0; i < 3000; ++i) {
        const std::string input = randomText(rng);
        runAllParsers(input);
        if (HasFatalFailure())
            return;
    }
}

TEST(ValueParseFuzz, OverLongTextsNeverBreakAParser)
{
    platform::setFakeWallClockSeconds(1234567890);
    // These lengths and values are out of reach of randomText, which stops at 800 bytes. The last
    // text is built from a counted string because a literal starting with \0 would end at once.
    const std::string cases[] = {
        std::string(100000, '9'),
        std::string(50000, '/') + "1/6/2009",
        "1/6/" + std::string(5000, '2'),
        std::string(10000, '-') + "5",
        std::string(20000, 'p') + "12",
        std::string(3000, '\xC2'),
        "1e400",
        std::string(1, '\0') + "1/6/2009",
    };
    for (const std::string& input : cases) {
        runAllParsers(input);
        if (HasFatalFailure())
            return;
    }
}
