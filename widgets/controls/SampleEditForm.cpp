/*
 * Creates a column of six single-line boxes and a memo, with three buttons at the right, and keeps
 * Ok in step with their content. A box reports a change to onMessage, which has updateOk look at
 * all the boxes again. Ok and Cancel end the modal run with 1 and 0.
 */
#include "widgets/controls/SampleEditForm.h"

#include "widgets/ToolkitFonts.h"

#include <algorithm>

namespace kelvra {

// i must lie between 0 and BoxCount - 1. The array follows the order of the ids, so box i has the
// id i + 2.
Window& SampleEditForm::box(int i)
{
    Window* boxes[BoxCount] = { &m_int, &m_decimal, &m_date, &m_time, &m_money, &m_text, &m_memo };
    return *boxes[i];
}

int SampleEditForm::onInitialUpdate()
{
    constexpr uint32_t controlStyle = windowStyle::Fill | windowStyle::Layer51;
    m_ok.createButton(this, msg::IdOk, "Ok", buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, "Cancel", buttonStyle::Push, 0, 0, 0, 0);
    m_reset.createButton(this, ResetId, "Reset", buttonStyle::Push, 0, 0, 0, 0);
    EditBox* edits[] = { &m_int, &m_decimal, &m_date, &m_time, &m_money, &m_text };
    const char* tips[] = { "Int editbox", "Double editbox", "Date editbox", "Time editbox", "Money editbox", "Single text editbox" };
    for (int i = 0; i < 6; ++i) {
        // The ids run from 2 to 7 here and the memo takes 8; onMessage tests for that unbroken
        // range.
        edits[i]->createControl(this, 2 + i, controlStyle, 0, 0, 0, 0, 0);
        edits[i]->setMaxLength(255);
        edits[i]->setTipText(tips[i]);
    }
    m_memo.createMemo(this, 8, controlStyle, 0, 0, 0, 0, 0);
    m_memo.setMaxLength(1024);
    m_memo.setTipText("Multi text editbox");
    updateOk();
    m_int.setFocus();
    return 1;
}

int SampleEditForm::onLayout()
{
    Rect c;
    getClientRect(c);
    setFont(1, 400);
    // With a character height of 20 a row is 34 high and the next one starts 39 lower: the six
    // boxes start at 10, 49 and so on to 205, the memo at 244.
    const double h = 1.7 * toolkitFonts().charHeight();
    const double w = c.width() / 2;
    double y = 10;
    for (int i = 0; i < BoxCount - 1; ++i, y += h + 5)
        box(i).move(10, y, w, h);
    // The memo takes the height that is left less a margin of 15, but never less than one row.
    m_memo.move(10, y, w, std::max(h, c.height() - 15 - y));
    m_ok.move(c.right - 100, 10, 90, 25);
    m_cancel.move(c.right - 100, 40, 90, 25);
    m_reset.move(c.right - 100, 70, 90, 25);
    return 1;
}

bool SampleEditForm::allHoldText() const
{
    const EditBox* edits[] = { &m_int, &m_decimal, &m_date, &m_time, &m_money, &m_text };
    for (const EditBox* e : edits)
        if (e->text().empty())
            return false;
    return !m_memo.text().empty();
}

void SampleEditForm::updateOk() { m_ok.enable(allHoldText() ? 1 : 0); }

int SampleEditForm::onMessage(const Message& m)
{
    if (m.category != msg::Notify)
        return 0;
    switch (m.p1) {
    case msg::IdOk:
        endModal(1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    case ResetId: {
        EditBox* edits[] = { &m_int, &m_decimal, &m_date, &m_time, &m_money, &m_text };
        for (EditBox* e : edits)
            e->setText("");
        m_memo.setText("");
        // Called directly, so that Ok does not depend on setText sending a Changed notice.
        updateOk();
        m_int.setFocus();
        return 1;
    }
    default:
        if (m.p1 >= 2 && m.p1 <= 8 && m.p2 == msg::Changed) {
            updateOk();
            return 1;
        }
        return 0;
    }
}

} // namespace kelvra
