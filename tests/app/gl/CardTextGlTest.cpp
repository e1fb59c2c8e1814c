// The card text the application writes on a record's card, drawn for real: its three sort-key
// lines stand one under the other, none written into the one above it, and names in any script
// show their own letters.

#include "tests/app/AppFixture.h"

#include "media/Font2D.h"
#include "media/FontFace.h"
#include "media/Text3D.h"
#include "core/Utf8.h"
#include "tests/support/ScriptNames.h"
#include "tests/support/gl/GlContext.h"
#include "tests/support/gl/MissingGlyphBoxes.h"

#include <GL/gl.h>

#include <algorithm>

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kW = 400;
constexpr int kH = 400;

class CardTextGlTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        m_gl = std::make_unique<GlContext>(kW, kH);
        if (!m_gl->ok())
            GTEST_SKIP() << m_gl->error();
        FontSettings settings;
        settings.file2DNormal = settings.file3DNormal = dejaVuSans();
        settings.file2DBold = settings.file3DBold = dejaVuSansBold();
        ASSERT_TRUE(Font2D::createAll(settings));
        m_fonts = true;
        Text3D::setFontSize3D(0.75);
    }
    void TearDown() override
    {
        if (m_fonts)
            Font2D::deleteAll();
        m_gl.reset();
        AppTest::TearDown();
    }

    // The card's plane seen straight on, x and y from -1 to 1, moved as the scene moves it
    // before it asks for the text; white paper, so the text is what is not white.
    void drawCard(int position)
    {
        m_gl->clear(255, 255, 255);
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(-1, 1, -1, 1, -10, 10);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glTranslated(0.0, -0.02, -0.95);
        app->drawCardText(position, 1.0, 1.0, 0.0);
        glFinish();
    }

    // The bands of rows holding text, from the top: {first row, last row}.
    std::vector<std::pair<int, int>> textBands() const
    {
        const std::vector<Rgba> frame = m_gl->frame();
        std::vector<std::pair<int, int>> bands;
        bool inside = false;
        for (int y = 0; y < kH; ++y) {
            bool ink = false;
            for (int x = 0; x < kW && !ink; ++x) {
                const Rgba& p = frame[size_t(y) * kW + size_t(x)];
                ink = p.r < 200 || p.g < 200 || p.b < 200;
            }
            if (ink && !inside)
                bands.push_back({ y, y });
            if (ink)
                bands.back().second = y;
            inside = ink;
        }
        return bands;
    }

    std::unique_ptr<GlContext> m_gl;
    bool m_fonts { false };
};

TEST_F(CardTextGlTest, TheSortKeyLinesStandOneUnderTheOther)
{
    openContacts({});
    {
        Table& t = data();
        RecordBuffer r(t);
        t.setText(r.get(), "Name", "Bergljot Hansen", 16);
        t.setText(r.get(), "City", "Trondheim", 10);
        t.setText(r.get(), "Phone", "+47 40000028", 13);
        ASSERT_EQ(t.addRecord(r.get(), 0, nullptr), 1);
    }
    ASSERT_EQ(app->showRecord(-1, 0), 1);

    drawCard(0);
    const auto bands = textBands();
    // Name, city and phone: three bands of text with paper between them (the descender of a line
    // may not touch the next line's capitals either).
    ASSERT_EQ(bands.size(), 3u) << "lines written into each other";
    for (const auto& [top, bottom] : bands)
        EXPECT_GT(bottom - top, 4) << "a line of readable height";
    // The first line starts near the card's top: y 0.85 - 0.02 lies 7 % of the card below its top edge.
    EXPECT_LT(bands[0].first, kH / 8);
}

TEST_F(CardTextGlTest, NamesInOtherScriptsShowTheirLettersNotEmptyBoxes)
{
    // The names, and one of characters no font has, whose boxes show that boxes are seen.
    std::vector<std::string> names;
    for (const auto& name : kScriptNames)
        names.push_back(name.utf8);
    const std::string boxes = utf8::encode(kUncoveredCodePoint) + " " + utf8::encode(kUncoveredCodePoint - 1) + " "
        + utf8::encode(kUncoveredCodePoint - 2);
    names.push_back(boxes);
    openContacts({});
    {
        Table& t = data();
        for (const std::string& name : names) {
            RecordBuffer r(t);
            t.setText(r.get(), "Name", name.c_str(), int32_t(name.size() + 1));
            t.setText(r.get(), "City", "Oslo", 5);
            ASSERT_EQ(t.addRecord(r.get(), 0, nullptr), 1);
        }
    }
    ASSERT_EQ(app->showRecord(-1, 0), 1);

    // The name line of each card, as inked pixels.
    struct Picture {
        int height { 0 };
        std::vector<bool> ink;
        bool operator()(int x, int y) const { return ink[size_t(y) * kW + size_t(x)]; }
    };
    std::vector<Picture> lines;
    for (int position = 0; position < int(names.size()); ++position) {
        drawCard(position);
        const auto bands = textBands();
        ASSERT_GE(bands.size(), 2u) << "name and city";
        const auto frame = m_gl->frame();
        const auto [top, bottom] = bands[0];
        Picture line;
        line.height = bottom - top + 1;
        for (int y = top; y <= bottom; ++y)
            for (int x = 0; x < kW; ++x)
                line.ink.push_back(frame[size_t(y) * kW + size_t(x)].r < 128);
        lines.push_back(std::move(line));
    }
    // Whatever order the cards take: one shows three boxes, and their size is what a box looks
    // like on a card.
    BoxSize box;
    int boxCards = 0;
    for (const Picture& line : lines) {
        const auto lone = hollowBoxes(kW, line.height, line);
        if (lone.size() == 3) {
            box = lone[0];
            ++boxCards;
        }
    }
    ASSERT_EQ(boxCards, 1) << "the card of missing characters shows three boxes";
    std::vector<int> found;
    for (const Picture& line : lines)
        found.push_back(countBoxes(kW, line.height, line, box));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<int> { 0, 0, 0, 0, 3 }));
}

} // namespace
