/*
 * Shows a fixed set of text pages in one form, with the controls of every page created at the
 * start and switched by visibility. onInitialUpdate builds the pages from a table of text ids,
 * onLayout places the items of all pages, and setPage hides everything before showing one page.
 * Pictures are not controls: they are loaded with their item, placed by layoutPage and painted by
 * draw for the current page. A flag shared by all guides of the run is set when a guide is
 * destroyed and decides whether a later one starts with its close button disabled.
 */
#include "app/dialogs/GuideDialog.h"

#include "core/GlobalParam.h"
#include "core/TextCopy.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <algorithm>

namespace kelvra {

namespace {

// Each page's title and the headings of its items.
struct PageContent {
    int title;
    std::array<int, GuidePage::MaxItems> headings;
    // Unused heading slots are zero, so loops must stop at this count and not at MaxItems.
    int count;
};
constexpr std::array<PageContent, GuideDialog::PageCount> kContent { {
    { 4070, { 4071 }, 1 },
    { 4100, { 4101, 4104, 4107, 4110 }, 4 },
    { 4150, { 4151, 4154, 4157 }, 3 },
    { 4250, { 4251 }, 1 },
} };

constexpr int kMargin = 20;
constexpr int kHeadingHeight = 25;
constexpr int kPictureWidth = 64;
constexpr int kFooter = 50;
constexpr double kButtonWidth = 90;
constexpr double kButtonHeight = 25;
constexpr uint32_t kNoBackground = 0x800;
constexpr uint32_t kHeadingText = textStyle::SingleLine;
constexpr uint32_t kBodyText = textStyle::Large | textStyle::AcceptsEnter;

bool g_closedOnce = false;

// A picture name from the configuration names a file of the UI_Share folder and nothing else.
bool isPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

} // namespace

GuideDialog::~GuideDialog()
{
    // The controls go with their pages; from now on every guide of this run may be closed at once.
    g_closedOnce = true;
}

bool GuideDialog::closedOnce() { return g_closedOnce; }

void GuideDialog::resetClosedOnce() { g_closedOnce = false; }

// Three consecutive text ids describe an item: heading 4104 takes its text from 4105 and its
// picture name from 4106.
void GuideDialog::addItem(GuidePage& page, int index, int headingId)
{
    const size_t i = size_t(index);
    page.separators[i] = std::make_unique<GroupBox>();
    page.separators[i]->attach(this, "", groupBoxFlag::Rule);

    page.headings[i] = std::make_unique<WindowText>();
    page.headings[i]->createControl(this, -1, kNoBackground, kHeadingText, 0, 0, 0, 0);
    page.headings[i]->setTextFont(1, 700);
    page.headings[i]->setText(uiText(headingId).c_str());

    page.bodies[i] = std::make_unique<WindowText>();
    page.bodies[i]->createControl(this, -1, kNoBackground, kBodyText, 0, 0, 0, 0);
    page.bodies[i]->setText(uiText(headingId + 1).c_str());

    std::string picture = uiText(headingId + 2);
    // The name is checked before the folder path is put to it. When the check fails, the handle
    // stays 0 and layoutPage gives the text the full width.
    if (isPlainFileName(picture)) {
        GlobalParam::uiSharePath(picture);
        page.pictures[i] = painter().loadPicture(picture);
    }
}

int GuideDialog::onInitialUpdate()
{
    m_next.createButton(this, guideId::Next, uiText(guideText::Next).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_back.createButton(this, guideId::Back, uiText(guideText::Back).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_close.createButton(this, guideId::Close, uiText(guideText::Close).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_footer.attach(this, "", groupBoxFlag::Rule);

    for (size_t p = 0; p < m_pages.size(); ++p) {
        GuidePage& page = m_pages[p];
        const PageContent& content = kContent[p];
        const std::string title = uiText(content.title);
        // The cut is made in bytes but keeps characters whole: if a two-byte character would take
        // bytes 511 and 512, the title ends after 510.
        page.title = title.substr(0, utf8FitLength(title, GuidePage::TitleMax));
        page.itemCount = content.count;
        for (int i = 0; i < content.count; ++i)
            addItem(page, i, content.headings[size_t(i)]);
    }
    // The pages must be complete before this call, because setPage goes through the control
    // pointers of every item.
    setPage(0);
    // The first start's guide is read to its end before it lets go.
    if (globalParam.first_time_started && !g_closedOnce)
        m_close.enable(0);
    return 1;
}

void GuideDialog::setPage(int n)
{
    // Clamping makes a step past either end harmless: Next on page 3 stays on page 3.
    m_current = std::clamp(n, 0, PageCount - 1);
    // Both buttons are enabled first, then the one that leads nowhere is switched off, so no state
    // is left over from the previous page.
    m_back.enable(1);
    m_next.enable(1);
    if (m_current == 0)
        m_back.enable(0);
    if (m_current == PageCount - 1) {
        // Close is enabled here and not disabled again, so a reader who has reached the last page
        // can step back and still close the guide.
        m_close.enable(1);
        m_next.enable(0);
    }
    for (GuidePage& page : m_pages) {
        for (int i = 0; i < page.itemCount; ++i) {
            page.separators[size_t(i)]->setVisible(0);
            page.headings[size_t(i)]->show(0);
            page.bodies[size_t(i)]->show(0);
        }
    }
    GuidePage& shown = m_pages[size_t(m_current)];
    for (int i = 0; i < shown.itemCount; ++i) {
        shown.separators[size_t(i)]->setVisible(1);
        shown.headings[size_t(i)]->show(1);
        shown.bodies[size_t(i)]->show(1);
    }
    setCaption(shown.title.c_str());
}

void GuideDialog::layoutPage(GuidePage& page, const Rect& c)
{
    // Guards the division by itemCount below.
    if (page.itemCount <= 0)
        return;
    const int left = int(c.left);
    const int right = int(c.right);
    // Each item's text shares the height above the footer; the heading and the rule take 30.
    const int textHeight = int((c.bottom - kFooter - (c.top + kMargin)) / page.itemCount - 30);
    int y = kMargin;
    for (int i = 0; i < std::min(page.itemCount, GuidePage::MaxItems); ++i) {
        const size_t k = size_t(i);
        page.headings[k]->move(left + kMargin, y, right - 2 * kMargin, kHeadingHeight);
        y += kHeadingHeight;
        page.separators[k]->setRect(left + kMargin, y, right - 2 * kMargin, y);
        y += 1;
        // In a client area 600 wide the text is 560 wide without a picture. With one it is 496
        // wide and ends at 516, exactly where the picture starts.
        int width = right - 2 * kMargin;
        if (page.pictures[k]) {
            page.pictureX[k] = right - kPictureWidth - kMargin;
            page.pictureY[k] = y;
            width -= kPictureWidth;
        }
        page.bodies[k]->move(left + kMargin, y, width, textHeight);
        y += textHeight;
    }
}

int GuideDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    m_footer.setRect(20, int(c.bottom - kFooter), int(c.right - 40), int(c.bottom - kFooter));
    // The three buttons line up from the right edge, each 90 wide with a gap of 5 and a margin of
    // 20 after Close.
    m_close.move(c.right - 110, c.bottom - 40, kButtonWidth, kButtonHeight);
    m_next.move(c.right - 205, c.bottom - 40, kButtonWidth, kButtonHeight);
    m_back.move(c.right - 300, c.bottom - 40, kButtonWidth, kButtonHeight);
    // Hidden pages are laid out too, so setPage can switch pages without a new layout.
    for (GuidePage& page : m_pages)
        layoutPage(page, c);
    return 1;
}

int GuideDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case guideId::Next:
        setPage(m_current + 1);
        return 1;
    case guideId::Back:
        setPage(m_current - 1);
        return 1;
    case guideId::Close:
        // Esc arrives as the close button's id: both wait for the button to be enabled.
        if (m_close.isEnabled())
            endModal(0);
        // The message counts as handled even when the disabled button keeps the guide open.
        return 1;
    default:
        return 0;
    }
}

void GuideDialog::draw()
{
    // The form is drawn first so that the pictures land on top of it.
    Form::draw();
    const GuidePage& page = m_pages[size_t(m_current)];
    Painter& p = painter();
    for (int i = 0; i < page.itemCount; ++i) {
        const size_t k = size_t(i);
        int w = 0, h = 0;
        // A zero coordinate means the item has no picture or has not been laid out yet; a picture
        // whose size cannot be read is skipped as well.
        if (!page.pictureX[k] || !page.pictureY[k] || !p.pictureSize(page.pictures[k], w, h))
            continue;
        // The order is left, right, top, bottom. A 64 by 48 picture at 516, 46 gives 516, 580, 46,
        // 94. The picture keeps its own size, while the layout reserves a width of 64.
        Rect r { double(page.pictureX[k]), double(page.pictureX[k] + w), double(page.pictureY[k]),
            double(page.pictureY[k] + h) };
        clientToScreenRect(this, r);
        p.picture(r, page.pictures[k], 1, 1, 1, 255);
    }
}

int runGuideDialog()
{
    auto dialog = std::make_unique<GuideDialog>();
    runCentredForm(*dialog, nullptr, uiText(guideText::Caption).c_str(), 0x8a, 600, 480);
    // The modal result is not used; deleting the guide is what sets the closed-once flag.
    dialog.reset();
    return 0;
}

} // namespace kelvra
