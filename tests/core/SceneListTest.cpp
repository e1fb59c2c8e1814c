/*
 * Checks how scene packs are found below the Graphics folder, how one is chosen and remembered,
 * and how file names are resolved within a pack. A pack counts when its folder holds a scene file
 * with the right Id and its real location is inside Graphics. The list and current choice are
 * shared state: load() scans the folders, reads DefScene from the settings and writes the resolved
 * choice back, so tests prepare folders and settings before calling it.
 */
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/SceneList.h"
#include "tests/core/ConfigFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

using namespace kelvra;

using kelvra::test::ConfigFixture;
using kelvra::test::writeFile;

namespace {

// Collects the loaded list through the index functions, so it can be compared with a direct
// search; load() has to come first.
std::vector<std::string> listedPacks()
{
    std::vector<std::string> out;
    for (int32_t i = 0; i < SceneList::count(); ++i) {
        std::string path;
        EXPECT_EQ(SceneList::get(i, path), 1);
        out.push_back(path);
    }
    return out;
}

// Gives an empty text when nothing is stored, since a failed read leaves the string as it was.
std::string storedDefScene()
{
    std::string out;
    readSettingString("Info", "DefScene", out);
    return out;
}

} // namespace

class SceneListTest : public ConfigFixture { };

TEST_F(SceneListTest, ListsOnlyPacksWithTheRightIdInNameOrder)
{
    writePack("Default", "");
    writePack("blue", "");
    // The scene file's own name is also found in any letter case, and the path keeps the spelling
    // on disk.
    writePack("Amber", "", "", "Dovrane", "SCENE.TXT");
    writePack("Foreign", "", "", "Other");
    writeFile(graphics() + "/Empty/readme.txt", "no scene here");
    writeFile(graphics() + "/loose.txt", "a file, not a folder");

    std::vector<std::string> packs = findScenePacks();
    // Stops the test on a wrong count, since the lines below index into the vector.
    ASSERT_EQ(packs.size(), 3u);
    EXPECT_EQ(packs[0], graphics() + "/Amber/SCENE.TXT");
    // The order ignores case: by byte values "Default" would come before "blue".
    EXPECT_EQ(packs[1], graphics() + "/blue/Scene.txt");
    EXPECT_EQ(packs[2], graphics() + "/Default/Scene.txt");

    SceneList::load();
    EXPECT_EQ(listedPacks(), packs);
    EXPECT_EQ(SceneList::currentIndex(), 2);   // nothing chosen yet: Default
    // Loading stores the fallback too, so DefScene is filled without a call to select().
    EXPECT_EQ(storedDefScene(), graphics() + "/Default/Scene.txt");
    std::string out = "unchanged";
    // Three packs have the indexes 0 to 2; outside them the call returns 0 and leaves the string
    // alone.
    EXPECT_EQ(SceneList::get(3, out), 0);
    EXPECT_EQ(SceneList::get(-1, out), 0);
    EXPECT_EQ(out, "unchanged");
}

TEST_F(SceneListTest, ChoiceIsStoredAndRecognisedInAnyLetterCase)
{
    writePack("Default", "");
    writePack("Blue", "");
    SceneList::load();
    ASSERT_EQ(SceneList::count(), 2);
    // An index past the end is refused.
    EXPECT_EQ(SceneList::select(5), 0);
    ASSERT_EQ(SceneList::select(0), 1);
    EXPECT_EQ(storedDefScene(), graphics() + "/Blue/Scene.txt");

    // A choice written with other letter case (a settings file from another system).
    std::string upper = graphics() + "/BLUE/scene.TXT";
    writeSettingString("Info", "DefScene", upper);
    SceneList::load();
    // Blue is at 0 and Default at 1, so 0 proves that the stored choice was matched rather than
    // replaced by the fallback.
    EXPECT_EQ(SceneList::currentIndex(), 0);
    std::string name;
    ASSERT_EQ(SceneList::currentName(name), 1);
    EXPECT_EQ(name, graphics() + "/Blue/Scene.txt");
    // The setting now holds the spelling found on disk.
    EXPECT_EQ(storedDefScene(), graphics() + "/Blue/Scene.txt");
}

TEST_F(SceneListTest, PacksOutsideTheGraphicsFolderAreRefused)
{
    writePack("Default", "");
    // A valid pack outside, reached through a folder link inside Graphics, and named directly.
    const std::string outside = m_root + "/elsewhere/Evil";
    // The Id is right, so only the location can rule this pack out.
    writeFile(outside + "/Scene.txt", "[Info]\nId=Dovrane\n");
    ASSERT_EQ(::symlink(outside.c_str(), (graphics() + "/Evil").c_str()), 0);
    // A folder whose path holds the whole Graphics path, outside it: a substring test would pass.
    const std::string lookalike = m_root + "/elsewhere" + graphics() + "/x";
    writeFile(lookalike + "/Scene.txt", "[Info]\nId=Dovrane\n");

    std::vector<std::string> packs = findScenePacks();
    ASSERT_EQ(packs.size(), 1u);
    EXPECT_EQ(packs[0], graphics() + "/Default/Scene.txt");

    // The same outside pack reached by a link, by its own path and by climbing with "..", then the
    // lookalike folder.
    for (const std::string& chosen : { graphics() + "/Evil/Scene.txt", outside + "/Scene.txt",
                                       graphics() + "/../../elsewhere/Evil/Scene.txt",
                                       lookalike + "/Scene.txt" }) {
        EXPECT_EQ(isInGraphicsFolder(chosen), 0) << chosen;
        writeSettingString("Info", "DefScene", chosen);
        std::string current;
        ASSERT_EQ(GlobalParam::currentSceneFile(current), 1);
        // A refused choice gives way to Default instead of failing.
        EXPECT_EQ(current, graphics() + "/Default/Scene.txt") << chosen;
    }
    EXPECT_EQ(isInGraphicsFolder(graphics() + "/Default/Scene.txt"), 1);
    EXPECT_EQ(isInGraphicsFolder(graphics()), 0);
    // Steps with ".." are fine as long as the resolved path stays inside.
    EXPECT_EQ(isInGraphicsFolder(graphics() + "/Default/../Default/Scene.txt"), 1);
}

TEST_F(SceneListTest, PackFolderLinkInsideGraphicsIsAccepted)
{
    writePack("Default", "");
    writePack("Real", "");
    ASSERT_EQ(::symlink((graphics() + "/Real").c_str(), (graphics() + "/Alias").c_str()), 0);
    std::vector<std::string> packs = findScenePacks();
    // The link's target is inside Graphics, so Alias is listed as a pack of its own beside Real
    // and Default.
    EXPECT_EQ(packs.size(), 3u);
}

TEST_F(SceneListTest, BrokenDefaultLeavesNoPackCurrent)
{
    // The wrong Id disqualifies Default, the pack that other choices fall back to.
    writePack("Default", "", "", "Other");
    writePack("Blue", "");
    std::string current = "unchanged";
    EXPECT_EQ(GlobalParam::currentSceneFile(current), 0);
    SceneList::load();
    EXPECT_EQ(SceneList::count(), 1);
    // Blue is valid and listed but is not picked in place of Default; -1 means that no pack is
    // current.
    EXPECT_EQ(SceneList::currentIndex(), -1);
    std::string name;
    EXPECT_EQ(SceneList::currentName(name), 0);
    EXPECT_EQ(storedDefScene(), "");
}

TEST_F(SceneListTest, SharedAndDefaultPathsMatchAnyCase)
{
    writeFile(graphics() + "/ui_share/Click.WAV", "RIFF");
    writeFile(graphics() + "/Default/Card.ini", "[Object]\n");
    EXPECT_STREQ(GlobalParam::uiShareFile("click.wav"), (graphics() + "/ui_share/Click.WAV").c_str());
    // A missing file still yields a path, with the name as asked for.
    EXPECT_STREQ(GlobalParam::uiShareFile("none.png"), (graphics() + "/ui_share/none.png").c_str());
    std::string name = "card.ini";
    // The string goes in as a bare file name and comes back as the full path.
    GlobalParam::defaultScenePath(name);
    EXPECT_EQ(name, graphics() + "/Default/Card.ini");
    name = "..\\Other\\x.png";
    // The first argument is the scene file, not its folder. A name that climbs out with ".." comes
    // back empty, also when written with backslashes.
    GlobalParam::scenePath(graphics() + "/Default/Scene.txt", name);
    EXPECT_EQ(name, "");
}
