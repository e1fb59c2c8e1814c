/*
 * Shows a text file in a memo and switches Ok as the text changes. Path and font may be set before
 * or after the form is created: the setters store them and pass them on only if the memo is
 * registered, and onInitialUpdate applies what was stored. Ok merely ends the modal run with 1;
 * saving takes a call to saveFile.
 */
#include "widgets/controls/SampleMemoForm.h"

#include "widgets/WindowManager.h"

namespace kelvra {

void SampleMemoForm::setFile(const std::string& path)
{
    m_path = path;
    if (WindowManager::isRegistered(&m_memo))
        m_memo.loadFile(path);
}

int SampleMemoForm::saveFile(const std::string& path) { return m_memo.saveFile(path); }

void SampleMemoForm::setFont(int32_t id, int32_t weight)
{
    m_fontId = id;
    m_fontWeight = weight;
    if (WindowManager::isRegistered(&m_memo))
        m_memo.editor().setTextFont(id, weight);
}

int SampleMemoForm::onInitialUpdate()
{
    m_memo.createMemo(this, MemoId, windowStyle::NoBackground, textStyle::AcceptsEnter, 0, 0, 0, 0);
    m_memo.editor().setTextFont(m_fontId, m_fontWeight);
    if (!m_path.empty())
        m_memo.loadFile(m_path);
    // Follows the load, so that the caret starts at the beginning whatever loading did to it.
    m_memo.editor().setCaretIndex(0);
    m_ok.createButton(this, msg::IdOk, "Ok", buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, "Cancel", buttonStyle::Push, 0, 0, 0, 0);
    // Follows the load too, so Ok starts disabled until a later Changed notice finds text.
    m_ok.enable(0);
    m_memo.setFocus();
    return 1;
}

int SampleMemoForm::onLayout()
{
    Rect c;
    getClientRect(c);
    // With a client height of 300 from 0, the memo ends at 250 and the buttons start at 260.
    m_memo.move(10, c.top + 10, c.right - 20, c.bottom - 60);
    m_ok.move(c.left + 10, c.bottom - 40, 90, 25);
    m_cancel.move(c.left + 105, c.bottom - 40, 90, 25);
    return 1;
}

int SampleMemoForm::onMessage(const Message& m)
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
    case MemoId:
        if (m.p2 == msg::Changed)
            m_ok.enable(m_memo.text().empty() ? 0 : 1);
        return 1;
    default:
        return 0;
    }
}

} // namespace kelvra
