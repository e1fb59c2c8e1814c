/*
 * Shows the update period dialog as a modal toolkit form and hands back what the user chose; it
 * stores no setting itself. The toolkit calls the form to create its controls, to place them and
 * to handle clicks. A click on one of the three push buttons records the answer and then ends the
 * modal loop, so the answer is final only after runModal returns.
 */
#include "nimbrel/SetupForm.h"

#include "core/UpdaterSettings.h"
#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/Message.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

#include <memory>

namespace kelvra {

namespace {

class SetupForm : public Form {
public:
    explicit SetupForm(int32_t shown) : m_shown(shown) { }

    int onInitialUpdate() override
    {
        // The controls are created without a size here; onLayout gives them their places.
        m_group.attach(this, "Period", groupBoxFlag::Frame);
        m_label.createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
        m_label.setText("Automatically check for product updates:");
        m_weekly.createRadio(this, setupFormId::Weekly, 1, "Every Week", 0, 0, 0, 0);
        m_monthly.createRadio(this, setupFormId::Monthly, 1, "Every Month", 0, 0, 0, 0);
        m_never.createRadio(this, setupFormId::Never, 1, "Never", 0, 0, 0, 0);
        m_ok.createButton(this, setupFormId::Ok, "OK", buttonStyle::Push, 0, 0, 0, 0);
        m_cancel.createButton(this, setupFormId::Cancel, "Cancel", buttonStyle::Push, 0, 0, 0, 0);
        m_checkNow.createButton(this, setupFormId::CheckNow, "Check for updates now", buttonStyle::Push, 0, 0, 0, 0);
        // A value other than Weekly or Monthly checks Never, so the dialog opens with a period
        // chosen.
        Button& checked = m_shown == updatePeriod::Weekly ? m_weekly : m_shown == updatePeriod::Monthly ? m_monthly : m_never;
        checked.setCheck(1);
        m_ok.setFocus();
        return 1;
    }

    int onLayout() override
    {
        // The group and the wide button are placed from the left edge, OK and Cancel from the
        // right. With c.left at 0 the group ends at 335 and OK starts at c.right - 110, so a
        // client area narrower than 445 makes them overlap.
        Rect c;
        getClientRect(c);
        const double l = c.left + 15;
        const double t = c.top + 15;
        m_group.setRect(int(l), int(t), 320, 150);
        m_label.move(l + 15, t + 25, 300, 22);
        m_weekly.move(l + 20, t + 55, 150, 22);
        m_monthly.move(l + 20, t + 82, 150, 22);
        m_never.move(l + 20, t + 109, 150, 22);
        m_ok.move(c.right - 110, t, 90, 25);
        m_cancel.move(c.right - 110, t + 32, 90, 25);
        m_checkNow.move(l, t + 165, 320, 25);
        return 1;
    }

    int onMessage(const Message& message) override
    {
        // A return of 0 leaves the message unhandled. Clicks on the radio buttons end there too,
        // as their state is read only when OK or the check button is pressed.
        if (message.category != msg::Notify || message.p2 != msg::Clicked)
            return 0;
        switch (message.p1) {
        case setupFormId::Ok:
            m_answer = SetupAnswer { SetupChoice::Ok, chosenPeriod() };
            endModal(setupFormId::Ok);
            return 1;
        case setupFormId::CheckNow:
            m_answer = SetupAnswer { SetupChoice::CheckNow, chosenPeriod() };
            endModal(setupFormId::CheckNow);
            return 1;
        case setupFormId::Cancel:
            // A default answer means Cancel, the same value the form starts with, so a dialog
            // ended without a button also stores nothing.
            m_answer = SetupAnswer {};
            endModal(setupFormId::Cancel);
            return 1;
        default:
            return 0;
        }
    }

    const SetupAnswer& answer() const { return m_answer; }

private:
    int32_t chosenPeriod() const
    {
        if (m_weekly.getCheck())
            return updatePeriod::Weekly;
        if (m_monthly.getCheck())
            return updatePeriod::Monthly;
        return updatePeriod::Never;
    }

    int32_t m_shown;
    GroupBox m_group;
    WindowText m_label;
    Button m_weekly;
    Button m_monthly;
    Button m_never;
    Button m_ok;
    Button m_cancel;
    Button m_checkNow;
    SetupAnswer m_answer;
};

} // namespace

SetupAnswer askSetupInWindow(int32_t shown, int width, int height)
{
    auto form = std::make_unique<SetupForm>(shown);
    form->createForm(nullptr, -1, "Auto update setup", 0x82, 0, 0, width, height);
    form->runModal();
    // The answer is copied out before the form that owns it is destroyed.
    return form->answer();
}

} // namespace kelvra
