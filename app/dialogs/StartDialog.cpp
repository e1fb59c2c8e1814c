#include "app/dialogs/StartDialog.h"

#include "core/GlobalParam.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <memory>

namespace kelvra {

namespace {
constexpr double ButtonLeft = 50;
constexpr double ButtonTop = 40;
constexpr double ButtonStep = 40;
constexpr double ButtonHeight = 25;
} // namespace

StartDialog::StartDialog(LastUsedFileReader readLastUsedFile)
    : m_readLastUsedFile(std::move(readLastUsedFile))
{
}

int StartDialog::onInitialUpdate()
{
    m_stay.createButton(this, startDialogId::Stay, uiText(startDialogText::Stay).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_new.createButton(this, startDialogId::New, uiText(startDialogText::New).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_open.createButton(this, startDialogId::Open, uiText(startDialogText::Open).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_lastFile.createButton(this, startDialogId::LastFile, uiText(startDialogText::LastFile).c_str(), buttonStyle::Push,
        0, 0, 0, 0);
    m_intro.createButton(this, startDialogId::Intro, uiText(startDialogText::Intro).c_str(), buttonStyle::CheckBox, 0, 0,
        0, 0);
    m_separator.attach(this, "", groupBoxFlag::Rule);

    setFocus();
    m_intro.setCheck(globalParam.generalOptions.intro != 0);

    // On a first start only the Example database is offered (the application shows the guide
    // instead of this dialog then, so this arises only when the dialog is run on purpose).
    if (globalParam.first_time_started) {
        m_new.enable(0);
        m_open.enable(0);
        m_lastFile.enable(0);
        return 1;
    }
    m_lastUsedFile.clear();
    if (!m_readLastUsedFile || m_readLastUsedFile(m_lastUsedFile) == 0 || m_lastUsedFile.empty()) {
        m_lastUsedFile.clear();
        m_lastFile.enable(0);
        m_stay.setFocus();
    } else {
        // The path itself is only shown, as the button's tip.
        m_lastFile.setTipText(m_lastUsedFile.c_str());
        m_lastFile.setFocus();
    }
    return 1;
}

int StartDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double width = double(int(c.right - c.left - 100));
    Button* const buttons[] = { &m_stay, &m_new, &m_open, &m_lastFile };
    for (int i = 0; i < 4; ++i)
        buttons[i]->move(ButtonLeft, ButtonTop + ButtonStep * i, width, ButtonHeight);
    m_separator.setRect(15, int(c.bottom - 45), int(c.right - 30), int(c.bottom - 45));
    m_intro.move(ButtonLeft, c.bottom - 38, m_intro.captionWidth() + 30, ButtonHeight);
    return 1;
}

int StartDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case startDialogId::Stay:
    case msg::IdCancel:
        endModal(startDialogId::Stay);
        break;
    case startDialogId::New:
    case startDialogId::Open:
    case startDialogId::LastFile:
        endModal(int(message.p1));
        break;
    case startDialogId::Intro:
        // In memory now; written when the dialog closes, however it closes.
        globalParam.generalOptions.intro = m_intro.getCheck() ? 1 : 0;
        break;
    default:
        return 0;
    }
    return 1;
}

int runStartDialog(const LastUsedFileReader& readLastUsedFile)
{
    auto dialog = std::make_unique<StartDialog>(readLastUsedFile);
    int result = runCentredForm(*dialog, nullptr, uiText(startDialogText::Caption).c_str(), 0x8a, 320, 300);
    dialog.reset();
    GlobalParam::writeGeneralOptions();
    // A run the end of the application cut short chose nothing: the Example database stays.
    if (result < startDialogId::Stay || result > startDialogId::LastFile)
        result = startDialogId::Stay;
    return result;
}

} // namespace kelvra
