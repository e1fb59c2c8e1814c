/*
 * Runs a small modal form and stores the state of its check box. showDeleteNotice reads the stored
 * setting first and builds the form only when it is still wanted. onInitialUpdate creates the
 * controls with empty rectangles, onLayout gives them their places, and onMessage saves the box
 * and ends the modal run. Reading and writing share one section and key, so a ticked box silences
 * later calls.
 */
#include "app/recyclebin/DeleteNotice.h"

#include "core/IniFile.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <memory>

namespace kelvra {

namespace {
constexpr const char* kSection = "Global";
constexpr const char* kKey = "delete_explanation";
constexpr uint32_t kWindowStyle = 138;
constexpr uint32_t kTextStyle = 9;
constexpr double kMargin = 20;
} // namespace

bool deleteNoticeWanted()
{
    int32_t stored = 0;
    // A failed read counts as "not silenced", so the notice shows until a nonzero value has been
    // stored.
    return !(readSettingInt(kSection, kKey, stored) && stored != 0);
}

int DeleteNotice::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_dontShow.createButton(this, kCheckBoxId, uiText(deleteNoticeText::DontShowAgain).c_str(), buttonStyle::CheckBox, 0, 0, 0, 0);
    m_text.createControl(this, kTextId, windowStyle::NoBackground, kTextStyle, 0, 0, 0, 0);
    m_text.setText(uiText(deleteNoticeText::Explanation).c_str());
    m_ok.setFocus();
    return 1;
}

int DeleteNotice::onLayout()
{
    Rect c;
    getClientRect(c);
    // The last two arguments are sizes: in a client area 450 wide starting at 0 the text is 410
    // wide and ends at 430.
    m_text.move(c.left + kMargin, c.top + kMargin, c.right - 2 * kMargin, c.bottom - 85);
    m_ok.move(c.right - 110, c.bottom - 45, 90, 25);
    m_dontShow.move(c.left + kMargin, c.bottom - 45, m_dontShow.captionWidth() + 30, 25);
    return 1;
}

int DeleteNotice::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    // Cancel takes the same path as OK, so the box is saved either way.
    if (message.p1 != msg::IdOk && message.p1 != msg::IdCancel)
        return 0;
    writeSettingInt(kSection, kKey, m_dontShow.isChecked() ? 1 : 0);
    endModal(1);
    return 1;
}

int showDeleteNotice(Window* parent)
{
    if (!deleteNoticeWanted())
        return 1;
    auto notice = std::make_unique<DeleteNotice>();
    notice->createForm(parent, -1, uiText(deleteNoticeText::Caption).c_str(), kWindowStyle, 0, 0, 450, 200);
    notice->setPlacement(placement::Centered);
    notice->startAnimation(1, -1);
    notice->runModal();
    return 1;
}

} // namespace kelvra
