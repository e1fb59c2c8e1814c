/*
 * Puts one list box inside a plain panel and posts the picked row's number to the parent window.
 * The rows given to the constructor wait in m_rows until onInitialUpdate turns them into list
 * strings and a matching vector of icon paths; onLayout gives the list its size. Texts and icons
 * are paired by index alone, so both must be filled in the same order. Selection notices from the
 * list come back through onMessage.
 */
#include "scene/chooser/SceneLayoutChooser.h"

#include "core/GlobalParam.h"
#include "scene/chooser/RowIcons.h"
#include "widgets/Message.h"
#include "widgets/Painter.h"

#include <algorithm>

namespace kelvra {

namespace {

constexpr uint32_t kPanelStyle = 0x80;        // shadow only: no border
constexpr uint32_t kListWindowStyle = 0x800;
constexpr uint32_t kListStyle = 9;            // string rows, whole rows
constexpr double kMinRowHeight = 19;
constexpr double kTextIndent = 22;
constexpr int32_t kRowChosen = 1001;

} // namespace

// ---- The list --------------------------------------------------------------------------------

void SceneLayoutChooserList::setIcons(std::vector<std::string> icons)
{
    // The old pictures are released by their paths, so this must happen before m_icons is
    // overwritten.
    releaseIcons();
    if (icons.size() > kMaxIcons)
        icons.resize(kMaxIcons);
    m_icons = std::move(icons);
}

void SceneLayoutChooserList::releaseIcons()
{
    releaseRowIcons(painter(), m_icons);
}

void SceneLayoutChooserList::drawStringItem(int32_t index, const char* text, const Rect& row)
{
    ListCore& c = core();
    if (index >= 0 && size_t(index) < m_icons.size() && !m_icons[size_t(index)].empty()) {
        Painter& p = painter();
        const PictureHandle handle = p.loadPicture(m_icons[size_t(index)]);
        int w = 0, h = 0;
        if (handle && p.pictureSize(handle, w, h)) {
            // Centres the icon in the row's height: a 20 pixel picture in a 30 pixel row starts 5
            // pixels below the row's top.
            const double top = row.top + (row.height() - h) / 2;
            Rect ir { row.left + 1, row.left + 1 + w, top, top + h };
            // Converts ir in place for the painter; row stays in client coordinates because the
            // text below is still placed from it.
            c.clientToScreenRect(&c, ir);
            p.picture(ir, handle, 1, 1, 1, 255);
        }
    }
    Rect t = row;
    t.left += kTextIndent;
    ListBox::drawStringItem(index, text, t);
}

void SceneLayoutChooserList::show(int flag)
{
    // The base call comes first so that hiding the scroll bar and its parts has the last word.
    ListBox::show(flag);
    scrollBar().track().show(0);
    scrollBar().upButton().show(0);
    scrollBar().downButton().show(0);
    scrollBar().show(0);
}

// ---- The panel -------------------------------------------------------------------------------

SceneLayoutChooser::SceneLayoutChooser(double left, double bottom, double right, double top, std::vector<Row> rows)
    : m_bottomY(bottom)
    , m_topY(top)
    , m_leftX(left)
    , m_rightX(right)
    , m_rows(std::move(rows))
{
}

SceneLayoutChooser::~SceneLayoutChooser()
{
    // The destructor body runs before the members are destroyed, so m_list still exists to release
    // its pictures.
    m_list.releaseIcons();
}

std::vector<SceneLayoutChooser::Row> SceneLayoutChooser::pageLayoutRows()
{
    std::vector<Row> rows;
    for (int type = 1; type <= kLayoutTypes; ++type) {
        std::string icon = "layout_" + std::to_string(type) + ".png";
        GlobalParam::uiSharePath(icon);
        rows.push_back({ std::to_string(type), icon });
    }
    return rows;
}

int SceneLayoutChooser::create(Window* parent, int32_t id)
{
    double left = m_leftX, top = m_topY;
    // Moves just the corner into the parent's coordinates; the size is a difference of two edges
    // and needs no conversion.
    if (parent)
        parent->screenToClient(parent, left, top);
    return Window::create(parent, id, "", windowKind::Plain, kPanelStyle, left, top, m_rightX - m_leftX,
        m_bottomY - m_topY);
}

int SceneLayoutChooser::onInitialUpdate()
{
    m_list.createList(this, kListId, kListWindowStyle, kListStyle, 0, 0, 0, 0);
    m_list.show(1);
    if (m_list.itemHeight() < kMinRowHeight)
        m_list.setRowHeight(kMinRowHeight);
    m_list.setFocus(&m_list);
    m_list.setBatchMode(1);
    std::vector<std::string> icons;
    for (const Row& row : m_rows) {
        m_list.addString(row.text.c_str());
        icons.push_back(row.icon);
    }
    m_list.setBatchMode(0);
    m_list.setIcons(std::move(icons));
    // The current page layout's row.
    const int32_t type = globalParam.scene_layout_type;
    // Types count from 1 and rows from 0, so type 3 selects row 2. The getCount test covers a
    // panel built with fewer rows than there are layout types.
    if (type >= 1 && type <= kLayoutTypes && type <= m_list.getCount())
        m_list.setCurSelQuiet(type - 1);
    return 0;
}

int SceneLayoutChooser::onLayout()
{
    Rect c;
    getClientRect(c);
    // Leaves 15 pixels free on each side: a panel 200 wide gets a list 170 wide starting at x =
    // 15.
    if (c.height() > 0)
        m_list.move(15, c.top + 15, (m_rightX - m_leftX) - 30, c.bottom - 30);
    return 0;
}

int SceneLayoutChooser::onMessage(const Message& message)
{
    if (message.category != msg::Notify || message.p1 != kListId)
        return 0;
    if (message.p2 == kRowChosen) {
        const int32_t row = m_list.getCurSel();
        if (row >= 0)
            postMessageTo(parent(), msg::Notify, id(), kChosen, row + 1);
    }
    return 1;
}

} // namespace kelvra
