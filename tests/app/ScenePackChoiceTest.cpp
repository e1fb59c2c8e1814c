// A scene pack chosen in the camera panel's chooser shows at once: once the screen is black
// (transition 109) the record scene stands in the new pack's room colour, in front of the new
// pack's own background, without a restart.

#include "tests/app/AppFixture.h"

#include "core/SceneList.h"
#include "scene/background/LayeredBackground.h"
#include "scene/background/SceneBackground.h"

using namespace kelvra;
using namespace kelvra::test;

TEST_F(AppTest, AChosenScenePackShowsAtOnce)
{
    openContacts({ "Ann", "Bob" });
    SceneManager::activate(MainApp::kRecordSceneId, 1);
    const auto packIndex = [](const std::string& folder) {
        for (int32_t i = 0; i < SceneList::count(); ++i) {
            std::string file;
            if (SceneList::get(i, file) && file.find("/" + folder + "/") != std::string::npos)
                return i;
        }
        return -1;
    };
    ASSERT_GE(packIndex("Evening"), 0) << "the shipped packs beside the test program";
    ASSERT_EQ(SceneList::select(packIndex("Default")), 1);
    GlobalParam::readAll(nullptr);
    app->reloadRecordScene();
    EXPECT_NEAR(app->backColor()[0], 150 / 255.0, 1e-9);

    // The chooser makes Evening current and tells the application, which fades out and, once
    // the screen is black, reads the pack and loads the scene again.
    ASSERT_EQ(SceneList::select(packIndex("Evening")), 1);
    app->onMessage(notify(101, 104));
    Message black;
    black.setAll(msg::Transition, 109, 2, 0, nullptr);
    app->onMessage(black);
    EXPECT_EQ(SceneManager::activeSceneId(), MainApp::kRecordSceneId);
    EXPECT_NEAR(app->backColor()[0], 64 / 255.0, 1e-9);
    EXPECT_NEAR(app->backColor()[2], 78 / 255.0, 1e-9);
    auto* layered = dynamic_cast<LayeredBackground*>(currentSceneBackground().get());
    ASSERT_NE(layered, nullptr);
    ASSERT_FALSE(layered->layers().empty());
    EXPECT_NE(layered->layers()[0].file().find("/Evening/"), std::string::npos) << layered->layers()[0].file();
    app->startTransition(0, 0, 0);
}
