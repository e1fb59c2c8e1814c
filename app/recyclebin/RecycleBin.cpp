/*
 * Lists the bin's records through a temporary view and passes counts and restores on to the host's
 * document. fillDeleteList builds the view, reads each record into one buffer, adds its line to
 * the list and removes the view again. DocumentRecycleBin holds no state besides the host
 * reference.
 */
#include "app/recyclebin/RecycleBin.h"

#include "app/FieldText.h"
#include "app/lifecycle/LifecycleServices.h"
#include "core/database/MemDBFile.h"
#include "core/table/Table.h"
#include "widgets/controls/ListBox.h"

namespace kelvra {

namespace {
constexpr const char* kBinView = "All";
} // namespace

void fillDeleteList(MemDBFile& document, ListBox& list)
{
    Table* bin = document.recycleBin();
    Table* data = document.table(TableSlot::Data);
    if (!bin || !data || !sortKeyField(*data, 1))
        return;
    list.resetContent();
    // A view left under this name is dropped first, so the filter is built afresh.
    bin->deleteFilter(kBinView);
    TableFilter* view = bin->filter(kBinView, 1);
    if (!view)
        return;
    Table::setFilterAll(view);
    const int32_t count = bin->runFilter(kBinView);
    uint8_t* record = bin->newRecBuffer();
    list.setBatchMode(1);
    // Without a buffer the loop is skipped, but batch mode and the view are still undone below.
    for (int32_t i = 0; record && i < count; ++i) {
        // The bin has DATA's layout: DATA's field descriptors read its records.
        if (bin->filterReadAt(kBinView, record, i))
            list.addString(sortKeyLine(*data, record, 1).c_str());
    }
    list.setBatchMode(0);
    if (record)
        bin->freeRecBuffer(record);
    // Five rows select index 4; an empty list gives -1, no selection.
    list.setCurSel(list.getCount() - 1);
    bin->deleteFilter(kBinView);
}

DocumentRecycleBin::DocumentRecycleBin(DocumentHost& host)
    : m_host(host)
{
}

int DocumentRecycleBin::count() const
{
    return m_host.document().recycleBinCount();
}

int DocumentRecycleBin::restore(int row)
{
    // The document writes the id of the record to show here; it is used only after a result of 1.
    int64_t id = -1;
    if (m_host.document().restoreFromRecycleBin(row, &id) != 1)
        return 0;
    m_host.showRecord(id, 1);
    return 1;
}

void DocumentRecycleBin::fillList(ListBox& list)
{
    fillDeleteList(m_host.document(), list);
}

} // namespace kelvra
