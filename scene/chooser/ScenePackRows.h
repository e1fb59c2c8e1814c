#pragma once
// What the scene chooser lists: for each installed scene pack (in the scene list's scan order)
// the [Info] "Name", "Type" and "Icon" of its Scene.txt, the row text "<type> <name>" of the
// packs that have both a name and a type, and the way back from a row to its pack: by the name
// after the first blank, the first pack of that name in scan order.
//
// Rows sort as text, so the packs come grouped by type (type 10 sorts before type 2).

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

struct ScenePackEntry {
    std::string sceneFile;
    std::string name;
    int32_t type { 0 };
    // The icon's full path inside the pack's folder; empty when there is none (or the name tries
    // to leave the folder).
    std::string icon;
    // Both "Name" and "Type" could be read.
    bool listed { false };
};

// Reads the packs of the scene list as it stands (SceneList::load rescans it).
std::vector<ScenePackEntry> readScenePackEntries();

// The row texts of the listed packs, in scan order (the list sorts them).
std::vector<std::string> scenePackRowTexts(const std::vector<ScenePackEntry>& packs);

// The pack of a row text; -1 when no pack has that name.
int32_t findScenePack(const std::vector<ScenePackEntry>& packs, const std::string& rowText);

// The type at the start of a row text (atoi of the text).
int32_t rowType(const std::string& rowText);

// The name after the first blank; "" without a blank.
std::string rowName(const std::string& rowText);

} // namespace kelvra
