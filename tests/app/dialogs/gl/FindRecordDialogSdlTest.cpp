// The find dialog as a person meets it: the program's frame and window, the toolkit drawn by GL
// over llvmpipe, and clicks and keys pushed as SDL events that travel the platform's translator,
// the frame's window procedure and the toolkit's window manager inside the dialog's modal loop.

#include "app/dialogs/FindRecordDialog.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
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

class FindRecordDialogSdlTest : public test::SdlAppTest {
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

    // A click on the entry of an open list (a combo's or a list box's), in its row's middle.
    void pushClickRow(ListBox& list, int32_t index)
    {
        Rect r;
        ASSERT_TRUE(list.core().itemRect(index, r));
        list.core().clientToScreenRect(&list.core(), r);
        pushClick(int(r.left + 20), int((r.top + r.bottom) / 2));
    }
};

TEST_F(FindRecordDialogSdlTest, PersonFindsARecordByCityAndGoesToIt)
{
    Table table;
    FieldDef defs[2] {};
    Table::defineField(&defs[0], "Name", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
    Table::defineField(&defs[1], "City", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
    defs[0].sortIndex = 1;
    ASSERT_EQ(table.addFields(defs, 2), 2);
    std::vector<int64_t> ids;
    for (const auto& [name, city] : std::vector<std::pair<const char*, const char*>> { { "Ann", "Oslo" }, { "Bob", "Bergen" }, { "Cleo", "Oslo" } }) {
        uint8_t* r = table.newRecBuffer();
        table.setText(r, "Name", name, int32_t(std::strlen(name) + 1));
        table.setText(r, "City", city, int32_t(std::strlen(city) + 1));
        int64_t id = 0;
        ASSERT_EQ(table.addRecord(r, 0, &id), 1);
        ids.push_back(id);
        table.freeRecBuffer(r);
    }

    std::vector<std::string> rows;
    std::vector<Stage> stages;
    // The field by keys, as a person who tabs: Tab to the combo, Down opens its list and steps
    // through it, Enter closes it on "City".
    stages.push_back({ [] { return settled<FindRecordDialog>() != nullptr; }, [this] { pushKey(SDLK_TAB); } });
    stages.push_back({ [] { return WindowManager::focus() == &settled<FindRecordDialog>()->fieldCombo(); },
        [this] { pushKey(SDLK_DOWN); } });
    stages.push_back({ [] { return settled<FindRecordDialog>()->fieldCombo().isOpen(); }, [this] { pushKey(SDLK_DOWN); } });
    stages.push_back({ [] { return !settled<FindRecordDialog>()->fieldCombo().editText().empty(); }, [this] {
                          if (settled<FindRecordDialog>()->fieldCombo().editText() != "City")
                              pushKey(SDLK_DOWN);
                      } });
    stages.push_back({ [] { return settled<FindRecordDialog>()->fieldCombo().editText() == "City"; },
        [this] { pushKey(SDLK_RETURN); } });
    stages.push_back({ [] { return !settled<FindRecordDialog>()->fieldCombo().isOpen(); },
        [this] { pushClick(&settled<FindRecordDialog>()->textBox()); } });
    addTyping(stages, "sl");
    stages.push_back({ [] {
                          auto* d = settled<FindRecordDialog>();
                          return d->textBox().text() == "sl" && d->findButton().isEnabled();
                      },
        [this] { pushClick(&settled<FindRecordDialog>()->findButton()); } });
    stages.push_back({ [] { return settled<FindRecordDialog>()->resultList().getCount() == 2; }, [&] {
                          ListBox& list = settled<FindRecordDialog>()->resultList();
                          for (int32_t i = 0; i < list.getCount(); ++i)
                              rows.push_back(list.itemText(i));
                          pushClickRow(list, 1);
                      } });
    stages.push_back({ [] { return settled<FindRecordDialog>()->goToButton().isEnabled(); },
        [this] { pushClick(&settled<FindRecordDialog>()->goToButton()); } });

    int64_t chosen = -1;
    auto rowText = [](const Table& t, const uint8_t* record) {
        char name[41] {};
        t.getTextField(record, "Name", name);
        return std::string(name);
    };
    const int result = play([&] { return runFindRecordDialog(nullptr, table, rowText, chosen); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(rows, (std::vector<std::string> { "Ann", "Cleo" }));
    EXPECT_EQ(chosen, ids[2]);
    EXPECT_EQ(table.usedFilterCount(), 0) << "the search view outlived the dialog";
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

} // namespace
