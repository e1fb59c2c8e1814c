// The field properties dialog as a person meets it in the setup wizard: the program's frame and
// window, the toolkit drawn by GL over llvmpipe, and keys and clicks pushed as SDL events that
// travel the platform's translator, the frame's window procedure and the toolkit's window
// manager inside the dialog's modal loop and the list-item dialog's loop nested in it.

#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/fieldprops/FieldPropertiesDialog.h"
#include "design/listitems/ListItemDialog.h"
#include "design/listitems/ListItemTable.h"
#include "design/setup/DatabaseSetup.h"
#include "design/setup/SetupSession.h"
#include "widgets/WindowManager.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using test::Stage;

class FieldPropertiesSdlTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        // The program's own UI texts (the build tree's Resources/strings.txt).
        StringTable::load();
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
        setupSession().current = &setup;
    }
    void TearDown() override
    {
        setupSession().current = nullptr;
        DatabaseSetup::end(setup, 0, nullptr);
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }

    DatabaseSetup setup;
};

TEST_F(FieldPropertiesSdlTest, ANewFieldWithAValueListTypedAndClicked)
{
    std::vector<Stage> stages;
    bool nameFocused = false;
    double flyBottom = 0;
    double dialogBottom = 0;
    stages.push_back({ [] { return settled<FieldPropertiesDialog>() != nullptr; }, [&] {
                          auto* d = settled<FieldPropertiesDialog>();
                          nameFocused = WindowManager::focus() == &d->nameBox();
                          // The lowest control still fits the dialog in the program's own font.
                          flyBottom = d->flyBox().rect().bottom;
                          dialogBottom = d->rect().bottom - d->borderSize();
                      } });
    addTyping(stages, "city");
    stages.push_back({ [] { return settled<FieldPropertiesDialog>() != nullptr; },
        [this] { pushClick(&settled<FieldPropertiesDialog>()->addItemButton()); } });
    // The list-item dialog over it: a value typed, then its OK.
    stages.push_back({ [] { return settled<ListItemDialog>() != nullptr; }, [] {} });
    addTyping(stages, "paris");
    stages.push_back({ [] { auto* d = settled<ListItemDialog>(); return d && d->textBox().text() == "paris"; },
        [this] { pushClick(&settled<ListItemDialog>()->okButton()); } });
    stages.push_back({ [] {
                          auto* d = settled<FieldPropertiesDialog>();
                          return d && d->itemList().getCount() == 1 && d->nameBox().text() == "city";
                      },
        [this] { pushClick(&settled<FieldPropertiesDialog>()->okButton()); } });

    FieldDef def {};
    const int result = play([&] { return runFieldPropertiesDialog(nullptr, def, false); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(nameFocused);
    EXPECT_LE(flyBottom, dialogBottom);
    EXPECT_EQ(std::string(def.name), "city");
    EXPECT_EQ(int32_t(def.type), FieldType::Text);
    EXPECT_EQ(int32_t(def.subtype), FieldType::General);
    EXPECT_EQ(int32_t(def.dataSize), 40);
    EXPECT_EQ(readListItems(*setup.listItems, "city"), (std::vector<std::string> { "paris" }));
    EXPECT_EQ(setupSession().listItemsStored, 1);
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

TEST_F(FieldPropertiesSdlTest, EscapeCancelsAndChangesNothing)
{
    std::vector<Stage> stages;
    addTyping(stages, "x");
    stages.push_back({ [] { return settled<FieldPropertiesDialog>() != nullptr; }, [this] { pushKey(SDLK_ESCAPE); } });
    FieldDef def {};
    const int result = play([&] { return runFieldPropertiesDialog(nullptr, def, false); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(result, 0);
    const FieldDef zero {};
    EXPECT_EQ(std::memcmp(&def, &zero, sizeof def), 0);
}

} // namespace
