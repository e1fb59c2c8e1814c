// The scene chooser without GL, over a Graphics folder of our own: which packs it lists and how
// (sorted as text, grouped by type, icons only from the pack's own folder), the lines between the
// groups, choosing by key and by click through the spin bar up to the application's message,
// choosing the current pack, and closing it with Esc or a click outside.
#include "tests/widgets/ToolkitFixture.h"

#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/SceneList.h"
#include "frame/Scene.h"
#include "scene/SpinBar.h"
#include "scene/chooser/SceneChooser.h"
#include "scene/chooser/SceneLayoutChooser.h"
#include "tests/support/Sandbox.h"

#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace kelvra::test;

namespace {

class SceneChooserTest : public ToolkitTest {
protected:
    void SetUp() override
    {
        ToolkitTest::SetUp();
        data = Sandbox::current()->path("data");
        std::filesystem::create_directories(data + "/Graphics");
        ::setenv("KELVRA_DATA_DIR", data.c_str(), 1);
        GlobalParam::setDefaults();
        // Scan order is folder-name order: a1, b2, c3, d4, Default, e5.
        pack("a1", "Name=Twin\nType=1\nIcon=icon.png\n");
        pack("b2", "Name=Blue\nType=2\n");
        pack("c3", "Name=Twin\nType=1\nIcon=icon.png\n");
        pack("d4", "Name=NoType\n");
        pack("Default", "Name=Default\nType=1\nIcon=icon.png\n");
        pack("e5", "Name=Ten\nType=10\nIcon=../a1/icon.png\n");
        for (const char* folder : { "a1", "c3", "Default" })
            writeFile(data + "/Graphics/" + folder + "/icon.png", "not decoded here");
        for (const char* folder : { "a1", "c3", "Default" })
            paint.addPicture(data + "/Graphics/" + folder + "/icon.png", 16, 16);
        SceneList::load();
        scene = std::make_unique<Scene>();
        ASSERT_EQ(scene->create(103, 0), 1);
        settablePlatform().setClientSize(1200, 800);
        bar = std::make_unique<SpinBar>();
        ASSERT_EQ(bar->create(101), 1);
        settle();
    }
    void TearDown() override
    {
        bar.reset();
        scene.reset();
        SceneList::unload();
        ::unsetenv("KELVRA_DATA_DIR");
        ToolkitTest::TearDown();
    }
    void pack(const std::string& folder, const std::string& info)
    {
        writeFile(data + "/Graphics/" + folder + "/Scene.txt", "[Info]\nId=Dovrane\n" + info);
    }
    void settle()
    {
        for (int i = 0; i < 5; ++i) {
            WindowManager::onFrame();
            WindowManager::drawAll();
            while (WindowManager::postedCount() > 0)
                WindowManager::deliverPosted();
        }
    }
    SceneChooser* openChooser()
    {
        Window::sendTo(bar.get(), msg::Notify, SpinBar::kSceneButtonId, 0);
        // Through its opening animation.
        for (int i = 0; i < 200 && bar->chooser() && (bar->chooser()->isAnimating() || !bar->chooser()->layoutDone()); ++i)
            settle();
        settle();
        return bar->chooser();
    }
    std::vector<std::string> rows(SceneChooser& chooser)
    {
        std::vector<std::string> out;
        for (int32_t i = 0; i < chooser.list().getCount(); ++i)
            out.push_back(chooser.list().itemText(i));
        return out;
    }
    int32_t packIndex(const std::string& folder)
    {
        for (int32_t i = 0; i < SceneList::count(); ++i) {
            std::string path;
            SceneList::get(i, path);
            if (path == data + "/Graphics/" + folder + "/Scene.txt")
                return i;
        }
        return -1;
    }
    std::vector<Message> cameraPanelMessages() const
    {
        std::vector<Message> out;
        for (const Message& m : appMessages)
            if (m.category == msg::Notify && m.p1 == 101)
                out.push_back(m);
        return out;
    }

    std::string data;
    std::unique_ptr<Scene> scene;
    std::unique_ptr<SpinBar> bar;
};

TEST_F(SceneChooserTest, ListsNamedAndTypedPacksSortedAsTextWithTheirOwnIcons)
{
    SceneChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // No Type: not listed. Sorted as text: type 10 before type 2.
    EXPECT_EQ(rows(*chooser), (std::vector<std::string> { "1 Default", "1 Twin", "1 Twin", "10 Ten", "2 Blue" }));
    // The current pack (Default, nothing chosen yet) is selected.
    EXPECT_EQ(chooser->list().getCurSel(), 0);
    // Both "Twin" rows lead to the first Twin in scan order; its icon shows on both.
    EXPECT_EQ(findScenePack(chooser->packs(), "1 Twin"), packIndex("a1"));
    const std::vector<std::string>& icons = chooser->list().icons();
    ASSERT_EQ(icons.size(), 5u);
    EXPECT_EQ(icons[1], data + "/Graphics/a1/icon.png");
    EXPECT_EQ(icons[2], data + "/Graphics/a1/icon.png");
    // An icon named out of the pack's folder, and no icon at all: none.
    EXPECT_EQ(icons[3], "");
    EXPECT_EQ(icons[4], "");
    EXPECT_EQ(findScenePack(chooser->packs(), "3 Nowhere"), -1);
}

TEST_F(SceneChooserTest, LinesStandBetweenTheTypesAndUnderTheLastRowAndTextIsMovedPastTheIcon)
{
    SceneChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_GE(chooser->list().visibleRows(), 5);
    paint.clear();
    WindowManager::drawAll();
    EXPECT_EQ(chooser->list().linesAbove(), (std::vector<int32_t> { 3, 4 }));
    EXPECT_TRUE(chooser->list().bottomLine());
    // Each row's text is its name, 28 pixels in whether or not an icon stands before it.
    std::vector<RecordingPainter::Call> texts;
    for (const auto& call : paint.callsNamed("text"))
        if (call.text == "Blue" || call.text == "Ten" || call.text == "Default")
            texts.push_back(call);
    ASSERT_EQ(texts.size(), 3u);
    EXPECT_EQ(texts[0].rect.left, texts[1].rect.left);
    EXPECT_EQ(texts[1].rect.left, texts[2].rect.left);
    const auto pictures = paint.callsNamed("picture");
    ASSERT_EQ(pictures.size(), 3u);   // Default and the two Twin rows
    EXPECT_GE(texts[0].rect.left, pictures[0].rect.right);
}

TEST_F(SceneChooserTest, DownChoosesTheNextPackAtOnceAndTheBarTellsTheApplication)
{
    SceneChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    pressKey(40);   // Down: "1 Twin"
    settle();
    EXPECT_EQ(bar->chooser(), nullptr) << "a choice closes the chooser";
    EXPECT_EQ(SceneList::currentIndex(), packIndex("a1"));
    std::string stored;
    ASSERT_EQ(readSettingString("Info", "DefScene", stored), 1);
    EXPECT_EQ(stored, data + "/Graphics/a1/Scene.txt");
    const auto sent = cameraPanelMessages();
    ASSERT_EQ(sent.size(), 1u);
    EXPECT_EQ(sent[0].p2, 104);
    EXPECT_EQ(sent[0].p3, 0);

    // Opened again, the row of the new current pack is selected (both Twin rows lead to it:
    // the later one).
    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_EQ(chooser->list().getCurSel(), 2);
}

TEST_F(SceneChooserTest, TheSecondTwinRowChoosesTheFirstTwinAndTheCurrentPackKeepsItOpen)
{
    SceneList::select(packIndex("a1"));
    SceneChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    ASSERT_EQ(chooser->list().getCurSel(), 2);
    // Up to row 1, the other "Twin": by name it is the current pack again.
    pressKey(38);
    settle();
    EXPECT_EQ(chooser->list().getCurSel(), 1);
    EXPECT_EQ(bar->chooser(), chooser);
    EXPECT_EQ(SceneList::currentIndex(), packIndex("a1"));
    EXPECT_TRUE(cameraPanelMessages().empty());
    // A click on "2 Blue".
    Rect row;
    ASSERT_TRUE(chooser->list().core().itemRect(4, row));
    chooser->list().core().clientToScreenRect(&chooser->list().core(), row);
    clickAt(int(row.left + 40), int((row.top + row.bottom) / 2));
    settle();
    EXPECT_EQ(bar->chooser(), nullptr);
    EXPECT_EQ(SceneList::currentIndex(), packIndex("b2"));
    ASSERT_EQ(cameraPanelMessages().size(), 1u);
}

TEST_F(SceneChooserTest, EscAndClicksOutsideCloseIt)
{
    ASSERT_NE(openChooser(), nullptr);
    pressKey(27);
    settle();
    EXPECT_EQ(bar->chooser(), nullptr);

    // A click on the scene button while it is open closes it and does not open it again.
    ASSERT_NE(openChooser(), nullptr);
    clickWindow(bar->sceneButton());
    settle();
    EXPECT_EQ(bar->chooser(), nullptr);

    // A click elsewhere outside closes it too; nothing was chosen.
    ASSERT_NE(openChooser(), nullptr);
    clickAt(5, 5);
    settle();
    EXPECT_EQ(bar->chooser(), nullptr);
    EXPECT_EQ(SceneList::currentIndex(), packIndex("Default"));
    EXPECT_TRUE(cameraPanelMessages().empty());
}

TEST_F(SceneChooserTest, ThePanelStandsAboveTheButtonAndInsideALowWindow)
{
    SceneChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    Rect caption = bar->sceneButton().captionBox();
    bar->sceneButton().clientToScreenRect(&bar->sceneButton(), caption);
    EXPECT_EQ(chooser->rect().left, caption.left - 16);
    EXPECT_EQ(chooser->rect().bottom, caption.top - 8);
    EXPECT_EQ(chooser->rect().width(), 316);
    EXPECT_EQ(chooser->rect().height(), 542);
    bar.reset();

    settablePlatform().setClientSize(1200, 400);
    bar = std::make_unique<SpinBar>();
    ASSERT_EQ(bar->create(101), 1);
    settle();
    chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    EXPECT_GE(chooser->rect().top, 0);
}

} // namespace

namespace {

// A parent that keeps what its children post to it.
class Catcher : public Window {
public:
    std::vector<Message> got;
    int onMessage(const Message& m) override
    {
        got.push_back(m);
        return 1;
    }
};

} // namespace

TEST_F(SceneChooserTest, TheBorderlessLayoutChooserSelectsTheCurrentLayoutAndReportsTheChosenRow)
{
    Catcher parent;
    ASSERT_EQ(parent.create(nullptr, 300, "", windowKind::Plain, 0, 0, 0, 1000, 800), 1);
    globalParam.scene_layout_type = 3;
    std::vector<SceneLayoutChooser::Row> rows = SceneLayoutChooser::pageLayoutRows();
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[1].text, "2");
    EXPECT_NE(rows[1].icon.find("UI_Share/layout_2.png"), std::string::npos) << rows[1].icon;
    // More rows than icons: the eleventh row and on show their text alone.
    for (int i = 5; i <= 12; ++i)
        rows.push_back({ std::to_string(i), data + "/layout.png" });
    paint.addPicture(rows[0].icon, 16, 16);
    SceneLayoutChooser chooser(100, 500, 400, 100, rows);
    ASSERT_EQ(chooser.create(&parent, 108), 1);
    settle();
    // Without a border, its list's scroll bar hidden, rows at least 19 high.
    EXPECT_EQ(chooser.style() & 0x02u, 0u);
    EXPECT_FALSE(chooser.list().scrollBar().isVisible());
    EXPECT_FALSE(chooser.list().scrollBar().track().isVisible());
    EXPECT_GE(chooser.list().itemHeight(), 19);
    EXPECT_EQ(chooser.list().getCount(), 12);
    EXPECT_EQ(chooser.list().icons().size(), 10u);
    // The current layout (type 3) is selected; the text stands 22 pixels in, past the icon.
    EXPECT_EQ(chooser.list().getCurSel(), 2);
    paint.clear();
    WindowManager::drawAll();
    Rect row0;
    ASSERT_TRUE(chooser.list().core().itemRect(0, row0));
    chooser.list().core().clientToScreenRect(&chooser.list().core(), row0);
    const auto pictures = paint.callsNamed("picture");
    ASSERT_EQ(pictures.size(), 1u);   // the one icon the painter knows
    EXPECT_LE(pictures[0].rect.left, row0.left + 2);
    bool textIndented = false;
    for (const auto& call : paint.callsNamed("text"))
        if (call.text == "1")
            textIndented = call.rect.left >= row0.left + 22 && call.rect.left >= pictures[0].rect.right;
    EXPECT_TRUE(textIndented);
    // Down chooses layout 4: {5000, 108, 200, 4} to the parent.
    pressKey(40);
    settle();
    ASSERT_EQ(parent.got.size(), 1u);
    EXPECT_EQ(parent.got[0].category, msg::Notify);
    EXPECT_EQ(parent.got[0].p1, 108);
    EXPECT_EQ(parent.got[0].p2, 200);
    EXPECT_EQ(parent.got[0].p3, 4);

}

// Both lists give their icons' pictures back when their rows are replaced and when they close, one
// drop a row with an icon, none for a row without, so an icon file that changed is read afresh.
TEST_F(SceneChooserTest, BothChoosersDropTheirIconPicturesWhenRowsChangeAndWhenTheyClose)
{
    const auto dropped = [&] {
        std::vector<std::string> names;
        for (const auto& call : paint.callsNamed("dropPicture"))
            names.push_back(call.text);
        paint.clear();
        return names;
    };
    const std::string a1 = data + "/Graphics/a1/icon.png";
    const std::string fallback = data + "/Graphics/Default/icon.png";

    SceneChooser* chooser = openChooser();
    ASSERT_NE(chooser, nullptr);
    // Rows: "1 Default", "1 Twin" twice (a1's icon), then two rows without an icon.
    const std::vector<std::string> withIcons { fallback, a1, a1 };
    dropped();
    chooser->fill();
    EXPECT_EQ(dropped(), withIcons) << "the rows before the refill";
    pressKey(27);
    settle();
    ASSERT_EQ(bar->chooser(), nullptr);
    EXPECT_EQ(dropped(), withIcons) << "closed";

    Catcher parent;
    ASSERT_EQ(parent.create(nullptr, 300, "", windowKind::Plain, 0, 0, 0, 1000, 800), 1);
    {
        SceneLayoutChooser layouts(100, 500, 400, 100, { { "1", a1 }, { "2", "" }, { "3", fallback } });
        ASSERT_EQ(layouts.create(&parent, 108), 1);
        settle();
        dropped();
        layouts.list().setIcons({ a1 });
        EXPECT_EQ(dropped(), (std::vector<std::string> { a1, fallback })) << "the icons before";
    }
    EXPECT_EQ(dropped(), (std::vector<std::string> { a1 })) << "closed";
}
