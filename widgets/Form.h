#pragma once
// The toolkit's dialog: a Window of the form kind that runs modally. A registered form blocks
// input to everything below it. Dialogs are opened by one function of their owner:
//   construct on the heap; createForm(parent, -1, caption, 0x8a (or 0x82 without caption strip),
//   x, y, w, h); setPlacement(3); startAnimation(1, -1); runModal(); read the fields; delete.
// Controls are created in onInitialUpdate, placed in onLayout from getClientRect, and their
// notifications end the run through endModal with the id of the button that ends it.

#include "widgets/Window.h"

#include <span>

namespace kelvra {

class Form : public Window {
public:
    Form() = default;
    ~Form() override = default;

    // Slot 57: creates with the form kind and style 0, then adds the focusable style, so creating
    // a form takes the focus from no one.
    virtual int createForm(Window* parent, int32_t id, const char* caption, uint32_t style, double x, double y, double w, double h);
    // Slot 58: pumps until endModal or the end of the application; answers the result (-1 when
    // nothing ended the dialog). A form that is not registered (its creation failed) answers at
    // once.
    virtual int runModal();
    // Slot 59: ends the run with the result and drops every posted message not yet delivered.
    virtual void endModal(int result);

    int ended() const { return m_endFlag; }
    int32_t result() const { return m_result; }

    // The button Enter presses while the focus is in one of the form's single-line text boxes:
    // its click reaches the form as {5000, button id, 1001}, as a click would. Not while the
    // button is hidden or disabled, nor while another form lies above this one. Null: none.
    void setDefaultButton(Window* button);
    int keyHook(int type, uint32_t key, int32_t flags) override;

private:
    int m_endFlag { 0 };
    int32_t m_result { -1 };
    int64_t m_defaultButton { -1 };
};

// How every dialog opens: created with its caption and window style at the given size, centred,
// with the opening animation, then run modally. Answers the modal result; -1 at once when the
// form could not be made.
int runCentredForm(Form& form, Window* parent, const char* caption, uint32_t style, double width, double height);

// Shows or hides every control of the list; answers how many there are.
int showControls(std::span<Window* const> controls, int flag);

} // namespace kelvra
