#pragma once
// UI texts by id, as the toolkit's own dialogs ask for them: from the UI text table; an id the
// table does not hold (strings.txt not loaded) falls back to English for the few ids the toolkit
// itself uses (100 OK, 101 Cancel, 108 Yes, 109 No, 314 the file dialog's overwrite question)
// and to an empty text otherwise. Tests may install a source of their own.

#include <functional>
#include <string>

namespace kelvra {

using UiTextSource = std::function<std::string(int id)>;
void setUiTextSource(UiTextSource source);
std::string uiText(int id);

// The UI text with its first "%d" or "%s" replaced by the value. A text is filled by plain
// substitution, never used as a printf format: strings.txt is a file the user may edit.
std::string filledText(int textId, long value);
std::string filledText(int textId, const std::string& value);

} // namespace kelvra
