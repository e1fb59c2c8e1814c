// The quick-search panel as a person meets it: drawn by GL over llvmpipe, and a name typed as SDL
// key events while nothing has the focus: the keys land in its box and one search goes out once
// the typing rests.

#include "app/quicksearch/QuickSearchPanel.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class QuickSearchPanelSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        StringTable::load();
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        app->setBackColor(0, 0, 0);
        setAppMessageHandler([this](const Message& m) {
            commands.push_back(m);
            return 0;
        });
        panel = std::make_unique<QuickSearchPanel>();
        ASSERT_EQ(panel->createPanel(), 1);
        WindowManager::setFocus(nullptr);
        ASSERT_TRUE(pumpUntil([this] { return panel->layoutDone() != 0; }));
    }
    void TearDown() override
    {
        panel.reset();
        setAppMessageHandler(nullptr);
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }

    int searches() const
    {
        return int(std::count_if(commands.begin(), commands.end(),
            [](const Message& m) { return m.p1 == 100 && m.p2 == QuickSearchPanel::kSearchCommand; }));
    }

    std::unique_ptr<QuickSearchPanel> panel;
    std::vector<Message> commands;
};

TEST_F(QuickSearchPanelSdlTest, TypingAnywhereFillsTheBoxAndSendsOneSearch)
{
    Rect client;
    getAppClientRect(client);
    EXPECT_EQ(panel->rect(), QuickSearchPanel::placement(client, globalParam.os_menu_height));
    // The box stands in the panel, lighter than the black scene.
    const Rect box = panel->edit().rect();
    app->probeClientPoint(int(box.left) + 3, int((box.top + box.bottom) / 2));
    ASSERT_TRUE(pumpUntil([this] { return app->probed; }));
    EXPECT_GT(app->probe[0] + app->probe[1] + app->probe[2], 60);

    for (const char* key : { "a", "n", "n" })
        pushKey(SDL_Keycode(key[0]), key);
    ASSERT_TRUE(pumpUntil([this] { return searches() > 0; }));
    EXPECT_EQ(panel->text(), "ann");
    EXPECT_EQ(WindowManager::focus(), &panel->edit());
    EXPECT_EQ(searches(), 1) << "one search for the whole name";
    EXPECT_EQ(panel->lastSent(), "ann");

    // Down gives the keys back to the scene.
    pushKey(SDLK_DOWN);
    ASSERT_TRUE(pumpUntil([] { return WindowManager::focus() == nullptr; }));
    EXPECT_EQ(panel->text(), "ann");
}

} // namespace
