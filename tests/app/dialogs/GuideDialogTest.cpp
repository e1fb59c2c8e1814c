// The guide run whole through its opener, headless: Next, Back, the close button and Esc go
// through the window manager's real input path inside the guide's modal loop (a scripted pump).
// Checked: the pages' texts and items, which buttons each page allows, the first start's lock
// until the last page (and its end once a guide has closed), and the pictures beside the texts.

#include "tests/app/dialogs/ScriptedDialogFixture.h"

#include "app/dialogs/GuideDialog.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

// The headings of each page, as the guide shows them.
const std::vector<std::vector<int>> kHeadings { { 4071 }, { 4101, 4104, 4107, 4110 }, { 4151, 4154, 4157 }, { 4251 } };
const int kTitles[] { 4070, 4100, 4150, 4250 };

class GuideDialogTest : public ScriptedDialogTest {
protected:
    void SetUp() override
    {
        ScriptedDialogTest::SetUp();
        GuideDialog::resetClosedOnce();
        // No picture unless a test names one: the picture texts (heading + 2) are empty.
        useTexts({});
    }
    void TearDown() override
    {
        GuideDialog::resetClosedOnce();
        ScriptedDialogTest::TearDown();
    }

    // UI text N reads "T<N>", but an item's picture text is "" unless `pictures` names it.
    void useTexts(std::map<int, std::string> pictures)
    {
        setUiTextSource([pictures](int id) -> std::string {
            if (auto it = pictures.find(id); it != pictures.end())
                return it->second;
            for (const auto& page : kHeadings)
                for (int h : page)
                    if (id == h + 2)
                        return "";
            return "T" + std::to_string(id);
        });
    }

    static GuideDialog* guide() { return top<GuideDialog>(); }
    using ScriptedDialogTest::run;
    int run(const Script& actions) { return run([] { return runGuideDialog(); }, actions); }

    static std::function<void()> expectOpenOn(int page)
    {
        return [page] {
            ASSERT_NE(guide(), nullptr) << "the guide closed";
            EXPECT_EQ(guide()->currentPage(), page);
        };
    }
    static std::function<void()> next() { return [] { click(guideId::Next); }; }
    static std::function<void()> back() { return [] { click(guideId::Back); }; }
    static std::function<void()> closeButton() { return [] { click(guideId::Close); }; }
    static std::function<void()> esc() { return [] { key(vkey::Escape); }; }
};

TEST_F(GuideDialogTest, OnTheFirstStartOnlyTheLastPageLetsTheGuideClose)
{
    globalParam.first_time_started = 1;
    for (const auto& [name, close] : { std::pair { "close button", closeButton() }, std::pair { "Esc", esc() } }) {
        SCOPED_TRACE(name);
        GuideDialog::resetClosedOnce();
        bool locked = false;
        const int result = run({
            [&] { locked = !guide()->closeButton().isEnabled(); },
            close, expectOpenOn(0),
            next(), close, expectOpenOn(1),
            next(), close, expectOpenOn(2),
            // Back and forth again: the close button stays locked before the last page.
            back(), close, expectOpenOn(1),
            next(), next(), [] { EXPECT_TRUE(guide()->closeButton().isEnabled()); },
            close,
        });
        EXPECT_TRUE(locked);
        EXPECT_EQ(result, 0);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(WindowManager::count(), 0);
        EXPECT_TRUE(GuideDialog::closedOnce());
    }
}

TEST_F(GuideDialogTest, OnceAGuideHasClosedTheNextClosesOnAnyPageEvenOnAFirstStart)
{
    globalParam.first_time_started = 1;
    // The first guide of the run is read to its end.
    run({ next(), next(), next(), esc() });
    ASSERT_TRUE(endedByAction);
    // The second one (F2 later in the same run) lets go at once.
    bool enabled = false;
    EXPECT_EQ(run({ [&] { enabled = guide()->closeButton().isEnabled(); }, esc() }), 0);
    EXPECT_TRUE(enabled);
    EXPECT_TRUE(endedByAction);
}

TEST_F(GuideDialogTest, OnALaterStartTheGuideClosesOnAnyPage)
{
    globalParam.first_time_started = 0;
    const struct {
        const char* name;
        Script actions;
    } cases[] {
        { "close on page 0", { closeButton() } },
        { "Esc on page 0", { esc() } },
        { "Esc on page 1", { next(), expectOpenOn(1), esc() } },
        { "close on page 2", { next(), next(), expectOpenOn(2), closeButton() } },
        { "close after coming back to page 0", { next(), back(), expectOpenOn(0), closeButton() } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.actions), 0);
        EXPECT_TRUE(endedByAction);
        EXPECT_EQ(WindowManager::count(), 0);
    }
}

TEST_F(GuideDialogTest, EachPageShowsItsTitleItemsAndTheButtonsThatFitIt)
{
    bool checked = false;
    auto checkPage = [&](int p) {
        return [&, p] {
            GuideDialog* d = guide();
            ASSERT_NE(d, nullptr);
            checked = true;
            SCOPED_TRACE(p);
            EXPECT_EQ(d->currentPage(), p);
            EXPECT_EQ(std::string(d->caption()), "T" + std::to_string(kTitles[p]));
            EXPECT_EQ(d->backButton().isEnabled() != 0, p > 0);
            EXPECT_EQ(d->nextButton().isEnabled() != 0, p < 3);
            EXPECT_TRUE(d->closeButton().isEnabled());
            for (int q = 0; q < GuideDialog::PageCount; ++q) {
                const GuidePage& page = d->page(q);
                ASSERT_EQ(page.itemCount, int(kHeadings[size_t(q)].size()));
                for (int i = 0; i < page.itemCount; ++i) {
                    const int h = kHeadings[size_t(q)][size_t(i)];
                    const size_t k = size_t(i);
                    EXPECT_EQ(page.headings[k]->text(), "T" + std::to_string(h));
                    EXPECT_EQ(page.headings[k]->textFontWeight(), 700);
                    EXPECT_EQ(page.bodies[k]->text(), "T" + std::to_string(h + 1));
                    // Only the current page's items are visible.
                    EXPECT_EQ(page.headings[k]->isVisible() != 0, q == p) << q << "/" << i;
                    EXPECT_EQ(page.bodies[k]->isVisible() != 0, q == p) << q << "/" << i;
                }
            }
        };
    };
    run({ checkPage(0), next(), checkPage(1), next(), checkPage(2), next(), checkPage(3),
        // Next is disabled on the last page: a click there stays on it.
        next(), checkPage(3), back(), checkPage(2), back(), back(), checkPage(0), back(), checkPage(0), esc() });
    EXPECT_TRUE(checked);
    EXPECT_TRUE(endedByAction);
}

TEST_F(GuideDialogTest, SetPageClampsItsIndexAndNextAndBackMessagesStopAtTheEnds)
{
    run({ [] {
        GuideDialog* d = guide();
        ASSERT_NE(d, nullptr);
        const struct {
            std::function<void()> act;
            int page;
        } steps[] {
            { [d] { d->setPage(7); }, 3 },
            { [d] { Window::sendTo(d, msg::Notify, guideId::Next, 0); }, 3 },
            { [d] { d->setPage(-1); }, 0 },
            { [d] { Window::sendTo(d, msg::Notify, guideId::Back, 0); }, 0 },
            { [d] { d->setPage(2); }, 2 },
        };
        for (const auto& s : steps) {
            s.act();
            EXPECT_EQ(d->currentPage(), s.page);
            EXPECT_EQ(std::string(d->caption()), "T" + std::to_string(kTitles[s.page]));
        }
        // Other notifications are not the guide's.
        EXPECT_EQ(Window::sendTo(d, msg::Notify, msg::IdOk, 0), 0);
        key(vkey::Escape);
    } });
    EXPECT_TRUE(endedByAction);
}

TEST_F(GuideDialogTest, TextsShareTheHeightAboveTheFooterAndAPictureNarrowsItsText)
{
    std::string picture = "guide_cards.png";
    GlobalParam::uiSharePath(picture);
    paint.addPicture(picture, 64, 48);
    // Page 1: the first item names a picture that is there, the second one that is not, the third
    // a name with a path in it, the fourth none.
    useTexts({ { 4103, "guide_cards.png" }, { 4106, "missing.png" }, { 4109, "../Default/card.png" } });
    bool checked = false;
    std::vector<std::string> loaded;
    run({ next(), [&] {
        GuideDialog* d = guide();
        ASSERT_NE(d, nullptr);
        checked = true;
        Rect c;
        d->getClientRect(c);
        // Controls stand in client coordinates: the close button's corner gives their origin.
        const double ox = d->closeButton().rect().left - (c.right - 110);
        const double oy = d->closeButton().rect().top - (c.bottom - 40);
        const GuidePage& page = d->page(1);
        const int height = int((c.bottom - 50 - (c.top + 20)) / 4 - 30);
        const double fullWidth = c.right - 40;
        const bool hasPicture[] { true, false, false, false };
        double y = 20;
        for (size_t i = 0; i < 4; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(page.headings[i]->rect(), (Rect { ox + c.left + 20, ox + c.left + 20 + fullWidth, oy + y, oy + y + 25 }));
            y += 26;
            const double width = hasPicture[i] ? fullWidth - 64 : fullWidth;
            EXPECT_EQ(page.bodies[i]->rect(), (Rect { ox + c.left + 20, ox + c.left + 20 + width, oy + y, oy + y + height }));
            EXPECT_EQ(page.pictures[i] != 0, hasPicture[i]);
            y += height;
        }
        EXPECT_EQ(page.pictureX[0], int(c.right) - 64 - 20);
        EXPECT_EQ(page.pictureY[0], 20 + 26);
        // A one-item page gives its text the whole height.
        const GuidePage& first = d->page(0);
        EXPECT_EQ(first.bodies[0]->rect().height(), int((c.bottom - 50 - (c.top + 20)) - 30));
        EXPECT_EQ(first.bodies[0]->rect().width(), fullWidth);

        for (const auto& call : paint.callsNamed("loadPicture"))
            loaded.push_back(call.text);
        // The picture is drawn at its own size at its place, on its page only.
        paint.clear();
        WindowManager::drawAll();
        auto drawn = paint.callsNamed("picture");
        ASSERT_EQ(drawn.size(), 1u);
        Rect at { double(page.pictureX[0]), double(page.pictureX[0] + 64), double(page.pictureY[0]),
            double(page.pictureY[0] + 48) };
        d->clientToScreenRect(d, at);
        EXPECT_EQ(drawn[0].rect, at);
        d->setPage(2);
        paint.clear();
        WindowManager::drawAll();
        EXPECT_TRUE(paint.callsNamed("picture").empty());
        key(vkey::Escape);
    } });
    EXPECT_TRUE(checked);
    // Only plain names were looked for, in the UI_Share folder; the one with a path never was.
    std::string missing = "missing.png";
    GlobalParam::uiSharePath(missing);
    EXPECT_EQ(loaded, (std::vector<std::string> { picture, missing }));
}

TEST_F(GuideDialogTest, ALongTitleIsCutAtACharacterBoundary)
{
    // 510 ASCII bytes and a two-byte character: the character would end past 511 bytes.
    const std::string title = std::string(510, 'a') + "\xC3\xA9" + "tail";
    setUiTextSource([title](int id) { return id == 4070 ? title : std::string(); });
    std::string kept;
    run({ [&] { kept = guide()->page(0).title; }, esc() });
    EXPECT_EQ(kept, std::string(510, 'a'));
}

} // namespace
