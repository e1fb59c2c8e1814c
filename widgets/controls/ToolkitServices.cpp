/*
 * Installs the fly tips, then registers popupEditMenu as the runner of edit menus.
 */
#include "widgets/controls/ToolkitServices.h"

#include "widgets/controls/EditMenu.h"
#include "widgets/controls/FlyTip.h"

namespace kelvra {

void installToolkitServices()
{
    installFlyTips();
    setEditMenuRunner(popupEditMenu);
}

} // namespace kelvra
