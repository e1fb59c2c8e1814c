// Reading database templates: a table of small template files and the DATA fields and LISTITEM
// rows each one gives.

#include "design/templates/DatabaseTemplate.h"

#include "core/IniStore.h"
#include "core/database/MemDBFile.h"
#include "core/table/Table.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <string>
#include <vector>

using namespace kelvra;
using kelvra::test::Sandbox;
using kelvra::test::writeFile;

namespace {

// The last three members have defaults, so a plain field is written as { "A", 1, 2, 10 } and a
// longer row just where a default, an automatic value or a list matters. The cases show the type
// codes in use: 1 for Text, 8 for Numeric, 16 for Memo, 22 for Date and 23 for Time.
struct FieldExpect {
    std::string name;
    int32_t type;
    int32_t subtype;
    int32_t size;
    uint8_t autoKind { AutoValue::None };
    std::string defaultText {};
    std::string listName {};
};

// The field is the name of the DATA field that uses the list, not the list's own section name:
// LISTITEMS=Colours on the field Colour gives rows for "Colour".
struct ListRow {
    std::string field;
    std::string value;
};

// The declared count is what the reader returns: NM_FIELDS as written, skipped fields included.
// Three declared fields with one skipped give 3 here and two entries in fields.
struct TemplateCase {
    const char* what;
    std::string text;
    int32_t declared;
    std::vector<FieldExpect> fields; // in display order, which is also the order they were added
    std::vector<ListRow> rows {};
};

// Length is a string so that it goes into the file exactly as the case writes it. The block ends
// with a newline and opens no new section, so a case can append further keys such as DEFAULTTEXT=
// to the same field.
std::string text(const char* name, const char* length)
{
    return std::string("NAME=") + name + "\nTYPE=Text\nSUBTYPE=General\nLENGTH=" + length + "\n";
}

// Windows-1252 bytes: "Größe" as a field name, "Théâtre" as a list value, CR LF line ends.
const std::string kWindows1252 = "[HEADER]\r\nNM_FIELDS=1\r\n[FIELD_1]\r\nNAME=Gr\xF6\xDF" "e\r\nTYPE=Text\r\n"
                                 "SUBTYPE=General\r\nLENGTH=20\r\nLISTITEMS=Sizes\r\n[Sizes]\r\n1=Th\xE9\xE2tre\r\n"
                                 "2=Caf\xE9\r\n";

std::vector<TemplateCase> cases()
{
    // A skipped field costs nothing but itself: reading goes on, and the next accepted field takes
    // the next free position. Fixed-size kinds ignore LENGTH, so a CheckBox with LENGTH=200 still
    // has size 3, while General and Email texts need a valid one. In the list case, 1, 2 and 4 are
    // present, so "Blue" under 4 is lost because 3 is missing.
    return {
        { "the field without TYPE is skipped; the others take positions 0 and 1",
            "[HEADER]\nNM_FIELDS=3\n[FIELD_1]\n" + text("A", "10") + "[FIELD_2]\nNAME=B\n[FIELD_3]\n" + text("C", "10"),
            3, { { "A", 1, 2, 10 }, { "C", 1, 2, 10 } } },
        { "a field without NAME, or with an empty TYPE, is skipped",
            "[HEADER]\nNM_FIELDS=3\n[FIELD_1]\nTYPE=Text\nSUBTYPE=General\nLENGTH=9\n[FIELD_2]\nNAME=B\nTYPE=\n"
            "[FIELD_3]\n" + text("C", "9"),
            3, { { "C", 1, 2, 9 } } },
        { "a second field of one name is skipped and later fields follow",
            "[HEADER]\nNM_FIELDS=3\n[FIELD_1]\n" + text("Name", "10") + "[FIELD_2]\n" + text("Name", "20")
                + "[FIELD_3]\n" + text("City", "30"),
            3, { { "Name", 1, 2, 10 }, { "City", 1, 2, 30 } } },
        { "an unknown subtype is skipped; \"Percent\" is not the percent subtype, \"Precent\" is",
            "[HEADER]\nNM_FIELDS=4\n[FIELD_1]\nNAME=A\nTYPE=Text\nSUBTYPE=Url\nLENGTH=10\n"
            "[FIELD_2]\nNAME=B\nTYPE=Numeric\nSUBTYPE=Percent\n[FIELD_3]\nNAME=C\nTYPE=Number\nSUBTYPE=Precent\n"
            "[FIELD_4]\nNAME=D\nTYPE=Memo\nSUBTYPE=Picture\n",
            4, { { "C", 8, 11, 8 } } },
        { "Text lengths: 2 and 300 refused, 3 and 255 taken, a missing length refused",
            "[HEADER]\nNM_FIELDS=5\n[FIELD_1]\n" + text("L2", "2") + "[FIELD_2]\n" + text("L3", "3") + "[FIELD_3]\n"
                + text("L255", "255") + "[FIELD_4]\n" + text("L300", "300")
                + "[FIELD_5]\nNAME=None\nTYPE=Text\nSUBTYPE=Email\n",
            5, { { "L3", 1, 2, 3 }, { "L255", 1, 2, 255 } } },
        { "every kind the format knows, with its fixed length",
            "[HEADER]\nNM_FIELDS=12\n"
            "[FIELD_1]\nNAME=Tick\nTYPE=Text\nSUBTYPE=CheckBox\nLENGTH=200\n"
            "[FIELD_2]\nNAME=Line\nTYPE=Text\nSUBTYPE=Separator\n"
            "[FIELD_3]\nNAME=Mail\nTYPE=Text\nSUBTYPE=Email\nLENGTH=80\n"
            "[FIELD_4]\nNAME=When\nTYPE=Date\nSUBTYPE=whatever\n"
            "[FIELD_5]\nNAME=At\nTYPE=Time\n"
            "[FIELD_6]\nNAME=Doc\nTYPE=Memo\nSUBTYPE=External document\n"
            "[FIELD_7]\nNAME=Pic\nTYPE=Memo\nSUBTYPE=Embedded image\n"
            "[FIELD_8]\nNAME=Count\nTYPE=Numeric\nSUBTYPE=Integer\n"
            "[FIELD_9]\nNAME=Money\nTYPE=Numeric\nSUBTYPE=Currency\n"
            "[FIELD_10]\nNAME=Sum\nTYPE=Numeric\nSUBTYPE=Summary\n"
            "[FIELD_11]\nNAME=Grid\nTYPE=Memo\nSUBTYPE=Table\n"
            "[FIELD_12]\nNAME=Ratio\nTYPE=Numeric\nSUBTYPE=Decimal\n",
            12,
            { { "Tick", 1, 6, 3 }, { "Line", 1, 7, 3 }, { "Mail", 1, 3, 80 }, { "When", 22, 0, 12 },
                { "At", 23, 0, 8 }, { "Doc", 16, 20, 293 }, { "Pic", 16, 21, 293 }, { "Count", 8, 9, 8 },
                { "Money", 8, 15, 8 }, { "Sum", 8, 13, 8 }, { "Grid", 16, 18, 293 }, { "Ratio", 8, 10, 8 } } },
        { "defaults: text, number, today only for \"1...\", now, none for an empty value",
            "[HEADER]\nNM_FIELDS=6\n"
            "[FIELD_1]\n" + text("Country", "30") + "DEFAULTTEXT=Norway\n"
            "[FIELD_2]\nNAME=Bottles\nTYPE=Numeric\nSUBTYPE=Integer\nDEFAULTTEXT=6\n"
            "[FIELD_3]\nNAME=Joined\nTYPE=Date\nDEFAULTTEXT=1\n"
            "[FIELD_4]\nNAME=Left\nTYPE=Date\nDEFAULTTEXT=0\n"
            "[FIELD_5]\nNAME=Seen\nTYPE=Time\nDEFAULTTEXT=1 (now)\n"
            "[FIELD_6]\n" + text("Empty", "30") + "DEFAULTTEXT=\n",
            6,
            { { "Country", 1, 2, 30, AutoValue::DefaultText, "Norway" }, { "Bottles", 8, 9, 8, AutoValue::DefaultText, "6" },
                { "Joined", 22, 0, 12, AutoValue::Today }, { "Left", 22, 0, 12 }, { "Seen", 23, 0, 8, AutoValue::Now },
                { "Empty", 1, 2, 30 } } },
        { "a value list ends at its first missing key; a missing list section gives no list",
            "[HEADER]\nNM_FIELDS=2\n[FIELD_1]\n" + text("Colour", "20") + "LISTITEMS=Colours\n[FIELD_2]\n"
                + text("Shape", "20") + "LISTITEMS=Shapes\n[Colours]\n1=Red\n2=Green\n4=Blue\n",
            2, { { "Colour", 1, 2, 20, AutoValue::None, "", "Colours" }, { "Shape", 1, 2, 20 } },
            { { "Colour", "Red" }, { "Colour", "Green" } } },
        { "section and key names in any case; a section past NM_FIELDS is not read",
            "[header]\nnm_fields=1\n[field_1]\nname=Title\ntype=TEXT\nsubtype=general\nlength=40\n[FIELD_2]\n"
                + text("Extra", "10"),
            1, { { "Title", 1, 2, 40 } } },
        { "names that are not field names are refused",
            "[HEADER]\nNM_FIELDS=3\n[FIELD_1]\n" + text("E-mail", "40") + "[FIELD_2]\n" + text("1st", "40")
                + "[FIELD_3]\n" + text(std::string(50, 'x').c_str(), "40"),
            3, {} },
        { "a Windows-1252 file with CR LF reads as UTF-8",
            kWindows1252, 1, { { "Gr\u00f6\u00dfe", 1, 2, 20, AutoValue::None, "", "Sizes" } },
            { { "Gr\u00f6\u00dfe", "Th\u00e9\u00e2tre" }, { "Gr\u00f6\u00dfe", "Caf\u00e9" } } },
        { "no NM_FIELDS: nothing is read", "[FIELD_1]\n" + text("A", "10"), 0, {} },
        { "NM_FIELDS 0", "[HEADER]\nNM_FIELDS=0\n[FIELD_1]\n" + text("A", "10"), 0, {} },
    };
}

std::vector<ListRow> listRows(Table& list)
{
    std::vector<ListRow> rows;
    // The buffer belongs to this function and goes back to the same table after the loop.
    uint8_t* rec = list.newRecBuffer();
    for (int32_t more = list.moveFirst(); more; more = list.moveNext()) {
        list.readRecord(rec, -1);
        // The arrays are one byte larger than the columns, which hold 50 and 100 bytes, to leave
        // room for the terminating zero. Declared inside the loop, they start zeroed for each row,
        // so nothing of a longer earlier value can remain.
        char field[51] = {};
        char value[101] = {};
        list.getTextField(rec, "FieldName", field);
        list.getTextField(rec, "ListItem", value);
        rows.push_back({ field, value });
    }
    list.freeRecBuffer(rec);
    return rows;
}

// Members of a packed descriptor, read by value.
template <typename T> T value(T member) { return member; }

// Descriptor texts sit in fixed arrays. The length is bounded by the array's size, so a text that
// fills it completely is still read correctly, and an empty one gives "".
std::string fixedText(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

} // namespace

TEST(DatabaseTemplate, FixturesGiveTheirFieldsAndValueLists)
{
    int n = 0;
    for (const TemplateCase& c : cases()) {
        SCOPED_TRACE(c.what);
        // A file of its own per case keeps one case's sections out of the next; the tables below
        // are new in each pass for the same reason.
        const std::string path = Sandbox::current()->path("case" + std::to_string(n++) + ".txt");
        writeFile(path, c.text);
        Table data;
        Table list;
        ASSERT_EQ(readDatabaseTemplate(path, &data, &list), c.declared);
        // Both tables were constructed without a name, so the names checked here were set by the
        // reader.
        EXPECT_STREQ(data.tableName(), "DATA");
        EXPECT_STREQ(list.tableName(), "LISTITEM");
        // Equal counts, together with finding each expected name below, rule out extra fields that
        // the case does not list.
        ASSERT_EQ(data.fieldCount(), int32_t(c.fields.size()));
        for (size_t i = 0; i < c.fields.size(); ++i) {
            const FieldExpect& e = c.fields[i];
            SCOPED_TRACE(e.name);
            const FieldDef* d = data.field(e.name.c_str());
            ASSERT_NE(d, nullptr);
            // EXPECT_EQ takes its arguments by reference, and a reference can't be bound to a
            // packed member. value() hands it a copy instead.
            EXPECT_EQ(value(d->type), e.type);
            EXPECT_EQ(value(d->subtype), e.subtype);
            EXPECT_EQ(value(d->dataSize), e.size);
            // Positions run without gaps over the accepted fields. With the second of three
            // sections skipped, the third one gets position 1, not 2.
            EXPECT_EQ(value(d->displayOrder), int32_t(i));
            EXPECT_EQ(value(d->autoKind), e.autoKind);
            EXPECT_EQ(fixedText(d->defaultText, sizeof d->defaultText), e.defaultText);
            EXPECT_EQ(fixedText(d->listName, sizeof d->listName), e.listName);
        }
        const std::vector<ListRow> rows = listRows(list);
        // This has to stop the test on a mismatch, because the loop below indexes both vectors by
        // the same i.
        ASSERT_EQ(rows.size(), c.rows.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].field, c.rows[i].field);
            EXPECT_EQ(rows[i].value, c.rows[i].value);
        }
    }
}

TEST(DatabaseTemplate, FlagsSortKeysAndCountersComeFromTheirKeys)
{
    const std::string path = Sandbox::current()->path("flags.txt");
    // The first field sets each flag. The second gives a sort index outside the range, and the two
    // counters differ in their direction: an unknown "x" and a valid "-".
    writeFile(path,
        "[HEADER]\nNM_FIELDS=4\n"
        "[FIELD_1]\nNAME=Last name\nTYPE=Text\nSUBTYPE=General\nLENGTH=40\nSORT_INDEX=1\nSORT_DIRECTION=1\n"
        "SHOW_WITH_FIELD=First name\nSHOW_ON_PREVIEW=1\nHIDE_ON_FORM=1\nMUST_HAVES_DATA=1\nFLYTEXT=Family name\n"
        "[FIELD_2]\nNAME=First name\nTYPE=Text\nSUBTYPE=General\nLENGTH=40\nSORT_INDEX=4\nSORT_DIRECTION=2\n"
        "[FIELD_3]\nNAME=Number\nTYPE=Numeric\nSUBTYPE=AutoIncrementing\nAINCREMENT_START=100\n"
        "AINCREMENT_STEP=5\nAINCREMENT_DIRECTION=x\nDEFAULTTEXT=7\n"
        "[FIELD_4]\nNAME=Down\nTYPE=Numeric\nSUBTYPE=autoincrementing\nAINCREMENT_START=9\nAINCREMENT_STEP=1\n"
        "AINCREMENT_DIRECTION=-\n");
    Table data;
    Table list;
    ASSERT_EQ(readDatabaseTemplate(path, &data, &list), 4);
    const FieldDef* last = data.field("Last name");
    ASSERT_NE(last, nullptr);
    EXPECT_EQ(value(last->sortIndex), 1);
    EXPECT_EQ(value(last->sortDirection), 1);
    EXPECT_EQ(value(last->showOnPreview), 1);
    EXPECT_EQ(value(last->hideOnForm), 1);
    EXPECT_EQ(value(last->mustHaveData), 1);
    EXPECT_EQ(fixedText(last->companionName, kNameSize), "First name");
    EXPECT_EQ(fixedText(last->flyText, sizeof last->flyText), "Family name");
    // The companion is declared in a later section than the field that names it, and the link is
    // still found by name once both are read.
    EXPECT_NE(data.linkedField("Last name"), nullptr);

    const FieldDef* first = data.field("First name");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(value(first->sortIndex), 0); // sort keys are 1..3
    // The file gives SORT_DIRECTION=2 together with the refused index 4, and neither value reaches
    // the descriptor.
    EXPECT_EQ(value(first->sortDirection), 0);
    // This field has no SHOW_ON_PREVIEW key, so the flag stays 0.
    EXPECT_EQ(value(first->showOnPreview), 0);

    const FieldDef* number = data.field("Number");
    ASSERT_NE(number, nullptr);
    EXPECT_EQ(value(number->autoKind), AutoValue::AutoNumber);
    EXPECT_EQ(value(number->autoStart), 100.0);
    EXPECT_EQ(value(number->autoStep), 5.0);
    EXPECT_EQ(value(number->autoOperator), '+'); // an unknown operator counts up
    EXPECT_EQ(fixedText(number->defaultText, sizeof number->defaultText), ""); // counters take no default
    // The subtype of this field is written in lower case, so the check also shows that subtype
    // names match in any case.
    EXPECT_EQ(value(data.field("Down")->autoOperator), '-');
}

TEST(DatabaseTemplate, LongValuesAreCutAtTheirByteLimitsOnACharacterBoundary)
{
    // 253 ASCII bytes and a two-byte letter: the letter would end at byte 255, past the limit.
    const std::string longDefault = std::string(253, 'a') + "\u00e9";
    // The value is 103 bytes long: 97 letters, two bytes for the accented one and four for the
    // tail. The accented letter fills bytes 98 and 99.
    const std::string longValue = std::string(97, 'b') + "\u00e9" + "tail";
    // 601 bytes in all, well past the space for a formula.
    const std::string formula = std::string(300, '1') + "+" + std::string(300, '2');
    const std::string path = Sandbox::current()->path("long.txt");
    writeFile(path,
        "[HEADER]\nNM_FIELDS=2\n[FIELD_1]\nNAME=Note\nTYPE=Text\nSUBTYPE=General\nLENGTH=255\nDEFAULTTEXT="
            + longDefault + "\nLISTITEMS=L\n[FIELD_2]\nNAME=Total\nTYPE=Numeric\nSUBTYPE=Calculated\nFORMULA=" + formula
            + "\n[L]\n1=" + longValue + "\n");
    Table data;
    Table list;
    ASSERT_EQ(readDatabaseTemplate(path, &data, &list), 2);
    EXPECT_EQ(fixedText(data.field("Note")->defaultText, 255), std::string(253, 'a'));
    // The array has 524 bytes and one is kept for the terminating zero, so 523 remain: the 300
    // ones, the plus sign and 222 of the twos. The formula is plain ASCII, so no letter can be
    // split and the cut falls exactly at the limit.
    EXPECT_EQ(fixedText(data.field("Total")->formula, 524), formula.substr(0, 523));
    const std::vector<ListRow> rows = listRows(list);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, std::string(97, 'b')); // 98 bytes would split the letter
}

TEST(DatabaseTemplate, MissingFileOrTablesReadNothing)
{
    Table data;
    Table list;
    // A missing file returns the same 0 as a template that declares no fields, so the return value
    // alone does not tell them apart.
    EXPECT_EQ(readDatabaseTemplate(Sandbox::current()->path("none.txt"), &data, &list), 0);
    EXPECT_EQ(data.fieldCount(), 0);
    // A null table is refused with 0 and must not crash the reader. The file is missing as well,
    // so nothing could be read in either case.
    EXPECT_EQ(readDatabaseTemplate(Sandbox::current()->path("none.txt"), nullptr, &list), 0);
}

TEST(DatabaseTemplate, AHugeDeclaredCountReadsOnlyTheSectionsThereAre)
{
    const std::string path = Sandbox::current()->path("huge.txt");
    // The count is the largest int32_t value. The sections are out of order, one has a padded
    // number and one sits at the very end of the range, so neither stopping early nor going by
    // file order gives the expected fields.
    writeFile(path, "[HEADER]\nNM_FIELDS=2147483647\n[FIELD_2]\n" + text("Two", "10") + "[FIELD_1]\n"
            + text("One", "10") + "[FIELD_01]\n" + text("Padded", "10") + "[FIELD_2147483647]\n" + text("Last", "10"));
    Table data;
    Table list;
    const auto start = std::chrono::steady_clock::now();
    // The declared count comes back as written, not lowered to the number of sections found.
    ASSERT_EQ(readDatabaseTemplate(path, &data, &list), 2147483647);
    // Looking up each number up to the declared count would mean over two billion searches. The
    // generous limit catches that without depending on the machine's speed, and steady_clock is
    // not moved by changes to the system time.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
    ASSERT_EQ(data.fieldCount(), 3);
    // In section number order, whatever the file order; "FIELD_01" is not how FIELD_1 is written.
    EXPECT_EQ(value(data.field("One")->displayOrder), 0);
    EXPECT_EQ(value(data.field("Two")->displayOrder), 1);
    // Section 2147483647 gets position 2, because positions count accepted fields and don't follow
    // the section numbers.
    EXPECT_EQ(value(data.field("Last")->displayOrder), 2);
    EXPECT_EQ(data.field("Padded"), nullptr);
}

TEST(DatabaseTemplate, AListItemTableWithoutFieldsGetsTheSchema)
{
    const std::string path = Sandbox::current()->path("schema.txt");
    writeFile(path, "[HEADER]\nNM_FIELDS=1\n[FIELD_1]\n" + text("A", "10") + "LISTITEMS=L\n[L]\n1=x\n");
    Table data;
    // The table goes in without columns, and the reader has to add them before it can store a row.
    Table list;
    ASSERT_EQ(readDatabaseTemplate(path, &data, &list), 1);
    // The buffers in listRows are sized from these two widths plus one byte each, so a wider
    // column here means larger buffers there.
    EXPECT_EQ(list.fieldSize("FieldName"), 50);
    EXPECT_EQ(list.fieldSize("ListItem"), 100);
    EXPECT_EQ(list.liveCount(), 1);
}
