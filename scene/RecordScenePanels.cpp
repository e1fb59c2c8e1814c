// The record scene's side panels: the record list panel beside the scene scroll bar and the
// detail panel that opens when the selection cursor settles on a card (scene/RecordListPanel.h,
// scene/DetailPanel.h).
#include "core/GlobalParam.h"
#include "scene/DetailPanel.h"
#include "scene/RecordListPanel.h"
#include "scene/RecordScene.h"

namespace kelvra {

namespace {

constexpr uint32_t kBarStyle = windowStyle::Shadow;

bool barAtRight()
{
    return globalParam.w2d_os_scroll_bar_pos != 0;
}

} // namespace

void RecordScene::clearSelection()
{
    m_selected = -1;
    listSelect(-1);
}

void RecordScene::showListPanel(int32_t row)
{
    Rect bar;
    if (m_bar)
        m_bar->windowRect(bar);
    if (m_bar)
        m_bar->setWindowStyle(0);
    const Rect r = RecordListPanel::besideBar(bar, RecordListPanel::currentWidth(), barAtRight());
    if (m_listPanel) {
        if (listPanelShown() == 1)
            return;
        m_listPanel->slideIn(r);
        m_listPanel->setPageStart(row);
        m_listPanel->show(1);
        return;
    }
    m_listPanel = std::make_unique<RecordListPanel>(m_listRow, m_userData, m_selected, m_total, m_perPage, m_bar.get(), this);
    m_listPanel->createPanel();
    m_listPanel->slideIn(r);
    m_listPanel->setPageStart(row);
}

void RecordScene::hideListPanel()
{
    // A pinned panel stays.
    if (!m_listPanel || listPanelShown() != 0)
        return;
    m_listPanel.reset();
    if (m_bar)
        m_bar->setWindowStyle(kBarStyle);
}

void RecordScene::resizeListPanel(int resetWidth)
{
    if (!m_listPanel)
        return;
    Rect c;
    m_listPanel->getClientRect(c);
    const double width = resetWidth == 1 ? RecordListPanel::kDefaultWidth : c.width();
    Rect bar;
    if (m_bar)
        m_bar->windowRect(bar);
    m_listPanel->list().onLayout();
    m_listPanel->setRect(RecordListPanel::besideBar(bar, width, barAtRight()));
}

void RecordScene::listSelect(int32_t row)
{
    if (m_listPanel)
        m_listPanel->list().setSelected(row);
}

void RecordScene::listPageStart(int32_t first)
{
    if (m_listPanel)
        m_listPanel->setPageStart(first);
}

void RecordScene::openDetailPanel(int slot)
{
    if (!detailPanelEnabled || !m_detail)
        return;
    // Each record's preview is built and freed exactly once: the old panel goes first.
    m_detailPanel.reset();
    m_detailPanel = std::make_unique<DetailPanel>(m_detail, m_userData, nullptr, m_first + slot);
    m_detailPanel->createPanel(m_detailWindowId);
}

void RecordScene::closeDetailPanel()
{
    m_detailPanel.reset();
}

} // namespace kelvra
