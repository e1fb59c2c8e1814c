/*
 * Keeps a floating list in step with the recycle bin and turns its buttons into restores or a
 * leave command. onFrame and onTimer compare the bin's count with m_binCount, the count the list
 * was last filled for, and refill on a difference. restoreSelected updates that count itself,
 * while restoreAll leaves the difference for the next check. The buttons' state is derived from
 * the list's selection, so updateButtons follows each refill and each list notification. Leaving
 * is only posted as a command; the panel does not close itself.
 */
#include "app/recyclebin/DeletePanel.h"

#include "app/recyclebin/RecycleBin.h"
#include "core/GlobalParam.h"
#include "platform/gui/FrameDemand.h"
#include "widgets/Message.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"
#include "widgets/WindowManager.h"

#include <algorithm>

namespace kelvra {

namespace {
constexpr uint32_t kListStyle = 0x1200;
constexpr int kEsc = 27;
constexpr int kBoldWeight = 700;
} // namespace

int DeleteListView::mouseHook(int type, int32_t flags, int x, int y)
{
    const bool press = type == hookType::LButtonDown || type == hookType::RButtonDown || type == hookType::Wheel;
    // Focus is left alone while a form or popup is on top, since the press may belong to that
    // window.
    if (press && !WindowManager::topForm() && !WindowManager::topPopup()) {
        Window* under = WindowManager::windowAt(x, y);
        // The list's own rows and bar are its children; the panel's buttons are the panel's.
        const bool ours = under && (under == this || under->parent() == this || under == parent() || under->parent() == parent());
        // A press on empty ground gives a null window and counts as outside. The press is still
        // handed to ListBox afterwards, whether or not the focus was dropped.
        if (!ours && WindowManager::focus())
            WindowManager::setFocus(nullptr);
    }
    return ListBox::mouseHook(type, flags, x, y);
}

DeletePanel::DeletePanel(RecycleBin& bin)
    : FloatingPanel(Look { 1.9, true, -1, 0 }), m_bin(bin)
{
}

DeletePanel::~DeletePanel() = default;

int DeletePanel::createPanel()
{
    // The panel starts with an empty rectangle; place() gives it its real one once the controls
    // exist.
    if (!create(nullptr, -1, "", 0, windowStyle::Shadow, 0, 0, 0, 0))
        return 0;
    place();
    return 1;
}

Rect DeletePanel::placement(const Rect& client, double menuHeight)
{
    // Rect is filled in the order left, right, top, bottom. With a client right edge of 1280, top
    // 0 and a menu height of 20, the panel spans 1060 to 1260 across and 150 to 450 down.
    const double x = client.right - 220;
    const double y = client.top + menuHeight + 40 + 90;
    return Rect { x, x + 200, y, y + 300 };
}

void DeletePanel::place()
{
    setRect(placement(toolkitPlatform().clientRect(), globalParam.os_menu_height));
}

int DeletePanel::create(Window* parent, int32_t id, const char* caption, int32_t kind, uint32_t style, double x, double y, double w, double h)
{
    // The window must exist before its children are created. This call can already reach onLayout,
    // which therefore tests whether the last control made here is registered.
    if (!Window::create(parent, id, caption, kind, style, x, y, w, h))
        return 0;
    m_list.createList(this, kListId, kListStyle, listStyle::StringType, 0, 0, 0, 0);
    m_title.createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
    m_title.setText(uiText(deletePanelText::Title).c_str());
    m_title.setTextFont(1, kBoldWeight);
    const int32_t* text = globalParam.panel_text_color;
    m_title.setColors(text[0], text[1], text[2], 255);
    m_restoreSelected.createButton(this, kRestoreSelectedId, uiText(deletePanelText::RestoreSelected).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_restoreAll.createButton(this, kRestoreAllId, uiText(deletePanelText::RestoreAll).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_close.createButton(this, kCloseId, uiText(deletePanelText::Close).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    // Nothing is selected yet; updateButtons enables both buttons once the list has a selected
    // row.
    m_restoreSelected.enable(0);
    m_restoreAll.enable(0);
    return 1;
}

int DeletePanel::onLayout()
{
    // The base create lays the panel out before its controls exist.
    if (!m_close.registered())
        return 0;
    Rect c;
    getClientRect(c);
    // The three buttons are stacked from y0. For a panel 300 high starting at 0, y0 is 206: the
    // list runs from 25 to 201 and the buttons start at 206, 234 and 262.
    const double y0 = c.bottom - 94;
    const double w = c.right - 30;
    m_title.move(c.left + 15, c.top + 4, w, 15);
    m_list.move(c.left + 19, c.top + 25, w, y0 - 30);
    m_restoreSelected.move(c.left + 19, y0, w, 25);
    m_restoreAll.move(c.left + 19, y0 + 28, w, 25);
    m_close.move(c.left + 19, y0 + 56, w, 25);
    // From here on onFrame and onTimer may refill the list.
    m_laidOut = 1;
    return 1;
}

void DeletePanel::handlePicturePoint(const Rect& client, double& x, double& y) const
{
    x = client.left;
    y = client.top + 10;
}

void DeletePanel::onFrame()
{
    // The bin changes behind the panel's back (every burst card lands there): the list follows
    // within a tick.
    if (m_tickTimer.tick() && m_laidOut && m_bin.count() != m_binCount) {
        m_binCount = m_bin.count();
        refill();
    }
    FloatingPanel::onFrame();
}

int DeletePanel::onTimer()
{
    // Same check as in onFrame but without the tick timer. A refill here must also request a
    // frame, because none may be due.
    if (m_laidOut && m_bin.count() != m_binCount) {
        m_binCount = m_bin.count();
        refill();
        frameDemand::request();
    }
    return FloatingPanel::onTimer();
}

int DeletePanel::keyHook(int type, uint32_t key, int32_t flags)
{
    if (type == hookType::KeyDown && key == kEsc) {
        // The same command as the Close button posts; returning 1 keeps the key from the base
        // class.
        postAppCommand(msg::Notify, 100, kLeaveCommand, 0);
        return 1;
    }
    return FloatingPanel::keyHook(type, key, flags);
}

int DeletePanel::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case kRestoreSelectedId:
        restoreSelected();
        return 1;
    case kRestoreAllId:
        restoreAll();
        return 1;
    case kCloseId:
        postAppCommand(msg::Notify, 100, kLeaveCommand, 0);
        return 1;
    case kListId:
        updateButtons();
        return 1;
    default:
        return 0;
    }
}

void DeletePanel::refill()
{
    m_bin.fillList(m_list);
    updateButtons();
}

void DeletePanel::restoreSelected()
{
    if (m_bin.count() == 0)
        return;
    // The wait cursor is begun and ended on the same path, also when no row is selected.
    beginWaitCursor();
    const int32_t row = m_list.getCurSel();
    if (row >= 0) {
        m_bin.restore(row);
        // Taking over the new count here stops the next tick from refilling, which would move the
        // selection to the last row.
        if (m_bin.count() != m_binCount) {
            m_binCount = m_bin.count();
            m_bin.fillList(m_list);
        }
        // The row above the restored one is selected: 3 becomes 2, and 0 stays 0.
        m_list.setCurSel(std::max(row - 1, 0));
        updateButtons();
    }
    endWaitCursor();
}

// m_binCount keeps its old value here, and that difference is what makes onFrame or onTimer refill
// the list.
void DeletePanel::restoreAll()
{
    if (m_bin.count() == 0)
        return;
    beginWaitCursor();
    // The list follows on the next tick.
    m_bin.restore(-1);
    endWaitCursor();
}

void DeletePanel::updateButtons()
{
    // Restore all also depends on a selection. A filled list has its last row selected, so both
    // buttons go off together when the bin runs empty.
    const int on = m_list.getCurSel() >= 0 ? 1 : 0;
    m_restoreSelected.enable(on);
    m_restoreAll.enable(on);
}

} // namespace kelvra
