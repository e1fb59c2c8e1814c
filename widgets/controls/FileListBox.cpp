/*
 * Keeps a list box of blank rows and paints each one from the browser's entry with the same index.
 * fill sets the number of rows, while drawStringItem looks the entry up again at every draw, so
 * fill has to follow a change of the listing. Until setBrowser has been called the rows are left
 * undrawn.
 */
#include "widgets/controls/FileListBox.h"

#include "widgets/Painter.h"
#include "widgets/ToolkitLook.h"
#include "widgets/controls/FileIconSource.h"
#include "widgets/controls/FolderBrowser.h"

namespace kelvra {

void FileListBox::fill(int count)
{
    resetContent();
    setBatchMode(1);
    for (int i = 0; i < count; ++i)
        addString("");
    setBatchMode(0);
    setCurSel(count > 0 ? 0 : -1);
}

int FileListBox::rowScreenRect(int32_t row, Rect& out)
{
    if (!core().itemRect(row, out))
        return 0;
    core().clientToScreenRect(&core(), out);
    return 1;
}

void FileListBox::drawStringItem(int32_t index, const char*, const Rect& rowRect)
{
    // Also covers a listing that has become shorter than the row count: the surplus rows draw
    // nothing.
    if (!m_browser || index < 0 || index >= int32_t(m_browser->shown().size()))
        return;
    ListCore& c = core();
    const ToolkitLook& look = toolkitLook();
    const FolderEntry& e = m_browser->shown()[size_t(index)];
    c.setFont(1, 400);
    Rect r = rowRect;
    r.left += 4;
    r.right -= 3;
    Rgba ink = isEnabled() ? look.w2d_color_edit_text : look.w2d_color_disabled_text;
    if (index == c.selection()) {
        const Rgba back = isEnabled() ? look.w2d_color_hedline_text_back : look.w2d_color_hedline_text_back_disable;
        // The bar starts 22 right of the row's edge. The icon begins at 4, so one up to 18 wide
        // stays clear of it, and the name follows at 24.
        c.fillRect(Rect { rowRect.left + 22, rowRect.right, rowRect.top, rowRect.bottom }, back.r, back.g, back.b, -1);
        ink = isEnabled() ? look.w2d_color_hedline_text_font : look.w2d_color_disabled_text;
    }
    if (FileIconSource* icons = fileIconSource()) {
        const std::string file = icons->iconFileFor(e.name, FolderBrowser::isFolder(e));
        Painter& p = painter();
        const PictureHandle handle = file.empty() ? 0 : p.loadPicture(file);
        int w = 0;
        int h = 0;
        if (p.pictureSize(handle, w, h)) {
            Rect ir { r.left, r.left + w, r.top + 2, r.top + 2 + h };
            // The painter takes main-window coordinates, unlike the fill and text calls on the
            // core, so only the icon's rectangle is converted.
            c.clientToScreenRect(&c, ir);
            // Blended: the theme's icons are shapes on transparent pixels.
            p.picture(ir, handle, 1, 1, 1, 255);
        }
    }
    c.setColors(ink.r, ink.g, ink.b, 255);
    const std::string name = FolderBrowser::displayName(e);
    c.drawText(Rect { r.left + 20, r.right, r.top + 2, r.bottom }, name.c_str(), -1, textAlign::Left | textAlign::CenterY);
    Rect hover;
    if (c.getHoverRect(hover)) {
        hover.bottom += 1;
        drawTableHover(hover);
    }
}

} // namespace kelvra
