#pragma once
// The database lifecycle on real database files in the test's sandbox, with fakes for the
// application around it: a host that holds the document, a user who answers from a script and
// whose every box is recorded ("ask 4000", "message 4001", "password", "fatal 1500", ...), and a
// template builder that makes a small contacts database.

#include "app/lifecycle/DatabaseLifecycle.h"
#include "app/lifecycle/LastUsedFile.h"
#include "core/Folders.h"
#include "core/IniFile.h"
#include "tests/core/database/DatabaseFixture.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace kelvra::test {

class FakeHost : public DocumentHost {
public:
    FakeHost() : m_current(makeDocument()) { }

    MemDBFile& document() override { return *m_current; }
    std::unique_ptr<MemDBFile> makeDocument() override
    {
        auto doc = std::make_unique<MemDBFile>();
        DatabaseSettings settings;
        settings.ownerEmail = "owner@example.org";
        settings.hashCost = platform::PasswordHashCost::minimum();
        doc->applySettings(settings);
        return doc;
    }
    std::unique_ptr<MemDBFile> adoptDocument(std::unique_ptr<MemDBFile> next) override
    {
        DocumentHooks hooks;
        hooks.saved = [this](const std::string& path) {
            if (onSaved)
                onSaved(path);
        };
        next->setHooks(std::move(hooks));
        std::swap(m_current, next);
        ++adopted;
        return next;
    }
    void showRecord(int64_t recordId, int select) override { shown.push_back({ recordId, select }); }

    void reset() { m_current.reset(); }

    std::function<void(const std::string&)> onSaved;
    int adopted { 0 };
    std::vector<std::pair<int64_t, int>> shown;

private:
    std::unique_ptr<MemDBFile> m_current;
};

// Answers from a script; a box the script did not expect fails the test and is left with Esc.
class FakeUi : public LifecycleUi {
public:
    void message(int textId) override
    {
        EXPECT_FALSE(busy) << "a message under the wait cursor";
        events.push_back("message " + std::to_string(textId));
    }
    Answer askYesNo(int textId, Answer focused) override
    {
        EXPECT_EQ(focused, Answer::Yes);
        events.push_back("ask " + std::to_string(textId));
        if (answers.empty()) {
            ADD_FAILURE() << "unexpected question " << textId;
            return Answer::Cancel;
        }
        Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    bool askDatabasePassword(std::string& typed) override
    {
        events.push_back("password");
        if (passwords.empty()) {
            ADD_FAILURE() << "unexpected password prompt";
            return false;
        }
        std::optional<std::string> p = passwords.front();
        passwords.pop_front();
        if (!p)
            return false;
        typed = *p;
        return true;
    }
    bool chooseDatabaseFile(std::string& path) override
    {
        events.push_back("file dialog");
        if (!chosenFile)
            return false;
        path = *chosenFile;
        return true;
    }
    void setBusy(bool on) override
    {
        EXPECT_NE(busy, on) << "the wait cursor switched twice";
        busy = on;
    }
    void fatalStop(int textId) override { events.push_back("fatal " + std::to_string(textId)); }

    std::vector<std::string> takeEvents() { return std::exchange(events, {}); }

    std::deque<Answer> answers;
    std::deque<std::optional<std::string>> passwords; // nullopt: Cancel
    std::optional<std::string> chosenFile;
    std::vector<std::string> events;
    bool busy { false };
};

using Events = std::vector<std::string>;

// A child process that holds a database open (and locked) until it is released.
class ForeignHolder {
public:
    explicit ForeignHolder(const std::string& path)
    {
        int ready[2];
        int release[2];
        EXPECT_EQ(::pipe(ready), 0);
        EXPECT_EQ(::pipe(release), 0);
        m_child = ::fork();
        if (m_child == 0) {
            ::close(ready[0]);
            ::close(release[1]);
            MemDBFile other;
            char answer = char(other.open(path));
            (void)!::write(ready[1], &answer, 1);
            char done = 0;
            (void)!::read(release[0], &done, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(release[0]);
        m_release = release[1];
        char answer = 0;
        EXPECT_EQ(::read(ready[0], &answer, 1), 1);
        ::close(ready[0]);
        m_opened = answer == OpenResult::Opened;
    }
    ~ForeignHolder()
    {
        ::close(m_release);
        int status = 0;
        ::waitpid(m_child, &status, 0);
    }
    bool opened() const { return m_opened; }

private:
    pid_t m_child { -1 };
    int m_release { -1 };
    bool m_opened { false };
};

class LifecycleTest : public DatabaseTest {
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        m_example.master = Sandbox::current()->path("Templates/Example.kvd");
        m_example.templateFile = Sandbox::current()->path("Templates/ETemplate.txt");
        m_example.workingCopy = Sandbox::current()->path("Temp/Example.kvd");
        std::filesystem::create_directories(Sandbox::current()->path("Templates"));
        std::filesystem::create_directories(Sandbox::current()->path("Temp"));
        m_lifecycle = std::make_unique<DatabaseLifecycle>(m_host, m_ui,
            [this](const std::string& templatePath, const std::string& target) {
                return buildFromTemplate(templatePath, target);
            },
            m_example);
        m_host.onSaved = [this](const std::string& path) { m_lifecycle->saveLastUsedFile(path); };
    }
    void TearDown() override
    {
        m_lifecycle.reset();
        m_host.reset();
        DatabaseTest::TearDown();
    }

    // The stand-in for the template builder: a template file that exists and is not empty declares
    // the contact fields; otherwise it declares none.
    TemplateDatabase buildFromTemplate(const std::string& templatePath, const std::string& target)
    {
        templateBuilds.push_back({ templatePath, target });
        TemplateDatabase built;
        if (readFile(templatePath).empty()) {
            built.declaredFields = 0;
            return built;
        }
        if (kelvra::test::fileExists(target))
            return built;
        std::unique_ptr<MemDBFile> doc = m_host.makeDocument();
        if (createDatabase(*doc, target) == 1) {
            built.declaredFields = int(contactFields().size());
            built.document = std::move(doc);
        }
        return built;
    }

    // A saved database at `path` holding contacts with these names, its owner protected by
    // `password` when one is given.
    void makeDatabase(const std::string& path, const std::vector<std::string>& names, const char* password = nullptr)
    {
        MemDBFile& doc = newDocument();
        ASSERT_EQ(createDatabase(doc, path), 1);
        for (const std::string& n : names)
            addContact(*doc.table(TableSlot::Data), n.c_str(), "Oslo", 1.0);
        if (password) {
            ASSERT_EQ(doc.setUserPassword("owner", password), 1);
        }
        ASSERT_EQ(doc.save(), 1);
        doc.close();
    }

    // Puts the database at `path` in place, as a start choice would.
    void openInHost(const std::string& path)
    {
        ASSERT_EQ(m_lifecycle->openDatabase(path, "owner", "", 1), 1);
        ASSERT_EQ(m_host.document().path(), std::filesystem::canonical(path).string());
        m_ui.takeEvents();
    }

    // The contact names in DATA of the document in place, in record order.
    std::vector<std::string> namesInPlace()
    {
        MemDBFile& doc = m_host.document();
        doc.viewAll();
        return viewNames(doc);
    }

    // The contact names in the database file at `path`, read by a document of its own.
    std::vector<std::string> namesOnDisk(const std::string& path)
    {
        MemDBFile doc;
        if (doc.open(path) != OpenResult::Opened)
            return { "<does not open>" };
        doc.viewAll();
        std::vector<std::string> names = viewNames(doc);
        doc.close();
        return names;
    }

    std::string lastUsedSetting()
    {
        std::string path;
        return loadLastUsedFile(path) ? path : "<none>";
    }

    static std::string settingsIni()
    {
        std::string path;
        getSettingsIniPath(path);
        return path;
    }

    std::string pathOf(const char* name) const { return m_folder + "/" + name; }

    FakeHost m_host;
    FakeUi m_ui;
    ExamplePaths m_example;
    std::unique_ptr<DatabaseLifecycle> m_lifecycle;
    std::vector<std::pair<std::string, std::string>> templateBuilds;
};

} // namespace kelvra::test
