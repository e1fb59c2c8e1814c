// The Example database at every start (copied from its master copy, or built from its template, or
// the fatal stop), the Example command, and the last used file: stored after saves and openings
// (never for the Example working copy) and offered again by the start choice.
#include "tests/app/lifecycle/LifecycleFixture.h"

namespace kelvra::test {
namespace {

using ExampleDatabaseTest = LifecycleTest;
using LastUsedFileTest = LifecycleTest;

TEST_F(ExampleDatabaseTest, EveryStartOpensAFreshCopyOfTheMaster)
{
    // The master and the leftover working copy share no names, so finding exactly Ann and Bob in
    // place shows which file was opened.
    makeDatabase(m_example.master, { "Ann", "Bob" });
    // What the last run left in the working copy is replaced.
    makeDatabase(m_example.workingCopy, { "Changed", "Left", "Over" });

    ASSERT_EQ(m_lifecycle->OnFileStartApp(), 1);
    EXPECT_EQ(m_ui.takeEvents(), Events {});
    // The fixture's builder records each call here, so an empty list means the master alone was
    // enough.
    EXPECT_TRUE(templateBuilds.empty());
    EXPECT_EQ(m_host.document().path(), std::filesystem::canonical(m_example.workingCopy).string());
    EXPECT_EQ(m_host.document().userName(), "owner");
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann", "Bob" }));
    // The start shows its document with select 0, while openInHost passes 1.
    EXPECT_EQ(m_host.shown.back(), std::make_pair(int64_t(-1), 0));
    EXPECT_FALSE(pathIsLocked(m_example.master)) << "the master copy is only read";
    EXPECT_EQ(namesOnDisk(m_example.master), std::vector<std::string>({ "Ann", "Bob" }));
}

// Without a usable master copy the working copy is built from the template, saved at once so it
// can be opened again; a template that declares no field stops the program (1500).
TEST_F(ExampleDatabaseTest, WithoutAUsableMasterTheTemplateBuildsItOrTheStartStops)
{
    // An empty templateText means that no template file is written, which buildFromTemplate treats
    // as a template declaring no fields.
    struct Case {
        const char* name;
        std::optional<std::string> master; // nullopt: missing
        std::string templateText;
        int result;
        Events events;
    };
    // The 3000 bytes of x make a master that exists but is no database, so the start has to fall
    // through to the template just as it does when the file is missing.
    const Case cases[] = {
        { "master missing", std::nullopt, "[HEADER]\nNM_FIELDS=7\n", 1, {} },
        { "master damaged", std::string(3000, 'x'), "[HEADER]\nNM_FIELDS=7\n", 1, {} },
        { "master and template missing", std::nullopt, "", 0, { "fatal 1500" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts without the three files. The working copy matters too:
        // buildFromTemplate returns no document when its target already exists.
        std::filesystem::remove(m_example.master);
        std::filesystem::remove(m_example.templateFile);
        std::filesystem::remove(m_example.workingCopy);
        if (c.master)
            writeFile(m_example.master, *c.master);
        if (!c.templateText.empty())
            writeFile(m_example.templateFile, c.templateText);
        templateBuilds.clear();
        // A fresh host and user per case keep the adopted count and the events from carrying over.
        // This host has no onSaved, so its saves do not reach the last used file setting.
        FakeHost host;
        FakeUi ui;
        DatabaseLifecycle lifecycle(host, ui,
            [this](const std::string& t, const std::string& target) { return buildFromTemplate(t, target); },
            m_example);

        EXPECT_EQ(lifecycle.OnFileStartApp(), c.result);
        EXPECT_EQ(ui.takeEvents(), c.events);
        // One build per start, also after a damaged master. The assertion has to stop the test
        // here, because the next line reads the first entry.
        ASSERT_EQ(templateBuilds.size(), 1u);
        EXPECT_EQ(templateBuilds[0], std::make_pair(m_example.templateFile, m_example.workingCopy));
        if (c.result == 1) {
            EXPECT_EQ(host.document().path(), std::filesystem::canonical(m_example.workingCopy).string());
            EXPECT_EQ(host.document().isSaved(), 1);
            EXPECT_TRUE(pathIsLocked(m_example.workingCopy));
            // Destroying the document gives up its lock so that a second one can open the same
            // path. The host's document is null from here on and must not be used again.
            host.reset();
            MemDBFile reopened;
            ASSERT_EQ(reopened.open(m_example.workingCopy), OpenResult::Opened) << "a whole database on disk";
            EXPECT_EQ(reopened.table(TableSlot::Data)->fieldCount(), int32_t(contactFields().size()));
        } else {
            // FakeUi only records the fatal stop and returns, so the start comes back with 0 and
            // the host still has the unopened document it was constructed with.
            EXPECT_EQ(host.document().isOpen(), 0);
            EXPECT_EQ(host.adopted, 0);
        }
        if (c.master) {
            EXPECT_EQ(readFile(m_example.master), *c.master) << "the master copy is never written";
        }
    }
}

TEST_F(ExampleDatabaseTest, ExampleCommandRefreshesTheWorkingCopyUnlessItIsOpen)
{
    makeDatabase(m_example.master, { "Ann" });
    const std::string b = pathOf("b.kvd");
    makeDatabase(b, { "Bob" });
    ASSERT_EQ(m_lifecycle->OnFileStartApp(), 1);
    // The saved extra contact makes the working copy differ from the master, so finding only Ann
    // later shows that it was copied again.
    addContact(*m_host.document().table(TableSlot::Data), "Changed", "Rome", 2.0);
    ASSERT_EQ(m_host.document().save(), 1);

    // The working copy is the open database: nothing to do, nothing asked.
    std::string path;
    EXPECT_EQ(m_lifecycle->refreshExampleDatabase(path), 0);
    EXPECT_FALSE(m_lifecycle->chooseExampleDatabase());
    EXPECT_EQ(m_ui.takeEvents(), Events {});

    // Putting b in place frees the working copy, which is what lets the same command succeed
    // below. The working copy was saved just before, so no save prompt comes up.
    openInHost(b);
    // Stored by hand to give the last check a value that opening the Example could wrongly
    // overwrite.
    ASSERT_EQ(m_lifecycle->saveLastUsedFile(b), 1);
    EXPECT_TRUE(m_lifecycle->chooseExampleDatabase());
    EXPECT_EQ(m_lifecycle->pendingPath(), m_example.workingCopy);
    EXPECT_EQ(namesOnDisk(m_example.workingCopy), std::vector<std::string>({ "Ann" })) << "fresh from the master";
    // The true asks for the opened file to be stored as last used. The working copy is an
    // exception to that, so the setting remains b.
    ASSERT_EQ(m_lifecycle->openPendingDatabase(true), 1);
    EXPECT_EQ(namesInPlace(), std::vector<std::string>({ "Ann" }));
    EXPECT_EQ(lastUsedSetting(), b) << "the working copy is never the last used file";
}

TEST_F(LastUsedFileTest, SavesStoreTheDatabaseButNeverTheExampleWorkingCopy)
{
    makeDatabase(m_example.master, { "Ann" });
    const std::string b = pathOf("b.kvd");
    makeDatabase(b, { "Bob" });
    ASSERT_EQ(m_lifecycle->OnFileStartApp(), 1);
    EXPECT_EQ(lastUsedSetting(), "<none>");

    addContact(*m_host.document().table(TableSlot::Data), "Cid", "Rome", 2.0);
    // The fixture's onSaved passes each saved path to saveLastUsedFile. That call is made here
    // too, and the setting still stays empty.
    ASSERT_EQ(m_host.document().save(), 1);
    EXPECT_EQ(lastUsedSetting(), "<none>") << "a save of the working copy stores nothing";
    EXPECT_EQ(m_lifecycle->saveLastUsedFile(m_example.workingCopy), 0);

    // This only checks the file and leaves it pending; the next call opens it, with false so that
    // the opening does not store it.
    ASSERT_EQ(m_lifecycle->openDatabaseWithPassword(b), 1);
    ASSERT_EQ(m_lifecycle->openPendingDatabase(false), 1);
    EXPECT_EQ(lastUsedSetting(), "<none>") << "the start's own opening stores nothing";
    addContact(*m_host.document().table(TableSlot::Data), "Dan", "Bern", 3.0);
    ASSERT_EQ(m_host.document().save(), 1);
    // The save hook reports the document's own path, so the setting holds the canonical form and
    // not the string given to the opening.
    EXPECT_EQ(lastUsedSetting(), std::filesystem::canonical(b).string());
}

// The start choice "last used file": kept when the stored file passes the checks (and then
// opens), otherwise the Example database stays in place; other choices pass unchanged.
TEST_F(LastUsedFileTest, StartChoiceBringsTheLastUsedFileBackOrFallsBackToTheExample)
{
    makeDatabase(m_example.master, { "Ann" });
    const std::string b = pathOf("b.kvd");
    // The password makes the order of the checks visible: a "password" event appears only when a
    // case gets past the lock check.
    makeDatabase(b, { "Bob" }, "pw");
    const std::string gone = pathOf("gone.kvd");

    struct Case {
        const char* name;
        std::optional<std::string> stored;
        bool held;
        std::deque<std::optional<std::string>> passwords;
        int choice;
        Events events;
    };
    // Nothing stored is passed over silently, while a missing or held file gives message 4001
    // without a password prompt. A cancelled prompt adds no message of its own.
    const Case cases[] = {
        { "nothing stored", std::nullopt, false, {}, startDialogId::Stay, {} },
        { "file gone", gone, false, {}, startDialogId::Stay, { "message 4001" } },
        { "held by another process", b, true, {}, startDialogId::Stay, { "message 4001" } },
        { "password cancelled", b, false, { std::nullopt }, startDialogId::Stay, { "password" } },
        { "comes back", b, false, { "pw" }, startDialogId::LastFile, { "password" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeHost host;
        FakeUi ui;
        DatabaseLifecycle lifecycle(host, ui, nullptr, m_example);
        // The start puts the Example database in place first, as the fallback. The stored setting
        // is then deleted so that the previous case's file cannot be picked up.
        ASSERT_EQ(lifecycle.OnFileStartApp(), 1);
        ASSERT_TRUE(deleteIniKey(settingsIni(), "Info", "LastUsedFile"));
        if (c.stored) {
            ASSERT_EQ(writeSettingString("Info", "LastUsedFile", *c.stored), 1);
        }
        // The lock has to belong to another process, so a child holds the file. The optional lets
        // the test end that child before the case is over.
        std::optional<ForeignHolder> holder;
        if (c.held)
            holder.emplace(*c.stored);
        ui.passwords = c.passwords;

        EXPECT_EQ(lifecycle.resolveStartChoice(startDialogId::LastFile), c.choice);
        EXPECT_EQ(ui.takeEvents(), c.events);
        // Destroying the holder closes its pipe and waits for the child to exit, so b is free
        // again for the following cases.
        holder.reset();
        if (c.choice == startDialogId::LastFile) {
            // resolveStartChoice only leaves the file pending, with the password it accepted; the
            // document changes here.
            ASSERT_EQ(lifecycle.openPendingDatabase(false, 0), 1);
            EXPECT_EQ(host.document().path(), std::filesystem::canonical(b).string());
        } else {
            EXPECT_EQ(host.document().path(), std::filesystem::canonical(m_example.workingCopy).string())
                << "the Example database stays";
            // A refused file leaves nothing pending that a later opening could pick up.
            EXPECT_EQ(lifecycle.pendingPath(), "");
        }
    }

    // The last case left b stored, and b has a password, so a choice that wrongly looked at the
    // stored file would show up as an event.
    FakeHost host;
    FakeUi ui;
    DatabaseLifecycle lifecycle(host, ui, nullptr, m_example);
    for (int choice : { startDialogId::Stay, startDialogId::New, startDialogId::Open })
        EXPECT_EQ(lifecycle.resolveStartChoice(choice), choice);
    EXPECT_EQ(ui.takeEvents(), Events {});
}

} // namespace
} // namespace kelvra::test
