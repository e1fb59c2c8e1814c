#include "app/print/PrintPreviewCanvas.h"

#include "widgets/Painter.h"

namespace kelvra {

int PrintPreviewCanvas::createCanvas(Window* parent)
{
    const int made = create(parent, -1, "", 0x800, 0x20, 0, 0, 0, 0);
    enable(0);
    return made;
}

void PrintPreviewCanvas::setPicture(const std::string& path)
{
    if (path == m_path)
        return;
    m_path = path;
    m_handle = 0;
    m_tried = false;
}

void PrintPreviewCanvas::draw()
{
    if (m_path.empty())
        return;
    // The painter that draws prepares the picture, once per file: a missing one is not looked
    // for again every frame.
    if (!m_tried) {
        m_tried = true;
        m_handle = painter().loadPicture(m_path);
    }
    if (!m_handle)
        return;
    Rect r;
    getClientRect(r);
    clientToScreenRect(this, r);
    painter().picture(r, m_handle, 1.0, 1.0, 1.0, 255);
}

} // namespace kelvra
