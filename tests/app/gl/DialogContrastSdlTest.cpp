// Dialogs read over a busy scene, as kelvra draws them: the frame and the toolkit set up by the
// program's installer, the configuration read from the shipped Default pack, each built-in theme
// in turn, and behind the dialogs a scene of black and white squares ruled with black lines of
// "text" (the worst a scene can show). The record form and the print setup open over it; each of
// their labels is read back from the screen and its text measured against its surroundings:
// the contrast ratio is at least 4.5:1.

#include "app/print/PrintSetupWindow.h"
#include "core/GlobalParam.h"
#include "core/StringTable.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/recordform/RecordForm.h"
#include "frame/Scene.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/PumpUntil.h"
#include "tests/support/gl/SdlAppFixture.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/WindowText.h"

#include <GL/gl.h>
#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// Squares of white and near black, 24 pixels, the white ones ruled with black lines two pixels
// high every five: cards full of text behind every part of a dialog.
class BusyScene : public Scene {
public:
    void render() override
    {
        GLint vp[4];
        glGetIntegerv(GL_VIEWPORT, vp);
        glPushAttrib(GL_ENABLE_BIT | GL_DEPTH_BUFFER_BIT | GL_CURRENT_BIT);
        glDisable(GL_DEPTH_TEST);
        glDepthMask(GL_FALSE);
        glDisable(GL_LIGHTING);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_BLEND);
        glMatrixMode(GL_PROJECTION);
        glPushMatrix();
        glLoadIdentity();
        glOrtho(0, vp[2], vp[3], 0, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glPushMatrix();
        glLoadIdentity();
        glBegin(GL_QUADS);
        for (int y = 0; y < vp[3]; y += 24) {
            for (int x = 0; x < vp[2]; x += 24) {
                const bool white = ((x + y) / 24) % 2 == 0;
                glColor3ub(white ? 255 : 8, white ? 255 : 8, white ? 255 : 8);
                quad(x, y, 24, 24);
                if (!white)
                    continue;
                glColor3ub(0, 0, 0);
                for (int line = 3; line + 2 <= 24; line += 5)
                    quad(x + 2, y + line, 20, 2);
            }
        }
        glEnd();
        glMatrixMode(GL_PROJECTION);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glPopMatrix();
        glPopAttrib();
    }

private:
    static void quad(int x, int y, int w, int h)
    {
        glVertex2i(x, y);
        glVertex2i(x + w, y);
        glVertex2i(x + w, y + h);
        glVertex2i(x, y + h);
    }
};

double luminance(const unsigned char* p)
{
    auto lin = [](unsigned char c) {
        const double v = c / 255.0;
        return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * lin(p[0]) + 0.7152 * lin(p[1]) + 0.0722 * lin(p[2]);
}

// What a label on the screen reads like: its text's colour (the strongest of its glyphs' cores)
// against the part of its surroundings that comes nearest to it (glyph edges left out).
struct LabelReading {
    double contrast { 0 };
    double ink { 0 };
    double ground { 0 };
};

// `pixels` holds RGBA rows, bottom row first (as GL reads them), w x h.
LabelReading readLabel(const std::vector<unsigned char>& pixels, int w, int h)
{
    std::vector<double> lum(size_t(w) * size_t(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lum[size_t(y) * w + x] = luminance(&pixels[(size_t(y) * w + x) * 4]);
    std::vector<double> sorted = lum;
    std::sort(sorted.begin(), sorted.end());
    const double ground = sorted[sorted.size() / 2];
    // The text is what lies furthest from the ground, on the side where the most does.
    const double low = sorted[sorted.size() / 200];
    const double high = sorted[sorted.size() - 1 - sorted.size() / 200];
    const bool lightText = high - ground > ground - low;
    const double ink = lightText ? high : low;
    // Glyph pixels (more than halfway to the ink) and their neighbours are the text; the rest is
    // its surroundings.
    std::vector<bool> text(lum.size(), false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (std::abs(lum[size_t(y) * w + x] - ground) <= std::abs(ink - ground) / 2)
                continue;
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx)
                    if (x + dx >= 0 && x + dx < w && y + dy >= 0 && y + dy < h)
                        text[size_t(y + dy) * w + (x + dx)] = true;
        }
    std::vector<double> around;
    for (size_t i = 0; i < lum.size(); ++i)
        if (!text[i])
            around.push_back(lum[i]);
    if (around.empty())
        return {};
    std::sort(around.begin(), around.end());
    // The surroundings' pixel nearest to the ink (one in a hundred may be nearer: a stray pixel
    // of a neighbouring control).
    const double nearest = lightText ? around[around.size() - 1 - around.size() / 100] : around[around.size() / 100];
    LabelReading r;
    r.ink = ink;
    r.ground = nearest;
    r.contrast = (std::max(ink, nearest) + 0.05) / (std::min(ink, nearest) + 0.05);
    return r;
}

class DialogContrastSdlTest : public SdlAppTest {
protected:
    void SetUp() override
    {
        // The shipped assets: the Default pack's colours, the UI texts.
        ::setenv("KELVRA_DATA_DIR", (sourceDir() + "/assets").c_str(), 1);
        SdlAppTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        GlobalParam::readAll(nullptr);
        StringTable::load();
        scene = std::make_unique<BusyScene>();
        ASSERT_EQ(scene->create(103, 0), 1);
        FieldDef defs[5] {};
        const char* const names[] = { "Last name", "First name", "Company", "Email", "City" };
        for (int i = 0; i < 5; ++i) {
            Table::defineField(&defs[i], names[i], FieldType::Text, FieldType::General, 40, "", 0, "", 0, 1, '+', "");
            defs[i].displayOrder = i;
        }
        ASSERT_EQ(data.addFields(defs, 5), 5);
        record = data.newRecBuffer();
        ASSERT_NE(record, nullptr);
        PrintSetupWindow::setFontList({ "DejaVu Sans", "DejaVu Serif" });
        currentPrintSettings().reset();
    }
    void TearDown() override
    {
        if (record)
            data.freeRecBuffer(record);
        scene.reset();
        currentPrintSettings().reset();
        SdlAppTest::TearDown();
        GlobalParam::setDefaults();
        ::unsetenv("KELVRA_DATA_DIR");
    }

    // Stages that read each label of the dialog on top from the screen (the rectangles the
    // `labels` function gives, in main-window coordinates), then close it with Esc.
    template <class Dialog>
    std::vector<Stage> measure(const std::function<std::vector<std::pair<std::string, Rect>>(Dialog&)>& labels, const std::string& theme)
    {
        std::vector<Stage> stages;
        auto rects = std::make_shared<std::vector<std::pair<std::string, Rect>>>();
        auto next = std::make_shared<size_t>(0);
        stages.push_back({ [] { return settled<Dialog>() != nullptr; }, [rects, labels] { *rects = labels(*settled<Dialog>()); } });
        // One label read a stage: its rectangle from the next frame shown.
        for (int i = 0; i < 16; ++i) {
            stages.push_back({ [this] { return !app->regionWanted; }, [this, rects, next, theme] {
                                  if (*next > 0 && *next <= rects->size())
                                      noteReading(theme, (*rects)[*next - 1]);
                                  if (*next < rects->size()) {
                                      const Rect& r = (*rects)[*next].second;
                                      app->readClientRegion(int(r.left), int(r.top), int(r.width()), int(r.height()));
                                  }
                                  ++*next;
                              } });
        }
        stages.push_back({ [this] { return !app->regionWanted; }, [this] {
                              app->region.clear();
                              pushKey(SDLK_ESCAPE);
                          } });
        return stages;
    }
    void noteReading(const std::string& theme, const std::pair<std::string, Rect>& label)
    {
        if (app->region.empty())
            return;
        const LabelReading r = readLabel(app->region, int(label.second.width()), int(label.second.height()));
        std::ostringstream line;
        line << theme << " \"" << label.first << "\": " << r.contrast << ":1 (text " << r.ink << ", surroundings " << r.ground << ")";
        readings.push_back({ line.str(), r.contrast });
        app->region.clear();
    }
    std::unique_ptr<BusyScene> scene;
    Table data;
    Table listItems;
    uint8_t* record { nullptr };
    std::vector<std::pair<std::string, double>> readings;
};

// The labels the record form draws beside its boxes, in main-window coordinates.
std::vector<std::pair<std::string, Rect>> recordFormLabels(RecordForm& f)
{
    std::vector<std::pair<std::string, Rect>> out;
    for (int i = 0; i < f.slotCount(); ++i) {
        RecordForm::FieldSlot& s = f.slot(i);
        if (!dynamic_cast<EditBox*>(s.control.get()) || !s.control->isVisible())
            continue;
        Rect r = s.label;
        f.clientToScreenRect(&f, r);
        // The label column starts at the form's left edge: its frame line is the form's, not
        // the label's surroundings.
        r.left += 3;
        out.push_back({ s.field.name, r });
    }
    return out;
}

// The print setup's labels: its visible text windows.
std::vector<std::pair<std::string, Rect>> printSetupLabels(PrintSetupWindow& w)
{
    std::vector<std::pair<std::string, Rect>> out;
    int64_t cursor = WindowManager::NoSerial;
    while (Window* child = WindowManager::nextChild(&w, cursor)) {
        auto* label = dynamic_cast<WindowText*>(child);
        if (!label || child->kind() != windowKind::Text || !child->isVisible() || label->text().empty())
            continue;
        out.push_back({ label->text().substr(0, 30), child->rect() });
    }
    return out;
}

TEST_F(DialogContrastSdlTest, RecordFormAndPrintSetupReadOverABusySceneInBothThemes)
{
    for (const int theme : { 0, 1 }) {
        const std::string name = theme == 0 ? "dark" : "light";
        // As the general options switch it.
        globalParam.generalOptions._2d_interface_type = theme;
        GlobalParam::applyTheme(theme);
        uint8_t origin = 0;
        play([&] { return showRecordForm(nullptr, data, listItems, record, 0, &origin); },
            measure<RecordForm>(recordFormLabels, name + " record form"));
        EXPECT_FALSE(timedOut) << name;
        play([&] { return runPrintSetup(nullptr, data, nullptr, false); }, measure<PrintSetupWindow>(printSetupLabels, name + " print setup"));
        EXPECT_FALSE(timedOut) << name;
    }
    // Both dialogs, both themes, each with labels.
    ASSERT_GE(readings.size(), 14u);
    for (const auto& [line, contrast] : readings) {
        std::printf("%s\n", line.c_str());
        EXPECT_GE(contrast, 4.5) << line;
    }
}

} // namespace
