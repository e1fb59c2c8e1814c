// The setup wizard as a person meets it: the program's frame and window, the toolkit drawn by GL
// over llvmpipe, and clicks pushed as SDL mouse events that travel the platform's translator, the
// frame's window procedure and the toolkit's window manager inside the wizard's modal loop. A new
// database is set up from a shipped template, page by page, by clicks alone.

#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/table/BlobStore.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/fieldprops/FieldPropertiesDialog.h"
#include "design/setup/DatabaseSetup.h"
#include "design/wizard/SetupWizardOpeners.h"
#include "platform/gui/MessagePump.h"
#include "widgets/ToolkitLook.h"
#include "widgets/WindowManager.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

class SetupWizardSdlTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        // The program's own UI texts (the build tree's Resources/strings.txt).
        StringTable::load();
        SdlAppTest::SetUp();
    }
    void windowCreated() override
    {
        // Creating the window read the sandbox's fresh settings: a first start. The dialog runs
        // on the starts after it.
        globalParam.first_time_started = 0;
    }
    void TearDown() override
    {
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }

    // Runs the new-database wizard. Whenever it rests (no animation, laid out, nothing clicked
    // since the last step took effect), the next step runs: it may set a text, and names the
    // control to click, or -1 to click nothing this time. A wizard that does not end in time is
    // ended by a quit.
    struct Step {
        std::function<bool(DatabaseSetupWizard&)> ready; // the wizard shows what the step needs
        std::function<void(DatabaseSetupWizard&)> prepare;
        int32_t click;
        int32_t row { -1 }; // for a list: the row clicked
    };
    int runWizard(DatabaseSetup& setup, std::vector<Step> steps)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
        size_t next = 0;
        platform::gui::setPoller([this, &steps, &next, deadline] {
            if (std::chrono::steady_clock::now() > deadline) {
                timedOut = true;
                platform::gui::requestQuit();
                return;
            }
            auto* wizard = dynamic_cast<DatabaseSetupWizard*>(WindowManager::topForm());
            if (next >= steps.size() || !wizard || wizard->isAnimating() || !wizard->layoutDone())
                return;
            Step& s = steps[next];
            if (!s.ready(*wizard))
                return;
            if (s.prepare)
                s.prepare(*wizard);
            Window* target = wizard->control(s.click);
            if (!target || !target->layoutDone() || !target->isVisible())
                return;
            ++next;
            stepsDone = int(next);
            if (s.row >= 0)
                pushClickOnRow(*static_cast<ListBox*>(target), s.row);
            else
                pushClick(target);
        });
        ToolkitSetupWizardServices services;
        const int result = runNewDatabaseWizard(nullptr, setup, services);
        platform::gui::setPoller({});
        return result;
    }

    void pushClickOnRow(ListBox& list, int32_t row)
    {
        const Rect& r = list.core().rect();
        pushClick(int(r.left + 20), int(r.top + list.itemHeight() * (row + 0.5)));
    }

    int stepsDone { 0 };
};

TEST_F(SetupWizardSdlTest, ANewDatabaseFromATemplateByClicks)
{
    const std::string folder = kelvra::test::Sandbox::current()->path("wizard");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Collection.kvd";
    DatabaseSetup setup;
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    auto onPage = [](int page) { return [page](DatabaseSetupWizard& w) { return w.currentPage() == page; }; };
    const int result = runWizard(setup,
        {
            // Page 2: the path (typed by the program), a template, Next.
            { onPage(2), [&path](DatabaseSetupWizard& w) { w.edit(wizardId::Path).setText(path.c_str()); },
                wizardId::Next },
            // Page 3: the first template of the first group, then Next once its preview is there.
            { [](DatabaseSetupWizard& w) { return w.currentPage() == 3 && w.list(wizardId::Templates).getCount() > 0; },
                nullptr, wizardId::Templates, 0 },
            { [](DatabaseSetupWizard& w) { return w.list(wizardId::Preview).getCount() > 2; }, nullptr, wizardId::Next },
            // Pages 4 and 5 as the template made them.
            { onPage(4), nullptr, wizardId::Next },
            { onPage(5), nullptr, wizardId::Next },
        });
    EXPECT_FALSE(timedOut) << "steps done: " << stepsDone;
    EXPECT_EQ(result, 1);
    EXPECT_EQ(setup.path, path);
    EXPECT_EQ(WindowManager::topForm(), nullptr);
    // The working copy holds the template's fields, then "Notes" and "Image".
    ASSERT_TRUE(setup.data);
    EXPECT_GT(setup.data->fieldCount(), 2);
    EXPECT_NE(setup.data->field("Notes"), nullptr);
    EXPECT_NE(setup.data->field("Image"), nullptr);
    DatabaseSetup::end(setup, result, nullptr);
}

TEST_F(SetupWizardSdlTest, CancelEndsTheWizardWithNothing)
{
    DatabaseSetup setup;
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    const int result = runWizard(setup,
        {
            { [](DatabaseSetupWizard& w) { return w.currentPage() == 2; }, nullptr, wizardId::Cancel },
        });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 0);
    EXPECT_TRUE(setup.path.empty());
    DatabaseSetup::end(setup, result, nullptr);
}

// The default fields alone cannot be sorted: a field of the user's own, added through the field
// properties dialog the wizard opens, lets the new database pass the fields page.
TEST_F(SetupWizardSdlTest, AFieldOfItsOwnAddedThroughTheFieldPropertiesDialog)
{
    const std::string folder = kelvra::test::Sandbox::current()->path("wizard");
    std::filesystem::create_directories(folder);
    const std::string path = folder + "/Own.kvd";
    DatabaseSetup setup;
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    auto wizard = [] { return settled<DatabaseSetupWizard>(); };
    auto onPage = [wizard](int page) { return [wizard, page] { auto* w = wizard(); return w && w->currentPage() == page; }; };
    std::vector<test::Stage> stages;
    stages.push_back({ onPage(2), [this, wizard, &path] {
                          wizard()->edit(wizardId::Path).setText(path.c_str());
                          pushClick(wizard()->control(wizardId::DefaultFields));
                      } });
    stages.push_back({ [wizard] { auto* w = wizard(); return w && w->button(wizardId::DefaultFields).getCheck(); },
        [this, wizard] { pushClick(wizard()->control(wizardId::Next)); } });
    stages.push_back({ onPage(4), [this, wizard] { pushClick(wizard()->control(wizardId::AddField)); } });
    stages.push_back({ [] { return settled<FieldPropertiesDialog>() != nullptr; }, [] {} });
    addTyping(stages, "name");
    stages.push_back({ [] { auto* d = settled<FieldPropertiesDialog>(); return d && d->nameBox().text() == "name"; },
        [this] { pushClick(&settled<FieldPropertiesDialog>()->okButton()); } });
    // Back on the fields page: the new row (above "Notes" and "Image") chosen and shown on the card.
    stages.push_back({ [wizard] { auto* w = wizard(); return w && w->list(wizardId::Fields).getCount() == 3 && w->list(wizardId::Fields).core().layoutDone(); },
        [this, wizard] {
            ListBox& list = wizard()->list(wizardId::Fields);
            const Rect& r = list.core().rect();
            pushClick(int(r.left + 20), int(r.top + list.itemHeight() * 0.5));
        } });
    stages.push_back({ [wizard] { auto* w = wizard(); return w && w->button(wizardId::ShowOnPreview).isEnabled(); },
        [this, wizard] { pushClick(wizard()->control(wizardId::ShowOnPreview)); } });
    stages.push_back({ [wizard] { auto* w = wizard(); return w && w->button(wizardId::ShowOnPreview).getCheck(); },
        [this, wizard] { pushClick(wizard()->control(wizardId::Next)); } });
    stages.push_back({ onPage(5), [this, wizard] { pushClick(wizard()->control(wizardId::Cancel)); } });
    ToolkitSetupWizardServices services;
    const int result = play([&] { return runNewDatabaseWizard(nullptr, setup, services); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(setup.data);
    const FieldDef* own = setup.data->field("name");
    ASSERT_NE(own, nullptr);
    EXPECT_EQ(int32_t(own->type), FieldType::Text);
    EXPECT_EQ(int32_t(own->subtype), FieldType::General);
    EXPECT_EQ(int32_t(own->dataSize), 40);
    EXPECT_EQ(own->showOnPreview, 1);
    DatabaseSetup::end(setup, result, nullptr);
}

} // namespace
