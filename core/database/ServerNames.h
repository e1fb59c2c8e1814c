#pragma once
// Names that the server exchange turns into paths on the server and on this computer. A user
// name becomes a folder of the depot and an inbox file name a local file, so neither may reach
// outside the folder it belongs in.

#include <cstdint>
#include <string>

namespace kelvra {

// The depot folder of a user: the name with every byte other than A-Z, a-z, 0-9, '_', '-' and
// an inner '.' or ' ' written as "%XX". Two names never share a folder, and no name can be ".",
// "..", hold a "/" or end in a dot or blank (which some shares drop). "" for an empty name.
std::string serverFolderName(const std::string& userName);

// The number of an inbox file named "<n>.tb" with 1 to 9 digits; -1 for any other name.
int32_t inboxFileNumber(const std::string& name);

} // namespace kelvra
