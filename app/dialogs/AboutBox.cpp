/*
 * Shows a fixed text above an OK button in a modal form. The controls are created without a size
 * in onInitialUpdate and get their places in onLayout; onMessage then ends the form with 1 or 0,
 * which runAboutBox passes on.
 */
#include "app/dialogs/AboutBox.h"

#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <memory>

namespace kelvra {

namespace {
constexpr uint32_t kMultiLine = textStyle::Large | textStyle::AcceptsEnter;
}

int AboutBox::onInitialUpdate()
{
    m_label.createControl(this, -1, windowStyle::NoBackground, kMultiLine, 0, 0, 0, 0);
    m_label.setText(kAboutText);
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_ok.setFocus();
    return 1;
}

int AboutBox::onLayout()
{
    Rect c;
    getClientRect(c);
    // In a client area of 400 by 180 the text is 380 by 125 and ends at 135, just where the button
    // begins.
    m_label.move(c.left + 10, c.top + 10, c.right - 20, c.bottom - 55);
    m_ok.move(c.right - 110, c.bottom - 45, 90, 25);
    return 1;
}

int AboutBox::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case msg::IdOk:
        endModal(1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

int runAboutBox()
{
    auto box = std::make_unique<AboutBox>();
    return runCentredForm(*box, nullptr, uiText(kAboutCaptionText).c_str(), 0x8a, 400, 180) == 1 ? 1 : 0;
}

} // namespace kelvra
