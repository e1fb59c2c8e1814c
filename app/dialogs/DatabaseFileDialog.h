#pragma once
// The file dialog that chooses a database to open (or the file to save a copy to): the toolkit's file dialog in open mode for
// Kelvra files (*.kvd), starting in the data folder. What follows the choice (the lock and
// password checks, the opening) is the application's.

#include <string>

namespace kelvra {

class Window;

constexpr const char* DatabaseFileExtension = "kvd";
constexpr const char* DatabaseFileDescription = "Kelvra file";

// Answers 1 with the chosen file in `path`, 0 when cancelled, -1 when the application ended.
int chooseDatabaseFile(Window* owner, std::string& path);
// The same dialog in save mode, starting in `folder` (a copy's target); the same answers.
int chooseDatabaseFileToSave(Window* owner, const std::string& folder, std::string& path);

} // namespace kelvra
