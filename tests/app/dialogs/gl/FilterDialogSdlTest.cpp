// The filter editor as a person meets it: the program's frame and window, the toolkit drawn by
// GL over llvmpipe, and clicks and keys pushed as SDL events. A new filter is named, its first
// row filled by keys alone (the field and the operator stepped through their open lists), saved
// and applied.

#include "app/dialogs/filter/FilterDialog.h"
#include "app/dialogs/filter/FilterNameDialog.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/database/FilterLine.h"
#include "core/database/MemDBFile.h"
#include "core/table/FieldType.h"
#include "core/table/FilterCondition.h"
#include "core/table/Table.h"
#include "platform/PasswordHash.h"
#include "tests/core/database/TestDatabase.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/SdlAppFixture.h"
#include "widgets/WindowManager.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace kelvra;

namespace {

using test::Stage;

class FilterDialogSdlTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        StringTable::load();
        DatabaseSettings cheap;
        cheap.hashCost = platform::PasswordHashCost::minimum();
        document.applySettings(cheap);
        Table data;
        FieldDef defs[3] {};
        Table::defineField(&defs[0], "Name", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
        Table::defineField(&defs[1], "Price", FieldType::Numeric, FieldType::Decimal, 8, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
        Table::defineField(&defs[2], "City", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0, 1, '+', nullptr);
        ASSERT_EQ(data.addFields(defs, 3), 3);
        DatabaseHeader texts;
        texts.ownerName = "owner";
        ASSERT_EQ(test::createTestDatabase(document, test::Sandbox::current()->path("filters.kvd"), data, texts), 1);
        ASSERT_EQ(document.login("owner", ""), 1);
        SdlAppTest::SetUp();
    }
    void TearDown() override
    {
        SdlAppTest::TearDown();
        document.close();
        GlobalParam::setDefaults();
    }

    // Opens a focused combo's list with Down and steps it down by keys until its edit shows
    // `want`, then closes it on that entry with Enter: one key a stage.
    void stepTo(std::vector<Stage>& stages, ComboBox& (*combo)(), const std::string& want)
    {
        stages.push_back({ [combo] { return WindowManager::focus() == &combo(); }, [this] { pushKey(SDLK_DOWN); } });
        for (int k = 0; k < 12; ++k) {
            // The list's step has reached the combo's text (it follows by a posted message).
            stages.push_back({ [combo] { return combo().isOpen() && shownEntry(combo()); }, [this, combo, want] {
                                  if (combo().editText() != want)
                                      pushKey(SDLK_DOWN);
                              } });
        }
        stages.push_back({ [combo, want] { return combo().editText() == want; }, [this] { pushKey(SDLK_RETURN); } });
        stages.push_back({ [combo] { return !combo().isOpen(); }, [] {} });
    }

    static bool shownEntry(ComboBox& combo)
    {
        char text[256] {};
        const int32_t sel = combo.getCurSel();
        if (sel >= 0)
            combo.getText(sel, text, int32_t(sizeof text));
        return combo.editText() == text;
    }
    static FilterDialog* dialog() { return settled<FilterDialog>(); }
    static ComboBox& fieldCombo() { return dialog()->row(0).field; }
    static ComboBox& operatorCombo() { return dialog()->row(0).op; }

    MemDBFile document;
};

TEST_F(FilterDialogSdlTest, PersonNamesAFilterFillsItsRowByKeysAndAppliesIt)
{
    std::vector<Stage> stages;
    stages.push_back({ [] { return dialog() != nullptr; }, [this] { pushClick(&dialog()->newButton()); } });
    stages.push_back({ [] { return settled<FilterNameDialog>() != nullptr; }, [] {} });
    addTyping(stages, "oslo");
    stages.push_back({ [] { return settled<FilterNameDialog>()->nameBox().text() == "oslo"; },
        [this] { pushClick(&settled<FilterNameDialog>()->okButton()); } });
    // A click opens the field's list and Esc closes it again, the focus staying: the keys choose.
    stages.push_back({ [] { return dialog() != nullptr && fieldCombo().isEnabled(); },
        [this] { pushClick(&fieldCombo()); } });
    stages.push_back({ [] { return fieldCombo().isOpen(); }, [this] { pushKey(SDLK_ESCAPE); } });
    stepTo(stages, &fieldCombo, "City");
    stages.push_back({ [] { return operatorCombo().isEnabled(); }, [this] { pushKey(SDLK_TAB); } });
    stepTo(stages, &operatorCombo, StringTable::get(906)); // contains
    stages.push_back({ [] { return dialog()->row(0).text.isEnabled(); }, [this] { pushClick(&dialog()->row(0).text); } });
    addTyping(stages, "sl");
    stages.push_back({ [] { return dialog()->row(0).text.text() == "sl"; }, [this] { pushClick(&dialog()->okButton()); } });
    // Saved: the button now applies.
    stages.push_back({ [] {
                          return dialog() && dialog()->modified() == 0
                              && std::string(dialog()->okButton().caption()) == StringTable::get(106);
                      },
        [this] { pushClick(&dialog()->okButton()); } });

    const int result = play([&] { return showFilterEditor(nullptr, document); }, stages);
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);

    FilterLine line {};
    ASSERT_EQ(document.loadFilter("oslo", line), 1);
    const StoredCondition c = readStoredCondition(line, 0);
    EXPECT_EQ(c.fieldName, "City");
    EXPECT_EQ(c.op, FilterOperator::Contains);
    EXPECT_EQ(c.text(), "sl");
    std::string current;
    document.getFilterName(current);
    EXPECT_EQ(current, "oslo");
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

} // namespace
