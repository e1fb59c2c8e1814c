#pragma once
// Finding files of scene packs whatever the letter case of their names. Packs were made on
// systems whose file names ignore case, so Scene.txt may arrive as "scene.txt" and a picture
// named "Card.PNG" in a file may be "card.png" on disk. A name is used as written when it exists;
// otherwise a folder entry that matches it ignoring ASCII case stands in for it.

#include <string>

namespace kelvra {

// The path of `relative` (components separated by "/") below `folder`, each component matched
// exactly when it exists, else ignoring case; components that match nothing are kept as
// written, so the result names the file that is missing.
std::string joinPathNoCase(const std::string& folder, const std::string& relative);

// The same for an absolute path, matched from the root.
std::string resolvePathNoCase(const std::string& path);

// ASCII-only case-insensitive equality.
bool equalsNoCase(const std::string& a, const std::string& b);

// 1 when the canonical form of `path` (symbolic links and "." and ".." resolved) lies inside the
// canonical form of `folder`, compared by whole path components; 0 otherwise, and for a path
// or folder that does not exist.
int isPathInsideFolder(const std::string& path, const std::string& folder);

// The canonical form of a path (links, "." and ".." resolved), or "" when it does not exist.
std::string canonicalPath(const std::string& path);

} // namespace kelvra
