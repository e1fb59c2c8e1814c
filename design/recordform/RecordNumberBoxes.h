#pragma once
// The record form's boxes for the numbers a formula may use (Integer, Decimal, Percent and
// Currency): each recalculates the form's Calculated fields when the keyboard focus leaves it, from
// the text as typed, and then rewrites its text as its base box does. Calculated and
// AutoIncrementing fields are read-only and use the plain boxes.

#include "widgets/controls/TypedEditBoxes.h"

namespace kelvra {

class RecordForm;

// Runs the form's recalculation (a function of RecordForm.cpp, so this header needs no more of it).
void recalculateRecordForm(RecordForm& form, int slot);

template <typename Base>
class RecordNumberBox : public Base {
public:
    RecordNumberBox(RecordForm& form, int slot)
        : m_form(form)
        , m_slot(slot)
    {
    }
    int onKillFocus(Window* next) override
    {
        recalculateRecordForm(m_form, m_slot);
        return Base::onKillFocus(next);
    }

private:
    RecordForm& m_form;
    int m_slot;
};

using RecordIntEditBox = RecordNumberBox<IntEditBox>;
using RecordDecimalEditBox = RecordNumberBox<DecimalEditBox>;
using RecordPercentEditBox = RecordNumberBox<PercentEditBox>;
using RecordMoneyEditBox = RecordNumberBox<MoneyEditBox>;

} // namespace kelvra
