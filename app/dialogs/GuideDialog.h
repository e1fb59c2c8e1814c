#pragma once
// The guide: a four-page introduction to Kelvra, shown instead of the start dialog on the very
// first start and whenever the user asks for it (F2). Each page has a title, shown as the form's
// caption, and one to four items: a bold heading over a rule, a text of several lines and, when
// the configuration names one, a picture right of the text. Every text and picture name is a UI
// text of strings.txt, so the guide's content changes with that file alone:
//
//   page  title  item headings           an item with heading h: text h + 1, picture name h + 2
//   0     4070   4071                    (a file of the UI_Share folder; a missing or empty
//   1     4100   4101 4104 4107 4110      text, or a name with a path in it, gives an item
//   2     4150   4151 4154 4157           without picture and a full-width text)
//   3     4250   4251
//
// Next and Back step through the pages. On a first start the guide cannot be closed (its close
// button, Esc) before the last page is reached; once one guide has closed, every later one of
// the same run closes on any page.
//
// Opened by runGuideDialog: centred, with the opening animation, without a parent.

#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/Painter.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>

namespace kelvra {

namespace guideText {
constexpr int Caption = 4060;
constexpr int Close = 101;
constexpr int Next = 102;
constexpr int Back = 103;
} // namespace guideText

// The buttons, by the ids their notifications carry.
namespace guideId {
constexpr int32_t Close = 5003;
constexpr int32_t Next = 5008;
constexpr int32_t Back = 5009;
} // namespace guideId

struct GuidePage {
    static constexpr int MaxItems = 4;
    // The caption's bytes at most (cut at a character boundary).
    static constexpr size_t TitleMax = 511;

    int itemCount { 0 };
    std::string title;
    // The picture of each item: the painter's handle (0: none) and its place in client
    // coordinates (0, 0 until laid out or without picture).
    std::array<PictureHandle, MaxItems> pictures {};
    std::array<int, MaxItems> pictureX {};
    std::array<int, MaxItems> pictureY {};
    std::array<std::unique_ptr<GroupBox>, MaxItems> separators;
    std::array<std::unique_ptr<WindowText>, MaxItems> headings;
    std::array<std::unique_ptr<WindowText>, MaxItems> bodies;
};

class GuideDialog : public Form {
public:
    static constexpr int PageCount = 4;

    GuideDialog() = default;
    // Deletes the pages' controls and marks the guide as closed once for the rest of the run.
    ~GuideDialog() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;
    void draw() override;

    // Shows page n, clamped to 0..3: its items, its title as caption, and the buttons that fit it.
    void setPage(int n);
    int currentPage() const { return m_current; }
    const GuidePage& page(int n) const { return m_pages[size_t(n)]; }

    Button& nextButton() { return m_next; }
    Button& backButton() { return m_back; }
    Button& closeButton() { return m_close; }
    GroupBox& footer() { return m_footer; }

    // Whether a guide has been closed in this run; tests start each case afresh.
    static bool closedOnce();
    static void resetClosedOnce();

private:
    void addItem(GuidePage& page, int index, int headingId);
    void layoutPage(GuidePage& page, const Rect& client);

    Button m_next;
    Button m_back;
    Button m_close;
    GroupBox m_footer;
    std::array<GuidePage, PageCount> m_pages;
    int m_current { 0 };
};

// Creates the guide, runs it modally and deletes it; answers 0.
int runGuideDialog();

} // namespace kelvra
