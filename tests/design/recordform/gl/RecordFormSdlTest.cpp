// The record form as a person meets it: the program's frame and window, the toolkit drawn by GL
// over llvmpipe, and keys and clicks pushed as SDL events that travel the platform's translator,
// the frame's window procedure and the toolkit's window manager inside the form's modal loop.

#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/recordform/RecordForm.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/EditBox.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using test::Stage;

// Runs a real record form inside its modal loop, feeds it keys and clicks, and then checks what
// landed in the record buffer. SetUp defines a five-field table and takes a new record buffer from
// it. The test queues stages, each pairing a condition with an action, and play works through them
// while showRecordForm runs. What the test wants to know about the open form is captured in locals
// by the stages, because the form is gone once play returns.
class RecordFormSdlTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        // The program's own UI texts (the build tree's Resources/strings.txt).
        StringTable::load();
        SdlAppTest::SetUp();
        // A return in the base SetUp leaves just that function, so a skip or fatal failure has to
        // be checked here too. record then stays null, which TearDown allows for.
        if (IsSkipped() || HasFatalFailure())
            return;
        buildTable();
    }
    void buildTable()
    {
        struct Column {
            const char* name;
            int32_t type;
            int32_t subtype;
            int32_t size;
            uint8_t mustHave;
        };
        const Column columns[] = {
            { "Name", FieldType::Text, FieldType::General, 40, 1 },
            { "City", FieldType::Text, FieldType::General, 40, 0 },
            { "Age", FieldType::Numeric, FieldType::Integer, 8, 0 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 0, 0 },
            { "Image", FieldType::Memo, FieldType::EmbeddedImage, 0, 0 },
        };
        FieldDef defs[5] {};
        for (int i = 0; i < 5; ++i) {
            // The memo columns give size 0, so the type's minimum is taken for them; a larger
            // size, such as one above the minimum for text, stands.
            const int32_t size = std::max(columns[i].size, FieldType::minimumDataSize(columns[i].type));
            Table::defineField(&defs[i], columns[i].name, columns[i].type, columns[i].subtype, size, "", 0, "", 0, 1, '+', "");
            // The test addresses Name as slot 0 and Age as slot 2, so a change of column order
            // here must be matched there.
            defs[i].displayOrder = i;
            defs[i].mustHaveData = columns[i].mustHave;
        }
        ASSERT_EQ(data.addFields(defs, 5), 5);
        record = data.newRecBuffer();
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override
    {
        if (record)
            data.freeRecBuffer(record);
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }

    Table data;
    Table listItems;
    uint8_t* record { nullptr };
};

TEST_F(RecordFormSdlTest, ANameTypedIntoTheFormIsStoredWithOk)
{
    std::string caption;
    std::string seen;
    bool okOffAtFirst = false;
    bool nameFocused = false;
    std::vector<Stage> stages;
    stages.push_back({ [] { return settled<RecordForm>() != nullptr; }, [&] {
                          auto* f = settled<RecordForm>();
                          caption = f->caption();
                          okOffAtFirst = !f->okButton().isEnabled();
                          nameFocused = WindowManager::focus() == f->slot(0).control.get();
                      } });
    addTyping(stages, "zed");
    // Tab passes City on the way to Age.
    for (int i = 0; i < 2; ++i)
        stages.push_back({ [] { return true; }, [this] { pushKey(SDLK_TAB); } });
    addTyping(stages, "42");
    // Typed keys arrive as events, so the click on OK waits until Age really shows 42 and the
    // button is on. Each poll rewrites seen, for example to [zed][][42], so a timeout reports the
    // last texts in the boxes.
    stages.push_back({ [&seen] {
                          auto* f = settled<RecordForm>();
                          auto* age = f ? dynamic_cast<EditBox*>(f->slot(2).control.get()) : nullptr;
                          if (f) {
                              seen.clear();
                              for (int i = 0; i < 3; ++i)
                                  if (auto* box = dynamic_cast<EditBox*>(f->slot(i).control.get()))
                                      seen += "[" + box->text() + "]";
                          }
                          return age && age->text() == "42" && f->okButton().isEnabled();
                      },
        [this] { pushClick(&settled<RecordForm>()->okButton()); } });
    // Starts at a value other than the expected 0, so the check below proves that the form wrote
    // it.
    uint8_t origin = 9;
    const int result = play([&] { return showRecordForm(nullptr, data, listItems, record, 0, &origin); }, stages);
    EXPECT_FALSE(timedOut) << seen;
    EXPECT_EQ(stagesPlayed, stages.size());
    EXPECT_EQ(result, 1);
    EXPECT_EQ(origin, 0);
    EXPECT_EQ(caption, "Record");
    EXPECT_TRUE(okOffAtFirst);
    EXPECT_TRUE(nameFocused);
    // Name is 40 characters at most, plus one byte for the terminator.
    char name[41] {};
    data.getTextField(record, "Name", name);
    EXPECT_STREQ(name, "zed");
    double age = 0;
    data.getNumber(record, "Age", &age);
    EXPECT_EQ(age, 42);
    EXPECT_EQ(WindowManager::topForm(), nullptr);
}

} // namespace
