/*
 * Fills a list with the stored filter names by walking the table through a temporary filter set to
 * take everything. That filter is named, made, run, walked and deleted within the one call.
 */
#include "app/dialogs/filter/FilterNameList.h"

#include "core/table/FieldDef.h"
#include "core/table/Table.h"
#include "widgets/UiText.h"
#include "widgets/controls/ListBox.h"

namespace kelvra {

void fillFilterNameCombo(ListBox& list, Table* filters)
{
    list.resetContent();
    list.addString(uiText(kNoFilterText).c_str());
    // A view of its own for the walk: a name another view holds can never hide the list.
    char view[kNameSize] {};
    if (!filters || !filters->newFilterName(view))
        return;
    if (TableFilter* all = filters->filter(view, 1)) {
        Table::setFilterAll(all);
        uint8_t* record = filters->newRecBuffer();
        // The loop below reads before it steps, so it may start only with a buffer, a non-empty
        // result and a first position.
        if (record && filters->runFilter(view) > 0 && filters->filterFirst(view)) {
            do {
                char name[kNameSize + 1] {};
                if (filters->filterReadAt(view, record, -1) && filters->getTextField(record, "FilterName", name))
                    list.addString(name);
            } while (filters->filterNext(view));
        }
        if (record)
            filters->freeRecBuffer(record);
    }
    filters->deleteFilter(view);
}

} // namespace kelvra
