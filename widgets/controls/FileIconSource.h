#pragma once
// Where the file dialog gets its row icons: a picture file for an entry, which the dialog draws
// through the painter. The program installs a source over the icon theme (the media room's icon
// lookup); without one the rows show no icons. The dialog empties the source's cache before
// and after every run.

#include <string>

namespace kelvra {

class FileIconSource {
public:
    virtual ~FileIconSource() = default;
    // A picture file (full path) for the entry, "" when there is none. `folder` is true for
    // folders, network hosts and their mounts.
    virtual std::string iconFileFor(const std::string& path, bool folder) = 0;
    // Forgets what it has looked up.
    virtual void clear() { }
};

// Installs the source (not owned); null: no icons.
void setFileIconSource(FileIconSource* source);
FileIconSource* fileIconSource();

} // namespace kelvra
