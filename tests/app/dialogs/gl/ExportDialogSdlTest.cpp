// The export dialog as a person meets it: the program's frame and window, the toolkit drawn by GL
// over llvmpipe, clicks and keys pushed as SDL events. The file is chosen through the browse
// button (the chooser answers at once: the file dialog has tests of its own), the separator by
// keys, then OK and the message box's Enter; the dialog as drawn is kept in the build tree
// (screenshots/export_dialog.png) for a person to look at.

#include "app/dialogs/ExportDialog.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/SdlAppFixture.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/gl/ScreenCapture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using test::Stage;

class ExportDialogSdlTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        StringTable::load();
        SdlAppTest::SetUp();
    }
    void TearDown() override
    {
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }
};

TEST_F(ExportDialogSdlTest, PersonExportsWithTabsThroughBrowseAndOk)
{
    Table table;
    FieldDef defs[2] {};
    Table::defineField(&defs[0], "Name", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
    Table::defineField(&defs[1], "City", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
    ASSERT_EQ(table.addFields(defs, 2), 2);
    for (const auto& [name, city] : std::vector<std::pair<const char*, const char*>> { { "Ann", "Oslo" }, { "Bob", "Bergen" } }) {
        uint8_t* r = table.newRecBuffer();
        table.setText(r, "Name", name, int32_t(std::strlen(name) + 1));
        table.setText(r, "City", city, int32_t(std::strlen(city) + 1));
        ASSERT_EQ(table.addRecord(r, 0, nullptr), 1);
        table.freeRecBuffer(r);
    }
    const std::string target = test::Sandbox::current()->path("contacts.txt");
    auto chooser = [&](std::string& path) {
        path = target;
        return 1;
    };

    std::string boxText;
    CapturedFrame shot;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<ExportDialog>() != nullptr; },
        [this] { pushClick(&settled<ExportDialog>()->browseButton()); } });
    // The separator by keys: the combo takes the focus with a click, Down steps to the next item.
    stages.push_back({ [&] { return settled<ExportDialog>()->pathBox().text() == target; },
        [this] { pushClick(&settled<ExportDialog>()->separatorCombo()); } });
    stages.push_back({ [] { return settled<ExportDialog>()->separatorCombo().isOpen(); },
        [this] { pushKey(SDLK_DOWN); } });
    stages.push_back({ [] { return settled<ExportDialog>()->separatorCombo().getCurSel() == 1; },
        [this] { pushKey(SDLK_DOWN); } });
    stages.push_back({ [] { return settled<ExportDialog>()->separatorCombo().getCurSel() == 2; },
        [this] { pushKey(SDLK_RETURN); } });
    stages.push_back({ [] { return !settled<ExportDialog>()->separatorCombo().isOpen(); }, [this] {
                          Rect r;
                          settled<ExportDialog>()->getRect(r);
                          app->readClientRegion(int(r.left), int(r.top), int(r.right - r.left), int(r.bottom - r.top));
                      } });
    stages.push_back({ [this] { return !app->regionWanted; }, [&] {
                          shot.width = app->regionW;
                          shot.height = app->regionH;
                          // GL gives the bottom row first.
                          const size_t row = size_t(shot.width) * 4;
                          for (int y = shot.height - 1; y >= 0; --y)
                              shot.rgba.insert(shot.rgba.end(), app->region.begin() + long(row * size_t(y)),
                                  app->region.begin() + long(row * size_t(y + 1)));
                          pushClick(&settled<ExportDialog>()->okButton());
                      } });
    stages.push_back({ [] { return settled<MsgBoxForm>() != nullptr; }, [&] {
                          boxText = settled<MsgBoxForm>()->label()->text();
                          pushKey(SDLK_RETURN);
                      } });

    const int result = play([&] { return showExportDialog(nullptr, table, chooser); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(boxText, "2 records exported. The file is " + target + ".");
    EXPECT_EQ(test::readFile(target), "\"Name\"\t\"City\"\r\n\"Ann\"\t\"Oslo\"\r\n\"Bob\"\t\"Bergen\"\r\n");
    EXPECT_EQ(WindowManager::topForm(), nullptr);

    ASSERT_GT(shot.width, 0);
    // Not one flat colour: the dialog's frame, texts and controls were drawn.
    const uint32_t first = shot.pixel(0, 0);
    bool varied = false;
    for (int y = 0; y < shot.height && !varied; y += 7)
        for (int x = 0; x < shot.width && !varied; x += 7)
            varied = shot.pixel(x, y) != first;
    EXPECT_TRUE(varied);
    std::filesystem::create_directories(KELVRA_SCREENSHOT_DIR);
    EXPECT_TRUE(savePng(shot, std::string(KELVRA_SCREENSHOT_DIR) + "/export_dialog.png"));
}

} // namespace
