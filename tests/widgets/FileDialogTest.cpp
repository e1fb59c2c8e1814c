// The file dialog as a person drives it through the window manager: a file chosen by double
// click, by keys and by a typed name, the type box dropped down, saving over
// an existing file only after a yes, Cancel keeping the folder browsed.

#include "ToolkitFixture.h"

#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "tests/support/Sandbox.h"
#include "widgets/UiText.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/FileIconSource.h"
#include "widgets/controls/MenuWindow.h"
#include "widgets/controls/PopupMenu.h"

#include <functional>

using namespace kelvra;
using kelvra::test::Sandbox;
using kelvra::test::writeFile;

namespace {

constexpr int KeyDown = 0x28;

class Icons : public FileIconSource {
public:
    std::string iconFileFor(const std::string&, bool folder) override { return folder ? "/icons/folder.png" : "/icons/file.png"; }
    void clear() override { ++clears; }
    int clears { 0 };
};

class FileDialogTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        setApplicationQuitting(false);
        setModalPump(&pump);
        setFileIconSource(&icons);
        platform::setFakeMonotonicMs(1'000'000);
        data = Sandbox::current()->path("Data");
        writeFile(data + "/b.kvd", "x");
        writeFile(data + "/a.kvd", "x");
        writeFile(data + "/c.txt", "x");
        writeFile(data + "/Sub/inner.kvd", "x");
        paint.addPicture("/icons/folder.png", 16, 16);
        paint.addPicture("/icons/file.png", 16, 16);
    }
    void TearDown() override
    {
        setFileIconSource(nullptr);
        setModalPump(nullptr);
        setApplicationQuitting(false);
        platform::useRealClocks();
        ToolkitTest::TearDown();
    }
    void step(std::function<void()> action) { pump.addAction(std::move(action)); }
    static FileDialog* dialog() { return dynamic_cast<FileDialog*>(WindowManager::topForm()); }
    // Frames until the dialog has laid itself out and finished growing in.
    void settle()
    {
        step([] {
            for (int i = 0; i < 200 && dialog() && (!dialog()->fileList().layoutDone() || dialog()->isAnimating()); ++i) {
                platform::advanceFakeMonotonicMs(20);
                WindowManager::onFrame();
                WindowManager::drawAll();
            }
            ASSERT_NE(dialog(), nullptr);
            ASSERT_FALSE(dialog()->isAnimating());
        });
    }
    static void rowPoint(int row, int& x, int& y)
    {
        Rect r;
        ASSERT_TRUE(dialog()->fileList().rowScreenRect(row, r));
        x = int(r.left + 40);
        y = int((r.top + r.bottom) / 2);
    }
    static void centre(Window& w, int& x, int& y)
    {
        x = int((w.rect().left + w.rect().right) / 2);
        y = int((w.rect().top + w.rect().bottom) / 2);
    }
    static void click(Window& w)
    {
        int x, y;
        centre(w, x, y);
        settablePlatform().setCursorPos(x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    }
    static void key(int code)
    {
        platform::advanceFakeMonotonicMs(30);
        WindowManager::onKeyDown({ uint32_t(code), 0 });
    }
    // Typing at a person's pace: a key press and its character, Backspace as the key.
    static void type(const std::string& text)
    {
        for (char c : text) {
            platform::advanceFakeMonotonicMs(30);
            WindowManager::onKeyDown({ c == '\x08' ? uint32_t(vkey::Back) : uint32_t('K'), 0 });
            WindowManager::onChar({ uint32_t(static_cast<unsigned char>(c)), 0 });
        }
    }
    // The window timer: posted reports travel from a list's core to the list and to the dialog.
    static void deliver()
    {
        for (int i = 0; i < 3; ++i)
            WindowManager::onTimer();
    }

    ScriptedPump pump;
    Icons icons;
    std::string data;
};

TEST_F(FileDialogTest, DoubleClickOnAFileChoosesIt)
{
    settle();
    step([] {
        int x, y;
        // Row 0 is the folder "Sub"; rows 1 and 2 "a" and "b" (the type box shows only kvd).
        rowPoint(2, x, y);
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
        WindowManager::onLButtonDblClk({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
    });
    step([] { deliver(); });
    std::string path;
    EXPECT_EQ(runFileDialog(nullptr, fileDialogType::Open, "kvd", "Kelvra file", 0, data.c_str(), path), 1);
    EXPECT_EQ(path, data + "/b.kvd");
    EXPECT_GE(icons.clears, 2);
}

TEST_F(FileDialogTest, KeysMoveIntoAFolderAndChooseAFile)
{
    settle();
    step([this] {
        EXPECT_EQ(WindowManager::focus(), &dialog()->fileList());
        // Rows are drawn with their icons and names.
        paint.clear();
        WindowManager::drawAll();
        EXPECT_GE(paint.callsNamed("picture").size(), 3u);
        key(vkey::Return); // into "Sub"
    });
    step([] {
        EXPECT_EQ(dialog()->currentPath().substr(dialog()->currentPath().size() - 4), "/Sub");
        key(vkey::Return);
    });
    std::string path;
    EXPECT_EQ(runFileDialog(nullptr, fileDialogType::Open, "kvd", "Kelvra file", 0, data.c_str(), path), 1);
    EXPECT_EQ(path, data + "/Sub/inner.kvd");
}

TEST_F(FileDialogTest, TypeBoxDroppedDownChangesTheFilter)
{
    settle();
    step([] {
        EXPECT_EQ(dialog()->fileList().getCount(), 4); // Sub, a, b, c
        EXPECT_EQ(dialog()->typeBox().getCount(), 4);  // all types, kvd, txt, all files
        click(dialog()->typeBox().dropButton());
    });
    // The type box's list is open with the focus: Down twice to "Text (*.txt)", each step
    // choosing, then Enter closes the list.
    step([] {
        ASSERT_EQ(dialog()->typeBox().isOpen(), 1);
        key(KeyDown);
        deliver();
        key(KeyDown);
        deliver();
        EXPECT_EQ(dialog()->typeBox().editText(), "Text (*.txt)");
        WindowManager::onChar({ 13, 0 });
        EXPECT_EQ(dialog()->typeBox().isOpen(), 0);
    });
    step([] {
        EXPECT_EQ(dialog()->typeBox().getCurSel(), 2);
        EXPECT_EQ(dialog()->fileList().getCount(), 2); // Sub, c
        dialog()->fileList().setFocus();
        key(KeyDown);
        key(vkey::Return);
    });
    std::string path;
    EXPECT_EQ(runFileDialog(nullptr, fileDialogType::Open, "kvd;txt", "Kelvra file;Text", 1, data.c_str(), path), 1);
    EXPECT_EQ(path, data + "/c.txt");
}

TEST_F(FileDialogTest, SavingOverAFileAsksFirst)
{
    int asked = 0;
    settle();
    step([&] {
        dialog()->setOverwriteQuestion([&](Window*, const std::string& text) {
            ++asked;
            EXPECT_NE(text.find("a.kvd"), std::string::npos);
            return asked == 2;
        });
        EXPECT_EQ(dialog()->nameField().text(), "draft");
        int x, y;
        rowPoint(1, x, y); // "a": its title goes into the name field
        WindowManager::onLButtonDown({ 0, x, y });
        WindowManager::onLButtonUp({ 0, x, y });
        deliver();
        EXPECT_EQ(dialog()->nameField().text(), "a");
        key(vkey::Return); // Enter in the list opens the entry: the question, answered no
    });
    step([&] {
        EXPECT_EQ(asked, 1);
        click(dialog()->okButton());
    });
    step([&] { WindowManager::onTimer(); });
    std::string path = "/somewhere/draft.kvd";
    EXPECT_EQ(runFileDialog(nullptr, fileDialogType::Save, "kvd", "Kelvra file", 0, data.c_str(), path), 1);
    EXPECT_EQ(asked, 2);
    EXPECT_EQ(path, data + "/a.kvd");
}

TEST_F(FileDialogTest, TypedNamesAndPaths)
{
    settle();
    step([] {
        dialog()->nameField().setFocus();
        type("Sub");
        key(vkey::Return); // a folder typed: moved into, field emptied
    });
    step([] {
        EXPECT_EQ(dialog()->nameField().text(), "");
        type("new\x08\x08w");
        EXPECT_EQ(dialog()->nameField().text(), "nw");
        key(vkey::Return);
    });
    std::string path;
    EXPECT_EQ(runFileDialog(nullptr, fileDialogType::Save, "kvd", "Kelvra file", 0, data.c_str(), path), 1);
    EXPECT_EQ(path, data + "/Sub/nw.kvd");
}

TEST_F(FileDialogTest, CancelKeepsTheFolderAndUpAndFolderMode)
{
    settle();
    step([] { click(dialog()->upButton()); });
    step([] { WindowManager::onTimer(); });
    step([] { key(vkey::Escape); });
    std::string path;
    EXPECT_EQ(runFileDialog(nullptr, fileDialogType::Folder, nullptr, nullptr, 0, (data + "/Sub").c_str(), path), 0);
    EXPECT_EQ(path, data + "/");

    settle();
    step([] { WindowManager::onKeyDown({ uint32_t(vkey::Return), 0 }); });
    step([] {
        dialog()->endModal(dialog()->browser().accept(-1, "") == FolderBrowser::Outcome::Chosen ? 1 : 0);
    });
    EXPECT_EQ(runFileDialog(nullptr, fileDialogType::Folder, nullptr, nullptr, 0, data.c_str(), path), 1);
    EXPECT_EQ(path, data + "/Sub/");
}

TEST_F(FileDialogTest, EndOfTheApplicationEndsTheDialog)
{
    settle();
    pump.add([] { return 0; });
    std::string path;
    EXPECT_EQ(runFileDialog(nullptr, fileDialogType::Open, "kvd", "Kelvra file", 0, data.c_str(), path), -1);
}

} // namespace
