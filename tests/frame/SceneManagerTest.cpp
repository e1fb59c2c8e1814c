/*
 * Checks how the scene manager keeps its list and picks the active scene. A scene joins the list
 * through create and leaves it when it is destroyed, so the scopes in these tests decide when a
 * removal happens. The list belongs to the manager and not to a test, so the counts rely on
 * earlier scenes being gone.
 */
#include "tests/frame/FrameTestSupport.h"

#include "frame/Scene.h"

#include <gtest/gtest.h>

#include <memory>

using namespace kelvra;

using kelvra::test::RecordingScene;

TEST(SceneManager, CreationActivatesSilentlyAndRefusesDuplicateIds)
{
    std::vector<std::string> log;
    RecordingScene record(&log), intro(&log), duplicate(&log);
    EXPECT_EQ(record.create(103, 0), 1);
    EXPECT_EQ(intro.create(104, 0), 1);
    // The refused scene changes nothing: the id still finds the first holder, which also stays
    // active.
    EXPECT_EQ(duplicate.create(104, 0), 0);
    EXPECT_EQ(SceneManager::count(), 2);
    EXPECT_EQ(SceneManager::find(104), &intro);
    EXPECT_EQ(SceneManager::activeSceneId(), 104);
    EXPECT_EQ(record.registrationNumber(), 1);
    EXPECT_EQ(intro.registrationNumber(), 2);
    EXPECT_TRUE(log.empty());
}

TEST(SceneManager, NewSceneHearsOfTheChangeBeforeTheOldOne)
{
    std::vector<std::string> log;
    RecordingScene record(&log), intro(&log);
    record.create(103, 0);
    intro.create(104, 0);
    EXPECT_EQ(SceneManager::activate(103, 1), 1);
    // Each scene is told the id of the other one: 103 hears which scene it replaces, 104 which one
    // follows it.
    EXPECT_EQ(log, (std::vector<std::string> { "103.onActivate 104", "104.onDeactivate 103" }));
    log.clear();
    EXPECT_EQ(SceneManager::activate(103, 1), 1);
    EXPECT_TRUE(log.empty()) << "activating the active scene notifies nobody";
    // An unknown id answers 0 and leaves the active scene as it was.
    EXPECT_EQ(SceneManager::activate(999, 1), 0);
    EXPECT_EQ(SceneManager::activeSceneId(), 103);
}

TEST(SceneManager, RemovingTheActiveSceneReactivatesThePreviousOne)
{
    RecordingScene record;
    record.create(103, 0);
    {
        RecordingScene intro;
        intro.create(104, 0);
        EXPECT_EQ(SceneManager::activeSceneId(), 104);
    }
    EXPECT_EQ(SceneManager::activeSceneId(), 103);
    EXPECT_EQ(SceneManager::count(), 1);
}

TEST(SceneManager, RemovingAnEarlierSceneKeepsTheRightSceneActive)
{
    // Held by pointer so that it can be destroyed while the two later scenes live on.
    auto first = std::make_unique<RecordingScene>();
    RecordingScene second, third;
    first->create(1, 0);
    second.create(2, 0);
    third.create(3, 0);
    SceneManager::activate(2, 0); // previous: 3
    first.reset();
    // The rule holds by scene, not by list position: the previous scene (3) becomes active.
    EXPECT_EQ(SceneManager::activeSceneId(), 3);
    EXPECT_EQ(SceneManager::find(1), nullptr);
    EXPECT_EQ(SceneManager::count(), 2);
}

TEST(SceneManager, EmptyListHasNoActiveScene)
{
    {
        RecordingScene only;
        only.create(103, 0);
    }
    EXPECT_EQ(SceneManager::activeScene(), nullptr);
    EXPECT_EQ(SceneManager::activeSceneId(), -1);
}
