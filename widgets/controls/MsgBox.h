#pragma once
// The toolkit's modal notice and question: a multi-line text and either one OK button or a Yes
// and a No button. Each opener runs the box to its end and answers the id of the button that
// closed it: 5004 OK, 5005 Yes, 5006 No, 5003 Esc, -1 when the application ended meanwhile.

#include "widgets/Form.h"

#include <memory>
#include <string>

namespace kelvra {

class Button;
class WindowText;

enum MessageBoxKind { MsgBoxOk = 1, MsgBoxYesNo = 2 };

class MsgBoxForm : public Form {
public:
    static constexpr size_t TextMax = 1023;

    MsgBoxForm(int kind, const char* text, int focusedResult);
    ~MsgBoxForm() override;

    int onMessage(const Message& message) override;
    int onLayout() override;
    int onInitialUpdate() override;
    int keyHook(int type, uint32_t key, int32_t flags) override;

    WindowText* label() const { return m_label.get(); }
    Button* okButton() const { return m_ok.get(); }
    Button* yesButton() const { return m_yes.get(); }
    Button* noButton() const { return m_no.get(); }

private:
    std::unique_ptr<WindowText> m_label;
    std::unique_ptr<Button> m_ok;
    std::unique_ptr<Button> m_no;
    std::unique_ptr<Button> m_yes;
    std::string m_text;
    int m_focusedResult;
};

int msgBoxForm(Window* parent, int kind, const char* text, int focusedResult);
int msgBox(Window* parent, const char* text);
int msgBoxId(Window* parent, int textId);
int msgBoxYesNo(Window* parent, const char* text, int focusedResult);
int msgBoxYesNoId(Window* parent, int textId, int focusedResult);

} // namespace kelvra
