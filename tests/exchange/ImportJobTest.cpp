// The import's pairing of fields and its copy of records into a database table: which fields may
// pair, the automatic pairs by name, pairs added and removed, and the records the copy appends
// (with the database's auto numbers and calculated values, and nothing for a read-only user).

#include "tests/exchange/ExchangeFixture.h"

#include "core/table/BlobStore.h"
#include "exchange/ImportJob.h"
#include "tests/support/Sandbox.h"

#include <algorithm>
#include <cstdlib>
#include <sstream>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Turns the positions a job reports into names, so that expectations can be read. Positions index
// the job's own field lists, not the table's columns, so pass the list that belongs to them; they
// are not range-checked here.
std::vector<std::string> namesAt(const std::vector<FieldInfo>& fields, const std::vector<int32_t>& positions)
{
    std::vector<std::string> names;
    for (int32_t p : positions)
        names.push_back(fields[size_t(p)].name);
    return names;
}

std::vector<std::string> names(const std::vector<FieldInfo>& fields)
{
    std::vector<std::string> out;
    for (const FieldInfo& f : fields)
        out.push_back(f.name);
    return out;
}

// Keeps the order of the job's pairs, so a line's place in the result is also the index that
// removePair takes.
std::vector<std::string> pairLines(const ImportJob& job)
{
    std::vector<std::string> lines;
    for (size_t i = 0; i < job.pairs().size(); ++i)
        lines.push_back(job.pairLine(i));
    return lines;
}

// Appends one record with the given text fields; fields not named keep what a new buffer holds.
// The tests find records by slot, so the order of these calls matters. A failed ASSERT leaves only
// this helper, not its caller.
void addTextRecord(Table& t, const std::vector<std::pair<const char*, const char*>>& values)
{
    uint8_t* r = t.newRecBuffer();
    for (const auto& [field, value] : values)
        t.setText(r, field, value, int32_t(std::strlen(value)));
    ASSERT_EQ(t.addRecord(r, 0, nullptr), 1);
    t.freeRecBuffer(r);
}

// The zeroed buffer holds 256 bytes, so use it for smaller fields; those read here have 40 bytes
// or fewer. The text is copied into the returned string.
std::string textAt(Table& t, int32_t slot, const char* field)
{
    uint8_t* r = t.newRecBuffer();
    t.readRecord(r, slot);
    char text[256] {};
    t.getTextField(r, field, text);
    t.freeRecBuffer(r);
    return text;
}

// Starts at -1, a value no test expects, so a read that stores nothing can't be mistaken for a
// real 0 such as Bob's price.
double numberAt(Table& t, int32_t slot, const char* field)
{
    uint8_t* r = t.newRecBuffer();
    t.readRecord(r, slot);
    double v = -1;
    t.getNumber(r, field, &v);
    t.freeRecBuffer(r);
    return v;
}

TEST(ImportJobTest, OnlyImportableFieldsAreListedAndEqualNamesPairInAnyCase)
{
    Table target;
    // Five of these nine fields must not be offered as targets: the separator, the calculated and
    // the auto-incrementing number, and both kinds of document. That leaves Name, Phone, Photo and
    // EMAIL.
    addFields(target, {
        { "Name", FieldType::Text, FieldType::General, 40 },
        { "Line", FieldType::Text, FieldType::Separator, 2 },
        { "Phone", FieldType::Text, FieldType::Phone, 40 },
        { "Total", FieldType::Numeric, FieldType::Calculated, 0 },
        { "No", FieldType::Numeric, FieldType::AutoIncrementing, 0 },
        { "Contract", FieldType::Memo, FieldType::EmbeddedDocument, 0 },
        { "Letter", FieldType::Memo, FieldType::ExternalDocument, 0 },
        { "Photo", FieldType::Memo, FieldType::EmbeddedImage, 0 },
        { "EMAIL", FieldType::Text, FieldType::Email, 40 },
    });
    Table source;
    // "NAME" and "name" both match the target "Name" to test which one wins. "Total" is an
    // ordinary number here and is listed, yet finds no partner because the target's "Total" is
    // calculated. "e-mail" comes before "Email" but must not take the target "EMAIL".
    addFields(source, {
        { "NAME", FieldType::Text, FieldType::General, 40 },
        { "name", FieldType::Text, FieldType::General, 40 },
        { "Total", FieldType::Numeric, FieldType::Decimal, 0 },
        { "Letter", FieldType::Memo, FieldType::ExternalDocument, 0 },
        { "City", FieldType::Text, FieldType::General, 40 },
        { "e-mail", FieldType::Text, FieldType::General, 40 },
        { "Email", FieldType::Text, FieldType::General, 40 },
    });
    // The constructor already makes the automatic pairs; the checks below look at them before any
    // pair is added by hand.
    ImportJob job(target, source, "Yes");

    EXPECT_EQ(names(job.targetFields()), (std::vector<std::string> { "Name", "Phone", "Photo", "EMAIL" }));
    EXPECT_EQ(names(job.sourceFields()), (std::vector<std::string> { "NAME", "name", "Total", "City", "e-mail", "Email" }));
    // The first source field of the name pairs; the second of that name stays free.
    EXPECT_EQ(pairLines(job), (std::vector<std::string> { "NAME <-> Name", "Email <-> EMAIL" }));
    EXPECT_EQ(namesAt(job.targetFields(), job.freeTargets()), (std::vector<std::string> { "Phone", "Photo" }));
    EXPECT_EQ(namesAt(job.sourceFields(), job.freeSources()),
        (std::vector<std::string> { "name", "Total", "City", "e-mail" }));

    // The second "name" paired by hand is that second field.
    ASSERT_TRUE(job.addPair(job.targetPosition("Phone"), job.sourcePosition("name")));
    // Position 1 is "name" and position 0 is "NAME", so this shows that sourcePosition tells the
    // two spellings apart although the automatic pairing ignores case.
    EXPECT_EQ(job.pairs().back().source, 1);
    EXPECT_EQ(job.pairLine(2), "name <-> Phone");
    // A field already paired pairs no more.
    EXPECT_FALSE(job.addPair(job.targetPosition("Photo"), job.sourcePosition("NAME")));
    // City is still free, so the refusal can come only from the target "Name", which is paired
    // already. The check before it is the reverse: a free target with a used source.
    EXPECT_FALSE(job.addPair(job.targetPosition("Name"), job.sourcePosition("City")));
    // Source 3 is City, which is free, so it is the target position -1 that gets refused.
    EXPECT_FALSE(job.addPair(-1, 3));
    EXPECT_EQ(job.pairs().size(), 3u);

    // Removing frees both fields, which can pair again.
    ASSERT_TRUE(job.removePair(0));
    // With the first of three pairs gone, the others moved up to 0 and 1, so 2 is now past the
    // end.
    EXPECT_FALSE(job.removePair(2));
    EXPECT_EQ(pairLines(job), (std::vector<std::string> { "Email <-> EMAIL", "name <-> Phone" }));
    EXPECT_EQ(namesAt(job.targetFields(), job.freeTargets()), (std::vector<std::string> { "Name", "Photo" }));
    // City was refused for this same target earlier; it is accepted now because removing the pair
    // freed "Name".
    EXPECT_TRUE(job.addPair(job.targetPosition("Name"), job.sourcePosition("City")));
}

// A database table with one record and a source table with three live records and a deleted one,
// built anew for each test. A fatal failure in SetUp, also inside its helpers, keeps the test body
// from running.
class ImportCopyTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        FieldDef defs[6] {};
        // Numbering starts at 100 and goes up by 10. The record added below takes 100, so the
        // first imported one must get 110.
        Table::defineField(&defs[0], "No", FieldType::Numeric, FieldType::AutoIncrementing, 8, nullptr,
            AutoValue::AutoNumber, nullptr, 100, 10, '+', nullptr);
        Table::defineField(&defs[1], "Name", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0,
            1, '+', nullptr);
        Table::defineField(&defs[2], "Price", FieldType::Numeric, FieldType::Decimal, 8, nullptr, AutoValue::None, nullptr,
            0, 1, '+', nullptr);
        // The value comes from the formula, so the copy must compute it after Price is converted;
        // the source has no such field.
        Table::defineField(&defs[3], "Gross", FieldType::Numeric, FieldType::Calculated, 8, "Price * 2", AutoValue::None,
            nullptr, 0, 0, 0, nullptr);
        Table::defineField(&defs[4], "Member", FieldType::Text, FieldType::CheckBox, 3, nullptr, AutoValue::None, nullptr,
            0, 1, '+', nullptr);
        Table::defineField(&defs[5], "City", FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0,
            1, '+', nullptr);
        ASSERT_EQ(data.addFields(defs, 6), 6);
        // This record takes slot 0, which is why the tests look for imported records from slot 1
        // on.
        addTextRecord(data, { { "Name", "Existing" } });

        // Price and Member arrive as text, so the copy has to convert them and can't just move
        // bytes. The names differ from the database's in case, and "Place" and "Notes" match
        // nothing there, so tests can pair them by hand.
        addFields(source, {
            { "name", FieldType::Text, FieldType::General, 40 },
            { "PRICE", FieldType::Text, FieldType::General, 40 },
            { "Member", FieldType::Text, FieldType::General, 40 },
            { "Place", FieldType::Text, FieldType::General, 40 },
            { "Notes", FieldType::Memo, FieldType::MultiLineText, 0 },
        });
        addTextRecord(source, { { "name", "Ann" }, { "PRICE", "12.5" }, { "Member", "Yes" }, { "Place", "Oslo" } });
        addTextRecord(source, { { "name", "Bob" }, { "PRICE", "abc" }, { "Member", "no" }, { "Place", "Rome" } });
        addTextRecord(source, { { "name", "Cy" }, { "PRICE", "1e3" }, { "Member", "1" }, { "Place", "Kyiv" } });
        // A record deleted in the source is no record to import.
        addTextRecord(source, { { "name", "Gone" } });
        // Slot 3 is the fourth record added, "Gone".
        ASSERT_EQ(source.deleteRecord(3, 0), 1);
    }

    Table data;
    Table source;
};

TEST_F(ImportCopyTest, EveryLiveSourceRecordIsAppendedConvertedWithAutoNumbersAndCalculatedValues)
{
    ImportJob job(data, source, "Yes");
    // The pairs are Name, Price and Member.
    ASSERT_EQ(job.pairs().size(), 3u); // Place stays unpaired, Notes has no partner
    const ImportCopyResult result = job.copyRecords();
    EXPECT_EQ(result.added, 3);
    EXPECT_EQ(result.refused, 0);
    // The existing record and three imported ones; a fifth would mean that "Gone" was copied too.
    ASSERT_EQ(data.liveCount(), 4);

    const std::vector<std::string> names = { "Ann", "Bob", "Cy" };
    // The source texts are "12.5", "abc" and "1e3": a text without a number is imported as 0 and
    // doesn't cause a refusal.
    const std::vector<double> prices = { 12.5, 0, 1000 };
    // "Yes" is the word given to the job and "1" ticks as well; "no" gives "0".
    const std::vector<std::string> members = { "1", "0", "1" };
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(names[size_t(i)]);
        // Slot i + 1 skips the existing record and also checks that the source order is kept.
        EXPECT_EQ(textAt(data, i + 1, "Name"), names[size_t(i)]);
        EXPECT_EQ(numberAt(data, i + 1, "Price"), prices[size_t(i)]);
        // Twice the converted price: 25, 0 and 2000.
        EXPECT_EQ(numberAt(data, i + 1, "Gross"), 2 * prices[size_t(i)]);
        EXPECT_EQ(textAt(data, i + 1, "Member"), members[size_t(i)]);
        EXPECT_EQ(textAt(data, i + 1, "City"), "");
        // The auto numbers go on from where the table stood, one step per record.
        EXPECT_EQ(numberAt(data, i + 1, "No"), 110 + 10 * i);
    }
    double next = 0;
    ASSERT_TRUE(data.peekAutoNumber("No", &next));
    // The three records took 110, 120 and 130.
    EXPECT_EQ(next, 140);
    EXPECT_EQ(data.isSaved(), 0);
}

TEST_F(ImportCopyTest, AReadOnlyUserAddsNothingAndTheRefusalsAreCounted)
{
    // Set only now, after SetUp has added its record, and before the copy whose records must be
    // refused.
    data.setUser(3, AccessLevel::ReadOnly, 1);
    const size_t blobsBefore = BlobStore::instance().liveCount();
    ImportJob job(data, source, "Yes");
    ASSERT_TRUE(job.addPair(job.targetPosition("City"), job.sourcePosition("Place")));
    const ImportCopyResult result = job.copyRecords();
    EXPECT_EQ(result.added, 0);
    // Three, not four: the deleted source record is skipped and doesn't count as refused.
    EXPECT_EQ(result.refused, 3);
    EXPECT_EQ(data.liveCount(), 1);
    double next = 0;
    ASSERT_TRUE(data.peekAutoNumber("No", &next));
    // Refused records use up no numbers: only the existing record took one, so the next is still
    // 110.
    EXPECT_EQ(next, 110);
    EXPECT_EQ(BlobStore::instance().liveCount(), blobsBefore);
}

TEST_F(ImportCopyTest, MemoValuesMoveIntoTheDatabaseWithoutLeaks)
{
    // The database table of the fixture has no memo field, so this test adds one. It has to be
    // there before the job is built, which looks up its position by name.
    FieldDef def {};
    Table::defineField(&def, "Minutes", FieldType::Memo, FieldType::MultiLineText, 293, nullptr, AutoValue::None, nullptr,
        0, 1, '+', nullptr);
    ASSERT_EQ(data.addFields(&def, 1), 1);
    // Puts a memo into Ann's record, in slot 0, by reading the whole record first; updating from a
    // new buffer would lose her other fields.
    uint8_t* r = source.newRecBuffer();
    ASSERT_EQ(source.readRecord(r, 0), 1);
    // 18 bytes are the 17 characters and the terminator, so the terminator is stored with the
    // text.
    source.setBlob(r, "Notes", nullptr, nullptr, " ", "line one\nline two", 18);
    ASSERT_EQ(source.updateRecord(r, 0), 1);
    source.freeRecBuffer(r);

    // Taken after the source has its memo and its buffer is freed, so only what the copy creates
    // can change the count.
    const size_t blobsBefore = BlobStore::instance().liveCount();
    {
        // The inner block destroys the job before the blobs are counted again, so nothing it may
        // still hold can hide or add to the result.
        ImportJob job(data, source, "Yes");
        ASSERT_TRUE(job.addPair(job.targetPosition("Minutes"), job.sourcePosition("Notes")));
        EXPECT_EQ(job.copyRecords().added, 3);
    }
    // One new memo: Ann's; the others had none.
    EXPECT_EQ(BlobStore::instance().liveCount(), blobsBefore + 1);
    uint8_t* copied = data.newRecBuffer();
    // Slot 1 is Ann's copy, as slot 0 holds the existing record.
    ASSERT_EQ(data.readRecord(copied, 1), 1);
    char text[32] {};
    // The size is asserted before the read: 18 bytes fit into the 32 of the buffer, and the zeros
    // after them end the string for the comparison.
    ASSERT_EQ(data.getBlobSize(copied, "Minutes"), 18);
    data.getBlob(copied, "Minutes", text, 18);
    EXPECT_STREQ(text, "line one\nline two");
    data.freeRecBuffer(copied);
}

} // namespace

namespace {

// The values of "<key>=" lines of a shipped text file, in file order.
std::vector<std::string> linesOf(const std::string& path, const std::string& key)
{
    std::vector<std::string> out;
    std::istringstream in(readFile(path));
    std::string line;
    while (std::getline(in, line)) {
        // getline cuts only at the line feed, so a file with Windows line ends would leave a
        // carriage return at the end of each name and no pair line would match.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        // rfind with position 0 tests only the start of the line. The key is cut off the result,
        // and it need not end in "=": the source names below use just the digit "4".
        if (line.rfind(key, 0) == 0)
            out.push_back(line.substr(key.size()));
    }
    return out;
}

// The contact fields of a vCard or Outlook import (the shipped UI texts 400-448) pair with the
// shipped Contacts template by themselves: phone, mobile, e-mail, web and the home address too,
// not only the fields of equal names.
TEST(ImportJobTest, ContactFilesPairWithTheShippedContactsTemplate)
{
    Table target;
    // The specs point into these names.
    const std::vector<std::string> targetNames
        = linesOf(sourceDir() + "/assets/Templates/Contacts/Contacts.txt", "NAME=");
    // The specs keep pointers to the characters of targetNames, so that list must not change until
    // addFields has run.
    std::vector<FieldSpec> targetSpecs;
    for (const std::string& name : targetNames)
        targetSpecs.push_back({ name.c_str(), FieldType::Text, FieldType::General, 60 });
    addFields(target, targetSpecs);
    Table source;
    std::vector<std::string> sourceNames;
    for (const std::string& line : linesOf(sourceDir() + "/assets/Resources/strings.txt", "4")) {
        // The key "4" was cut off by linesOf and is put back to get the whole number; atoi stops
        // at the "=". A line starting "412=" comes back as "12=" and reads as 412 again, while ids
        // such as 4 or 45 fall outside the range below.
        const int id = std::atoi(("4" + line).c_str());
        if (id >= 400 && id <= 447)
            sourceNames.push_back(line.substr(line.find('=') + 1));
    }
    // One name for each id from 400 to 447. A missing text would otherwise show up only as a pair
    // that isn't found.
    ASSERT_EQ(sourceNames.size(), 48u);
    // Filled in a second loop on purpose: while sourceNames still grows, its strings can move in
    // memory, and pointers taken from c_str would dangle.
    std::vector<FieldSpec> sourceSpecs;
    for (const std::string& name : sourceNames)
        sourceSpecs.push_back({ name.c_str(), FieldType::Text, FieldType::General, 60 });
    addFields(source, sourceSpecs);
    ImportJob job(target, source, "Yes");
    const std::vector<std::string> lines = pairLines(job);
    // Each line is searched for by itself, so more pairs or another order do no harm. "Home city
    // <-> City" and "E-mail <-> Email" show that the automatic pairing goes beyond equal names.
    for (const char* expected : { "Last name <-> Last name", "First name <-> First name", "Company <-> Company",
             "Home city <-> City", "Home street <-> Street", "Home postal code <-> Postcode",
             "Home country <-> Country", "Home phone <-> Phone", "Mobile phone <-> Mobile", "E-mail <-> Email",
             "Personal web page <-> Web", "Birthday <-> Birthday" }) {
        EXPECT_NE(std::find(lines.begin(), lines.end(), expected), lines.end()) << expected;
    }
}

} // namespace
