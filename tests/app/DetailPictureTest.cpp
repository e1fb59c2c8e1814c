// The detail panel's picture: the record's "Image" is prepared when the panel opens, fitted into
// the picture box keeping its proportions when drawn, and let go when the panel closes; a record
// without one gets the framed box with the missing-picture text.

#include "tests/app/AppFixture.h"

#include "scene/DetailPanel.h"
#include "widgets/RecordingPainter.h"

#include <string>

using namespace kelvra;
using namespace kelvra::test;

namespace {

class DetailPictureTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        setPainter(&recorder);
    }
    void TearDown() override
    {
        setPainter(nullptr);
        AppTest::TearDown();
    }

    void setImage(int64_t id, const std::string& fileName, const std::string& bytes)
    {
        Table& t = data();
        ASSERT_EQ(t.locateById(id), 1);
        RecordBuffer r(t);
        ASSERT_EQ(t.readRecord(r.get(), t.currentIndex()), 1);
        t.setBlob(r.get(), "Image", nullptr, nullptr, fileName.c_str(), bytes.data(), int32_t(bytes.size()));
        ASSERT_EQ(t.updateRecord(r.get(), t.currentIndex()), 1);
    }
    void cursor(int32_t code, int32_t slot)
    {
        Message m;
        m.setAll(msg::Notify, 101, code, slot, nullptr);
        app->recordScene()->onEvent(m);
    }
    // Grown to its full size, then drawn once.
    std::vector<RecordingPainter::Call> drawPanel()
    {
        DetailPanel* panel = app->recordScene()->detailPanel();
        for (int frames = 0; panel->growing() && frames < 1000; ++frames) {
            GlobalParam::setFrameFactor(1000.0 / 14.0);
            panel->onFrame();
        }
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
        recorder.clear();
        app->recordScene()->detailPanel()->content().draw();
        return recorder.calls();
    }
    static bool hasText(const std::vector<RecordingPainter::Call>& calls, const std::string& text)
    {
        for (const auto& c : calls) {
            if (c.op == "text" && c.text == text)
                return true;
        }
        return false;
    }

    RecordingPainter recorder;
};

TEST_F(DetailPictureTest, APictureIsFittedIntoTheBoxAndLetGoWhenThePanelCloses)
{
    openContacts({ "Ann", "Bob" });
    ASSERT_GE(data().fieldIndex("Image"), 0);
    RecordBuffer first(data());
    ASSERT_TRUE(data().filterReadAt(kViewName, first.get(), 0));
    setImage(Table::getRecId(first.get()), "ann.png", std::string(300, 'p'));
    app->showRecord(-1, 0);

    // A wide picture, twice as wide as high, larger than the box: it takes the box's width.
    recorder.setDataPictureSize(800, 400);
    cursor(100, 0);
    ASSERT_NE(app->recordScene()->detailPanel(), nullptr);
    auto loads = recorder.callsNamed("loadPictureData");
    ASSERT_EQ(loads.size(), 1u);
    EXPECT_EQ(loads[0].value, 300.0);
    const std::string name = loads[0].text;

    const std::vector<RecordingPainter::Call> calls = drawPanel();
    Rect client;
    app->recordScene()->detailPanel()->content().getClientRect(client);
    std::vector<RecordingPainter::Call> pictures;
    for (const auto& c : calls) {
        if (c.op == "picture")
            pictures.push_back(c);
    }
    ASSERT_EQ(pictures.size(), 1u);
    const double boxWidth = client.right / 2.5 - 20 - (client.left + 5);
    EXPECT_NEAR(pictures[0].rect.width(), std::floor(boxWidth), 1.0);
    EXPECT_NEAR(pictures[0].rect.height(), std::floor(boxWidth / 2), 1.0);
    EXPECT_FALSE(hasText(calls, "#704"));

    // Closed: the picture goes; the next record has none and its box says so.
    cursor(101, 0);
    ASSERT_EQ(recorder.callsNamed("dropPicture").size(), 1u);
    EXPECT_EQ(recorder.callsNamed("dropPicture")[0].text, name);
    recorder.clear();
    cursor(100, 1);
    EXPECT_TRUE(recorder.callsNamed("loadPictureData").empty());
    const std::vector<RecordingPainter::Call> without = drawPanel();
    EXPECT_TRUE(hasText(without, "#704"));
    for (const auto& c : without)
        EXPECT_NE(c.op, "picture");
}

TEST_F(DetailPictureTest, ASmallPictureKeepsItsSizeAndAnUndecodablePictureShowsTheEmptyBox)
{
    openContacts({ "Ann" });
    RecordBuffer first(data());
    ASSERT_TRUE(data().filterReadAt(kViewName, first.get(), 0));
    setImage(Table::getRecId(first.get()), "small.png", "tiny");
    app->showRecord(-1, 0);

    recorder.setDataPictureSize(40, 30);
    cursor(100, 0);
    std::vector<RecordingPainter::Call> calls = drawPanel();
    bool drawn = false;
    for (const auto& c : calls) {
        if (c.op == "picture") {
            drawn = true;
            EXPECT_EQ(c.rect.width(), 40);
            EXPECT_EQ(c.rect.height(), 30);
        }
    }
    EXPECT_TRUE(drawn);
    cursor(101, 0);

    // Bytes the painter cannot decode: no picture, the box with its text.
    recorder.setDataPictureSize(0, 0);
    cursor(100, 0);
    calls = drawPanel();
    EXPECT_TRUE(hasText(calls, "#704"));
}

} // namespace
