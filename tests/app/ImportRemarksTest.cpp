// The import wizard over the program's own import source (Tabulon and its worker) on an Access
// database with columns the import leaves out and a memo it cuts: the message that ends the
// wizard names each of them after the count of records added.

#include "tests/app/dialogs/ScriptedDialogFixture.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/tabulon/JetWriter.h"

#include "app/TabulonImportSource.h"
#include "app/dialogs/import/ImportWizard.h"
#include "widgets/controls/MsgBox.h"

using namespace kelvra;
using namespace kelvra::test;

namespace {

class ImportRemarksTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        addFields(data, { { "Name", FieldType::Text, FieldType::General, 40 } });
    }

    Table data;
    TabulonImportSource source;
};

TEST_F(ImportRemarksTest, TheEndOfTheWizardNamesColumnsLeftOutAndValuesCut)
{
    JetTable people { "People", 0,
        { { "Name", JetType::Text }, { "Photo", JetType::OleObject }, { "Notes", JetType::Memo } },
        { { JetValue::str("Ann"), JetValue::bytes("\x01\x02"), JetValue::str(std::string(300 << 10, 'n')) },
            { JetValue::str("Bob"), JetValue::null(), JetValue::str("short") } } };
    const std::string path = Sandbox::current()->path("people.mdb");
    writeFile(path, writeJet4Database({ people }));
    ImportPathChooser choose = [path](const std::string&, const std::string&, std::string& chosen) {
        chosen = path;
        return 1;
    };
    std::string shown;
    // Kind, file page, Browse, then Next on the file page (the tables), the table page (the
    // import) and the pairs page (the copy).
    Script script = { [] { clickId(int32_t(ImportKind::Access)); }, [] { clickId(importWizardId::Next); },
        [] { clickId(importWizardId::Browse); }, [] { clickId(importWizardId::Next); },
        [] { clickId(importWizardId::Next); }, [] { clickId(importWizardId::Next); },
        [&] {
            auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
            ASSERT_NE(box, nullptr) << "no message box";
            shown = box->label()->text();
            pressKey(vkey::Return);
        } };
    Script paced;
    for (const auto& a : script) {
        for (int i = 0; i < 40; ++i)
            paced.push_back([] { frame(); });
        paced.push_back(a);
    }
    EXPECT_EQ(run([&] { return showImportWizard(nullptr, data, source, choose); }, paced), 1);
    EXPECT_EQ(shown,
        "2 T682\n\nThe column \"Photo\" was left out: it holds binary data.\n"
        "1 text of the column \"Notes\" held more than 256 KB and was cut there.");
    EXPECT_EQ(data.liveCount(), 2);
}

} // namespace
