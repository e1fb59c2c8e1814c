/*
 * Checks finding files whose names differ from the request only in letter case, and deciding
 * whether a path really lies inside a folder. Both work on the real file system, so the tests
 * first build small trees in the sandbox.
 */
#include "core/PathNoCase.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace kelvra;

using kelvra::test::Sandbox;
using kelvra::test::writeFile;

TEST(PathNoCase, NamesFallBackToAnEntryThatDiffersOnlyInCase)
{
    const std::string root = Sandbox::current()->path("pack");
    writeFile(root + "/Models/Card.INI", "x");
    writeFile(root + "/exact.png", "x");

    EXPECT_EQ(joinPathNoCase(root, "exact.png"), root + "/exact.png");
    EXPECT_EQ(joinPathNoCase(root, "models/card.ini"), root + "/Models/Card.INI");
    // The slash at the end of the root and the doubled one inside the name each collapse to one.
    EXPECT_EQ(joinPathNoCase(root + "/", "MODELS//CARD.ini"), root + "/Models/Card.INI");
    // What matches nothing is kept as written, below the part that matched.
    EXPECT_EQ(joinPathNoCase(root, "models/none.ini"), root + "/Models/none.ini");
    // No folder matches "Gone", so there is nothing to search below it and the rest stays as
    // typed.
    EXPECT_EQ(joinPathNoCase(root, "Gone/card.ini"), root + "/Gone/card.ini");
    EXPECT_EQ(resolvePathNoCase(root + "/MODELS/card.ini"), root + "/Models/Card.INI");
    // A relative path is returned unchanged.
    EXPECT_EQ(resolvePathNoCase("relative/Path"), "relative/Path");
}

TEST(PathNoCase, InsideFolderComparesCanonicalPathsByWholeComponents)
{
    const std::string root = Sandbox::current()->root();
    writeFile(root + "/Graphics/Default/Scene.txt", "x");
    // "Graphics2" begins with the text "Graphics", so a plain prefix test would wrongly accept it.
    writeFile(root + "/Graphics2/Scene.txt", "x");
    writeFile(root + "/outside/Scene.txt", "x");
    ASSERT_EQ(::symlink((root + "/outside").c_str(), (root + "/Graphics/Link").c_str()), 0);
    const std::string g = root + "/Graphics";

    EXPECT_EQ(isPathInsideFolder(g + "/Default/Scene.txt", g), 1);
    EXPECT_EQ(isPathInsideFolder(g + "/Default/../Default/Scene.txt", g), 1);
    EXPECT_EQ(isPathInsideFolder(root + "/Graphics2/Scene.txt", g), 0);
    EXPECT_EQ(isPathInsideFolder(g + "/../outside/Scene.txt", g), 0);
    // The link sits inside the folder but its target does not, and the target decides.
    EXPECT_EQ(isPathInsideFolder(g + "/Link/Scene.txt", g), 0);
    // A folder does not count as inside itself.
    EXPECT_EQ(isPathInsideFolder(g, g), 0);
    // A path that does not exist gives 0, so the check cannot approve a file before it is created.
    EXPECT_EQ(isPathInsideFolder(g + "/Default/missing.txt", g), 0);
    EXPECT_TRUE(equalsNoCase("Scene.TXT", "scene.txt"));
    EXPECT_FALSE(equalsNoCase("Scene.txt", "Scene.tx"));
    EXPECT_FALSE(equalsNoCase("\xC3\x89", "\xC3\xA9"));   // only ASCII folds
}
