/*
 * Builds and runs a small modal form around one text and either an OK button or a Yes/No pair. The
 * constructor decides which buttons exist, and the later steps test those pointers instead of
 * keeping the kind: the initial update creates the controls with empty rectangles and the layout
 * places them. Button notifications and letter keys meet in onMessage, which ends the modal loop
 * with the button's id.
 */
#include "widgets/controls/MsgBox.h"

#include "widgets/ToolkitLook.h"
#include "widgets/UiText.h"
#include "core/Utf8.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

namespace kelvra {

namespace {
constexpr double ButtonWidth = 90;
constexpr double ButtonHeight = 25;
} // namespace

MsgBoxForm::MsgBoxForm(int kind, const char* text, int focusedResult)
    : m_label(std::make_unique<WindowText>())
    , m_focusedResult(focusedResult)
{
    // A null text counts as an empty one.
    std::string_view t(text ? text : "");
    m_text.assign(t.substr(0, utf8::cutLength(t, TextMax)));
    // Any kind other than MsgBoxOk gets the Yes/No pair.
    if (kind == MsgBoxOk) {
        m_ok = std::make_unique<Button>();
    } else {
        m_yes = std::make_unique<Button>();
        m_no = std::make_unique<Button>();
    }
}

// The controls go before the form leaves the table; the members' own destructors do the rest.
MsgBoxForm::~MsgBoxForm()
{
    m_label.reset();
    m_ok.reset();
    m_yes.reset();
    m_no.reset();
}

int MsgBoxForm::onInitialUpdate()
{
    const ToolkitLook& look = toolkitLook();
    m_label->createControl(this, -1, windowStyle::NoBackground, 0x9, 0, 0, 0, 0);
    m_label->setTextFont(look.MSB_FS, look.MSB_FW);
    m_label->setText(m_text.c_str());
    if (m_ok)
        m_ok->createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    if (m_yes)
        m_yes->createButton(this, msg::IdYes, uiText(108).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    if (m_no)
        m_no->createButton(this, msg::IdNo, uiText(109).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    // A result whose button was not built, such as the -1 of the OK boxes, sets no focus here.
    if (m_focusedResult == msg::IdYes && m_yes)
        m_yes->setFocus();
    else if (m_focusedResult == msg::IdNo && m_no)
        m_no->setFocus();
    return 1;
}

int MsgBoxForm::onLayout()
{
    Rect c;
    getClientRect(c);
    // With a client area of 400 by 200 at the origin, the label gets 360 by 135 at (20, 20) and
    // the buttons stand at y 165: OK or No at x 300, Yes at x 205, which leaves 5 between Yes and
    // No.
    m_label->move(c.left + 20, c.top + 20, c.right - 40, c.bottom - 20 - ButtonHeight - 20);
    const double y = c.bottom - 10 - ButtonHeight;
    if (m_ok)
        m_ok->move(c.right - ButtonWidth - 10, y, ButtonWidth, ButtonHeight);
    if (m_no)
        m_no->move(c.right - ButtonWidth - 10, y, ButtonWidth, ButtonHeight);
    if (m_yes)
        m_yes->move(c.right - 2 * ButtonWidth - 15, y, ButtonWidth, ButtonHeight);
    return 1;
}

int MsgBoxForm::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case msg::IdCancel:
    case msg::IdOk:
    case msg::IdYes:
    case msg::IdNo:
        endModal(message.p1);
        break;
    // Other notifications are answered as handled but leave the box open.
    default:
        break;
    }
    return 1;
}

int MsgBoxForm::keyHook(int type, uint32_t key, int32_t)
{
    if (type != 8)
        return 0;
    // Posting the button's id closes the box through onMessage, not from inside the hook. A letter
    // without its button does nothing.
    if ((key == 'y' || key == 'Y') && m_yes)
        post(msg::Notify, msg::IdYes, 0);
    else if ((key == 'n' || key == 'N') && m_no)
        post(msg::Notify, msg::IdNo, 0);
    else if ((key == 'o' || key == 'O') && m_ok)
        post(msg::Notify, msg::IdOk, 0);
    // The character still reaches the focused window.
    return 0;
}

int msgBoxForm(Window* parent, int kind, const char* text, int focusedResult)
{
    auto box = std::make_unique<MsgBoxForm>(kind, text, focusedResult);
    // Without a created form no modal loop runs; the caller gets the form's initial result.
    if (!box->createForm(parent, -1, "", 0x82, 0, 0, 400, 200))
        return box->result();
    box->setPlacement(placement::Centered);
    box->startAnimation(1, -1);
    return box->runModal();
}

int msgBox(Window* parent, const char* text) { return msgBoxForm(parent, MsgBoxOk, text, -1); }
int msgBoxId(Window* parent, int textId) { return msgBoxForm(parent, MsgBoxOk, uiText(textId).c_str(), -1); }
int msgBoxYesNo(Window* parent, const char* text, int focusedResult) { return msgBoxForm(parent, MsgBoxYesNo, text, focusedResult); }
int msgBoxYesNoId(Window* parent, int textId, int focusedResult)
{
    return msgBoxForm(parent, MsgBoxYesNo, uiText(textId).c_str(), focusedResult);
}

} // namespace kelvra
