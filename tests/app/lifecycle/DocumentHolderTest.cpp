// The program's document holder: documents it makes carry the application's settings, and only
// the one in place speaks to the application through its hooks.
#include "app/lifecycle/DocumentHolder.h"
#include "tests/app/lifecycle/LifecycleFixture.h"

namespace kelvra::test {
namespace {

using DocumentHolderTest = LifecycleTest;

// Opens two databases in turn through a DatabaseLifecycle over a real DocumentHolder. The hooks
// and the show callback append to local vectors, so each check tells which document spoke and how
// often.
TEST_F(DocumentHolderTest, TheDocumentInPlaceCarriesTheHooksAndTheSettings)
{
    const std::string a = pathOf("a.kvd");
    const std::string b = pathOf("b.kvd");
    makeDatabase(a, { "Ann" });
    makeDatabase(b, { "Bob" });

    std::vector<std::string> titles;
    std::vector<std::string> saves;
    std::vector<std::pair<int64_t, int>> shown;
    DocumentHooks hooks;
    hooks.titleChanged = [&](const std::string& name) { titles.push_back(name); };
    hooks.saved = [&](const std::string& path) { saves.push_back(path); };
    DatabaseSettings settings;
    settings.ownerEmail = "boss@example.org";
    settings.hashCost = platform::PasswordHashCost::minimum();
    DocumentHolder holder(settings, hooks, [&](int64_t id, int select) { shown.push_back({ id, select }); });
    // This document is made but not put in place. It has the settings, yet the titles checked
    // below start with a.kvd, so it announced nothing.
    EXPECT_EQ(holder.makeDocument()->settings().ownerEmail, "boss@example.org");

    DatabaseLifecycle lifecycle(holder, m_ui, nullptr, m_example);
    ASSERT_EQ(lifecycle.openDatabase(a, "owner", "", 1), 1);
    // This reference is for the checks before the second opening; that opening replaces the
    // document in place, so later lines ask the holder again.
    MemDBFile& first = holder.document();
    EXPECT_EQ(first.settings().ownerEmail, "boss@example.org");
    EXPECT_EQ(titles, std::vector<std::string> { "a.kvd" });
    // The 1 is the last argument of openDatabase handed on as the select value, and -1 stands
    // where a record id would be.
    EXPECT_EQ(shown, (std::vector<std::pair<int64_t, int>> { { -1, 1 } }));

    ASSERT_EQ(lifecycle.openDatabase(b, "owner", "", 0), 1);
    EXPECT_EQ(titles, std::vector<std::string>({ "a.kvd", "b.kvd" }));
    addContact(*holder.document().table(TableSlot::Data), "Cid", "Rome", 2.0);
    ASSERT_EQ(holder.document().save(), 1);
    // One entry, in canonical form: only the document now in place reported its save.
    EXPECT_EQ(saves, std::vector<std::string> { std::filesystem::canonical(b).string() });
    EXPECT_EQ(m_ui.takeEvents(), Events {});
}

} // namespace
} // namespace kelvra::test
