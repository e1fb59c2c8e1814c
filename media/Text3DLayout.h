#pragma once
// Line breaking of the 3D card texts inside a box, apart from any font or GL so that it can be
// checked case by case. Characters are code points of UTF-8 text.
//
// With w the width of one character and h the line height (scene units), a line holds
// maxChars = trunc((right - left) / w x 1.8) characters, never more than 254, and the box
// holds trunc((top - bottom) / h) lines, never more than 50.
// - Mode 2: one line. Line breaks become spaces; a text that does not fit shows its first
//   characters followed by three dots.
// - Any other mode: word-wrapped lines. A carriage return or line feed ends a line (so CR LF
//   gives an extra empty line); a line that ends inside a word breaks after the last space
//   before it and the space is dropped; a word longer than a whole line is broken at the width.

#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

inline constexpr int kText3DMaxLines = 50;
inline constexpr int kText3DMaxLineChars = 254;

std::vector<std::string> layoutText3D(std::string_view text, int mode, double left, double top, double right,
    double bottom, double charWidth, double lineHeight);

} // namespace kelvra
