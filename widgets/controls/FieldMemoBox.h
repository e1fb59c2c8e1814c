#pragma once
// The memo box of a record's memo field: it can hold a value text, and when the focus leaves the
// box with its text emptied, the value comes back (with no undo step, so Ctrl+Z cannot empty it
// again). Nothing sets the value on its own: a caller that wants the restore sets it.

#include "widgets/controls/MemoBox.h"

#include <string>

namespace kelvra {

class FieldMemoBox : public MemoBox {
public:
    // Remembers the text the box takes back when it is left empty.
    void setValue(const char* text);
    void clearValue();
    int hasValue() const { return m_hasValue; }
    const std::string& value() const { return m_value; }

    int onKillFocus(Window* next) override;

private:
    std::string m_value;
    int m_hasValue { 0 };
};

} // namespace kelvra
