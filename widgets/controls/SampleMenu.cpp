/*
 * Builds a popup menu of three levels and runs it for an owner window. The constructor fills the
 * deeper menus first and links them by address, so all four have to outlive the popup;
 * runMenuSample keeps them on its stack while trackPopup runs. The ids are unique across the
 * levels, which lets the owner tell a command by its id alone.
 */
#include "widgets/controls/SampleMenu.h"

namespace kelvra {

SampleMenus::SampleMenus()
{
    first.addItem("Sub &1", 100, 1);
    first.addItem("Sub &2", 101, 1);
    first.addItem("Sub &3", 102, 1);

    third.addItem("Pod-Sub Menu &1", 103, 1);
    third.addItem("Pod-Sub Menu &2", 104, 1);
    third.addItem("Pod-Sub Menu &3", 105, 1);
    third.addSeparator();
    third.addItem("Pod-Sub Menu &4", 106, 2);
    third.addItem("Pod-Sub Menu &5", 107, 2);
    third.addItem("Pod-Sub Menu &6", 108, 2);
    third.addSeparator();
    third.addItem("Pod-Sub Menu &7", 109, 1);

    second.addItem("Sub-Menu &1", 110, 1);
    second.addItem("Sub-Menu &2", 111, 1);
    second.addItem("Sub-Menu &3", 112, 1);
    second.addSeparator();
    second.addSubmenu(&third, 113, "Pod-Sub", 2);

    // The text after the asterisk is only a shortcut hint; no key is bound here.
    main.addItem("&New...*(Alt+N)", 114, 1);
    main.addItem("&Edit...*(Alt+E)", 115, 1);
    main.addItem("&Delete...", 116, 1);
    main.addSeparator();
    main.addItem("&Cut...*(Ctrl+X)", 117, 1);
    main.addItem("C&opy...*(Ctrl+C)", 118, 1);
    main.addItem("&Paste...*(Ctrl+V)", 119, 1);
    main.addSeparator();
    main.addSubmenu(&first, 120, "Submenu &1", 2);
    main.addSubmenu(&second, 121, "Submenu &2", 2);
    main.addSeparator();
    main.addItem("Active&X control test container", 122, 1);
    main.setMinWidth(200);
    // These calls name entries by id, so they follow the additions; 121 is a submenu's entry.
    main.disableItem(118);
    main.setItemIcon(114, "icon7.png");
    main.setItemIcon(118, "icon11.png");
    main.setItemIcon(121, "icon5.png");
}

void runMenuSample(Window* owner, int x, int y)
{
    SampleMenus menus;
    menus.main.trackPopup(owner, x, y);
}

} // namespace kelvra
