#pragma once
// The sample form of typed boxes: one box of every kind (integer, decimal, date, time, money,
// text and a memo field). "Ok" is enabled exactly while all seven hold text; "Reset" empties them.

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/FieldMemoBox.h"
#include "widgets/controls/TypedEditBoxes.h"

namespace kelvra {

class SampleEditForm : public Form {
public:
    static constexpr int32_t ResetId = 1;
    static constexpr int BoxCount = 7;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    Button& okButton() { return m_ok; }
    Button& resetButton() { return m_reset; }
    Button& cancelButton() { return m_cancel; }
    // Box i of the seven (ids 2 to 8): integer, decimal, date, time, money, text, memo.
    Window& box(int i);
    bool allHoldText() const;

private:
    void updateOk();

    Button m_ok;
    Button m_cancel;
    Button m_reset;
    IntEditBox m_int;
    DecimalEditBox m_decimal;
    DateEditBox m_date;
    TimeEditBox m_time;
    MoneyEditBox m_money;
    TextEditBox m_text;
    FieldMemoBox m_memo;
};

} // namespace kelvra
