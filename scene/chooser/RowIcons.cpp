/*
 * Has the painter drop each named icon, then clears the list of names.
 */
#include "scene/chooser/RowIcons.h"

#include "widgets/Painter.h"

namespace kelvra {

void releaseRowIcons(Painter& painter, std::vector<std::string>& icons)
{
    for (const std::string& icon : icons)
        if (!icon.empty())
            painter.dropPicture(icon);
    icons.clear();
}

} // namespace kelvra
