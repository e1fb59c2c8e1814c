// The database password command through the program's own dialogs (ToolkitDialogs), headless: the
// set-password dialog and the question over it run in a scripted modal loop, and the person clicks
// OK on the two empty boxes the dialog opens with. Only the dialogs' fake hands the calls on.

#include "tests/app/AppFixture.h"

#include "app/ToolkitDialogs.h"
#include "app/dialogs/PasswordDialogs.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "tests/widgets/ToolkitFixture.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/WindowText.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class PasswordCommandTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        WindowManager::init();
        setToolkitPlatform(nullptr);
        setToolkitFonts(nullptr);
        settablePlatform().setClientSize(1200, 900);
        platform::setFakeMonotonicMs(9'000'000);
        dialogs->setPassword = [this](std::string& password) { return m_real.run(AppDialog::SetPassword, &password); };
        dialogs->answerYesNo = [this](int textId, bool defaultYes) { return m_real.askYesNo(textId, defaultYes); };
    }
    void TearDown() override
    {
        setModalPump(nullptr);
        setApplicationQuitting(false);
        WindowManager::shutdown();
        WindowManager::clearPosted();
        platform::useRealClocks();
        AppTest::TearDown();
    }

    static void frame()
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onFrame();
        WindowManager::onTimer();
        WindowManager::drawAll();
        WindowManager::deliverPosted();
    }
    // What is on top: "password" (the set-password dialog), "question <text>", "none".
    static std::string onTop()
    {
        Window* top = WindowManager::topForm();
        if (dynamic_cast<SetPasswordDialog*>(top))
            return "password";
        if (auto* box = dynamic_cast<MsgBoxForm*>(top))
            return std::string(box->noButton() ? "question " : "message ") + box->label()->text();
        return top ? "other" : "none";
    }

    // Runs command 1022 with the person's steps, each after the window on top has opened. True
    // when the command ended before the script ran out.
    bool runCommand(const std::vector<std::function<void()>>& steps)
    {
        ScriptedPump pump;
        for (const auto& s : steps) {
            for (int i = 0; i < 40; ++i)
                pump.addAction([] { frame(); });
            pump.addAction(s);
        }
        for (int i = 0; i < 5; ++i)
            pump.addAction([] { frame(); });
        setModalPump(&pump);
        EXPECT_EQ(command(1022), 1);
        setModalPump(nullptr);
        const bool ended = pump.stepsLeft() > 0;
        setApplicationQuitting(false);
        return ended;
    }

    ToolkitDialogs m_real;
};

TEST_F(PasswordCommandTest, OkOnTheTwoEmptyBoxesAsksAndOnlyYesRemovesTheOwnersPassword)
{
    openContacts({ "Ann" });
    ASSERT_EQ(app->document().setUserPassword("owner", "Keep-Me1"), 1);
    ASSERT_EQ(app->document().save(), 1);

    std::vector<std::string> seen;
    auto look = [&] { seen.push_back(onTop()); };
    const struct {
        const char* name;
        std::function<void()> answer;
        bool removed;
    } cases[] = {
        { "No", [] { clickId(boxAnswer::No); }, false },
        { "Esc", [] { pressKey(vkey::Escape); }, false },
        { "Yes", [] { clickId(boxAnswer::Yes); }, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        EXPECT_TRUE(runCommand({ look, [] { clickId(msg::IdOk); }, look, c.answer }));
        EXPECT_EQ(seen, (std::vector<std::string> { "password", "question #3134" }));
        EXPECT_EQ(WindowManager::topForm(), nullptr);
        EXPECT_EQ(app->document().hasPassword("owner"), c.removed ? 0 : 1);
        EXPECT_EQ(app->document().isSaved(), c.removed ? 0 : 1);
        EXPECT_EQ(app->document().login("owner", "Keep-Me1"), c.removed ? 0 : 1);
    }
}

} // namespace
