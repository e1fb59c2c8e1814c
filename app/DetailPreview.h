#pragma once
// The detail panel's preview fields in two columns: the field names, a separator line, the values.
// The name column runs from the left edge to a third of the width, or to the widest name and 3
// pixels when that is narrower; the line stands 4 pixels right of it (6 when the third is used);
// the values start 15 pixels right of the name column's end. Names and values are cut at their
// column's edge, the character that would cross it drawn as ".". Widths are the toolkit font's.
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

struct DetailColumns {
    double nameRight { 0 };    // the name column's end
    double lineX { 0 };        // the separator line
    double valueLeft { 0 };    // where the values start
};

// For names measured in the current font, in an area from `left` to `right`.
DetailColumns detailColumns(const std::vector<std::string>& names, double left, double right);

// The text as far as it fits in `width` in the current font; when it does not fit, the character
// that would cross the edge becomes ".".
std::string cutToColumn(std::string_view text, double width);

} // namespace kelvra
