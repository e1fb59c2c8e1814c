// The record form showing a record whose names are written in other scripts: each edit box shows
// the name's own letters, drawn by the toolkit's 2D text over llvmpipe, never empty boxes.

#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/Utf8.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/recordform/RecordForm.h"
#include "tests/support/ScriptNames.h"
#include "tests/support/gl/MissingGlyphBoxes.h"
#include "tests/support/gl/SdlAppFixture.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace kelvra;

namespace {

using test::Stage;

class RecordFormScriptsSdlTest : public test::SdlAppTest {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        StringTable::load();
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        // One text field a script, and one of characters no font has: its boxes show that the
        // boxes are seen.
        for (const auto& name : test::kScriptNames)
            m_texts.push_back({ name.script, name.utf8 });
        m_texts.push_back({ "Missing",
            utf8::encode(test::kUncoveredCodePoint) + " " + utf8::encode(test::kUncoveredCodePoint - 1) + " "
                + utf8::encode(test::kUncoveredCodePoint - 2) });
        std::vector<FieldDef> defs(m_texts.size());
        for (size_t i = 0; i < m_texts.size(); ++i) {
            Table::defineField(&defs[i], m_texts[i].first.c_str(), FieldType::Text, FieldType::General, 40, "", 0, "",
                0, 1, '+', "");
            defs[i].displayOrder = int32_t(i);
        }
        ASSERT_EQ(data.addFields(defs.data(), int32_t(defs.size())), int32_t(defs.size()));
        record = data.newRecBuffer();
        ASSERT_NE(record, nullptr);
        for (const auto& [field, text] : m_texts)
            data.setText(record, field.c_str(), text.c_str(), int32_t(text.size() + 1));
    }
    void TearDown() override
    {
        if (record)
            data.freeRecBuffer(record);
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
    }

    // The picture of a control, its frame left out: ink is whatever differs from the colour
    // most of the box shows.
    struct Picture {
        int width { 0 };
        int height { 0 };
        std::vector<bool> ink;
        bool operator()(int x, int y) const { return ink[size_t(y) * size_t(width) + size_t(x)]; }
    };
    static Picture pictureOf(const std::vector<unsigned char>& rgba, int w, int h)
    {
        std::map<uint32_t, int> counts;
        const auto colour = [&](int x, int y) {
            const unsigned char* p = &rgba[(size_t(h - 1 - y) * size_t(w) + size_t(x)) * 4];
            return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
        };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                ++counts[colour(x, y)];
        const uint32_t paper = std::max_element(counts.begin(), counts.end(), [](const auto& a, const auto& b) {
            return a.second < b.second;
        })->first;
        Picture picture { w, h, {} };
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                picture.ink.push_back(colour(x, y) != paper);
        return picture;
    }

    std::vector<std::pair<std::string, std::string>> m_texts;
    Table data;
    Table listItems;
    uint8_t* record { nullptr };
};

TEST_F(RecordFormScriptsSdlTest, EachNameShowsItsLettersNotEmptyBoxes)
{
    constexpr int kInset = 3; // the edit box's frame
    std::vector<Picture> pictures;
    std::vector<Stage> stages;
    // The first box takes the focus with its text selected: a click at its right end puts the
    // caret there instead, so its letters show on the box's own paper like the others.
    stages.push_back({ [] { return settled<RecordForm>() != nullptr; }, [this] {
                          const Rect r = settled<RecordForm>()->slot(0).control->rect();
                          pushClick(int(r.right) - 4, int((r.top + r.bottom) / 2));
                      } });
    for (size_t i = 0; i < m_texts.size(); ++i) {
        stages.push_back({ [this, i] { return settled<RecordForm>() != nullptr && (i == 0 || !app->regionWanted); },
            [this, i, &pictures] {
                if (i > 0)
                    pictures.push_back(pictureOf(app->region, app->regionW, app->regionH));
                const Rect r = settled<RecordForm>()->slot(int(i)).control->rect();
                app->readClientRegion(int(r.left) + kInset, int(r.top) + kInset, int(r.right - r.left) - 2 * kInset,
                    int(r.bottom - r.top) - 2 * kInset);
            } });
    }
    stages.push_back({ [this] { return !app->regionWanted; }, [this, &pictures] {
                          pictures.push_back(pictureOf(app->region, app->regionW, app->regionH));
                          pushClick(&settled<RecordForm>()->cancelButton());
                      } });
    uint8_t origin = 0;
    play([&] { return showRecordForm(nullptr, data, listItems, record, 1, &origin); }, stages);
    EXPECT_FALSE(timedOut);
    ASSERT_EQ(pictures.size(), m_texts.size());
    // The missing characters, spaced apart, show what a box looks like in this font.
    const Picture& missing = pictures.back();
    const auto lone = test::hollowBoxes(missing.width, missing.height, missing);
    ASSERT_EQ(lone.size(), 3u) << "the missing characters show as boxes";
    for (size_t i = 0; i < m_texts.size(); ++i) {
        const Picture& p = pictures[i];
        EXPECT_EQ(test::countBoxes(p.width, p.height, p, lone[0]), m_texts[i].first == "Missing" ? 3 : 0)
            << m_texts[i].first;
    }
}

} // namespace
