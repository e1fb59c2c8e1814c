#pragma once
// Text written right to left (Hebrew, Arabic, Syriac, Thaana, N'Ko and their neighbours) put
// in the order it is seen, for drawing: the text is still stored, edited and laid out in the
// order it is written, and only a line about to be drawn or measured whole is turned around.
//
// The Unicode bidirectional algorithm (FriBidi) orders each line, its direction taken from its
// first letter of a strong direction; brackets in right-to-left runs are mirrored, and Arabic
// letters take their joined forms (the presentation forms the fonts carry), so a name reads as
// it is written by hand. A line with nothing right to left comes back as it stands.
//
// Implemented: [x] reordering of right-to-left runs  [x] mirrored brackets  [x] Arabic joining
// forms  [ ] ligatures and marks placed by a shaping engine  [ ] caret and selection in visual
// order (they follow the written order)

#include <string>
#include <string_view>

namespace kelvra {

// True for a character written right to left (and the marks that open a right-to-left run).
bool isRightToLeft(char32_t cp);
// True when any character of the text is.
bool hasRightToLeft(std::u32string_view text);

// The characters of one line from left to right on the screen.
std::u32string displayOrder(std::u32string_view line);

} // namespace kelvra
