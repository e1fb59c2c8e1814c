/*
 * Shows the scene packs as a list with icons and switches to the one picked. The panel creates the
 * list, fills it from the pack entries and sizes it at layout. Rows carry no pack index, so both
 * filling and choosing find the pack again by the row's text. A new choice is stored in SceneList
 * and then reported to the parent as a notification.
 */
#include "scene/chooser/SceneChooser.h"

#include "core/GlobalParam.h"
#include "scene/chooser/RowIcons.h"
#include "core/SceneList.h"
#include "widgets/Message.h"
#include "widgets/Painter.h"

namespace kelvra {

namespace {

constexpr uint32_t kChooserStyle = 0x82;      // border and shadow
constexpr uint32_t kListWindowStyle = 0x800;
constexpr uint32_t kListStyle = 9;            // string rows, whole rows
constexpr double kRowHeight = 20;
constexpr int32_t kRowChosen = 1001;

} // namespace

// ---- The list --------------------------------------------------------------------------------

void SceneChooserList::setIcons(std::vector<std::string> icons)
{
    // The old names must be released before they are overwritten, as they tell the painter which
    // pictures to drop.
    releaseIcons();
    m_icons = std::move(icons);
}

void SceneChooserList::releaseIcons()
{
    releaseRowIcons(painter(), m_icons);
}

void SceneChooserList::drawStringItem(int32_t index, const char* text, const Rect& row)
{
    ListCore& c = core();
    Rect r = row;
    r.left -= 2;
    r.right += 2;
    // The top visible row starts a new pass, so the record of drawn lines begins again.
    if (index <= c.top()) {
        m_linesAbove.clear();
        m_bottomLine = false;
    }

    // Icons go by row number, and the list may be shorter than the rows while it is being filled.
    if (index >= 0 && size_t(index) < m_icons.size() && !m_icons[size_t(index)].empty()) {
        Painter& p = painter();
        const PictureHandle handle = p.loadPicture(m_icons[size_t(index)]);
        int w = 0, h = 0;
        if (handle && p.pictureSize(handle, w, h)) {
            // Centres the icon: one 16 high in a row of 20 starts 2 below the row's top.
            const double top = r.top + (r.height() - h) / 2;
            Rect ir { r.left + 3, r.left + 3 + w, top, top + h };
            c.clientToScreenRect(&c, ir);
            p.picture(ir, handle, 1, 1, 1, 255);
        }
    }

    const std::string rowText = text ? text : "";
    const int32_t* k = globalParam.w2d_color_menu_separator_line;
    // A line parts neighbouring rows of different type; the top visible row gets none, having no
    // visible row above.
    if (index > c.top() && rowType(itemText(index - 1)) != rowType(rowText)) {
        c.drawLine(r.left, r.top, r.right, r.top, k[0], k[1], k[2], -1);
        m_linesAbove.push_back(index);
    }

    Rect t = r;
    // Leaves room for the icon, also in rows without one, so the names line up.
    t.left += 28;
    ListBox::drawStringItem(index, rowName(rowText).c_str(), t);

    if (index == getCount() - 1) {
        c.drawLine(r.left, r.bottom, r.right, r.bottom, k[0], k[1], k[2], -1);
        m_bottomLine = true;
    }
}

// ---- The panel -------------------------------------------------------------------------------

SceneChooser::SceneChooser(double left, double bottom, double right, double top)
    : m_bottomY(bottom)
    , m_topY(top)
    , m_leftX(left)
    , m_rightX(right)
{
}

SceneChooser::~SceneChooser()
{
    // The list is a member and is destroyed only after this body, so it can still reach its
    // painter here.
    m_list.releaseIcons();
}

int SceneChooser::create(Window* parent, int32_t id)
{
    // Only the corner is converted to the parent's coordinates; width and height are differences
    // and need no conversion.
    double left = m_leftX, top = m_topY;
    if (parent)
        parent->screenToClient(parent, left, top);
    return Window::create(parent, id, "", windowKind::Plain, kChooserStyle, left, top, m_rightX - m_leftX,
        m_bottomY - m_topY);
}

int SceneChooser::onInitialUpdate()
{
    m_list.createList(this, kListId, kListWindowStyle, kListStyle, 0, 0, 0, 0);
    // Raises low rows to 20 and leaves taller ones alone.
    if (m_list.itemHeight() < kRowHeight)
        m_list.setRowHeight(kRowHeight);
    m_list.setFocus(&m_list);
    fill();
    return 0;
}

int SceneChooser::onLayout()
{
    Rect c;
    getClientRect(c);
    // The list was created with no size and gets it here, 15 in from each side: a panel 300 wide
    // gives a list 270 wide.
    if (c.height() > 0)
        m_list.move(15, c.top + 15, (m_rightX - m_leftX) - 30, c.bottom - 30);
    return 0;
}

void SceneChooser::fill()
{
    m_list.resetContent();
    m_list.setBatchMode(1);
    SceneList::load();
    m_packs = readScenePackEntries();
    for (const std::string& row : scenePackRowTexts(m_packs))
        m_list.addString(row.c_str());
    m_list.setBatchMode(0);
    m_list.setSortOrder(0);

    std::vector<std::string> icons;
    // Rows are read back only after the sort order is set, so icons and selection match the rows
    // as they stand.
    const int32_t n = m_list.getCount();
    for (int32_t r = 0; r < n; ++r) {
        const int32_t pack = findScenePack(m_packs, m_list.itemText(r));
        // A row without a pack still adds an empty name, or later icons would slip to the wrong
        // rows.
        icons.push_back(pack >= 0 ? m_packs[size_t(pack)].icon : std::string());
        if (pack >= 0 && pack == SceneList::currentIndex())
            m_list.setCurSelQuiet(r);
    }
    m_list.setIcons(std::move(icons));
}

int SceneChooser::onMessage(const Message& message)
{
    if (message.category != msg::Notify || message.p1 != kListId)
        return 0;
    if (message.p2 == kRowChosen)
        choose();
    // Other notifications from the list count as handled too, though nothing is done for them.
    return 1;
}

void SceneChooser::choose()
{
    const int32_t row = m_list.getCurSel();
    if (row < 0)
        return;
    const int32_t pack = findScenePack(m_packs, m_list.itemText(row));
    // Picking the current pack again changes nothing and sends no message.
    if (pack < 0 || pack == SceneList::currentIndex())
        return;
    // Selected before the message is posted, so SceneList is already up to date when the parent
    // handles it.
    SceneList::select(pack);
    postMessageTo(parent(), msg::Notify, id(), kChosen, 0);
}

} // namespace kelvra
