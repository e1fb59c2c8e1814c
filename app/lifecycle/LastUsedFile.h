#pragma once
// The last used file: the key "LastUsedFile" of the section "Info" in the user settings, the full
// path of the database last opened or saved. The Example working copy is never stored there: its
// changes do not last, so it is no file to come back to.

#include <string>

namespace kelvra {

// Stores `path` unless it is the Example working copy `exampleCopy`. Answers 0 for the working
// copy (nothing stored), else 1 when the setting now holds the path and 0 when it could not be
// written (a path that is not UTF-8 cannot be stored in the settings).
int saveLastUsedFile(const std::string& path, const std::string& exampleCopy);
// 1 with the stored path, 0 when the setting is missing or empty.
int loadLastUsedFile(std::string& out);

} // namespace kelvra
