#pragma once
// The fields list of the setup wizard's fields page: a string list whose rows are field names,
// each drawn with the marks of its field as the working DATA holds it (shown on the preview,
// hidden on the record form, holding a sort key), and "Notes" and "Image" marked as fixed.

#include "widgets/controls/ListBox.h"

namespace kelvra {

class Table;

class FieldListBox : public ListBox {
public:
    // The table the rows' fields are looked up in (the working DATA); null draws names only.
    void setFieldTable(const Table* data) { m_data = data; }

    void drawStringItem(int32_t index, const char* text, const Rect& r) override;

private:
    const Table* m_data { nullptr };
};

} // namespace kelvra
