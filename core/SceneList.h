#pragma once
// Scene packs: folders under the program's Graphics folder that give the 3D scene and the
// widgets their look. A pack counts when its Scene.txt says Id=Dovrane in section "Info" and
// it lies inside the Graphics folder once links are resolved (a pack folder that is a link to
// elsewhere is not a pack). The folder "Default" is the fallback pack; "UI_Share" holds the
// pictures and sounds that all packs share. The user's choice is kept in the user settings
// file as "DefScene" in section "Info": the full path of the pack's Scene.txt.
//
// Scene.txt (ini): [Info] Id; [Global] "GlobalParam." + member keys (see GlobalParam.h);
// [Objects] and [Tables]: Nm, then "%d_file" and "%d_display_name" for 1..Nm, every file
// relative to the pack folder.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

// The Scene.txt paths of the installed packs, in folder-name order (ASCII case ignored).
std::vector<std::string> findScenePacks();

// 1 when the path lies inside the Graphics folder (canonical paths, whole components).
int isInGraphicsFolder(const std::string& path);

// 1 when the ini file says Id=Dovrane in section "Info".
int isScenePackFile(const std::string& sceneFile);

class SceneList {
public:
    // Rescans the packs and makes the user's chosen one (else Default) current.
    static void load();
    static void unload();
    static int get(int32_t index, std::string& out);   // 1, or 0 for an index outside the list
    static int32_t currentIndex();                     // -1 when none
    // Makes the entry current and stores it as "DefScene"; 0 for a bad index or a failed write.
    static int select(int32_t index);
    static int currentName(std::string& out);          // 0 when no entry is current
    static int32_t count();

    // `name` inside `folder`, found ignoring case when it is not there as written.
    static std::string fileInFolder(const std::string& folder, const std::string& name);
};

} // namespace kelvra
