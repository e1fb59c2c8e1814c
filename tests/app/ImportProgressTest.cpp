// The import wizard over the program's own import source (Tabulon and its worker) reading a
// file large enough to report progress: the wizard shows the reader's progress while the file
// is read, ignores the person meanwhile, and the import completes.

#include "tests/app/dialogs/ScriptedDialogFixture.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Sandbox.h"

#include "app/TabulonImportSource.h"
#include "app/dialogs/import/ImportWizard.h"
#include "widgets/controls/MsgBox.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class ImportProgressTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        addFields(data, { { "Name", FieldType::Text, FieldType::General, 40 },
                            { "City", FieldType::Text, FieldType::General, 40 } });
        data.setSaved(1);
    }

    static ImportWizard* wizard() { return top<ImportWizard>(); }

    Table data;
    TabulonImportSource source;
};

TEST_F(ImportProgressTest, ALongReadShowsItsProgressAndTheImportCompletes)
{
    const std::string path = Sandbox::current()->path("people.csv");
    std::string text = "Name,City\n";
    const int rows = 5000;
    for (int i = 0; i < rows; ++i)
        text += "Person " + std::to_string(i) + ",Town " + std::to_string(i % 97) + "\n";
    writeFile(path, text);
    ImportPathChooser choose = [path](const std::string&, const std::string&, std::string& chosen) {
        chosen = path;
        return 1;
    };

    // What each frame drawn during the read showed, and whether a click there was taken.
    std::vector<int> percents;
    std::vector<std::string> texts;
    bool barHiddenAfter = false;
    int pageAfterRead = 0;
    std::string shown;
    auto watch = [&] {
        ImportWizard* w = wizard();
        if (!w || !w->reading())
            return;
        if (w->progressBar().isVisible())
            percents.push_back(int(w->progressBar().position()));
        texts.push_back(w->progressText().text());
        // A person who presses Esc or clicks Back while the file is read changes nothing.
        EXPECT_FALSE(w->button(importWizardId::Cancel).isEnabled());
        pressKey(vkey::Escape);
        clickId(importWizardId::Back);
    };
    Script script;
    auto paced = [&](std::function<void()> action) {
        for (int i = 0; i < 40; ++i)
            script.push_back([] { frame(); });
        script.push_back(std::move(action));
    };
    paced([] { clickId(importWizardId::Csv); });
    paced([] { clickId(importWizardId::Next); });
    paced([] { clickId(importWizardId::Browse); });
    paced([] { clickId(importWizardId::Next); });
    // Page 3: its Next reads the file; the frames the progress draws watch it.
    paced([] { clickId(importWizardId::Next); });
    for (int i = 0; i < 400; ++i)
        script.push_back([&] {
            frame();
            watch();
        });
    script.push_back([&] {
        ASSERT_NE(wizard(), nullptr);
        pageAfterRead = wizard()->currentPage();
        barHiddenAfter = !wizard()->progressBar().isVisible() && !wizard()->progressText().isVisible();
    });
    paced([] { clickId(importWizardId::Next); });
    paced([&] {
        auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
        ASSERT_NE(box, nullptr) << "no message box";
        shown = box->label()->text();
        pressKey(vkey::Return);
    });
    EXPECT_EQ(run([&] { return showImportWizard(nullptr, data, source, choose); }, script), 1);

    ASSERT_FALSE(percents.empty()) << "no progress was shown while the file was read";
    EXPECT_TRUE(std::is_sorted(percents.begin(), percents.end()));
    EXPECT_GT(percents.back(), 50);
    EXPECT_LE(percents.back(), 100);
    EXPECT_EQ(texts.back(), "T684 " + std::to_string(percents.back()) + "%");
    EXPECT_EQ(pageAfterRead, 5);
    EXPECT_TRUE(barHiddenAfter);
    EXPECT_EQ(shown, std::to_string(rows) + " T682");
    EXPECT_EQ(data.liveCount(), rows);
}

} // namespace
