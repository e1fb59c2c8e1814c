#pragma once
// The icon pictures a chooser's rows show, given back to the painter: each row's icon file is
// forgotten when the rows change or the chooser closes, so an icon file that changes or goes
// away is read afresh the next time a chooser shows it.

#include <string>
#include <vector>

namespace kelvra {

class Painter;

// Drops the picture of every icon ("" is a row without one) and empties the list.
void releaseRowIcons(Painter& painter, std::vector<std::string>& icons);

} // namespace kelvra
