// The setup wizard's commands: a new database is built from the record the wizard filled and put
// in place only when it finished; the fields and sort wizards apply their working copy to the open
// database only when they finished.

#include "tests/app/AppFixture.h"

#include "design/setup/DatabaseSetup.h"
#include "design/setup/DefaultDataFields.h"

#include <cstring>

using namespace kelvra;
using namespace kelvra::test;

namespace {

std::vector<std::string> fieldNames(const Table& t)
{
    std::vector<std::string> names;
    const FieldDef* defs = t.fieldDefs();
    for (int i = 0; i < kMaxFields; ++i) {
        if (defs[i].used)
            names.emplace_back(defs[i].name, strnlen(defs[i].name, kNameSize));
    }
    return names;
}

void addTextField(Table& data, const char* name)
{
    FieldDef d {};
    Table::defineField(&d, name, FieldType::Text, FieldType::General, 40, nullptr, AutoValue::None, nullptr, 0, 0, 0,
        nullptr);
    ASSERT_EQ(data.addFields(&d, 1), 1);
}

TEST_F(AppTest, NewDatabaseIsBuiltFromTheFinishedWizardAndPutInPlace)
{
    openContacts({ "Ann" });
    const std::string target = folder + "/Club.kvd";
    dialogs->fillSetup = [&target](AppDialog, DatabaseSetup& setup) {
        // What the wizard leaves behind: the path, and the default fields with one more.
        EXPECT_EQ(fieldNames(*setup.data), (std::vector<std::string> { "Notes", "Image" }));
        EXPECT_EQ(setup.users->activeCount(), 1); // the owner
        setup.path = target;
        addTextField(*setup.data, "Member");
        return 1;
    };
    EXPECT_EQ(command(1001), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "wizard new" }));
    EXPECT_EQ(app->document().fileName(), "Club.kvd");
    EXPECT_EQ(fieldNames(data()), (std::vector<std::string> { "Notes", "Image", "Member" }));
    EXPECT_EQ(app->document().login("owner", ""), 1);
}

TEST_F(AppTest, NewDatabaseCancelledKeepsTheOpenOne)
{
    openContacts({ "Ann" });
    const std::string target = folder + "/Club.kvd";
    dialogs->fillSetup = [&target](AppDialog, DatabaseSetup& setup) {
        setup.path = target;
        return 0;
    };
    EXPECT_EQ(command(1001), 1);
    EXPECT_EQ(app->document().fileName(), "contacts.kvd");
    EXPECT_FALSE(std::filesystem::exists(target));
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann" }));
}

TEST_F(AppTest, FieldsWizardAppliesItsWorkingCopyOnlyWhenFinished)
{
    openContacts({ "Ann", "Bob" });
    for (const int result : { 0, 1 }) {
        SCOPED_TRACE(result);
        dialogs->fillSetup = [result](AppDialog dialog, DatabaseSetup& setup) {
            EXPECT_EQ(dialog, AppDialog::FieldsWizard);
            // The open database's fields, without its records.
            EXPECT_NE(setup.data->field("Name"), nullptr);
            EXPECT_EQ(setup.data->activeCount(), 0);
            addTextField(*setup.data, "Shoe size");
            return result;
        };
        EXPECT_EQ(command(1016), 1);
        EXPECT_EQ(data().hasField("Shoe size"), result);
        EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob" }));
    }
}

} // namespace
