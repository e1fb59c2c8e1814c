// The quick-search panel without a window: one search per burst of typing, five ticks after the
// last key; the same text again after an emptied box; the dispatcher clearing it; the focus rules
// of its box; its menu; and the search itself picking the record.

#include "tests/app/AppFixture.h"

#include "app/quicksearch/QuickSearchPanel.h"
#include "widgets/Form.h"
#include "widgets/ToolkitPlatform.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class QuickSearchPanelTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        openContacts({ "Ann", "Bob", "Cleo", "Dora", "Emil", "Fred", "Gus" });
        app->showQuickSearchPanel(1);
        ASSERT_NE(app->quickSearchPanel(), nullptr);
        panel = app->quickSearchPanel();
        posted.clear();
    }
    void TearDown() override
    {
        settablePlatform().setKey(17, false);
        WindowManager::setFocus(nullptr);
        AppTest::TearDown();
    }

    // The user changes the box's text; its change notice reaches the panel.
    void type(const char* text)
    {
        panel->edit().setText(text);
        WindowManager::deliverPosted();
    }
    void ticks(int n)
    {
        for (int i = 0; i < n; ++i)
            panel->onTimer();
    }
    int searches() const
    {
        int n = 0;
        for (const Message& m : posted)
            n += m.p1 == 100 && m.p2 == QuickSearchPanel::kSearchCommand;
        return n;
    }

    QuickSearchPanel* panel { nullptr };
};

TEST_F(QuickSearchPanelTest, QuickTypingSendsOneSearchFiveTicksAfterTheLastKey)
{
    type("d");
    ticks(2);
    type("do");
    ticks(3);
    type("dor");
    ticks(4);
    EXPECT_EQ(searches(), 0) << "each change starts the count again";
    ticks(1);
    EXPECT_EQ(searches(), 1);
    EXPECT_EQ(panel->lastSent(), "dor");
    ticks(20);
    EXPECT_EQ(searches(), 1) << "an unchanged text is not sent again";
}

TEST_F(QuickSearchPanelTest, EmptyingSendsNothingAndTheSameTextAgainIsSentAgain)
{
    type("bob");
    ticks(5);
    type("");
    ticks(10);
    EXPECT_EQ(searches(), 1) << "an emptied box sends no search";
    type("bob");
    ticks(5);
    EXPECT_EQ(searches(), 2);
}

TEST_F(QuickSearchPanelTest, SearchPicksTheFirstRecordFromTheTypedStartAndOtherCommandsClearTheBox)
{
    type("Em");
    ticks(5);
    ASSERT_EQ(searches(), 1);
    // The application handles the command the panel sent.
    EXPECT_EQ(command(QuickSearchPanel::kSearchCommand), 1);
    EXPECT_EQ(app->recordScene()->selected(), 4);
    EXPECT_EQ(panel->text(), "Em") << "the search itself keeps the text";

    for (int32_t other : { 1011, 2002, 1051 }) {
        type("Fr");
        command(other);
        EXPECT_EQ(panel->text(), "") << other;
        EXPECT_EQ(panel->lastSent(), "") << other;
    }

    // While a dialog holds the screen the search waits.
    type("Gu");
    Form dialog;
    ASSERT_EQ(dialog.createForm(nullptr, -1, "", 138, 0, 0, 100, 100), 1);
    command(QuickSearchPanel::kSearchCommand);
    EXPECT_EQ(app->recordScene()->selected(), 4);
}

TEST_F(QuickSearchPanelTest, KeysMoveTheFocusIntoTheBoxUnlessADialogIsOpen)
{
    const struct {
        uint32_t key;
        bool ctrl;
        bool boxHadFocus;
        bool boxHasFocus;
    } cases[] {
        { 'A', false, false, true },   // a letter pulls the focus in
        { 38, false, true, false },    // Up gives it back to the scene
        { 40, false, false, false },   // Down never takes it
        { 18, false, false, false },   // Alt does not
        { 'S', true, false, false },   // Ctrl+S goes to the application
        { 'S', true, true, false },    // ... also from the box
        { 'B', false, true, true },    // typing on stays in the box
    };
    for (const auto& c : cases) {
        WindowManager::setFocus(c.boxHadFocus ? &panel->edit() : nullptr);
        settablePlatform().setKey(17, c.ctrl);
        EXPECT_EQ(panel->edit().keyHook(hookType::KeyDown, c.key, 0), 0) << "the key goes on";
        EXPECT_EQ(WindowManager::focus() == &panel->edit(), c.boxHasFocus) << c.key << " ctrl " << c.ctrl;
    }
    settablePlatform().setKey(17, false);

    // Page Up and Page Down page the scene; Home and End too, unless there is typed text for
    // them to move the caret in.
    for (uint32_t key : { 33u, 34u, 35u, 36u }) {
        panel->edit().setText("");
        WindowManager::setFocus(&panel->edit());
        panel->edit().keyHook(hookType::KeyDown, key, 0);
        EXPECT_EQ(WindowManager::focus(), nullptr) << key;
    }
    panel->edit().setText("Gu");
    for (uint32_t key : { 35u, 36u }) {
        WindowManager::setFocus(&panel->edit());
        panel->edit().keyHook(hookType::KeyDown, key, 0);
        EXPECT_EQ(WindowManager::focus(), &panel->edit()) << key;
    }
    panel->edit().setText("");

    // A dialog keeps the keys.
    WindowManager::setFocus(nullptr);
    Form dialog;
    ASSERT_EQ(dialog.createForm(nullptr, -1, "", 138, 0, 0, 100, 100), 1);
    WindowManager::setFocus(&dialog);
    panel->edit().keyHook(hookType::KeyDown, 'A', 0);
    EXPECT_EQ(WindowManager::focus(), &dialog);
}

TEST_F(QuickSearchPanelTest, PanelStandsAtTheTopRightAndItsMenuPostsFindSortAndFilter)
{
    EXPECT_EQ(QuickSearchPanel::placement(Rect { 0, 1024, 0, 768 }, 24), (Rect { 804, 1004, 64, 118 }));
    for (const auto& [item, wanted] : { std::pair { 102, 1015 }, std::pair { 103, 1020 }, std::pair { 104, 1017 } }) {
        posted.clear();
        EXPECT_EQ(panel->onMessage(notify(item, 0)), 1);
        WindowManager::deliverPosted();
        ASSERT_EQ(posted.size(), 1u) << item;
        EXPECT_EQ(posted[0].p2, wanted);
    }
    app->showQuickSearchPanel(0);
    EXPECT_EQ(app->quickSearchPanel(), nullptr);
}

} // namespace
