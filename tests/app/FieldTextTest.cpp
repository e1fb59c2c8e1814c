/*
 * Checks the text made from a record's fields: single values through formatFieldValue, sort key
 * lines through sortKeyLine, and the fields picked for the preview. Every test starts from the
 * same table, one field per type and subtype of interest, and fills its own record buffer. UI
 * texts are replaced by "#" and their number, so an expected "#116" means the code asked for text
 * 116 instead of showing the stored value. The text source and regional settings live outside the
 * table, which is why TearDown resets them.
 */
#include "app/FieldText.h"
#include "app/RecordBuffer.h"
#include "core/Date.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "widgets/UiText.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace kelvra;

namespace {

class FieldTextTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        setUiTextSource([](int id) { return "#" + std::to_string(id); });
        // The expected "2/29/2000" and "09:05" are written for this date order and this clock.
        Date::setRegionalOrder(1);
        Time::setRegionalClock(2);
        struct F {
            const char* name;
            int32_t type, subtype, size;
        };
        const F fields[] {
            { "Text", FieldType::Text, FieldType::General, 20 },
            { "Integer", FieldType::Numeric, FieldType::Integer, 8 },
            { "Counter", FieldType::Numeric, FieldType::AutoIncrementing, 8 },
            { "Percent", FieldType::Numeric, FieldType::Percent, 8 },
            { "Decimal", FieldType::Numeric, FieldType::Decimal, 8 },
            { "Calculated", FieldType::Numeric, FieldType::Calculated, 8 },
            { "Odd", FieldType::Numeric, 99, 8 },
            { "Born", FieldType::Date, 0, 12 },
            { "Call", FieldType::Time, 0, 8 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, FieldType::minimumDataSize(FieldType::Memo) },
            { "Big", FieldType::Int64, 0, 8 },
        };
        std::vector<FieldDef> defs(std::size(fields));
        for (size_t i = 0; i < defs.size(); ++i)
            Table::defineField(&defs[i], fields[i].name, fields[i].type, fields[i].subtype, fields[i].size, nullptr, 0,
                nullptr, 0, 1, '+', nullptr);
        // The tests look fields up by name, some without a null check, so a table missing a field
        // must stop here.
        ASSERT_EQ(table.addFields(defs.data(), int32_t(defs.size())), int32_t(defs.size()));
    }
    void TearDown() override
    {
        setUiTextSource(nullptr);
        Date::setRegionalOrder(0);
        Time::setRegionalClock(0);
    }
    std::string text(const char* field, const uint8_t* record)
    {
        const FieldDef* def = table.field(field);
        EXPECT_NE(def, nullptr) << field;
        // "<null>" keeps a missing result apart from an empty text; an unknown field has already
        // failed above and is not dereferenced.
        return def ? formatFieldValue(table, *def, record).value_or("<null>") : "";
    }
    Table table;
};

TEST_F(FieldTextTest, EachTypeAndSubtypeHasItsText)
{
    RecordBuffer r(table);
    table.setText(r.get(), "Text", "Ada", 4);
    // 42.9 is expected as "42", so the fraction is cut: rounding would give 43.
    table.setNumber(r.get(), "Integer", 42.9);
    table.setNumber(r.get(), "Counter", 7);
    table.setNumber(r.get(), "Percent", 12.5);
    table.setNumber(r.get(), "Decimal", 3.14159);
    table.setNumber(r.get(), "Calculated", -1);
    table.setNumber(r.get(), "Odd", 5);
    table.setDate(r.get(), "Born", 2, 29, 2000);
    table.setTimeValue(r.get(), "Call", 9, 5);
    table.setInt64(r.get(), "Big", 99);
    // "Odd" and "Big" hold 5 and 99 and still get text 116, as does "Notes", which is never
    // filled.
    const struct {
        const char* field;
        const char* expected;
    } cases[] {
        { "Text", "Ada" },
        { "Integer", "42" },
        { "Counter", "7" },
        { "Percent", "12.50%" },
        { "Decimal", "3.14" },
        { "Calculated", "-1.00" },
        { "Odd", "#116" },
        { "Born", "2/29/2000" },
        { "Call", "09:05" },
        { "Notes", "#116" },
        { "Big", "#116" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(text(c.field, r.get()), c.expected) << c.field;
}

TEST_F(FieldTextTest, EmptyAndInvalidValuesShowTheEmptyValueText)
{
    RecordBuffer r(table);
    // Neither February 30 nor hour 25 exists, and "Text" is left unset, so all three fields must
    // read as empty.
    table.setDate(r.get(), "Born", 2, 30, 2001);
    table.setTimeValue(r.get(), "Call", 25, 0);
    EXPECT_EQ(text("Text", r.get()), "#116");
    EXPECT_EQ(text("Born", r.get()), "#116");
    EXPECT_EQ(text("Call", r.get()), "#116");
    // A copy, so that the table's own definition keeps its size.
    FieldDef sizeless = *table.field("Text");
    sizeless.dataSize = 0;
    EXPECT_FALSE(formatFieldValue(table, sizeless, r.get()).has_value());
}

TEST_F(FieldTextTest, SortKeyLinesFollowTheKeysAndTheirShownWithFields)
{
    FieldDef* name = table.field("Text");
    name->sortIndex = 1;
    // The companion's value follows the key's own after a space: "Ada" and 3 give "Ada 3".
    std::strcpy(name->companionName, "Integer");
    table.field("Born")->sortIndex = 2;
    RecordBuffer r(table);
    table.setText(r.get(), "Text", "Ada", 4);
    table.setNumber(r.get(), "Integer", 3);
    EXPECT_EQ(sortKeyLine(table, r.get(), 1), "Ada 3");
    EXPECT_EQ(sortKeyLine(table, r.get(), 2), "#116");
    // No field has sort index 3, which gives an empty line, unlike the unset date of key 2.
    EXPECT_EQ(sortKeyLine(table, r.get(), 3), "");
    EXPECT_EQ(sortKeyField(table, 3), nullptr);
}

TEST_F(FieldTextTest, PreviewFieldsComeInDisplayOrderAndSkipBadPositions)
{
    // Born at 0, Integer at 2 and Text at 5 remain in that order. Percent asks for the preview but
    // its position 300 is rejected, and Decimal has a good position but no preview flag.
    const struct {
        const char* field;
        int32_t position;
        uint8_t preview;
    } layout[] { { "Text", 5, 1 }, { "Integer", 2, 1 }, { "Percent", 300, 1 }, { "Decimal", 1, 0 }, { "Born", 0, 1 } };
    for (FieldDef* d = table.fieldDefs(); d != table.fieldDefs() + kMaxFields; ++d) {
        if (!d->used)
            continue;
        // Fields outside the layout stay off the preview through their zero flag.
        int32_t position = 150;
        uint8_t preview = 0;
        for (const auto& l : layout)
            if (std::strcmp(l.field, d->name) == 0) {
                position = l.position;
                preview = l.preview;
            }
        std::memcpy(&d->displayOrder, &position, sizeof position);
        d->showOnPreview = preview;
    }
    std::vector<std::string> names;
    for (const FieldDef* d : previewFields(table))
        names.emplace_back(d->name);
    EXPECT_EQ(names, (std::vector<std::string> { "Born", "Integer", "Text" }));
    // The second argument caps the list, here cutting three fields to two.
    EXPECT_EQ(previewFields(table, 2).size(), 2u);
}

} // namespace
