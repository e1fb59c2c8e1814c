// The sample forms drawn for real: the start form shows the shipped fifth tutorial picture in the
// strip right of its texts, and the list dialog shows the sample names in its text list with the
// first one on the selection bar.

#include "ToolkitGlFixture.h"

#include "tests/support/Sandbox.h"
#include "widgets/controls/SampleListForm.h"
#include "widgets/controls/SampleStartForm.h"

#include <cstdlib>
#include <memory>
#include <set>

using namespace kelvra;

using Px = kelvra::test::Rgba;

namespace {

using SampleFormsGlTest = ToolkitGlTest;

// Distinct colours in a rectangle of the frame.
size_t colours(kelvra::test::GlContext& gl, int left, int top, int right, int bottom)
{
    std::set<uint32_t> seen;
    for (int y = top; y < bottom; y += 2)
        for (int x = left; x < right; x += 2) {
            const Px p = gl.pixel(x, y);
            seen.insert(uint32_t(p.r) << 16 | uint32_t(p.g) << 8 | p.b);
        }
    return seen.size();
}

TEST_F(SampleFormsGlTest, StartFormShowsTheTutorialPictureBesideItsTexts)
{
    const std::string data = kelvra::test::Sandbox::current()->path("data");
    kelvra::test::writeFile(data + "/Graphics/UI_Share/tutor5.png",
        kelvra::test::readFile(kelvra::test::sourceDir() + "/assets/Graphics/UI_Share/tutor5.png"));
    ::setenv("KELVRA_DATA_DIR", data.c_str(), 1);
    auto start = std::make_unique<SampleStartForm>();
    ::unsetenv("KELVRA_DATA_DIR");
    ASSERT_NE(start->picture(SampleStartForm::TutorialPictures - 1), 0) << "tutor5.png was not loaded";
    ASSERT_EQ(start->createForm(nullptr, -1, "Samples", 0x8a, 100, 100, 520, 300), 1);
    drawFrame();
    drawFrame();
    keepFrame("sample_start");

    Rect c;
    start->getClientRect(c);
    start->clientToScreenRect(start.get(), c);
    // The picture's strip is full of colours; the empty ground right of the buttons holds only
    // the scene's gradient seen through the form.
    const size_t picture = colours(gl(), int(c.right - 190), int(c.top + 5), int(c.right - 5), int(c.bottom - 5));
    const size_t buttonsRow = colours(gl(), int(c.left + 300), int(c.bottom - 40), int(c.left + 480), int(c.bottom - 10));
    // About a hundred with the picture, some thirty without (the scene's gradient alone).
    EXPECT_GT(picture, 70u) << picture;
    EXPECT_GT(picture, 3 * buttonsRow) << buttonsRow;
    start.reset();
}

TEST_F(SampleFormsGlTest, ListDialogShowsTheNamesWithTheFirstSelected)
{
    auto list = std::make_unique<SampleListForm>();
    ASSERT_EQ(list->createForm(nullptr, -1, "ListBox Dialog", 0x88, 100, 100, 550, 300), 1);
    drawFrame();
    drawFrame();
    keepFrame("sample_list");

    ListBox& names = list->textList();
    ASSERT_EQ(names.getCurSel(), 0);
    Rect first;
    ASSERT_TRUE(names.core().itemRect(0, first));
    names.core().clientToScreenRect(&names.core(), first);
    Rect second;
    ASSERT_TRUE(names.core().itemRect(1, second));
    names.core().clientToScreenRect(&names.core(), second);
    // The first row lies on the look's selection bar, right of its text; the second row's text
    // is dark ink on the list's light ground.
    const ::Rgba& bar = toolkitLook().w2d_color_hedline_text_back;
    const Px onBar = gl().pixel(int(first.right - 10), int((first.top + first.bottom) / 2));
    EXPECT_TRUE(near(onBar, Px { uint8_t(bar.r), uint8_t(bar.g), uint8_t(bar.b), 255 })) << onBar;
    int ink = 0;
    for (int y = int(second.top) + 2; y < int(second.bottom) - 1; ++y)
        for (int x = int(second.left) + 2; x < int(second.left) + 80; ++x)
            ink += gl().pixel(x, y).r < 90 ? 1 : 0;
    EXPECT_GT(ink, 20);
    list.reset();
}

} // namespace
