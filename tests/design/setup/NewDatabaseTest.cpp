// New databases from the setup record and from templates: built aside, a held file left alone,
// every shipped template and the Example database the build makes.

#include "design/setup/NewDatabase.h"

#include "core/Folders.h"
#include "core/IniStore.h"
#include "design/setup/DatabaseSetup.h"
#include "design/setup/DefaultDataFields.h"
#include "design/templates/DatabaseTemplate.h"
#include "design/templates/TemplateFolders.h"
#include "tests/core/database/DatabaseFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <set>

using namespace kelvra;
using namespace kelvra::test;

namespace {

template <typename T> T value(T member) { return member; }

// Names come back in slot order, and unused slots are skipped, so a gap in the definitions leaves
// no empty entry. strnlen stops at kNameSize, so a name that fills its array without a terminating
// zero is not read past its end.
std::vector<std::string> usedFieldNames(const Table& t)
{
    std::vector<std::string> names;
    const FieldDef* defs = t.fieldDefs();
    for (int i = 0; i < kMaxFields; ++i) {
        if (defs[i].used)
            names.emplace_back(defs[i].name, strnlen(defs[i].name, kNameSize));
    }
    return names;
}

class NewDatabaseTest : public DatabaseTest {
protected:
    // The fields a template declares: its FIELD_i NAME values, in section order, then the two
    // fields every database has. Read through the ini engine, not through the template reader.
    static std::vector<std::string> declaredFieldNames(const std::string& path)
    {
        // A file that can't be loaded gives an empty list. Callers compare it with a database that
        // has at least "Notes" and "Image", so a failed load shows up as a mismatch and can't pass
        // by accident.
        auto doc = ini::load(path);
        std::vector<std::string> names;
        if (!doc)
            return names;
        const int32_t n = std::stoi(*doc->find("HEADER", "NM_FIELDS"));
        // Sections count from 1. One without a NAME is passed over and does not end the loop, so
        // the fields after it still count.
        for (int32_t i = 1; i <= n; ++i) {
            if (const std::string* name = doc->find("FIELD_" + std::to_string(i), "NAME"))
                names.push_back(*name);
        }
        // These two go last because callers compare the lists element by element, order included.
        names.push_back("Notes");
        names.push_back("Image");
        return names;
    }

    // Saves the new document, closes it and opens the file again as the program does.
    MemDBFile& saveAndReopen(std::unique_ptr<MemDBFile> made, const std::string& path)
    {
        // The order matters: a new file stays empty until its first save, and the new document
        // holds the lock on its path. It therefore has to be saved, then destroyed by reset(),
        // before a second document opens the same path. The checks are EXPECT because gtest's
        // ASSERT macros return without a value, which a function returning a reference can't do.
        EXPECT_EQ(made->save(), 1);
        made.reset();
        MemDBFile& doc = newDocument();
        EXPECT_EQ(doc.open(path), OpenResult::Opened);
        EXPECT_EQ(doc.login("owner", ""), 1);
        return doc;
    }
};

} // namespace

TEST_F(NewDatabaseTest, TheSetupRecordBecomesANewLockedDatabaseBesideTheOpenOne)
{
    makeSavedDatabase({ "Ann" });
    MemDBFile& open = newDocument();
    ASSERT_EQ(open.open(m_path), 1);

    DatabaseSetup setup;
    // begin gets the open document, and the same pointer goes to end below. The other tests pass
    // nullptr to both because no database is open there.
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, &open);
    setup.path = m_folder + "/new.kvd";
    setup.depotPath = "/srv/depot.dpt";
    setup.ownerName = "Maja";
    setup.reservedB = "b";
    NewDatabase made = createDatabaseFromSetup(setup, cheapSettings());
    DatabaseSetup::end(setup, 1, &open);
    ASSERT_EQ(made.result, NewDatabaseResult::Created);
    ASSERT_NE(made.document, nullptr);
    // The lock belongs to the document in made.document, which is still alive here although the
    // setup has already ended.
    EXPECT_TRUE(pathIsLocked(setup.path));
    EXPECT_EQ(made.document->header().depotPath, "/srv/depot.dpt");
    EXPECT_EQ(made.document->header().ownerName, "Maja");
    EXPECT_EQ(made.document->header().reservedB, "b");
    for (const char* table : { "USERS", "FILTER", "LISTITEM", "REPORT", "DATA" })
        EXPECT_NE(made.document->tableByName(table), nullptr) << table;
    // No template was loaded into this setup, so DATA holds just the two fixed fields.
    EXPECT_EQ(usedFieldNames(*made.document->tableByName("DATA")), (std::vector<std::string> { "Notes", "Image" }));
    // The open database was not touched: still open, locked and whole.
    EXPECT_EQ(open.isOpen(), 1);
    EXPECT_TRUE(pathIsLocked(m_path));
    // The one record is "Ann", saved at the top of the test.
    EXPECT_EQ(open.tableByName("DATA")->liveCount(), 1);

    // The helper logs in as "owner" although the header's ownerName is "Maja": the login name does
    // not follow the owner name given in the setup.
    MemDBFile& reopened = saveAndReopen(std::move(made.document), m_folder + "/new.kvd");
    EXPECT_EQ(reopened.tableByName("USERS")->liveCount(), 1);
}

TEST_F(NewDatabaseTest, AFileHeldBySomeoneElseIsNotReplaced)
{
    makeSavedDatabase({ "Ann" });
    // The bytes are kept so the test can show that a refused create left the content as it was,
    // not merely that the file still exists.
    const std::string before = readFile(m_path);
    platform::UniqueFd holder(platform::openFile(m_path, O_RDWR));
    // The exclusive lock stands in for another program. Try returns at once instead of waiting, so
    // a lock that can't be had fails the test and doesn't hang it.
    ASSERT_TRUE(platform::lockFd(holder.get(), platform::LockKind::Exclusive, platform::LockWait::Try));

    DatabaseSetup setup;
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    setup.path = m_path;
    NewDatabase made = createDatabaseFromSetup(setup, cheapSettings());
    DatabaseSetup::end(setup, 1, nullptr);
    EXPECT_EQ(made.result, NewDatabaseResult::Locked);
    EXPECT_EQ(made.document, nullptr);
    EXPECT_EQ(readFile(m_path), before);

    holder.reset(); // once nobody holds it, it may be replaced
    DatabaseSetup again;
    DatabaseSetup::begin(again, SetupMode::NewDatabase, nullptr);
    again.path = m_path;
    // The same path now succeeds. The single difference from the first attempt is that the
    // holder's descriptor, and its lock with it, is gone.
    made = createDatabaseFromSetup(again, cheapSettings());
    DatabaseSetup::end(again, 1, nullptr);
    EXPECT_EQ(made.result, NewDatabaseResult::Created);
    // The earlier content, "Ann" included, is gone as soon as the create succeeds, before anything
    // is saved.
    EXPECT_EQ(std::filesystem::file_size(m_path), 0u); // empty until its first save
}

TEST_F(NewDatabaseTest, ALinkAtThePathIsReplacedAndItsTargetKept)
{
    makeSavedDatabase({ "Ann" });
    const std::string before = readFile(m_path);
    const std::string link = m_folder + "/link.kvd";
    // Opening the link for writing would follow it and empty the database behind it. The two
    // checks at the end cover both sides: the target keeps its bytes, and the path no longer names
    // a link.
    ASSERT_EQ(::symlink(m_path.c_str(), link.c_str()), 0);
    DatabaseSetup setup;
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    setup.path = link;
    NewDatabase made = createDatabaseFromSetup(setup, cheapSettings());
    DatabaseSetup::end(setup, 1, nullptr);
    EXPECT_EQ(made.result, NewDatabaseResult::Created);
    EXPECT_EQ(readFile(m_path), before);
    EXPECT_FALSE(std::filesystem::is_symlink(link));
}

TEST_F(NewDatabaseTest, AFailedCreateHandsNoDocument)
{
    DatabaseSetup setup;
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    // The parent folder does not exist, so no file can be created at this path.
    setup.path = m_folder + "/no such folder/new.kvd";
    NewDatabase made = createDatabaseFromSetup(setup, cheapSettings());
    DatabaseSetup::end(setup, 1, nullptr);
    EXPECT_EQ(made.result, NewDatabaseResult::Failed);
    EXPECT_EQ(made.document, nullptr);

    setup.path = m_folder; // a folder is never removed
    DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
    made = createDatabaseFromSetup(setup, cheapSettings());
    DatabaseSetup::end(setup, 1, nullptr);
    EXPECT_EQ(made.result, NewDatabaseResult::Failed);
    // An existing file or link at the path is replaced, so the test also makes sure that a folder
    // there survives the attempt.
    EXPECT_TRUE(std::filesystem::is_directory(m_folder));
}

TEST_F(NewDatabaseTest, EveryShippedTemplateMakesADatabaseWithItsFields)
{
    const std::string templates = sourceDir() + "/assets/Templates";
    std::vector<std::string> files;
    for (const std::string& group : listTemplateFoldersIn(templates)) {
        for (const std::string& file : listTemplateFilesIn(templates, group))
            files.push_back(templates + "/" + group + "/" + file);
    }
    // The example template lies directly in the templates folder, outside the groups, so the loops
    // above don't pick it up.
    files.push_back(templates + "/" + kExampleTemplateName);
    // Without a lower bound, a wrong folder would give a nearly empty list and the loop below
    // would prove next to nothing.
    ASSERT_GE(files.size(), 6u);
    int n = 0;
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // As the wizard does: the template read into the working copy, then the fixed fields.
        DatabaseSetup setup;
        DatabaseSetup::begin(setup, SetupMode::NewDatabase, nullptr);
        // The template goes in after begin and before the create, which reads its fields from the
        // setup.
        ASSERT_GT(loadTemplateIntoSetup(setup, file), 0);
        // The counter moves on here, so the reopening below uses n - 1: the first template is
        // created as t0.kvd with n then at 1, and t0.kvd is opened again.
        setup.path = m_folder + "/t" + std::to_string(n++) + ".kvd";
        NewDatabase made = createDatabaseFromSetup(setup, cheapSettings());
        DatabaseSetup::end(setup, 1, nullptr);
        ASSERT_EQ(made.result, NewDatabaseResult::Created);

        MemDBFile& doc = saveAndReopen(std::move(made.document), m_folder + "/t" + std::to_string(n - 1) + ".kvd");
        Table& data = *doc.tableByName("DATA");
        EXPECT_EQ(usedFieldNames(data), declaredFieldNames(file)); // no field of a shipped template is refused
        EXPECT_GT(doc.tableByName("LISTITEM")->liveCount(), 0);
        int sortKeys = 0;
        // Sort keys are numbered 1 to 3. Each key that has a field adds one, so a sum of 3 means
        // none is missing.
        for (int k = 1; k <= 3; ++k)
            sortKeys += data.keyField(k) != nullptr;
        EXPECT_EQ(sortKeys, 3) << "the cards show three lines";
        // A record can be added with its automatic values and saved.
        {
            // The block ends the record's life before the document is saved and closed, since the
            // record was built on a table that the document owns.
            Record r(data);
            ASSERT_EQ(data.addRecord(r, 0, nullptr), 1);
        }
        EXPECT_EQ(doc.save(), 1);
        doc.close();
    }
}

TEST_F(NewDatabaseTest, TheClubTemplateIsWindows1252AndReadsAsUtf8)
{
    const std::string file = sourceDir() + "/assets/Templates/Contacts/Club members.txt";
    const std::string bytes = readFile(file);
    // The raw bytes are checked first. If the template were stored again as UTF-8 or with plain LF
    // ends, the reading below could pass without any conversion taking place.
    ASSERT_NE(bytes.find("\r\n"), std::string::npos);
    ASSERT_NE(bytes.find("Th\xE9\xE2tre"), std::string::npos); // single bytes in the file
    Table data;
    Table list;
    ASSERT_GT(readDatabaseTemplate(file, &data, &list), 0);
    bool found = false;
    Record r(list);
    // The move calls return 0 past the last row, and readRecord with -1 reads the row they stopped
    // at.
    for (int32_t more = list.moveFirst(); more; more = list.moveNext()) {
        list.readRecord(r, -1);
        found = found || textOf(list, r, "ListItem") == "Th\u00e9\u00e2tre";
    }
    EXPECT_TRUE(found);
}

TEST_F(NewDatabaseTest, ATemplateWithoutFieldsMakesNoFile)
{
    // Starting at -1 shows that the call itself wrote the 0, even for a template that can't be
    // read.
    int32_t declared = -1;
    const std::string target = m_folder + "/example.kvd";
    NewDatabase made = createDatabaseFromTemplate(m_folder + "/missing.txt", target, cheapSettings(), &declared);
    EXPECT_EQ(made.result, NewDatabaseResult::EmptyTemplate);
    EXPECT_EQ(declared, 0);
    EXPECT_FALSE(fileExists(target));

    // This template exists and is well formed but declares no fields. It ends like the missing
    // one: an EmptyTemplate result and nothing at the target path.
    writeFile(m_folder + "/empty.txt", "[HEADER]\nNM_FIELDS=0\n");
    made = createDatabaseFromTemplate(m_folder + "/empty.txt", target, cheapSettings(), &declared);
    EXPECT_EQ(made.result, NewDatabaseResult::EmptyTemplate);
    EXPECT_FALSE(fileExists(target));
}

TEST_F(NewDatabaseTest, TheExampleTemplateMakesTheExampleDatabase)
{
    std::string templates;
    ASSERT_EQ(getTemplatesFolder(templates), 1);
    const std::string target = m_folder + "/Example.kvd";
    int32_t declared = 0;
    NewDatabase made = createDatabaseFromTemplate(templates + "/" + kExampleTemplateName, target, cheapSettings(),
        &declared);
    ASSERT_EQ(made.result, NewDatabaseResult::Created);
    EXPECT_GT(declared, 0);
    EXPECT_EQ(made.document->header().ownerName, "owner");
    EXPECT_EQ(made.document->header().ownerEmail, "owner@example.org");
    // The login inside the helper uses the same "owner" with an empty password.
    MemDBFile& doc = saveAndReopen(std::move(made.document), target);
    const std::vector<std::string> fields = usedFieldNames(*doc.tableByName("DATA"));
    EXPECT_EQ(fields, declaredFieldNames(templates + "/" + kExampleTemplateName));
}

TEST_F(NewDatabaseTest, TheBuiltExampleDatabaseOpensWithItsContactsAndPictures)
{
    std::string templates;
    ASSERT_EQ(getTemplatesFolder(templates), 1);
    const std::string master = templates + "/Example.kvd";
    ASSERT_TRUE(fileExists(master)) << "the build makes it";
    // The program opens a working copy, never the master itself.
    const std::string copy = m_folder + "/Example.kvd";
    std::filesystem::copy_file(master, copy);
    MemDBFile& doc = newDocument();
    ASSERT_EQ(doc.peekPassword(copy, "owner", nullptr), 0); // opens without a password prompt
    ASSERT_EQ(doc.open(copy), OpenResult::Opened);
    ASSERT_EQ(doc.login("owner", ""), 1);
    Table& data = *doc.tableByName("DATA");
    EXPECT_EQ(usedFieldNames(data), declaredFieldNames(templates + "/" + kExampleTemplateName));
    ASSERT_GE(data.liveCount(), 20);

    // Sets drop duplicates, so comparing their sizes with the record count after the loop shows
    // whether two contacts share a name or a number.
    std::set<std::string> names;
    std::set<int64_t> numbers;
    Record r(data);
    for (int32_t more = data.moveFirst(); more; more = data.moveNext()) {
        data.readRecord(r, -1);
        names.insert(textOf(data, r, "Last name") + ", " + textOf(data, r, "First name"));
        double number = 0;
        data.getNumber(r, "Number", &number);
        numbers.insert(int64_t(number));
        const int32_t size = data.getBlobSize(r, "Image");
        // A PNG signature is 8 bytes long. This check has to stop the test for a shorter picture,
        // because the memcmp below reads 8 bytes from a buffer of exactly this size.
        ASSERT_GT(size, 8);
        std::vector<uint8_t> png(size_t(size), 0);
        ASSERT_GT(data.getBlob(r, "Image", png.data(), size), 0);
        EXPECT_EQ(std::memcmp(png.data(), "\x89PNG\r\n\x1a\n", 8), 0);
        EXPECT_GT(data.getBlobSize(r, "Notes"), 0);
        EXPECT_FALSE(textOf(data, r, "Email").empty());
    }
    EXPECT_EQ(names.size(), size_t(data.liveCount())); // every contact is someone else
    EXPECT_EQ(numbers.size(), size_t(data.liveCount())); // counted one by one
    EXPECT_TRUE(names.count("Lindqvist, Maja"));

    // The scene shows the contacts through "__Filter__", sorted by the sort keys.
    doc.applyCurrentFilter();
    // Sorting comes after the filter is applied, because it orders the rows the filter has put
    // into the view.
    ASSERT_EQ(doc.sortView(), 1);
    EXPECT_EQ(data.filterCount(kViewName), data.liveCount());
    // Position 0 is the first row of the sorted view, not the first record in the table.
    ASSERT_EQ(data.filterReadAt(kViewName, r, 0), 1);
    EXPECT_EQ(textOf(data, r, "Last name"), "Ahmed");
}
