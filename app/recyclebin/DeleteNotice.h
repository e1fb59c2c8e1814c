#pragma once
// The notice shown when delete mode begins: what a click on a card does now and that deleted
// records stay in the recycle bin only until another database is opened or the program ends. A
// check box asks not to show it again, kept as "delete_explanation" in section "Global" of the
// user settings.
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

namespace kelvra {

namespace deleteNoticeText {
constexpr int Caption = 3054;
constexpr int DontShowAgain = 3055;
constexpr int Explanation = 3056;
} // namespace deleteNoticeText

class DeleteNotice : public Form {
public:
    static constexpr int32_t kCheckBoxId = 100;
    static constexpr int32_t kTextId = 101;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    Button& okButton() { return m_ok; }
    Button& checkBox() { return m_dontShow; }
    WindowText& text() { return m_text; }

private:
    Button m_ok;
    Button m_dontShow;
    WindowText m_text;
};

// False once the user ticked the notice's box.
bool deleteNoticeWanted();

// Shows the notice modally unless the user asked not to see it again; 1.
int showDeleteNotice(Window* parent);

} // namespace kelvra
