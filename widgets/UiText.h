#pragma once
// UI texts by id, as the toolkit's own dialogs ask for them. The application installs the UI
// text table as the source; until then the few ids the toolkit itself uses answer in English and
// every other id gives an empty text.

#include <functional>
#include <string>

using UiTextSource = std::function<std::string(int id)>;
void setUiTextSource(UiTextSource source);
std::string uiText(int id);
