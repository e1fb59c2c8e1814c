// The import wizard over the program's own import source (Tabulon and its worker): a file that
// makes a reader loop or a reader that crashes is a failed import with a message naming the
// file, the wizard stays on its page, and the open database is exactly as it was.

#include "tests/app/dialogs/ScriptedDialogFixture.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/DamagedDatabase.h"

#include "app/TabulonImportSource.h"
#include "app/dialogs/import/ImportWizard.h"
#include "tabulon/Tabulon.h"
#include "widgets/controls/MsgBox.h"

#include <cstdlib>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class ImportReaderFailureTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        addFields(data, { { "Name", FieldType::Text, FieldType::General, 40 } });
        uint8_t* r = data.newRecBuffer();
        data.setText(r, "Name", "Existing", 8);
        data.addRecord(r, 0, nullptr);
        data.freeRecBuffer(r);
        data.setSaved(1);
        TabulonSetLimits(2, 0, 0);
    }
    void TearDown() override
    {
        ::unsetenv("KELVRA_TABULON_WORKER_TEST");
        TabulonSetLimits(0, 0, 0);
        ScriptedDialogTest::TearDown();
    }

    // The table as a file (the same path each time, since the file holds it), to compare before
    // and after.
    std::string tableBytes()
    {
        const std::string path = Sandbox::current()->path("snapshot.tb");
        EXPECT_GT(data.saveToFile(path.c_str()), 0);
        return readFile(path);
    }

    // Runs the wizard for the kind on the file up to the step that reads it; answers the message
    // shown there and the page the wizard was on after it.
    std::pair<std::string, int> failAt(ImportKind kind, const std::string& file, int pagesToStep)
    {
        std::string shown;
        int pageAfter = 0;
        ImportPathChooser choose = [file](const std::string&, const std::string&, std::string& path) {
            path = file;
            return 1;
        };
        Script script = { [kind] { clickId(int32_t(kind)); }, [] { clickId(importWizardId::Next); },
            [] { clickId(importWizardId::Browse); } };
        for (int i = 0; i < pagesToStep; ++i)
            script.push_back([] { clickId(importWizardId::Next); });
        script.push_back([] { clickId(importWizardId::Next); });
        script.push_back([&] {
            auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
            ASSERT_NE(box, nullptr) << "no message box";
            shown = box->label()->text();
            pressKey(vkey::Return);
        });
        script.push_back([&] {
            if (auto* wizard = top<ImportWizard>())
                pageAfter = wizard->currentPage();
        });
        script.push_back([] { clickId(importWizardId::Cancel); });
        Script paced;
        for (const auto& a : script) {
            for (int i = 0; i < 40; ++i)
                paced.push_back([] { frame(); });
            paced.push_back(a);
        }
        EXPECT_EQ(run([&] { return showImportWizard(nullptr, data, source, choose); }, paced), 0);
        return { shown, pageAfter };
    }

    Table data;
    TabulonImportSource source;
};

TEST_F(ImportReaderFailureTest, ADatabaseThatMakesTheReaderLoopFailsWithinItsTimeLimit)
{
    const std::string path = Sandbox::current()->path("damaged.mdb");
    writeFile(path, loopingAccessDatabase());
    const std::string before = tableBytes();
    auto [shown, page] = failAt(ImportKind::Access, path, 0);
    EXPECT_EQ(shown,
        "T673\n\nReading \u201c" "damaged.mdb" "\u201d took longer than 2 seconds and was stopped; nothing was imported.");
    EXPECT_EQ(page, 2);
    EXPECT_EQ(data.isSaved(), 1);
    EXPECT_TRUE(tableBytes() == before) << "the database table changed";
}

TEST_F(ImportReaderFailureTest, AReaderThatCrashesIsAFailedImportThatAddsNothing)
{
    const std::string path = Sandbox::current()->path("people.csv");
    writeFile(path, "Name\nAnn\nBob\n");
    const std::string before = tableBytes();
    ::setenv("KELVRA_TABULON_WORKER_TEST", "abort", 1);
    // Page 3 (the CSV options) is one step after the file page; its Next reads the file.
    auto [shown, page] = failAt(ImportKind::Csv, path, 1);
    EXPECT_EQ(shown, "T673\n\nThe reader broke down on \u201c" "people.csv" "\u201d (SIGABRT); nothing was imported.");
    EXPECT_EQ(page, 3);
    EXPECT_EQ(data.liveCount(), 1);
    EXPECT_EQ(data.isSaved(), 1);
    EXPECT_TRUE(tableBytes() == before) << "the database table changed";
}

} // namespace
