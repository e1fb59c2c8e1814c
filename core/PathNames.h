#pragma once
// Splitting and joining paths, and fitting a long path into a width for display. Paths are
// POSIX: only "/" separates folders. A name is split at its last dot, so "offer.final.doc" has
// the title "offer.final", and ".profile" the extension ".profile" and an empty title.
// The splitting and joining functions always answer 1.

#include <functional>
#include <string>

namespace kelvra {

int getFileExtension(const std::string& path, std::string& out);   // ".txt", "" when none
int getFileTitle(const std::string& path, std::string& out);       // the name without extension
int getFileNameWithExt(const std::string& path, std::string& out); // title + extension
int getFileDirectory(const std::string& path, std::string& out);   // up to and with the last "/"
// folder + "/" + name; a folder that already ends with "/" is not given a second one.
int joinPath(const std::string& folder, const std::string& name, std::string& out);

// The width in pixels of one character (a Unicode code point) in the font the text is drawn with.
using CharWidthFn = std::function<int(char32_t)>;

// Fits `text` into `budget` pixels by replacing its middle with "...". A text of fewer than 20
// characters, or one already narrower than the budget, stays whole; otherwise the longest kept
// length k whose first k/2 and last k - k/2 characters plus three dots come below the budget is
// chosen. When nothing fits the text stays whole. Characters are code points, so a cut never
// splits a UTF-8 sequence (a byte that is not valid UTF-8 counts as one character).
void shortenMiddle(const std::string& text, int budget, const CharWidthFn& charWidth, std::string& out);

} // namespace kelvra
