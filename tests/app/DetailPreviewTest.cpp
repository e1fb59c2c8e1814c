// The detail panel's preview fields in two columns: where the name column ends, the separator
// line and the value column start; names and values cut at their column's edge with "."; the
// fields drawn one under the other while a line fits. Widths from the fixed test font (7 pixels a
// character, 14 high).

#include "tests/app/AppFixture.h"

#include "app/DetailPreview.h"
#include "scene/DetailPanel.h"
#include "widgets/RecordingPainter.h"
#include "widgets/ToolkitFonts.h"

#include <string>

using namespace kelvra;
using namespace kelvra::test;

TEST(DetailPreview, TheNameColumnEndsAtTheWidestNameOrAtAThird)
{
    setToolkitFonts(nullptr);
    fixedToolkitFonts().setMetrics(7, 14);
    struct Case {
        std::vector<std::string> names;
        double left, right;
        DetailColumns want;
    } cases[] = {
        // "E-mail" is 42 wide: + 3 ends the names at 345, well inside the third (150).
        { { "Name", "E-mail" }, 300, 750, { 345, 349, 360 } },
        // 21 characters (147) + 3 is the third exactly: the third, the line 6 pixels on.
        { { "Name", std::string(21, 'n') }, 300, 750, { 450, 456, 465 } },
        { { std::string(40, 'n') }, 0, 300, { 100, 106, 115 } },
        { {}, 0, 300, { 3, 7, 18 } },
    };
    for (const Case& c : cases) {
        const DetailColumns got = detailColumns(c.names, c.left, c.right);
        EXPECT_EQ(got.nameRight, c.want.nameRight) << c.names.size();
        EXPECT_EQ(got.lineX, c.want.lineX);
        EXPECT_EQ(got.valueLeft, c.want.valueLeft);
    }
}

TEST(DetailPreview, ATextIsCutWhereItWouldCrossItsColumnWithADot)
{
    setToolkitFonts(nullptr);
    fixedToolkitFonts().setMetrics(7, 14);
    EXPECT_EQ(cutToColumn("Hello", 35), "Hello");
    EXPECT_EQ(cutToColumn("Hello", 34), "Hell.");
    EXPECT_EQ(cutToColumn("Hello", 7), "H.");
    EXPECT_EQ(cutToColumn("Hello", 6), ".");
    EXPECT_EQ(cutToColumn("Hello", 0), ".");
    EXPECT_EQ(cutToColumn("", 0), "");
    // By characters, never inside one: "Zoë Örn" is 7 characters, 9 bytes.
    EXPECT_EQ(cutToColumn("Zo\xC3\xAB \xC3\x96rn", 49), "Zo\xC3\xAB \xC3\x96rn");
    EXPECT_EQ(cutToColumn("Zo\xC3\xAB \xC3\x96rn", 30), "Zo\xC3\xAB .");
    EXPECT_EQ(cutToColumn("Zo\xC3\xAB \xC3\x96rn", 20), "Zo.");
}

namespace {

class DetailColumnsTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setPainter(&recorder);
        setToolkitFonts(nullptr);
        fixedToolkitFonts().setMetrics(7, 14);
    }
    void TearDown() override
    {
        setPainter(nullptr);
        AppTest::TearDown();
    }
    std::vector<RecordingPainter::Call> drawPanelOf(int slot)
    {
        Message m;
        m.setAll(msg::Notify, 101, 100, slot, nullptr);
        app->recordScene()->onEvent(m);
        DetailPanel* panel = app->recordScene()->detailPanel();
        EXPECT_NE(panel, nullptr);
        if (!panel)
            return {};
        for (int frames = 0; panel->growing() && frames < 1000; ++frames) {
            GlobalParam::setFrameFactor(1000.0 / 14.0);
            panel->onFrame();
        }
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        recorder.clear();
        panel->content().draw();
        return recorder.calls();
    }

    RecordingPainter recorder;
};

} // namespace

TEST_F(DetailColumnsTest, NamesAndValuesStandInTwoColumnsWithALineBetween)
{
    openContacts({ "Ann Smith-Wellington of the Very Long Surname", "Bob" });
    const auto calls = drawPanelOf(0);
    Rect client;
    app->recordScene()->detailPanel()->content().getClientRect(client);
    app->recordScene()->detailPanel()->content().clientToScreenRect(&app->recordScene()->detailPanel()->content(),
                                                                    client);
    std::vector<RecordingPainter::Call> texts;
    for (const auto& c : calls)
        if (c.op == "text")
            texts.push_back(c);
    // The missing-picture text, then the four preview fields: names and values by turns.
    auto find = [&](const std::string& t) -> const RecordingPainter::Call* {
        for (const auto& c : texts)
            if (c.text == t)
                return &c;
        return nullptr;
    };
    const auto* name = find("Name");
    const auto* city = find("City");
    const auto* email = find("Email");
    ASSERT_TRUE(name && city && email);
    // One column of names, flush left, one line (14 + 1) apart.
    EXPECT_EQ(name->rect.left, city->rect.left);
    EXPECT_EQ(city->rect.top - name->rect.top, 15);
    // The values to the right of the widest name ("Email", "Phone": 35) + 3 + 15.
    const auto* oslo = find("Oslo");
    ASSERT_NE(oslo, nullptr);
    EXPECT_EQ(oslo->rect.top, city->rect.top);
    EXPECT_EQ(oslo->rect.left - name->rect.left, 35 + 3 + 15);
    // A value too long for the panel is cut with "." at its right edge.
    const RecordingPainter::Call* longName = nullptr;
    for (const auto& c : texts)
        if (c.text.rfind("Ann Smith", 0) == 0)
            longName = &c;
    ASSERT_NE(longName, nullptr);
    EXPECT_EQ(longName->text.back(), '.');
    EXPECT_LT(longName->text.size(), std::string("Ann Smith-Wellington of the Very Long Surname").size());
    // Its last character, the dot, stands where the one that would have crossed the edge began
    // (the text starts a pixel in).
    EXPECT_LE(longName->rect.left - 1 + 7 * double(longName->text.size() - 1), client.right);
    EXPECT_GT(longName->rect.left - 1 + 7 * double(longName->text.size()), client.right);
    // The line between the columns, 4 pixels past the names' column, over the four lines.
    bool line = false;
    for (const auto& c : calls)
        if (c.op == "line" && c.rect.left == c.rect.right && c.rect.left == name->rect.left - 1 + 35 + 3 + 4)
            line = c.rect.bottom - c.rect.top >= 4 * 15 - 1;
    EXPECT_TRUE(line);
}
