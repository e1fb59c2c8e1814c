/*
 * Checks how money typed as free text turns into a number, a currency and a display text such as
 * "$1,234.50" or "5.00 EUR". The tests move from recognising a currency to parsing, normalising
 * and formatting, largely as tables of cases run in a loop. The default currency is shared by the
 * whole process, so the test that changes it uses a fixture that puts "$" back, and the other
 * tests rely on finding "$" there.
 */
#include "core/Money.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

using namespace kelvra;

namespace {

// Written as UTF-8 bytes, so the value does not depend on the encoding the compiler assumes for
// the source.
const std::string kPound = "\xC2\xA3";
const std::string kYen = "\xC2\xA5";

class MoneyFixture : public testing::Test {
protected:
    // Runs after a failed assertion too; a default left at "EUR" would break the tests that expect
    // "$".
    void TearDown() override { Money::setDefaultCurrency("$"); }
};

} // namespace

TEST(Money, CurrencySymbolsAreUtf8)
{
    EXPECT_EQ(Money::CurrencySymbols[0], "$");
    EXPECT_EQ(Money::CurrencySymbols[1], kPound);
    EXPECT_EQ(Money::CurrencySymbols[2], kYen);
    EXPECT_EQ(Money::CurrencySymbols[3], "EUR");
    EXPECT_EQ(Money::CurrencySymbols[4], "Din");
    std::string d;
    Money::defaultCurrency(d);
    EXPECT_EQ(d, "$");
}

TEST(Money, KnownCurrenciesIgnoreCase)
{
    struct Case {
        std::string text;
        // The whole text has to match a symbol: "E" and "Dinar" share only a start with one and
        // fail. The lone byte 0xA3 fails here too, although currencyFromLetter turns it into the
        // pound sign.
        int known;
    } cases[] = { { "$", 1 }, { "eur", 1 }, { "EUR", 1 }, { "din", 1 }, { kPound, 1 }, { kYen, 1 }, { "E", 0 },
                  { "", 0 },  { "Dinar", 0 }, { "\xA3", 0 }, { "USD", 0 } };
    for (const Case& c : cases)
        EXPECT_EQ(Money::isKnownCurrency(c.text), c.known) << c.text;
}

TEST(Money, CurrencyIsRecognisedByCodePointNotByByte)
{
    // Pound, yen, cent and the no-break space all begin with the byte 0xC2 in UTF-8.
    struct Case {
        std::string text;
        std::string currency;
    } cases[] = {
        { "e", "EUR" },  { "d", "Din" }, { kPound + "x", kPound }, { kYen, kYen }, { "$", "$" }, { "x", "$" },
        { "", "$" },     { "\xC2\xA2", "$" }, { "\xC2\xA0", "$" }, { "\xC2", "$" }, { "\xA3", kPound },
    };
    for (const Case& c : cases) {
        // The call replaces its argument with the currency, so it works on a copy and c.text stays
        // available for the failure message.
        std::string s = c.text;
        Money::currencyFromLetter(s);
        EXPECT_EQ(s, c.currency) << c.text;
    }
}

TEST(Money, ParseTextKeepsTheNumberAndFindsTheCurrency)
{
    struct Case {
        std::string text;
        int ok;
        std::string number;
        std::string currency;
    } cases[] = {
        { "1234.5 eur", 1, "1234.5", "EUR" },
        { "12 usd", 1, "12", "Din" }, // the "d" of usd selects Din
        { "1.2.3", 1, "1.23", "$" },  // a second point is dropped
        { "5-3-", 1, "5-3", "$" },
        { kPound + "5", 1, "5", kPound },
        { "5 " + kYen, 1, "5", kYen },
        { "\xC2\xA2" "5", 1, "5", "$" }, // the cent sign is no currency of ours
        { "5 eur $", 1, "5", "$" },      // the last recognised character wins
        { "-1,234.50 DIN", 1, "-1234.50", "Din" },
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        // The marker shows that a successful parse sets the currency even when the text names
        // none: "1.2.3" gives "$".
        std::string currency = "unset";
        EXPECT_EQ(Money::parseText(text, currency), c.ok) << c.text;
        EXPECT_EQ(text, c.number) << c.text;
        EXPECT_EQ(currency, c.currency) << c.text;
    }
    // Without a digit the call returns 0 and leaves both arguments alone, although "eur" would
    // have named a currency.
    std::string text = "abc eur";
    std::string currency = "unset";
    EXPECT_EQ(Money::parseText(text, currency), 0);
    EXPECT_EQ(text, "abc eur");
    EXPECT_EQ(currency, "unset");
}

TEST(Money, NormalizeBuildsTheDisplayText)
{
    struct Case {
        std::string text;
        double defaultAmount;
        // Null stands for the process-wide default. "abc" holds no number, so the default amount 3
        // and this currency are used together.
        const char* defaultCurrency;
        // "$" goes in front, even before a minus, and the other currencies follow after a space.
        // Commas group by threes without a leading one: "123456" becomes "123,456.00". 0.005 shows
        // as 0.01 because the nearest double lies slightly above it.
        std::string display;
        // The amount is not rounded to the two decimals shown: 1234567.891 stays whole while the
        // text ends in ".89". 400 nines exceed a double, so that case takes the default amount 7.
        double amount;
        std::string currency;
    } cases[] = {
        { "1234.5 eur", 0, nullptr, "1,234.50 EUR", 1234.5, "EUR" },
        { "1234.5", 0, nullptr, "$1,234.50", 1234.5, "$" },
        { "-0.5$", 0, nullptr, "$-0.50", -0.5, "$" },
        { "12 usd", 0, nullptr, "12.00 Din", 12, "Din" },
        { "abc", 3, "EUR", "3.00 EUR", 3, "EUR" },
        { "abc", 3, nullptr, "$3.00", 3, "$" },
        { "abc", 3, "CHF", "$3.00", 3, "$" }, // an unknown currency gives way to the default
        { "1234567.891", 0, nullptr, "$1,234,567.89", 1234567.891, "$" },
        { "100", 0, nullptr, "$100.00", 100, "$" },
        { "123456", 0, nullptr, "$123,456.00", 123456, "$" },
        { "-1234.5", 0, nullptr, "$-1,234.50", -1234.5, "$" },
        { kPound + "5", 0, nullptr, "5.00 " + kPound, 5, kPound },
        { "1.2.3 " + kYen, 0, nullptr, "1.23 " + kYen, 1.23, kYen },
        { "0.005", 0, nullptr, "$0.01", 0.005, "$" },
        { std::string(400, '9') + " eur", 7, "EUR", "7.00 EUR", 7, "EUR" },
    };
    for (const Case& c : cases) {
        std::string text = c.text;
        MoneyValue v;
        // The result is 1 even when the defaults were used, so it does not tell a caller whether
        // the text held a number.
        EXPECT_EQ(Money::normalize(text, &v, c.defaultAmount, c.defaultCurrency), 1);
        EXPECT_EQ(text, c.display) << c.text;
        EXPECT_DOUBLE_EQ(v.amount, c.amount) << c.text;
        EXPECT_EQ(std::string(v.currency), c.currency) << c.text;
    }
}

TEST_F(MoneyFixture, DefaultCurrencyIsUsedAndKeptToTheValueSize)
{
    Money::setDefaultCurrency("EUR");
    std::string text = "5";
    MoneyValue v;
    Money::normalize(text, &v, 0, nullptr);
    EXPECT_EQ(text, "5.00 EUR");

    // 19 bytes at most, cut at a character boundary: it must always fit a MoneyValue.
    Money::setDefaultCurrency(std::string(18, 'k') + kPound);
    // 18 letters and the two-byte pound sign make 20 bytes. A cut at 19 would split the sign, so
    // only the letters remain.
    std::string d;
    Money::defaultCurrency(d);
    EXPECT_EQ(d, std::string(18, 'k'));
    char buf[20];
    Money::defaultCurrency(buf, sizeof buf);
    EXPECT_STREQ(buf, d.c_str());

    // The stored default need not be one of the known symbols; it is still used and placed after
    // the number.
    text = "5";
    Money::normalize(text, &v, 0, nullptr);
    EXPECT_EQ(text, "5.00 " + d);
    EXPECT_EQ(std::string(v.currency), d);
}

TEST(Money, FormatTextReplacesAnUnknownOrUnterminatedCurrency)
{
    MoneyValue v;
    std::strcpy(v.currency, "XYZ");
    v.amount = 5;
    std::string text = "5.00";
    // The unknown currency is replaced in the value as well as in the text, so the two stay in
    // agreement.
    EXPECT_EQ(Money::formatText(v, text), 1);
    EXPECT_EQ(text, "$5.00");
    EXPECT_STREQ(v.currency, "$");

    // A currency text with no NUL inside its 20 bytes is never read past its end.
    std::memset(v.currency, 'E', sizeof v.currency);
    v.amount = -1234.5;
    text = "-1234.50";
    Money::formatText(v, text);
    EXPECT_EQ(text, "$-1,234.50");

    // A known currency in other letter case is accepted and shown as written, not changed to
    // "EUR".
    std::strcpy(v.currency, "eur");
    v.amount = 1;
    text = "1.00";
    Money::formatText(v, text);
    EXPECT_EQ(text, "1.00 eur");
}

TEST(Money, CompareByAmount)
{
    MoneyValue a;
    MoneyValue b;
    a.amount = 1;
    b.amount = 2;
    EXPECT_EQ(Money::compare(a, b), -1);
    EXPECT_EQ(Money::compare(b, a), 1);
    b.amount = 1;
    // With the amounts equal, setting a currency on one side does not break the tie; nothing is
    // converted.
    std::strcpy(b.currency, "EUR");
    EXPECT_EQ(Money::compare(a, b), 0);
}

TEST(Money, BufferFormOfNormalizeStaysInsideItsCapacity)
{
    char buf[8] = "1234.5";
    MoneyValue v;
    Money::normalize(buf, sizeof buf, &v, 0, nullptr);
    // The full text "$1,234.50" needs 9 bytes plus the NUL. Eight bytes leave room for seven
    // characters, while the amount in v is not affected by the cut.
    EXPECT_STREQ(buf, "$1,234.");
    EXPECT_EQ(v.amount, 1234.5);
    // "5.00 £" is 7 bytes; 6 would end inside the pound sign, so the cut falls before it.
    char pound[7];
    std::strcpy(pound, "abc");
    // The value pointer may be null when only the text is wanted.
    Money::normalize(pound, sizeof pound, nullptr, 5, kPound.c_str());
    EXPECT_STREQ(pound, "5.00 ");
}
