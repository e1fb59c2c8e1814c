/*
 * Keeps the tool bar's fixed button table and derives each button's picture file name from it.
 */
#include "app/shell/ToolBarButtons.h"

namespace kelvra {

const std::array<ToolBarButton, 6>& toolBarButtons()
{
    static const std::array<ToolBarButton, 6> buttons { {
        { 1009, "tb_icon_new.png", 1700 },      // new record
        { 1010, "tb_icon_delete.png", 1701 },   // delete mode
        { 1015, "tb_icon_find.png", 1702 },     // find
        { 1020, "tb_icon_sort.png", 1703 },     // sort keys
        { 1017, "tb_icon_filter.png", 1704 },   // filter
        { 1018, "tb_icon_report.png", 1705 },   // print
    } };
    return buttons;
}

std::string toolBarPicture(const ToolBarButton& button, bool colour)
{
    std::string name = button.picture;
    // The suffix goes in before the last four characters, so "tb_icon_new.png" becomes
    // "tb_icon_new_bw.png"; a picture name must end in a four-character extension.
    if (!colour)
        name.insert(name.size() - 4, "_bw");
    return name;
}

} // namespace kelvra
