#include "widgets/Form.h"

#include "platform/gui/ModalPump.h"
#include "widgets/WindowManager.h"

namespace kelvra {

int Form::createForm(Window* parent, int32_t id, const char* caption, uint32_t style, double x, double y, double w, double h)
{
    int ok = create(parent, id, caption, windowKind::Form, 0, x, y, w, h);
    setStyle(style | windowStyle::Focusable);
    return ok;
}

int Form::runModal()
{
    // A form that could not be made (the window table full) shows nothing that could end the
    // run: it ends at once with the result it holds.
    if (!registered())
        return m_result;
    while (!m_endFlag) {
        if (!pumpMessages())
            break;
    }
    return m_result;
}

void Form::setDefaultButton(Window* button) { m_defaultButton = button && button->registered() ? button->serial() : WindowManager::NoSerial; }

namespace {

// A single-line text box (edit boxes, typed and masked boxes): the memo kind with the one-line
// text style. Buttons take Enter themselves and memos may take it as a line break.
constexpr uint32_t kSingleLineText = 0x2;
bool isSingleLineBox(const Window* w) { return w->kind() == windowKind::Memo && (w->kindStyle() & kSingleLineText); }

bool isInside(const Window* w, const Window* form)
{
    for (; w; w = w->parent())
        if (w == form)
            return true;
    return false;
}

} // namespace

int Form::keyHook(int type, uint32_t key, int32_t)
{
    if (type != hookType::Char || key != '\r' || m_defaultButton == WindowManager::NoSerial || WindowManager::topForm() != this)
        return 0;
    Window* button = WindowManager::findBySerial(m_defaultButton);
    Window* focused = WindowManager::focus();
    if (!button || !button->isVisible() || !button->isEnabled() || !focused || !isSingleLineBox(focused) || !isInside(focused, this))
        return 0;
    post(msg::Notify, button->id(), msg::Clicked);
    // The character goes on: the box drops it as the end of its editing key.
    return 0;
}

void Form::endModal(int result)
{
    m_endFlag = 1;
    m_result = result;
    WindowManager::clearPosted();
}

int showControls(std::span<Window* const> controls, int flag)
{
    for (Window* w : controls)
        if (w)
            w->show(flag);
    return int(controls.size());
}

int runCentredForm(Form& form, Window* parent, const char* caption, uint32_t style, double width, double height)
{
    if (!form.createForm(parent, -1, caption, style, 300, 100, width, height))
        return form.result();
    form.setPlacement(placement::Centered);
    form.startAnimation(1, -1);
    return form.runModal();
}

} // namespace kelvra
