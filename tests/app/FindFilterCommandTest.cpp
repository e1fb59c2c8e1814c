// Commands 1015 (find) and 1017 (filter editor) as the application carries out what their dialogs
// answer: the found record shown with the filter dropped, the chosen filter shown in the scene,
// and nothing changed by a dialog that was cancelled.

#include "tests/app/AppFixture.h"

#include "core/database/FilterLine.h"
#include "core/table/FilterCondition.h"

#include <map>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class FindFilterCommandTest : public AppTest {
protected:
    // Ann, Bob and Cleo in Oslo, Dan and Eve in Bergen; the stored filter "Bergen" keeps the
    // last two.
    void SetUp() override
    {
        AppTest::SetUp();
        openContacts({});
        for (const auto& [name, city] : std::vector<std::pair<std::string, std::string>> {
                 { "Ann", "Oslo" }, { "Bob", "Oslo" }, { "Cleo", "Oslo" }, { "Dan", "Bergen" }, { "Eve", "Bergen" } })
            idOf[name] = addContact(name, city);
        FilterLine line {};
        writeStoredCondition(line, 0, StoredCondition::textCondition("City", FilterOperator::Equal, "Bergen"));
        ASSERT_EQ(app->document().saveFilter("Bergen", line), 1);
        ASSERT_EQ(app->showRecord(-1, 0), 1);
    }

    void applyFilter(const char* name)
    {
        app->document().setFilterName(name);
        ASSERT_EQ(app->showRecord(-1, 0), 1);
    }
    std::string filterName()
    {
        std::string name;
        app->document().getFilterName(name);
        return name;
    }
    std::string selectedName()
    {
        const int32_t at = app->recordScene()->selected();
        const std::vector<std::string> shown = names();
        return at >= 0 && at < int32_t(shown.size()) ? shown[size_t(at)] : std::string();
    }

    std::map<std::string, int64_t> idOf;
};

TEST_F(FindFilterCommandTest, FoundRecordIsShownWithTheFilterDropped)
{
    applyFilter("Bergen");
    ASSERT_EQ(names(), (std::vector<std::string> { "Dan", "Eve" }));
    dialogs->foundRecord = idOf["Bob"];
    EXPECT_EQ(command(1015), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run find" }));
    EXPECT_EQ(filterName(), "");
    EXPECT_EQ(names(), (std::vector<std::string> { "Ann", "Bob", "Cleo", "Dan", "Eve" }));
    EXPECT_EQ(selectedName(), "Bob");
}

TEST_F(FindFilterCommandTest, CancelledFindChangesNothing)
{
    applyFilter("Bergen");
    app->showRecord(idOf["Eve"], 1);
    const bool savedBefore = app->document().isSaved() != 0;
    EXPECT_EQ(command(1015), 1);
    EXPECT_EQ(filterName(), "Bergen");
    EXPECT_EQ(names(), (std::vector<std::string> { "Dan", "Eve" }));
    EXPECT_EQ(selectedName(), "Eve");
    EXPECT_EQ(app->document().isSaved() != 0, savedBefore);
}

TEST_F(FindFilterCommandTest, AppliedFilterIsWhatTheSceneShows)
{
    dialogs->editFilters = [](MemDBFile& document) {
        document.setFilterName("Bergen");
        return 1;
    };
    EXPECT_EQ(command(1017), 1);
    EXPECT_EQ(dialogs->log, (std::vector<std::string> { "run filter" }));
    EXPECT_EQ(names(), (std::vector<std::string> { "Dan", "Eve" }));
}

// A filter changed in the editor (and not applied there) is shown as it now stands.
TEST_F(FindFilterCommandTest, EditedCurrentFilterIsShownAsItNowStands)
{
    applyFilter("Bergen");
    dialogs->editFilters = [](MemDBFile& document) {
        FilterLine line {};
        writeStoredCondition(line, 0, StoredCondition::textCondition("Name", FilterOperator::BeginsWith, "E"));
        document.saveFilter("Bergen", line);
        return 1;
    };
    EXPECT_EQ(command(1017), 1);
    EXPECT_EQ(names(), (std::vector<std::string> { "Eve" }));
}

TEST_F(FindFilterCommandTest, CancelledFilterEditorChangesNothing)
{
    applyFilter("Bergen");
    app->showRecord(idOf["Eve"], 1);
    EXPECT_EQ(command(1017), 1);
    EXPECT_EQ(filterName(), "Bergen");
    EXPECT_EQ(names(), (std::vector<std::string> { "Dan", "Eve" }));
    EXPECT_EQ(selectedName(), "Eve");
}

} // namespace
