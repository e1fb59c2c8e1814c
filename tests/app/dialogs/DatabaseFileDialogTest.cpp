// The database file chooser: the toolkit's file dialog in open mode, starting in the data folder
// and listing Kelvra files only; a typed name is handed back as a full path; Esc chooses nothing.

#include "tests/widgets/ToolkitFixture.h"

#include "app/dialogs/DatabaseFileDialog.h"
#include "core/Folders.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "tests/support/Sandbox.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/FileIconSource.h"

#include <functional>
#include <string>

using namespace kelvra;

namespace {

// Runs the chooser in a modal loop fed by a ScriptedPump, under a clock that the tests move by
// hand. SetUp puts two .kvd files and a text file into the data folder. A test first queues its
// keys through settleThen, then installs the pump, and only then calls chooseDatabaseFile, which
// returns when a key has ended the dialog. The icon source answers with an empty path for every
// file, so the list needs no icon files.
class NoIcons : public FileIconSource {
public:
    std::string iconFileFor(const std::string&, bool) override { return {}; }
    void clear() override { }
};

class DatabaseFileDialogTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setApplicationQuitting(false);
        setFileIconSource(&icons);
        platform::setFakeMonotonicMs(1'000'000);
        ASSERT_EQ(getDataFolder(data), 1);
        kelvra::test::writeFile(data + "Contacts.kvd", "x");
        kelvra::test::writeFile(data + "Club.kvd", "x");
        kelvra::test::writeFile(data + "notes.txt", "x");
    }
    void TearDown() override
    {
        // The icon source belongs to the fixture and the pump to a test body that has already
        // returned, so both global pointers are cleared before the base class tears down.
        setFileIconSource(nullptr);
        setModalPump(nullptr);
        setApplicationQuitting(false);
        ToolkitTest::TearDown();
    }
    static FileDialog* dialog() { return dynamic_cast<FileDialog*>(WindowManager::topForm()); }
    // Frames until the dialog has opened and laid out, then the action.
    static void settleThen(ScriptedPump& pump, std::function<void()> action)
    {
        pump.addAction([] {
            // At most 200 rounds of 20 ms, four seconds of fake time, so a list that never
            // finishes its layout can't hang the test. The clock has to be moved here, since it
            // doesn't run by itself. The loop also ends if the dialog is gone.
            for (int i = 0; i < 200 && dialog() && (!dialog()->fileList().layoutDone() || dialog()->isAnimating()); ++i) {
                platform::advanceFakeMonotonicMs(20);
                WindowManager::onFrame();
                WindowManager::drawAll();
            }
        });
        pump.addAction(std::move(action));
    }

    NoIcons icons;
    std::string data;
};

TEST_F(DatabaseFileDialogTest, StartsInTheDataFolderWithKelvraFilesAndHandsBackTheChoice)
{
    ScriptedPump pump;
    std::string shownFolder;
    int rows = -1;
    settleThen(pump, [&] {
        ASSERT_NE(dialog(), nullptr);
        shownFolder = dialog()->currentPath();
        rows = dialog()->fileList().getCount();
        dialog()->nameField().setFocus();
        // The name field takes at most 40 keys a second.
        for (const char c : std::string("Club.kvd")) {
            // Thirty milliseconds a key make about 33 keys a second, below that limit.
            platform::advanceFakeMonotonicMs(30);
            WindowManager::onChar({ uint32_t(static_cast<unsigned char>(c)), 0 });
        }
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onKeyDown({ uint32_t(vkey::Return), 0 });
    });
    setModalPump(&pump);
    std::string path = "unchanged";
    EXPECT_EQ(chooseDatabaseFile(nullptr, path), 1);
    // The data folder ends in a slash, as the file names are appended to it directly, while the
    // dialog's path may come without one.
    EXPECT_EQ(shownFolder + (shownFolder.ends_with('/') ? "" : "/"), data);
    EXPECT_EQ(rows, 2) << "only the two Kelvra files are listed";
    EXPECT_EQ(path, data + "Club.kvd");
}

TEST_F(DatabaseFileDialogTest, EscChoosesNothingAndLeavesThePath)
{
    ScriptedPump pump;
    settleThen(pump, [] { WindowManager::onKeyDown({ uint32_t(vkey::Escape), 0 }); });
    setModalPump(&pump);
    std::string path = "/home/ann/Data/Before.kvd";
    EXPECT_EQ(chooseDatabaseFile(nullptr, path), 0);
    EXPECT_EQ(path, "/home/ann/Data/Before.kvd");
}

} // namespace
