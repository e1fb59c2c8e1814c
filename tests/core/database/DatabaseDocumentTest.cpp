// The document's record side: the view "__Filter__" with stored filters and sort keys, the
// recycle bin, the record clipboard and the report settings.
#include "tests/core/database/DatabaseFixture.h"

#include "core/Memory.h"

namespace kelvra::test {
namespace {

// The four contacts land in slots 0 to 3 as Cid, Ann, Bob, Dan, and the tests rely on that: slot 0
// is read as Cid. Cid and Bob share a city, and Bob and Dan share an amount, which gives filters
// and second sort keys something to decide. The document belongs to m_docs, so the returned
// reference is dead after m_docs.clear().
class DatabaseDocumentTest : public DatabaseTest {
protected:
    MemDBFile& openContacts(std::vector<DataField> fields = contactFields())
    {
        MemDBFile& doc = newDocument();
        // A function that returns a value cannot use ASSERT, so a failed creation is only recorded
        // here.
        EXPECT_EQ(createDatabase(doc, m_path, fields), 1);
        Table* data = doc.table(TableSlot::Data);
        addContact(*data, "Cid", "Oslo", 30, { 5, 1, 1970 }, { 8, 0 });
        addContact(*data, "Ann", "Rome", 10, { 6, 2, 1980 }, { 9, 15 });
        addContact(*data, "Bob", "Oslo", 20, { 7, 3, 1990 }, { 10, 30 });
        addContact(*data, "Dan", "Bern", 20, { 8, 4, 2000 }, { 11, 45 });
        return doc;
    }
};

// For tests that care which records a view holds but not in what order.
std::vector<std::string> sorted(std::vector<std::string> v)
{
    std::sort(v.begin(), v.end());
    return v;
}

TEST_F(DatabaseDocumentTest, StoredFilterWithTenConditionsAppliesAllOfThem)
{
    MemDBFile& doc = openContacts();
    // Text is compared without regard to case: the stored "oslo" finds the records with "Oslo".
    FilterLine line {};
    // Nine conditions every Oslo record meets, and a tenth that only Bob meets.
    writeStoredCondition(line, 0, StoredCondition::textCondition("City", FilterOperator::Equal, "oslo"));
    writeStoredCondition(line, 1, StoredCondition::textCondition("Name", FilterOperator::NotEmpty, ""));
    writeStoredCondition(line, 2, StoredCondition::numberCondition("Amount", FilterOperator::GreaterOrEqual, 15));
    writeStoredCondition(line, 3, StoredCondition::numberCondition("Amount", FilterOperator::LessOrEqual, 35));
    writeStoredCondition(line, 4, StoredCondition::dateCondition("Born", FilterOperator::Greater, { 1, 1, 1960 }));
    writeStoredCondition(line, 5, StoredCondition::dateCondition("Born", FilterOperator::Less, { 1, 1, 1995 }));
    writeStoredCondition(line, 6, StoredCondition::timeCondition("Call", FilterOperator::GreaterOrEqual, { 7, 0 }));
    writeStoredCondition(line, 7, StoredCondition::timeCondition("Call", FilterOperator::Less, { 12, 0 }));
    writeStoredCondition(line, 8, StoredCondition::textCondition("Name", FilterOperator::NotContains, "x"));
    writeStoredCondition(line, 9, StoredCondition::numberCondition("Amount", FilterOperator::Equal, 20));
    ASSERT_EQ(storedConditionCount(line), 10);
    ASSERT_EQ(doc.saveFilter("Oslo twenties", line), 1);

    FilterLine loaded {};
    // Loading returns the number of conditions, and the comparison after it shows that they came
    // back unchanged.
    EXPECT_EQ(doc.loadFilter("Oslo twenties", loaded), 10);
    EXPECT_EQ(loaded, line);
    // The document keeps only the name; applyCurrentFilter looks the conditions up in FILTER each
    // time. That is why the shortened filter below takes effect without setting the name again.
    doc.setFilterName("Oslo twenties");
    doc.applyCurrentFilter();
    EXPECT_EQ(viewNames(doc), std::vector<std::string> { "Bob" });

    // Without the tenth condition both Oslo records pass.
    writeStoredCondition(line, 9, StoredCondition {});
    // The blank condition empties the tenth place, and saving under the same name replaces the
    // stored row.
    ASSERT_EQ(doc.saveFilter("Oslo twenties", line), 1);
    doc.applyCurrentFilter();
    EXPECT_EQ(sorted(viewNames(doc)), (std::vector<std::string> { "Bob", "Cid" }));
}

TEST_F(DatabaseDocumentTest, StaleFilterNameShowsAllRecordsAndClearsTheName)
{
    MemDBFile& doc = openContacts();
    ASSERT_EQ(doc.save(), 1);
    ASSERT_EQ(doc.isSaved(), 1);
    // The name is in the header of the file, but FILTER holds no such row.
    doc.setFilterName("Gone");
    // Saved again after the name was set, so the unsaved state found at the end can only come from
    // applyCurrentFilter clearing the name.
    ASSERT_EQ(doc.save(), 1);
    doc.applyCurrentFilter();
    EXPECT_EQ(viewNames(doc).size(), 4u);
    std::string name;
    EXPECT_EQ(doc.getFilterName(name), 0);
    EXPECT_EQ(doc.isSaved(), 0);
}

TEST_F(DatabaseDocumentTest, ConditionsThatCannotBeAppliedFallBackToAllRecords)
{
    MemDBFile& doc = openContacts();
    doc.setFilterName("Broken");
    FilterLine line {};
    // Here the stored row exists and loads, but DATA has no field of that name. The result is the
    // same as for a missing row: all four records and no filter name.
    writeStoredCondition(line, 0, StoredCondition::textCondition("NoSuchField", FilterOperator::Equal, "x"));
    ASSERT_EQ(doc.saveFilter("Broken", line), 1);
    doc.applyCurrentFilter();
    EXPECT_EQ(viewNames(doc).size(), 4u);
    std::string name;
    EXPECT_EQ(doc.getFilterName(name), 0);
}

TEST_F(DatabaseDocumentTest, ViewIsSortedByTheSortKeysInKeyOrder)
{
    // A key of 0 means the field does not sort; the others apply from the lowest number up, and
    // gaps such as 1 and 3 are fine. With Amount then Name the order is Ann (10), Bob and Dan
    // (both 20, settled by name), Cid (30). With both descending it is Cid, Dan, Bob, Ann.
    struct Case {
        const char* what;
        uint8_t amountKey, amountDescending, nameKey, nameDescending;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        { "only key 2 (Name)", 0, 0, 2, 0, { "Ann", "Bob", "Cid", "Dan" } },
        { "only key 2, descending", 0, 0, 2, 1, { "Dan", "Cid", "Bob", "Ann" } },
        { "Amount, then Name", 1, 0, 2, 0, { "Ann", "Bob", "Dan", "Cid" } },
        { "Amount descending, then Name descending", 1, 1, 3, 1, { "Cid", "Dan", "Bob", "Ann" } },
        { "Name is key 1, Amount key 3", 3, 0, 1, 0, { "Ann", "Bob", "Cid", "Dan" } },
    };
    for (const Case& c : cases) {
        std::vector<DataField> fields = contactFields();
        fields[0].sortIndex = c.nameKey;
        fields[0].descending = c.nameDescending;
        fields[2].sortIndex = c.amountKey;
        fields[2].descending = c.amountDescending;
        // The earlier document has to go before its file is removed and a new one is created under
        // the same path.
        m_docs.clear();
        ::unlink(m_path.c_str());
        MemDBFile& doc = openContacts(fields);
        // sortView orders a view that is already there, so viewAll has to come first.
        doc.viewAll();
        ASSERT_EQ(doc.sortView(), 1) << c.what;
        EXPECT_EQ(viewNames(doc), c.expected) << c.what;
    }
    m_docs.clear();
    ::unlink(m_path.c_str());
    MemDBFile& doc = openContacts();
    doc.viewAll();
    EXPECT_EQ(doc.sortView(), 0) << "no sort keys";
}

TEST_F(DatabaseDocumentTest, ViewIsMadeAgainAfterASave)
{
    MemDBFile& doc = openContacts();
    Table* data = doc.table(TableSlot::Data);
    doc.viewAll();
    ASSERT_EQ(data->filterCount(kViewName), 4);
    // This deletes the record behind the view's first row, not just the row: the view made again
    // after the save has three.
    ASSERT_EQ(data->filterDeleteAt(kViewName, 0, 0), 1);
    ASSERT_EQ(doc.save(), 1); // packs DATA: the record positions change
    EXPECT_EQ(viewNames(doc).size(), 3u);

    // A save that fails after DATA was packed leaves a view that is right as well.
    ASSERT_EQ(data->filterDeleteAt(kViewName, 0, 0), 1);
    // The hook's return value is the error for a step, and 0 lets the step pass. Failing at the
    // header makes save return 0, yet the view must already match the packed records.
    doc.setSaveFaultHook([](SaveStep step, int) { return step == SaveStep::Header ? EIO : 0; });
    ASSERT_EQ(doc.save(), 0);
    EXPECT_EQ(viewNames(doc).size(), 2u);
}

TEST_F(DatabaseDocumentTest, StoredFiltersRenameAndDelete)
{
    MemDBFile& doc = openContacts();
    FilterLine rome {};
    writeStoredCondition(rome, 0, StoredCondition::textCondition("City", FilterOperator::Equal, "Rome"));
    FilterLine bern {};
    writeStoredCondition(bern, 0, StoredCondition::textCondition("City", FilterOperator::Equal, "Bern"));
    ASSERT_EQ(doc.saveFilter("Rome", rome), 1);
    ASSERT_EQ(doc.saveFilter("Bern", bern), 1);
    ASSERT_EQ(doc.saveFilter("Rome", rome), 1);
    EXPECT_EQ(doc.table(TableSlot::Filter)->activeCount(), 2) << "saving again replaces the row";

    // Renamed onto an existing name: two rows of that name, loading takes the first.
    ASSERT_EQ(doc.renameFilter("Bern", "Rome"), 1);
    EXPECT_EQ(doc.table(TableSlot::Filter)->activeCount(), 2);
    FilterLine loaded {};
    // Rome was stored first, so its row is found before the renamed Bern row.
    ASSERT_EQ(doc.loadFilter("Rome", loaded), 1);
    EXPECT_EQ(loaded, rome);
    EXPECT_EQ(doc.loadFilter("Bern", loaded), 0);
    EXPECT_EQ(doc.renameFilter("Nothing", "Else"), 0);

    // Removes only the first row of that name. The one left is still called Rome but holds Bern's
    // conditions, as the next load shows.
    doc.deleteFilter("Rome");
    EXPECT_EQ(doc.table(TableSlot::Filter)->activeCount(), 1);
    ASSERT_EQ(doc.loadFilter("Rome", loaded), 1);
    EXPECT_EQ(loaded, bern);
    // An empty name and a null one delete nothing.
    doc.deleteFilter("");
    doc.deleteFilter(nullptr);
    EXPECT_EQ(doc.table(TableSlot::Filter)->activeCount(), 1);
}

TEST_F(DatabaseDocumentTest, RestoringAllWithMemoryShortLosesNoRecord)
{
    // The allocation that fails moves through the whole restore: whatever fails, every record is
    // either back in DATA or still in the bin.
    bool partly = false; // some went back and some stayed: the case that lost records
    // Each round uses a new document and a file of its own, so nothing left by one failure reaches
    // the next.
    for (long allowed = 0; allowed < 60; ++allowed) {
        SCOPED_TRACE(allowed);
        MemDBFile& doc = newDocument();
        ASSERT_EQ(createDatabase(doc, m_path + std::to_string(allowed)), 1);
        Table* data = doc.table(TableSlot::Data);
        for (const char* name : { "Ann", "Bob", "Cid", "Dan" })
            addContact(*data, name, "Oslo", 10, { 1, 1, 1990 }, { 8, 0 });
        {
            // Each record goes into the bin before it is deleted, and Dan stays in DATA. That
            // makes one active record and three in the bin before the restore.
            Record r(*data);
            for (int slot : { 0, 1, 2 }) {
                ASSERT_EQ(data->readRecord(r, slot), 1);
                ASSERT_EQ(doc.addToRecycleBin(r), 1);
                ASSERT_EQ(data->deleteRecord(slot, 0), 1);
            }
        }
        int64_t id = 0;
        // Lets this many allocations succeed and then fails. The limit is lifted with -1 right
        // after the restore, so that the checks and the second restore have memory again.
        setGmallocFailAfter(allowed);
        const int result = doc.restoreFromRecycleBin(-1, &id);
        setGmallocFailAfter(-1);
        // The sum catches both errors: below 4 a record was lost, above 4 one was restored and
        // also kept in the bin.
        EXPECT_EQ(data->activeCount() + doc.recycleBinCount(), 4);
        partly = partly || (doc.recycleBinCount() > 0 && doc.recycleBinCount() < 3);
        // Success is reported only when the bin is empty. After a failure the bin may hold all,
        // some or none of the three, so the second restore is expected to return 1 only if
        // something is left.
        if (result == 1) {
            EXPECT_EQ(doc.recycleBinCount(), 0);
        } else {
            // What stayed behind can still be restored once memory is there.
            EXPECT_EQ(doc.restoreFromRecycleBin(-1, &id), doc.recycleBinCount() > 0 ? 1 : 0);
            EXPECT_EQ(data->activeCount(), 4);
        }
    }
    // Without this the loop could pass with every failure falling before the first record or after
    // the last.
    EXPECT_TRUE(partly) << "no failure fell between two records";
}

TEST_F(DatabaseDocumentTest, RecycleBinRestoresOneOrAll)
{
    MemDBFile& doc = openContacts();
    Table* data = doc.table(TableSlot::Data);
    EXPECT_EQ(doc.recycleBinCount(), 0);
    // Delete three records into the bin, one with a photo.
    {
        Record r(*data);
        ASSERT_EQ(data->readRecord(r, 0), 1); // Cid
        // The photo is set in the record buffer only; updateRecord writes it to slot 0, from where
        // the loop below reads it again for the bin.
        data->setBlobData(r, "Photo", nullptr, nullptr, "p.png", "PNGDATA", 7);
        ASSERT_EQ(data->updateRecord(r, 0), 1);
        for (int slot : { 0, 1, 2 }) {
            ASSERT_EQ(data->readRecord(r, slot), 1);
            ASSERT_EQ(doc.addToRecycleBin(r), 1);
            ASSERT_EQ(data->deleteRecord(slot, 0), 1);
        }
    }
    EXPECT_EQ(doc.recycleBinCount(), 3);
    EXPECT_EQ(data->activeCount(), 1);

    int64_t id = 0;
    // The number is a position in the bin, counted from 0: the bin holds Cid, Ann, Bob, so 1
    // brings back Ann. The id of the restored record comes back through the pointer.
    ASSERT_EQ(doc.restoreFromRecycleBin(1, &id), 1);
    EXPECT_EQ(doc.recycleBinCount(), 2);
    EXPECT_EQ(data->activeCount(), 2);
    ASSERT_EQ(data->locateById(id), 1);
    {
        Record r(*data);
        // Slot -1 reads the current record, the one locateById has just found.
        data->readRecord(r, -1);
        EXPECT_EQ(textOf(*data, r, "Name"), "Ann");
    }

    // -1 restores everything left in the bin.
    ASSERT_EQ(doc.restoreFromRecycleBin(-1, &id), 1);
    EXPECT_EQ(doc.recycleBinCount(), 0);
    EXPECT_EQ(data->activeCount(), 4);
    doc.viewAll();
    EXPECT_EQ(sorted(viewNames(doc)), (std::vector<std::string> { "Ann", "Bob", "Cid", "Dan" }));
    EXPECT_EQ(doc.restoreFromRecycleBin(-1, &id), 0) << "nothing left to restore";
    // The photo came back with its data.
    data->locateById(id);
    bool found = false;
    Record r(*data);
    // Cid's slot after the restore is not assumed, so all slots are searched by name, and slots
    // that cannot be read are passed over.
    for (int s = 0; s < data->slotCount(); ++s) {
        if (data->readRecord(r, s) && textOf(*data, r, "Name") == "Cid") {
            // Seven bytes are read into eight zeroed ones, so the last stays 0 and the data can be
            // compared as a string.
            char bytes[8] {};
            EXPECT_EQ(data->getBlob(r, "Photo", bytes, 7), 1);
            EXPECT_STREQ(bytes, "PNGDATA");
            found = true;
        }
    }
    EXPECT_TRUE(found);
}

TEST_F(DatabaseDocumentTest, PastingTwiceGivesConsecutiveAutomaticNumbers)
{
    MemDBFile& doc = openContacts();
    Table* data = doc.table(TableSlot::Data);
    double copiedNumber = 0;
    {
        Record r(*data);
        ASSERT_EQ(data->readRecord(r, 0), 1);
        data->getNumber(r, "Number", &copiedNumber);
        ASSERT_EQ(doc.copyRecord(r), 1);
    }
    EXPECT_EQ(doc.hasCopiedRecord(), 1);
    double next = 0;
    // Peeking does not use the number up: the first paste gets exactly this value and the second
    // the one after it.
    ASSERT_EQ(data->peekAutoNumber("Number", &next), 1);
    const int64_t first = doc.pasteRecord();
    const int64_t second = doc.pasteRecord();
    ASSERT_NE(first, 0);
    ASSERT_NE(second, 0);
    ASSERT_NE(first, second);
    double a = 0, b = 0;
    Record r(*data);
    ASSERT_EQ(data->locateById(first), 1);
    data->readRecord(r, -1);
    data->getNumber(r, "Number", &a);
    EXPECT_EQ(textOf(*data, r, "Name"), "Cid");
    ASSERT_EQ(data->locateById(second), 1);
    data->readRecord(r, -1);
    data->getNumber(r, "Number", &b);
    EXPECT_EQ(a, next);
    EXPECT_EQ(b, next + 1);
    EXPECT_NE(a, copiedNumber);
    EXPECT_NE(b, copiedNumber);
    // Pasting leaves the copy in place, so it can be pasted again until it is freed; after that
    // pasteRecord returns 0.
    EXPECT_EQ(doc.hasCopiedRecord(), 1);
    doc.freeCopiedRecord();
    EXPECT_EQ(doc.pasteRecord(), 0);
}

TEST_F(DatabaseDocumentTest, ReportSettingsKeepOneRowAndSurviveASave)
{
    MemDBFile& doc = openContacts();
    std::vector<uint8_t> settings(kPrintSettingsSize);
    // The values wrap at 256 and neighbouring bytes differ, so a block that came back shifted
    // would not compare equal.
    for (size_t i = 0; i < settings.size(); ++i)
        settings[i] = uint8_t(i * 31);
    std::vector<uint8_t> out(kPrintSettingsSize);
    // With no row stored yet, loading returns 0.
    EXPECT_EQ(doc.loadReportSettings(out.data()), 0);
    ASSERT_NE(doc.saveReportSettings(settings.data()), 0);
    // Byte 100 was 28 (3100 modulo 256). With 7 the second save differs from the first, so the
    // comparison at the end tells which of the two was kept.
    settings[100] = 7;
    ASSERT_NE(doc.saveReportSettings(settings.data()), 0);
    EXPECT_EQ(doc.table(TableSlot::Report)->activeCount(), 1);
    EXPECT_EQ(doc.isSaved(), 0);
    ASSERT_EQ(doc.save(), 1);
    // The file has to be released first: opening a database that is still open is refused as
    // locked.
    doc.close();

    MemDBFile& again = newDocument();
    ASSERT_EQ(again.open(m_path), OpenResult::Opened);
    ASSERT_EQ(again.loadReportSettings(out.data()), 1);
    EXPECT_EQ(out, settings);
}

TEST_F(DatabaseDocumentTest, FilterQueryBuildsANamedViewOnAnyTable)
{
    MemDBFile& doc = openContacts();
    Table* data = doc.table(TableSlot::Data);
    FilterLine line {};
    writeStoredCondition(line, 0, StoredCondition::textCondition("City", FilterOperator::Equal, "Oslo"));
    writeStoredCondition(line, 1, StoredCondition::numberCondition("Amount", FilterOperator::Less, 25));
    // The last argument says how many of the stored conditions apply, and the result is the number
    // of records found. Oslo with an amount below 25 leaves Bob; the city alone gives Cid and Bob.
    EXPECT_EQ(doc.runFilterQuery(data, "print", line, 2), 1);
    EXPECT_EQ(doc.runFilterQuery(data, "print", line, 1), 2) << "only the first condition";
    EXPECT_EQ(doc.runFilterQuery(data, "print", line, 0), 0) << "no condition, no view";
    FilterLine unknown {};
    writeStoredCondition(unknown, 0, StoredCondition::textCondition("Nope", FilterOperator::Equal, "x"));
    // An unknown field and a missing table both give 0, the same value as no condition at all.
    EXPECT_EQ(doc.runFilterQuery(data, "print", unknown, 1), 0);
    EXPECT_EQ(doc.runFilterQuery(nullptr, "print", line, 1), 0);
}

TEST_F(DatabaseDocumentTest, CreateAndOpenStartWithAnEmptyBinAndClipboard)
{
    {
        MemDBFile& doc = openContacts();
        Table* data = doc.table(TableSlot::Data);
        Record r(*data);
        ASSERT_EQ(data->readRecord(r, 0), 1);
        ASSERT_EQ(doc.addToRecycleBin(r), 1);
        ASSERT_EQ(doc.copyRecord(r), 1);
    }
    // The reference from the block above is out of scope; this is the same document, with its bin
    // and copied record still filled.
    MemDBFile& doc = *m_docs.back();
    ASSERT_EQ(doc.save(), 1);
    ASSERT_EQ(doc.recycleBinCount(), 1);
    ASSERT_EQ(doc.open(m_path), OpenResult::Locked) << "its own open file";
    EXPECT_EQ(doc.recycleBinCount(), 1) << "a failed open changes nothing";
    // A copy under another path is not locked, so this open succeeds, and only then are the bin
    // and the copied record dropped.
    const std::string copy = m_folder + "/copy.kvd";
    ASSERT_EQ(doc.saveCopyAs(copy), 1);
    ASSERT_EQ(doc.open(copy), OpenResult::Opened);
    EXPECT_EQ(doc.recycleBinCount(), 0);
    EXPECT_EQ(doc.hasCopiedRecord(), 0);
    ASSERT_NE(doc.recycleBin(), nullptr);
    // Records move between the two tables whole, so the empty bin must already have the record
    // layout of the newly opened DATA.
    EXPECT_EQ(doc.recycleBin()->recordSize(), doc.table(TableSlot::Data)->recordSize()) << "the bin has DATA's fields";
}

TEST_F(DatabaseDocumentTest, TablesBySlotAndName)
{
    MemDBFile& doc = openContacts();
    EXPECT_EQ(doc.tableCount(), 5);
    const char* names[] = { "USERS", "FILTER", "LISTITEM", "REPORT", "DATA" };
    for (int i = 0; i < 5; ++i) {
        ASSERT_NE(doc.table(i), nullptr);
        EXPECT_STREQ(doc.table(i)->tableName(), names[i]);
        EXPECT_EQ(doc.tableByName(names[i]), doc.table(i));
    }
    // A slot outside the range gives null on either side, and names are matched with regard to
    // case.
    EXPECT_EQ(doc.table(5), nullptr);
    EXPECT_EQ(doc.table(-1), nullptr);
    EXPECT_EQ(doc.tableByName("data"), nullptr);
    Table spare;
    // Since slot 7 is refused, the table stays with the test, which destroys it as a local.
    EXPECT_EQ(doc.setTable(&spare, 7), 0) << "not taken";
}

// A file of another writer may hold more than five tables: they load and are written back.
TEST_F(DatabaseDocumentTest, ExtraTablesAreKeptThroughASave)
{
    {
        MemDBFile& doc = openContacts();
        Table extra;
        extra.setName("NOTES");
        defineData(extra, { { "Note", FieldType::Text, FieldType::General, 40 } });
        Record r(extra);
        // The length 5 counts the terminating NUL of "kept".
        extra.setText(r, "Note", "kept", 5);
        ASSERT_EQ(extra.addRecord(r, 0, nullptr), 1);
        std::vector<Table*> tables;
        // The first five tables are borrowed from the open document and keep their slot order;
        // NOTES follows as the sixth.
        for (int i = 0; i < 5; ++i)
            tables.push_back(doc.table(i));
        tables.push_back(&extra);
        writeDatabaseFile(m_folder + "/six.kvd", tables, doc.header());
    }
    // The source document is no longer needed once the file is written, and its tables go with it.
    m_docs.clear();
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.open(m_folder + "/six.kvd"), OpenResult::Opened);
    ASSERT_EQ(doc.tableCount(), 6);
    // The first open shows that six tables load. Only the open after this save and close reads
    // what save itself wrote, so it is the one that proves NOTES was kept.
    ASSERT_EQ(doc.save(), 1);
    doc.close();
    ASSERT_EQ(doc.open(m_folder + "/six.kvd"), OpenResult::Opened);
    ASSERT_NE(doc.tableByName("NOTES"), nullptr);
    EXPECT_EQ(doc.tableByName("NOTES")->activeCount(), 1);
    EXPECT_EQ(doc.table(TableSlot::Data)->activeCount(), 4);
}

} // namespace
} // namespace kelvra::test
