#pragma once
// The update settings dialog (command 1036): how often the updater looks for a new release at the
// program's exit, stored as "period" in nimbrel.ini (core/UpdaterSettings.h). The radios show the
// stored period (1 every week, 2 every month, anything else never; 1 when none is stored); OK
// always writes the checked one, Cancel and Esc write nothing.
//
// Opened by runUpdateSettingsDialog: centred, with the opening animation; 1 for OK, 0 otherwise.

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <cstdint>
#include <string>

namespace kelvra {

namespace updateSettingsId {
constexpr int32_t EveryWeek = 100;
constexpr int32_t EveryMonth = 101;
constexpr int32_t Never = 102;
constexpr int32_t PeriodGroup = 100;
} // namespace updateSettingsId

namespace updateSettingsText {
constexpr int Caption = 3150;
constexpr int Label = 3151;
constexpr int EveryWeek = 3152;
constexpr int EveryMonth = 3153;
constexpr int Never = 3154;
} // namespace updateSettingsText

class UpdateSettingsDialog : public Form {
public:
    explicit UpdateSettingsDialog(std::string iniPath);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }
    Button& radio(int index) { return m_radios[size_t(index)]; }

private:
    std::string m_iniPath;
    Button m_ok;
    Button m_cancel;
    WindowText m_label;
    std::array<Button, 3> m_radios;
};

// Runs the dialog on nimbrel.ini.
int runUpdateSettingsDialog();

} // namespace kelvra
