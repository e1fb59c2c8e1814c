// The database password dialogs as a person meets them: the program's frame and window, the
// toolkit drawn by GL over llvmpipe, and keys and clicks pushed as SDL events that travel the
// platform's translator, the frame's window procedure and the toolkit's window manager inside the
// dialog's modal loop.

#include "app/dialogs/PasswordDialogs.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MsgBox.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using test::Stage;

class PasswordDialogSdlTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        // The program's own UI texts (the build tree's Resources/strings.txt).
        StringTable::load();
        SdlAppTest::SetUp();
    }
    void TearDown() override
    {
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }
};

TEST_F(PasswordDialogSdlTest, TypedPasswordConfirmedWithOk)
{
    std::string buffer = "previous";
    std::string caption;
    bool okOffAtFirst = false;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<DatabasePasswordDialog>() != nullptr; }, [&] {
                          auto* d = settled<DatabasePasswordDialog>();
                          caption = d->caption();
                          okOffAtFirst = !d->okButton().isEnabled() && d->passwordBox().text().empty();
                      } });
    addTyping(stages, "secret7");
    stages.push_back({ [] {
                          auto* d = settled<DatabasePasswordDialog>();
                          return d && d->passwordBox().text() == "secret7" && d->okButton().isEnabled();
                      },
        [&] { pushClick(&settled<DatabasePasswordDialog>()->okButton()); } });
    const int result = play([&] { return runDatabasePasswordDialog(nullptr, buffer); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buffer, "secret7");
    EXPECT_EQ(caption, uiText(passwordDialogText::EnterCaption));
    EXPECT_FALSE(caption.empty());
    EXPECT_TRUE(okOffAtFirst) << "the box starts empty with OK disabled, whatever the buffer held";
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

TEST_F(PasswordDialogSdlTest, TwentyFiveTypedCharactersKeepNineteen)
{
    std::string buffer;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<DatabasePasswordDialog>() != nullptr; }, [] { } });
    addTyping(stages, "abcdefghijklmnopqrstuvwxy");
    // Every key has been taken (the box holds 19 and refused the rest), then OK.
    stages.push_back({ [] { return settled<DatabasePasswordDialog>()->passwordBox().text().size() == 19; },
        [&] { pushClick(&settled<DatabasePasswordDialog>()->okButton()); } });
    const int result = play([&] { return runDatabasePasswordDialog(nullptr, buffer); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 1);
    EXPECT_EQ(buffer, "abcdefghijklmnopqrs");
}

TEST_F(PasswordDialogSdlTest, EmptyBoxKeepsOkDisabledAndEscCancels)
{
    std::string buffer = "previous";
    bool stayedOpen = false;
    bool okEnabled = true;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<DatabasePasswordDialog>() != nullptr; }, [&] {
                          auto* d = settled<DatabasePasswordDialog>();
                          okEnabled = d->okButton().isEnabled();
                          pushClick(&d->okButton());
                      } });
    stages.push_back({ [] { return true; }, [&] {
                          auto* d = settled<DatabasePasswordDialog>();
                          stayedOpen = d != nullptr && dynamic_cast<MsgBoxForm*>(WindowManager::topForm()) == nullptr;
                          pushKey(SDLK_ESCAPE);
                      } });
    const int result = play([&] { return runDatabasePasswordDialog(nullptr, buffer); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_FALSE(okEnabled);
    EXPECT_TRUE(stayedOpen) << "a click on the disabled OK ended the dialog or opened a box";
    EXPECT_EQ(result, 0);
    EXPECT_EQ(buffer, "previous");
}

TEST_F(PasswordDialogSdlTest, DifferentNewPasswordsKeepTheSetDialogOpen)
{
    std::string buffer = "previous";
    std::string boxText;
    std::string keptNew;
    std::string keptRepeat;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<SetPasswordDialog>() != nullptr; }, [] { } });
    addTyping(stages, "alpha1");
    stages.push_back({ [] { return true; }, [this] { pushKey(SDLK_TAB); } });
    addTyping(stages, "alpha2");
    stages.push_back({ [] {
                          auto* d = settled<SetPasswordDialog>();
                          return d && d->repeatBox().text() == "alpha2";
                      },
        [&] { pushClick(&settled<SetPasswordDialog>()->okButton()); } });
    // The box over the dialog says so; Enter closes it and the dialog is still there.
    stages.push_back({ [] {
                          auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
                          return box && !box->isAnimating() && box->layoutDone();
                      },
        [&] {
            boxText = dynamic_cast<MsgBoxForm*>(WindowManager::topForm())->label()->text();
            pushKey(SDLK_RETURN);
        } });
    stages.push_back({ [] { return settled<SetPasswordDialog>() != nullptr; }, [&] {
                          auto* d = settled<SetPasswordDialog>();
                          keptNew = d->newBox().text();
                          keptRepeat = d->repeatBox().text();
                          pushKey(SDLK_ESCAPE);
                      } });
    const int result = play([&] { return runSetPasswordDialog(nullptr, buffer); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(boxText, uiText(passwordDialogText::SetDiffer));
    EXPECT_EQ(keptNew, "alpha1");
    EXPECT_EQ(keptRepeat, "alpha2");
    EXPECT_EQ(result, 0);
    EXPECT_EQ(buffer, "previous");
}

// On the screen a password is stars: two passwords of the same length but different letters
// draw the same pixels in the box, and those pixels are not the empty box's.
TEST_F(PasswordDialogSdlTest, TheBoxShowsTheSameStarsForDifferentPasswords)
{
    auto boxPixels = [this](const std::string& typed) {
        std::string buffer;
        std::vector<Stage> stages;
        stages.push_back({ [] { return settled<DatabasePasswordDialog>() != nullptr; }, [] { } });
        addTyping(stages, typed);
        // The text left of the caret, inside the frame: the caret blinks, the stars stay.
        stages.push_back({ [&] {
                              auto* d = settled<DatabasePasswordDialog>();
                              return d && d->passwordBox().text() == typed;
                          },
            [this] {
                MaskedEditBox& box = settled<DatabasePasswordDialog>()->passwordBox();
                box.setFont(box.textFontId(), box.textFontWeight());
                const double stars = toolkitFonts().charWidth('*') * 4;
                const Rect& r = box.rect();
                app->readClientRegion(int(r.left + box.viewRect().left) + 1, int(r.top) + 3, int(stars) - 2, int(r.bottom - r.top) - 6);
            } });
        stages.push_back({ [this] { return !app->regionWanted; }, [this] { pushKey(SDLK_ESCAPE); } });
        EXPECT_EQ(play([&] { return runDatabasePasswordDialog(nullptr, buffer); }, stages), 0);
        EXPECT_FALSE(timedOut);
        EXPECT_EQ(stagesPlayed, stages.size());
        return app->region;
    };
    const std::vector<unsigned char> m = boxPixels("mwmw");
    const std::vector<unsigned char> i = boxPixels("ilil");
    ASSERT_FALSE(m.empty());
    EXPECT_EQ(m, i) << "the letters shape what is drawn";
    // Something is drawn: the stars make more than the box's one background colour.
    std::set<uint32_t> colours;
    for (size_t k = 0; k + 3 < m.size(); k += 4)
        colours.insert(uint32_t(m[k]) << 16 | uint32_t(m[k + 1]) << 8 | m[k + 2]);
    EXPECT_GT(colours.size(), 1u);
}

} // namespace
