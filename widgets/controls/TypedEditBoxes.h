#pragma once
// The typed entry fields: edit boxes that hold a value of one type beside their text (integer,
// decimal, percent, date, time, money and free text). A set value is shown in the program's text
// form; the user edits the text; when the focus leaves the box the text is rewritten into the
// canonical form of its type; reading parses the current text, not the stored value. Parsing
// and formatting are the value operations of core (Number, Date, Time, Money), so a box shows
// exactly what the record engine stores.
//
// The rewrite on focus loss never loses what was typed: the whole text is rewritten, and a
// canonical form that would not fit the maximum length leaves the text as typed.

#include "core/Date.h"
#include "widgets/controls/EditBox.h"

#include <string>

namespace kelvra {

// What the typed boxes share: the rewrite on focus loss.
class TypedEditBox : public EditBox {
public:
    TypedEditBox()
        : EditBox(DefaultUndoDepth)
    {
    }
    int onKillFocus(Window* next) override;

protected:
    // True when the box has something to rewrite.
    virtual bool needsNormalize() const = 0;
    // The canonical form of the text.
    virtual std::string canonical(std::string text) = 0;
    // Shows a text the program made: setText, which clears the selection and the history.
    void show(const std::string& text) { setText(text.c_str()); }
};

class IntEditBox : public TypedEditBox {
public:
    int acceptsChar(uint32_t character) override;
    void setValue(double x);
    void showValue(double x);
    // 0 for an empty text, else the number the text holds. Answers 1.
    int value(double& out) const;

protected:
    bool needsNormalize() const override { return m_hasValue || textLength() > 0; }
    std::string canonical(std::string text) override;

private:
    double m_value { 0.0 };
    int m_hasValue { 0 };
};

class DecimalEditBox : public TypedEditBox {
public:
    int acceptsChar(uint32_t character) override;
    void setValue(double x, int32_t decimals);
    void showValue(double x);
    int value(double& out) const;
    int32_t decimals() const { return m_decimals; }

protected:
    bool needsNormalize() const override { return m_hasValue || textLength() > 0; }
    std::string canonical(std::string text) override;

private:
    int32_t m_decimals { 2 };
    double m_value { 0.0 };
    int m_hasValue { 0 };
};

class PercentEditBox : public TypedEditBox {
public:
    int acceptsChar(uint32_t character) override;
    void setValue(double x);
    void showValue(double x);
    int value(double& out) const;

protected:
    bool needsNormalize() const override { return m_hasValue || textLength() > 0; }
    std::string canonical(std::string text) override;

private:
    double m_value { 0.0 };
    int m_hasValue { 0 };
};

class DateEditBox : public TypedEditBox {
public:
    DateEditBox();
    // Null marks the box empty and keeps the stored date.
    void setValue(const Date* date);
    void showValue();
    // {-1, -1, -1} for an empty text.
    int value(Date& out) const;
    int isEmpty() const { return m_empty; }

protected:
    bool needsNormalize() const override { return m_valueSet || textLength() > 0; }
    std::string canonical(std::string text) override;

private:
    Date m_value;
    int m_empty { 0 };
    int m_valueSet { 0 };
};

class TimeEditBox : public TypedEditBox {
public:
    TimeEditBox();
    void setValue(const Time* time);
    void showValue();
    // {-1, -1} for an empty text.
    int value(Time& out) const;
    int isEmpty() const { return m_empty; }

protected:
    bool needsNormalize() const override { return m_valueSet || textLength() > 0; }
    std::string canonical(std::string text) override;

private:
    Time m_value;
    int m_empty { 0 };
    int m_valueSet { 0 };
};

class MoneyEditBox : public TypedEditBox {
public:
    MoneyEditBox();
    // A currency text replaces the stored one (cut to 19 bytes); null keeps it.
    void setValue(double amount, const char* currency);
    void showValue();
    int value(MoneyValue& out) const;

protected:
    bool needsNormalize() const override { return m_hasValue || textLength() > 0; }
    std::string canonical(std::string text) override;

private:
    MoneyValue m_value;
    int m_hasValue { 0 };
};

class TextEditBox : public TypedEditBox {
public:
    static constexpr size_t ValueMax = 1023;

    // Keeps the text (cut to 1023 bytes on a character boundary) and shows it.
    void setValue(const char* text);
    virtual void showText(const char* text);
    // The current text, at most n bytes (as WindowText::getText). Answers 1.
    virtual int getValue(char* buffer, int32_t n) const;

protected:
    // An emptied box gets its value back.
    bool needsNormalize() const override { return m_hasValue && !m_value.empty() && textLength() == 0; }
    std::string canonical(std::string) override { return m_value; }

private:
    std::string m_value;
    int m_hasValue { 0 };
};

} // namespace kelvra
