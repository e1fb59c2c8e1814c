/*
 * Runs the recycle bin as a modal form whose list is refilled directly after each restore.
 * showRecycleBin refuses an empty bin, then creates, centres and runs the form. onInitialUpdate
 * builds the controls, lays them out and fills the list, and onMessage sends button clicks to the
 * restore methods or ends the run. Unlike a polling view, it keeps no count of its own: the list
 * changes only where these methods call fillList.
 */
#include "app/recyclebin/RecycleBinWindow.h"

#include "app/recyclebin/RecycleBin.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"

#include <algorithm>
#include <memory>

namespace kelvra {

namespace {
constexpr uint32_t kWindowStyle = 138;
constexpr uint32_t kListStyle = 0x1200;
constexpr int kBoldWeight = 700;
} // namespace

RecycleBinWindow::RecycleBinWindow(RecycleBin& bin)
    : m_bin(bin)
{
}

int RecycleBinWindow::onInitialUpdate()
{
    // The Close button carries the Cancel id, so a click on it ends in the same case of onMessage
    // as a cancel.
    m_close.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_restoreSelected.createButton(this, kRestoreSelectedId, uiText(recycleBinText::RestoreSelected).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_restoreAll.createButton(this, kRestoreAllId, uiText(recycleBinText::RestoreAll).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_title.createControl(this, -1, windowStyle::NoBackground, 0, 0, 0, 0, 0);
    m_title.setText(uiText(recycleBinText::Title).c_str());
    m_title.setTextFont(1, kBoldWeight);
    m_list.createList(this, kListId, kListStyle, listStyle::StringType, 0, 0, 0, 0);
    // Layout comes after the title's text and font are set, because the title's width is measured
    // from them.
    onLayout();
    // Filling selects the last row, so updateButtons must come after it to enable the restore
    // buttons.
    m_bin.fillList(m_list);
    updateButtons();
    return 1;
}

int RecycleBinWindow::onLayout()
{
    Rect c;
    getClientRect(c);
    m_title.move(c.left + 17, c.top + 5, m_title.textWidth() + 30, 25);
    // In a client area 450 wide starting at 0 the list spans 20 to 320, and the button column
    // starts at 340.
    m_list.move(c.left + 20, c.top + 30, c.right - 150, c.bottom - c.top - 35);
    m_restoreSelected.move(c.right - 110, c.top + 30, 90, 25);
    m_restoreAll.move(c.right - 110, c.top + 60, 90, 25);
    m_close.move(c.right - 110, c.top + 90, 90, 25);
    return 1;
}

int RecycleBinWindow::onMessage(const Message& message)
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
    case kListId:
        updateButtons();
        return 1;
    case msg::IdOk:
    case msg::IdCancel:
        endModal(1);
        return 1;
    default:
        return 0;
    }
}

void RecycleBinWindow::restoreSelected()
{
    if (m_bin.count() == 0)
        return;
    beginWaitCursor();
    const int32_t row = m_list.getCurSel();
    // With no selection or a failed restore the list and the caption stay as they are, and only
    // the buttons are updated.
    if (row >= 0 && m_bin.restore(row)) {
        m_bin.fillList(m_list);
        if (m_bin.count() == 0) {
            // Nothing left to restore.
            endWaitCursor();
            // The wait cursor is ended before the early return, since the call at the bottom is
            // not reached.
            endModal(1);
            return;
        }
        // fillList has just selected the last row; this moves the selection to the row above the
        // restored one, or to row 0.
        m_list.setCurSel(std::max(row - 1, 0));
        m_close.setCaption(uiText(recycleBinText::Close).c_str());
    }
    updateButtons();
    endWaitCursor();
}

void RecycleBinWindow::restoreAll()
{
    if (m_bin.count() == 0)
        return;
    beginWaitCursor();
    // The result is not looked at: the list is rebuilt from whatever the bin now holds, and the
    // window closes in either case.
    m_bin.restore(-1);
    m_list.resetContent();
    m_bin.fillList(m_list);
    updateButtons();
    m_close.setCaption(uiText(recycleBinText::Close).c_str());
    endWaitCursor();
    endModal(1);
}

void RecycleBinWindow::updateButtons()
{
    // A selection of -1 means no row and turns both buttons off.
    const int on = m_list.getCurSel() >= 0 ? 1 : 0;
    m_restoreSelected.enable(on);
    m_restoreAll.enable(on);
}

int showRecycleBin(Window* parent, RecycleBin& bin)
{
    if (bin.count() == 0)
        return 0;
    // The window is owned here and lives until the modal run has returned its result.
    auto window = std::make_unique<RecycleBinWindow>(bin);
    window->createForm(parent, -1, uiText(recycleBinText::Caption).c_str(), kWindowStyle, 0, 0, 450, 400);
    window->setPlacement(placement::Centered);
    window->startAnimation(1, -1);
    return window->runModal();
}

} // namespace kelvra
