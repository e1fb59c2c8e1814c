/*
 * Holds the menus as tables of text number and command pairs, builds windows from them and enables
 * or disables entries by the state passed in. makeMenu adds items without looking at any state;
 * the apply functions then set it on a built Records or Help menu, while makeContextMenu does both
 * steps itself.
 */
#include "app/menus/MainMenus.h"

#include "widgets/UiText.h"

namespace kelvra {

namespace {

// Text number 0 is what makeMenu tests for, so no real entry may use it.
constexpr MenuEntry kSeparator { 0, 0 };

constexpr MenuEntry kFileMenu[] {
    { 2001, 1001 }, { 2002, 1002 }, { 2003, 1003 }, { 2004, 1004 }, kSeparator,
    { 2005, 1005 }, { 2006, 1006 }, kSeparator,
    { 2007, 1007 },
};
constexpr MenuEntry kRecordsMenu[] {
    { 2021, 1008 }, kSeparator,
    { 2022, 1009 }, { 2023, 1011 }, { 2024, 1010 }, kSeparator,
    { 2025, 1012 }, { 2026, 1013 }, { 2027, 1014 }, kSeparator,
    { 2028, 1015 },
};
constexpr MenuEntry kDatabaseMenu[] {
    { 2041, 1016 }, kSeparator,
    { 2042, 1017 }, { 2043, 1018 }, kSeparator,
    { 2045, 1020 }, kSeparator,
    { 2047, 1022 },
};
constexpr MenuEntry kOptionsMenu[] {
    { 2061, 1023 }, kSeparator,
    { 2062, 1024 }, kSeparator,
    { 2063, 1025 },
};
constexpr MenuEntry kHelpMenu[] {
    { 2081, 1031 }, kSeparator,
    { 2082, 1032 }, { 2086, 1035 }, kSeparator,
    { 2083, 1033 }, kSeparator,
    { 2087, 1036 }, kSeparator,
    { 2084, 1034 },
};
// Reuses the Records menu's commands 1008 to 1014 under texts of its own and leaves out 1015.
constexpr MenuEntry kContextMenu[] {
    { 4010, 1008 }, kSeparator,
    { 4011, 1009 }, { 4012, 1011 }, { 4013, 1010 }, kSeparator,
    { 4014, 1012 }, { 4015, 1013 }, { 4016, 1014 },
};

void setEnabled(MenuWindow& menu, int32_t command, bool enabled)
{
    if (enabled)
        menu.enableItem(command);
    else
        menu.disableItem(command);
}

} // namespace

const std::array<MainMenuSpec, 5>& mainMenuSpecs()
{
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid.
    static const std::array<MainMenuSpec, 5> specs { {
        { 1000, 2000, kFileMenu, 220 },
        { 1001, 2020, kRecordsMenu, 220 },
        { 1002, 2040, kDatabaseMenu, 220 },
        { 1003, 2060, kOptionsMenu, 220 },
        { 1005, 2080, kHelpMenu, 220 },
    } };
    return specs;
}

std::span<const MenuEntry> contextMenuEntries() { return kContextMenu; }

std::unique_ptr<MenuWindow> makeMenu(std::span<const MenuEntry> entries, double minWidth)
{
    auto menu = std::make_unique<MenuWindow>();
    menu->setMinWidth(minWidth);
    for (const MenuEntry& e : entries) {
        if (e.text == 0)
            menu->addSeparator();
        else
            menu->addItem(uiText(e.text).c_str(), e.command, 0);
    }
    return menu;
}

// Commands 1009, 1010 and 1015 are not touched here and keep the state they had.
void applyRecordsMenuStates(MenuWindow& records, const MenuState& state)
{
    setEnabled(records, 1008, state.recycleBinCount > 0);
    setEnabled(records, 1014, state.recordCopied);
    // 0 is a valid selection; a negative value means none. With selected 0 and selectedOnPage
    // false, 1013 is enabled but 1011 and 1012 are disabled.
    const bool selected = state.selected >= 0;
    setEnabled(records, 1013, selected);
    setEnabled(records, 1011, selected && state.selectedOnPage);
    setEnabled(records, 1012, selected && state.selectedOnPage);
}

void applyHelpMenuStates(MenuWindow& help, const MenuState& state)
{
    setEnabled(help, 1035, !state.exampleOpen);
}

std::unique_ptr<MenuWindow> makeContextMenu(const MenuState& state)
{
    std::unique_ptr<MenuWindow> menu = makeMenu(kContextMenu, 180);
    setEnabled(*menu, 1008, state.recycleBinCount > 0);
    setEnabled(*menu, 1014, state.recordCopied);
    const bool selected = state.selected >= 0;
    // Here selectedOnPage plays no part, and 1010 needs a selection too, unlike in the Records
    // menu.
    for (int32_t command : { 1011, 1010, 1012, 1013 })
        setEnabled(*menu, command, selected);
    return menu;
}

} // namespace kelvra
