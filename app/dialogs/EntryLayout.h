#pragma once
// The layout every one-line entry dialog shares (the filter name, the database passwords): a bold
// label above one edit box, OK and Cancel at the right.
//
//   label (17, y), its text's width + 30 wide, 25 high, bold
//   box   (20, y + 25), the client width - 145 wide, 25 high
//   OK    (right - 110, 35), Cancel (right - 110, 65), each 90 x 25

#include "core/Rect.h"

namespace kelvra {

class Button;
class Form;
class WindowText;

namespace entryLayout {

// A bold, single-line label showing the UI text.
void createLabel(Form& form, WindowText& label, int textId);
// OK (UI text 100) and Cancel (UI text 101).
void createButtons(Form& form, Button& ok, Button& cancel);
// The label at height y, measured in its own bold face.
void placeLabel(Form& form, WindowText& label, double y);
void placeButtons(const Rect& client, Button& ok, Button& cancel);
double boxWidth(const Rect& client);

inline constexpr double kRowHeight = 25;
inline constexpr double kBoxLeft = 20;

} // namespace entryLayout

} // namespace kelvra
