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
    while (!m_endFlag) {
        if (!pumpMessages())
            break;
    }
    return m_result;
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
    form.createForm(parent, -1, caption, style, 300, 100, width, height);
    form.setPlacement(placement::Centered);
    form.startAnimation(1, -1);
    return form.runModal();
}

} // namespace kelvra
