#pragma once
// The five main menus (File, Records, Database, Options, Help), the record context menu, and the
// rule that enables and disables their items from the state of the document and the scene.
// Captions and item texts are UI texts; the tables below are the one place their order and
// separators are written down.

#include "widgets/controls/MenuWindow.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>

namespace kelvra {

// One entry of a menu: a UI text and its command, or a separator (text 0).
struct MenuEntry {
    int32_t text;
    int32_t command;
};

struct MainMenuSpec {
    int32_t barId;
    int32_t caption;
    std::span<const MenuEntry> entries;
    double minWidth;
};

// The five main menus in bar order.
const std::array<MainMenuSpec, 5>& mainMenuSpecs();
// The context menu's entries.
std::span<const MenuEntry> contextMenuEntries();

// What the item states depend on.
struct MenuState {
    int recycleBinCount { 0 };
    bool recordCopied { false };
    int32_t selected { -1 };          // the scene's selected record, -1 none
    bool selectedOnPage { false };    // first visible <= selected < first visible + visible count
    bool exampleOpen { false };       // the open database is the Example working copy
};

std::unique_ptr<MenuWindow> makeMenu(std::span<const MenuEntry> entries, double minWidth);
// The Records menu (bar id 1001) and the Help menu (1005) get their states; the rest stay enabled.
void applyRecordsMenuStates(MenuWindow& records, const MenuState& state);
void applyHelpMenuStates(MenuWindow& help, const MenuState& state);
// The context menu with its states set.
std::unique_ptr<MenuWindow> makeContextMenu(const MenuState& state);

} // namespace kelvra
