#pragma once
// The Example database: a master copy "Example.kvd" in the program's Templates folder, and a
// working copy of the same name in the program's Temp folder that every start replaces from the
// master copy and every exit deletes with the Temp folder, so changes made to it never last.
// "ETemplate.txt" in the Templates folder is the template the working copy is built from when
// the master copy cannot be copied.

#include <string>

namespace kelvra {

struct ExamplePaths {
    std::string master;      // <Templates>/Example.kvd
    std::string workingCopy; // <Temp>/Example.kvd
    std::string templateFile; // <Templates>/ETemplate.txt

    // The program's own places (core/Folders.h); a folder that cannot be had leaves its paths "".
    static ExamplePaths fromProgramFolders();
};

// True when both paths name the same file (every link and spelling resolved); "" names nothing.
bool samePath(const std::string& a, const std::string& b);

// Copies the master copy over the working copy, crash-safe: the working copy is replaced only by
// a whole copy, and only while nobody holds it (its lock is taken first). False when the master
// copy cannot be read or the working copy is held or cannot be written; it then stays as it was.
bool copyExampleDatabase(const ExamplePaths& paths);

// Deletes the file at `path` while holding its lock, so a database another program holds open is
// never deleted under it. True when no file stands at the path any more (also when there was
// none); false when it is held or cannot be deleted.
bool deleteUnheldFile(const std::string& path);

} // namespace kelvra
