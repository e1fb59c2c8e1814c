// The import wizard drawn for real while a source is read and on its pairing page: the reader's
// progress shows left of the buttons as a bar and a percentage, drawn by the wizard's own pass of
// the modal pump; the frames are kept in the build tree (screenshots/import_wizard_*.png).

#include "tests/widgets/gl/ToolkitGlFixture.h"

#include "app/dialogs/import/ImportWizard.h"
#include "core/StringTable.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "tests/exchange/ExchangeFixture.h"
#include "tests/support/Sandbox.h"
#include "tests/widgets/ToolkitFixture.h"

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// Writes a table of the given text fields and no records, reporting its progress on the way as a
// reader does.
class FieldsSource : public ImportSource {
public:
    std::vector<std::string> listTables(ImportKind, const std::string&, std::string&) override { return {}; }
    bool writeTable(const ImportRequest& r, std::string&, std::string&) override
    {
        for (int done = 0; done <= 100; done += 5)
            reportProgress(done, 100);
        Table t;
        std::vector<test::FieldSpec> specs;
        for (const std::string& name : fields)
            specs.push_back({ name.c_str(), FieldType::Text, FieldType::General, 40 });
        test::addFields(t, specs);
        return t.saveToFile(r.outputPath.c_str()) > 0;
    }
    std::vector<std::string> fields;
};

using ImportWizardGlTest = ToolkitGlTest;

TEST_F(ImportWizardGlTest, TheProgressOfAReadAndThePairingPageAsDrawn)
{
    StringTable::load();
    const std::string sourceFile = test::Sandbox::current()->path("friends.vcf");
    test::writeFile(sourceFile, "bytes");
    Table data;
    FieldsSource source;
    std::vector<std::string> names;
    for (const char* n : { "Last name", "First name", "Company", "City", "Street", "Postcode", "Phone", "Mobile",
             "Email", "Web", "Birthday", "Category" })
        names.push_back(n);
    source.fields = { "Last name", "First name", "Company", "City", "Street", "Postcode", "Phone", "Mobile", "Email",
        "Web", "Nickname", "Spouse", "Pager", "Office", "Manager", "Assistant", "Other street", "Other city",
        "Other state", "Other country", "Radio phone", "Car phone" };
    std::vector<test::FieldSpec> specs;
    for (const std::string& name : names)
        specs.push_back({ name.c_str(), FieldType::Text, FieldType::General, 40 });
    test::addFields(data, specs);

    const std::string shots = KELVRA_SCREENSHOT_DIR;
    std::filesystem::create_directories(shots);
    auto wizard = [] { return dynamic_cast<ImportWizard*>(WindowManager::topForm()); };
    // The frame drawn while the read was half done, as the wizard's pass of the pump drew it.
    int readingPercent = -1;
    test::Rgba barPixel {};
    test::Rgba restPixel {};
    auto frame = [&] {
        WindowManager::onFrame();
        WindowManager::onTimer();
        drawFrame();
        ImportWizard* w = wizard();
        if (w && w->reading() && readingPercent < 0 && w->progressBar().position() >= 50) {
            readingPercent = int(w->progressBar().position());
            const Rect& bar = w->progressBar().rect();
            barPixel = gl().pixel(int(bar.left + 2), int(bar.top + 2));
            restPixel = gl().pixel(int(bar.right - 2), int(bar.top + 2));
            EXPECT_TRUE(gl().savePng(shots + "/import_wizard_reading.png"));
        }
    };
    ScriptedPump pump;
    auto frames = [&](int n) {
        for (int i = 0; i < n; ++i)
            pump.addAction(frame);
    };
    frames(60);
    pump.addAction([] { clickId(importWizardId::AddressBook); });
    frames(10);
    pump.addAction([] { clickId(importWizardId::Next); });
    frames(10);
    pump.addAction([] { clickId(importWizardId::Browse); });
    frames(10);
    pump.addAction([] { clickId(importWizardId::Next); });
    frames(60);
    bool onPairingPage = false;
    pump.addAction([&] {
        onPairingPage = wizard() && wizard()->currentPage() == 5;
        EXPECT_TRUE(gl().savePng(shots + "/import_wizard_pairs.png"));
    });
    pump.addAction([] { clickId(importWizardId::Cancel); });
    frames(5);
    setModalPump(&pump);
    ImportPathChooser choose = [&](const std::string&, const std::string&, std::string& path) {
        path = sourceFile;
        return 1;
    };
    EXPECT_EQ(showImportWizard(nullptr, data, source, choose), 0);
    setModalPump(nullptr);

    EXPECT_GE(readingPercent, 50) << "no frame was drawn while the source was read";
    // The done part of the bar is drawn in the headline colour, the rest is not.
    const kelvra::Rgba k = toolkitLook().w2d_color_hedline_text_back;
    EXPECT_TRUE(near(barPixel, test::Rgba { uint8_t(k.r), uint8_t(k.g), uint8_t(k.b), 255 }, 8));
    EXPECT_FALSE(near(restPixel, barPixel, 8));
    EXPECT_TRUE(onPairingPage);
}

} // namespace
