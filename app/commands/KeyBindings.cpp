/*
 * Maps key presses to the same command ids the menus send, so a shortcut and its menu entry run
 * one action: Ctrl+N gives 1001, the new-database wizard.
 */
#include "app/commands/KeyBindings.h"

namespace kelvra {

namespace {
// Keys are Windows virtual key codes, in which letters equal their capital ASCII codes: 'N' is 78.
constexpr int32_t kCtrl = 17;
constexpr int32_t kCommands = 100;
constexpr int32_t kF1 = 112, kF2 = 113, kF3 = 114;
} // namespace

std::span<const KeyBinding> mainKeyBindings()
{
    // Static, because the returned span only points at the array and must stay valid after the
    // call.
    static const KeyBinding bindings[] {
        { kCtrl, 'N', kCommands, 1001 },
        { kCtrl, 'O', kCommands, 1002 },
        { kCtrl, 'S', kCommands, 1003 },
        { kCtrl, 'I', kCommands, 1005 },
        { kCtrl, 'Z', kCommands, 1008 },
        { kCtrl, 'R', kCommands, 1009 },
        { kCtrl, 'E', kCommands, 1011 },
        { kCtrl, 'D', kCommands, 1010 },
        { kCtrl, 'X', kCommands, 1012 },
        { kCtrl, 'C', kCommands, 1013 },
        { kCtrl, 'V', kCommands, 1014 },
        { kCtrl, 'F', kCommands, 1015 },
        { kCtrl, 'U', kCommands, 1016 },
        { kCtrl, 'L', kCommands, 1017 },
        { kCtrl, 'P', kCommands, 1018 },
        { kCtrl, 'T', kCommands, 1020 },
        { 0, kF1, kCommands, 1031 },
        { 0, kF2, kCommands, 1032 },
        { 0, kF3, kCommands, 2002 },
        { kCtrl, 'K', kCommands, 2003 },
    };
    return bindings;
}

} // namespace kelvra
