#pragma once
// The list of saved filters, as the filter editor and the print setup offer it: UI text 857 (no
// filter) first, then every "FilterName" of FILTER in table order.

namespace kelvra {

class ListBox;
class Table;

inline constexpr int kNoFilterText = 857;

void fillFilterNameCombo(ListBox& list, Table* filters);

} // namespace kelvra
