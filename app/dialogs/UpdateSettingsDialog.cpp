/*
 * Carries one setting from the ini file into three radio buttons and back. The controls are
 * created without a size, then the radio for the stored period is checked; layout gives them their
 * places, and the OK notification turns the checked radio back into a period. The dialog keeps the
 * ini path from construction on, so reading and writing use the same file.
 */
#include "app/dialogs/UpdateSettingsDialog.h"

#include "core/UpdaterSettings.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <memory>

namespace kelvra {

namespace {

constexpr double kRowHeight = 25;
constexpr int kLabelTextMode = 2;

} // namespace

UpdateSettingsDialog::UpdateSettingsDialog(std::string iniPath)
    : m_iniPath(std::move(iniPath))
{
}

int UpdateSettingsDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_label.createControl(this, -1, windowStyle::NoBackground, kLabelTextMode, 0, 0, 0, 0);
    m_label.setText(uiText(updateSettingsText::Label).c_str());
    const int texts[] = { updateSettingsText::EveryWeek, updateSettingsText::EveryMonth, updateSettingsText::Never };
    // The ids count up from EveryWeek, and index 0, 1, 2 means week, month, never here, in the
    // reading below and in onMessage; a new order has to change all of them.
    for (int i = 0; i < 3; ++i)
        m_radios[size_t(i)].createRadio(this, updateSettingsId::EveryWeek + i, updateSettingsId::PeriodGroup,
            uiText(texts[i]).c_str(), 0, 0, 0, 0);
    m_ok.setFocus();
    const int32_t period = readUpdatePeriod(m_iniPath);
    const int checked = period == updatePeriod::Weekly ? 0 : period == updatePeriod::Monthly ? 1 : 2;
    m_radios[size_t(checked)].setCheck(1);
    return 1;
}

int UpdateSettingsDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    // OK spans right - 110 to right - 20 and Cancel right - 210 to right - 120, which leaves 10
    // between them.
    m_ok.move(c.right - 110, c.bottom - 40, 90, kRowHeight);
    m_cancel.move(c.right - 210, c.bottom - 40, 90, kRowHeight);
    m_label.move(c.left + 17, 20, c.right - 40, kRowHeight);
    for (int i = 0; i < 3; ++i) {
        Button& radio = m_radios[size_t(i)];
        radio.move(c.left + 20, 60 + 30 * i, radio.captionWidth() + 30, kRowHeight);
    }
    return 1;
}

int UpdateSettingsDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case msg::IdOk: {
        // The third radio is not asked: with neither of the first two checked, the period is
        // Never.
        const int32_t period = m_radios[0].getCheck() ? updatePeriod::Weekly
            : m_radios[1].getCheck()                  ? updatePeriod::Monthly
                                                      : updatePeriod::Never;
        writeUpdatePeriod(m_iniPath, period);
        endModal(1);
        return 1;
    }
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

int runUpdateSettingsDialog()
{
    std::string iniPath;
    getUpdaterIniPath(iniPath);
    auto dialog = std::make_unique<UpdateSettingsDialog>(iniPath);
    return runCentredForm(*dialog, nullptr, uiText(updateSettingsText::Caption).c_str(), 0x8a, 400, 220) == 1 ? 1 : 0;
}

} // namespace kelvra
