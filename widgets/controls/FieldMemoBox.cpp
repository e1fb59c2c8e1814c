/*
 * Puts a remembered value back into the memo box when the focus leaves it empty, unless the focus
 * goes to the box's own editor.
 */
#include "widgets/controls/FieldMemoBox.h"

namespace kelvra {

void FieldMemoBox::setValue(const char* text)
{
    // Null becomes an empty value that still counts as set.
    m_value = text ? text : "";
    m_hasValue = 1;
}

void FieldMemoBox::clearValue()
{
    m_value.clear();
    m_hasValue = 0;
}

int FieldMemoBox::onKillFocus(Window* next)
{
    if (m_hasValue && next != &editor() && !m_value.empty() && text().empty()) {
        editor().insertText(m_value.c_str(), -1);
        editor().resetUndo();
    }
    return MemoBox::onKillFocus(next);
}

} // namespace kelvra
