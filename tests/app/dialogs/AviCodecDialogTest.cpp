// The video compression dialog as the AVI writers' chooser, installed by the program's installer
// and run through a writer's open, headless: the codec picked with the mouse lands in the file,
// Cancel and Esc make the open fail with "Error in options" and leave no file.

#include "tests/app/dialogs/ScriptedDialogFixture.h"

#include "app/dialogs/AviCodecDialog.h"
#include "tests/support/Sandbox.h"

#include <cstring>
#include <filesystem>

using namespace kelvra;

namespace {

// Drives a real AviWriter through open while a script feeds the modal loop of the dialog that open
// shows. The script's actions run one after another on the topmost dialog, and open returns the
// writer's result once the dialog has ended. Errors the writer reports are collected in g_errors,
// which SetUp empties; the tests compare them with the result, the writer's state and the file on
// disk.
std::vector<std::string> g_errors;
void recordError(const char* text) { g_errors.push_back(text); }

class AviCodecDialogTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        g_errors.clear();
        AviWriter::setErrorReporter(recordError);
        installAviCodecDialog();
        path = kelvra::test::Sandbox::current()->path("view.avi");
        header.width = 4;
        header.height = 2;
        header.bitCount = 24;
    }
    void TearDown() override
    {
        // Both are static settings of AviWriter and would outlast the fixture, so writers in later
        // tests would still ask the dialog and report into g_errors.
        AviWriter::setDefaultOptionsChooser(nullptr);
        AviWriter::setErrorReporter(nullptr);
        ScriptedDialogTest::TearDown();
    }
    static AviCodecDialog* dialog() { return top<AviCodecDialog>(); }
    static void clickRow(int row)
    {
        // Aims at the middle of a row 18 high, counted from the list's top edge: row 1 is hit at
        // top + 27. This holds only while the list is not scrolled.
        const Rect r = dialog()->codecs().rect();
        clickAt(int(r.left + 40), int(r.top + 18 * row + 9));
    }
    int openWith(const Script& script)
    {
        return run([&] { return writer.open(path, header); }, script);
    }

    AviWriter writer;
    BitmapInfoHeader header;
    std::string path;
};

TEST_F(AviCodecDialogTest, TheChosenCodecAndQualityAreRecorded)
{
    AviCompressionOptions preset;
    preset.quality = 30;
    writer.setCompressionOptions(preset);
    const int result = openWith({
        [] {
            AviCodecDialog* d = dialog();
            ASSERT_NE(d, nullptr) << "opening a writer shows the dialog";
            EXPECT_STREQ(d->caption(), "T4320");
            EXPECT_EQ(d->codecs().getCount(), int32_t(aviCodecChoices().size()));
            EXPECT_EQ(d->codecs().getCurSel(), 0) << "the writer's preset codec";
            // The selection counts from 0 and the quality from 1, so quality 30 is entry 29.
            EXPECT_EQ(d->quality().getCurSel(), 29) << "the writer's preset quality";
            EXPECT_FALSE(d->quality().isEnabled()) << "full frames have no quality";
        },
        [] { clickRow(1); },
        [] {
            EXPECT_EQ(dialog()->codecs().getCurSel(), 1);
            EXPECT_TRUE(dialog()->quality().isEnabled());
            // Entry 59 is quality 60, which the file stores as 6000.
            dialog()->quality().setCurSel(59);
        },
        [] { click(msg::IdOk); },
    });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(endedByAction);
    EXPECT_TRUE(g_errors.empty());
    ASSERT_TRUE(writer.opened());
    // Four pixels of three bytes make a row of 12, already a multiple of four, so the rows need no
    // padding and the frame has 24 bytes.
    std::vector<uint8_t> frame(size_t(4 * 3 * 2), 0x80);
    EXPECT_EQ(writer.writeFrame(frame.data(), frame.size(), 0), 1);
    EXPECT_EQ(writer.close(), 1);
    const std::string file = kelvra::test::readFile(path);
    EXPECT_NE(file.find("MJPG"), std::string::npos) << "Motion JPEG was recorded";
    // The stream header's quality (at 40 in its data): 60 x 100.
    const size_t strh = file.find("strh");
    ASSERT_NE(strh, std::string::npos);
    uint32_t quality = 0;
    // The tag and the chunk size take four bytes each, so the chunk's data begins at strh + 8. The
    // copy avoids an unaligned read; AVI numbers are little-endian, so the comparison below
    // expects a host of the same byte order.
    std::memcpy(&quality, file.data() + strh + 8 + 40, 4);
    EXPECT_EQ(quality, 6000u);
}

TEST_F(AviCodecDialogTest, CancelAndEscMakeTheOpenFailWithErrorInOptions)
{
    const struct {
        const char* what;
        std::function<void()> action;
    } ways[] = { { "Cancel", [] { click(msg::IdCancel); } }, { "Esc", [] { pressKey(vkey::Escape); } } };
    // Both ways use the same writer and path, so the second round also shows that the dialog comes
    // up again after a failed open. Clearing g_errors lets each round expect exactly one error.
    for (const auto& way : ways) {
        SCOPED_TRACE(way.what);
        g_errors.clear();
        const int result = openWith({ [] { ASSERT_NE(dialog(), nullptr); }, way.action });
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(endedByAction) << "the dialog ended by the action, not by the script running out";
        EXPECT_EQ(g_errors, std::vector<std::string> { "Error in options" });
        EXPECT_EQ(writer.lastError(), "Error in options");
        EXPECT_FALSE(writer.opened());
        EXPECT_FALSE(std::filesystem::exists(path)) << "no file is left behind";
        EXPECT_EQ(writer.writeFrame(nullptr, 0, 0), 0) << "nothing is open";
    }
}

TEST_F(AviCodecDialogTest, AWritersOwnChooserComesBeforeTheDialog)
{
    // Returning true accepts the options, so the open goes on with uncompressed frames. Were the
    // installed default asked as well, its dialog would be on top when the script's action looks.
    writer.setOptionsChooser([](AviCompressionOptions& o) {
        o.codec = AviCodec::Uncompressed;
        return true;
    });
    const int result = openWith({ [] { EXPECT_EQ(dialog(), nullptr) << "no dialog"; } });
    EXPECT_EQ(result, 1);
    EXPECT_TRUE(writer.opened());
    writer.close();
}

} // namespace
