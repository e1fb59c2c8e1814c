/*
 * Converts typed values to text, and edited text back to values, for number, date, time, money and
 * free text boxes. setValue stores a value and shows it, while reading a box parses what it holds
 * at that moment and leaves the stored value alone. When the focus leaves, onKillFocus asks
 * needsNormalize, gets the rewritten text from canonical and puts it in place of the old one. Once
 * a value is set it goes along into that parse; money passes its amount even before then.
 */
#include "widgets/controls/TypedEditBoxes.h"

#include "core/Money.h"
#include "core/NumberText.h"
#include "core/Utf8.h"

#include <cstdio>
#include <cstring>

namespace kelvra {

namespace {

// "%f" of any double fits: the largest prints some 320 characters.
std::string printed(double x)
{
    char buffer[400];
    // Six decimals are all that reach the formatters: 0.0000004 prints as 0.000000.
    std::snprintf(buffer, sizeof buffer, "%f", x);
    return buffer;
}

bool isDigit(uint32_t c) { return c >= '0' && c <= '9'; }

} // namespace

// ---- The shared rewrite ----

int TypedEditBox::onKillFocus(Window* next)
{
    if (needsNormalize()) {
        std::string result = canonical(text());
        // A canonical form longer than the box takes would show another value: the text then
        // stays as typed.
        if (int32_t(result.size()) > maxLength())
            return EditBox::onKillFocus(next);
        // With everything selected, insertText puts the result in place of the old text. An empty
        // result has nothing to insert, so the selection is deleted instead.
        selectAll();
        suspendUndo();
        if (!result.empty())
            insertText(std::string_view(result), -1);
        else if (hasSelection())
            deleteChars(0);
        resumeUndo();
        // Older steps hold byte ranges of the text as typed, which no longer fit the rewritten
        // text, so the history is emptied.
        resetUndo();
        if (menuOpen())
            selectAll();
    }
    return EditBox::onKillFocus(next);
}

// ---- Integer ----

int IntEditBox::acceptsChar(uint32_t c) { return EditBox::acceptsChar(c) && (isDigit(c) || c == '-'); }

void IntEditBox::setValue(double x)
{
    m_value = x;
    // From here on needsNormalize is true even for an empty text, so a box the user clears is
    // still rewritten when the focus leaves.
    m_hasValue = 1;
    showValue(x);
}

void IntEditBox::showValue(double x)
{
    std::string t = printed(x);
    Number::formatInt(t, nullptr, nullptr);
    show(t);
}

int IntEditBox::value(double& out) const
{
    out = 0;
    if (textLength() == 0)
        return 1;
    // formatInt rewrites the string it gets, so it works on a copy and the box keeps its text.
    std::string t = text();
    Number::formatInt(t, &out, nullptr);
    return 1;
}

std::string IntEditBox::canonical(std::string t)
{
    Number::formatInt(t, nullptr, m_hasValue ? &m_value : nullptr);
    return t;
}

// ---- Decimal ----

int DecimalEditBox::acceptsChar(uint32_t c) { return EditBox::acceptsChar(c) && (isDigit(c) || c == ' ' || c == '-' || c == '.'); }

void DecimalEditBox::setValue(double x, int32_t decimals)
{
    m_value = x;
    // Has to be set before showValue, which formats with m_decimals; canonical uses the same count
    // later.
    m_decimals = decimals;
    m_hasValue = 1;
    showValue(x);
}

void DecimalEditBox::showValue(double x)
{
    std::string t = printed(x);
    Number::formatFixed(t, nullptr, m_decimals, nullptr);
    show(t);
}

int DecimalEditBox::value(double& out) const
{
    out = 0;
    if (textLength() == 0)
        return 1;
    std::string t = text();
    Number::formatFixed(t, &out, 2, nullptr);
    return 1;
}

std::string DecimalEditBox::canonical(std::string t)
{
    // Until a value is set the text is rewritten with two decimals and without a stored value to
    // go by.
    if (m_hasValue)
        Number::formatFixed(t, nullptr, m_decimals, &m_value);
    else
        Number::formatFixed(t, nullptr, 2, nullptr);
    return t;
}

// ---- Percent ----

int PercentEditBox::acceptsChar(uint32_t c) { return EditBox::acceptsChar(c) && (isDigit(c) || c == ' ' || c == '-' || c == '.'); }

void PercentEditBox::setValue(double x)
{
    m_value = x;
    m_hasValue = 1;
    showValue(x);
}

void PercentEditBox::showValue(double x)
{
    std::string t = printed(x);
    Number::formatFixed(t, nullptr, 2, nullptr);
    show(t + "%");
}

int PercentEditBox::value(double& out) const
{
    out = 0;
    if (textLength() == 0)
        return 1;
    std::string t = text();
    Number::formatFixed(t, &out, 2, nullptr);
    return 1;
}

std::string PercentEditBox::canonical(std::string t)
{
    // A shown text already ends in a percent sign, so this relies on formatFixed leaving it out of
    // the result before one is added again.
    Number::formatFixed(t, nullptr, 2, m_hasValue ? &m_value : nullptr);
    return t + "%";
}

// ---- Date ----

DateEditBox::DateEditBox() { Date::today(m_value); }

void DateEditBox::setValue(const Date* date)
{
    // Null leaves m_value as it was and sets m_empty, which makes canonical parse without the
    // stored date.
    m_empty = 0;
    if (date)
        m_value = *date;
    else
        m_empty = 1;
    m_valueSet = 1;
    showValue();
}

void DateEditBox::showValue()
{
    std::string t;
    Date::format(m_value, t, '/', 1);
    // The formatted text takes the same parse, with mode 2, that canonical uses, so a shown date
    // already has the form the focus loss would give it.
    Date::parse(t, nullptr, 2, nullptr);
    show(t);
}

int DateEditBox::value(Date& out) const
{
    if (textLength() == 0) {
        // The -1 fields let a caller tell an empty box from a real date.
        out = Date { -1, -1, -1 };
        return 1;
    }
    std::string t = text();
    Date::parse(t, &out, 0, nullptr);
    return 1;
}

std::string DateEditBox::canonical(std::string t)
{
    // The stored date goes along if setValue was given one; the date the constructor put in
    // m_value does not count as set.
    Date::parse(t, nullptr, 2, (!m_empty && m_valueSet) ? &m_value : nullptr);
    return t;
}

// ---- Time ----

TimeEditBox::TimeEditBox() { Time::now(m_value); }

void TimeEditBox::setValue(const Time* time)
{
    m_empty = 0;
    if (time)
        m_value = *time;
    else
        m_empty = 1;
    m_valueSet = 1;
    showValue();
}

void TimeEditBox::showValue()
{
    std::string t;
    // As with dates, the text is formatted first and then parsed into the form canonical produces.
    Time::format(m_value, t, ':', 1);
    Time::parse(t, nullptr, nullptr);
    show(t);
}

int TimeEditBox::value(Time& out) const
{
    if (textLength() == 0) {
        out = Time { -1, -1 };
        return 1;
    }
    std::string t = text();
    Time::parse(t, &out, nullptr);
    return 1;
}

std::string TimeEditBox::canonical(std::string t)
{
    Time::parse(t, nullptr, (!m_empty && m_valueSet) ? &m_value : nullptr);
    return t;
}

// ---- Money ----

MoneyEditBox::MoneyEditBox()
{
    // showValue, value and canonical all read the currency, so it needs a default before the first
    // setValue, which may bring none.
    std::string currency;
    Money::defaultCurrency(currency);
    Money::setCurrency(m_value, currency);
}

void MoneyEditBox::setValue(double amount, const char* currency)
{
    m_value.amount = amount;
    if (currency)
        Money::setCurrency(m_value, currency);
    m_hasValue = 1;
    showValue();
}

void MoneyEditBox::showValue()
{
    std::string t = printed(m_value.amount);
    Money::normalize(t, nullptr, m_value.amount, m_value.currency);
    show(t);
}

int MoneyEditBox::value(MoneyValue& out) const
{
    // Filled in before the text is looked at, so an empty box still reports its currency, with an
    // amount of 0.
    Money::setCurrency(out, m_value.currency);
    out.amount = 0;
    if (textLength() > 0) {
        std::string t = text();
        Money::normalize(t, &out, m_value.amount, m_value.currency);
    }
    return 1;
}

std::string MoneyEditBox::canonical(std::string t)
{
    Money::normalize(t, nullptr, m_value.amount, m_value.currency);
    return t;
}

// ---- Text ----

void TextEditBox::setValue(const char* value)
{
    m_hasValue = 1;
    // Null is kept as an empty value, and needsNormalize then leaves an emptied box empty.
    m_value = utf8::cut(value ? value : "", ValueMax);
    showText(m_value.c_str());
}

void TextEditBox::showText(const char* t) { EditBox::setText(t); }

int TextEditBox::getValue(char* buffer, int32_t n) const
{
    getText(buffer, n);
    return 1;
}

} // namespace kelvra
