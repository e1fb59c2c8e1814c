#pragma once
// Where ini files meet the disk: a cache of parsed files and the locked, crash-safe rewrite.
//
// Reads go through a cache keyed by path and checked against the file's identity (device,
// inode, size, modification and change times in nanoseconds) on every call, so a loop of
// thousands of reads parses the file once, and a file replaced by another process is read anew.
// Writes take an exclusive flock on "<file>.lock" of the file with its links resolved (Kelvra
// and its updater share ini files, and one may reach a file through a link),
// read the file afresh, apply the change and save it through AtomicFile: the old file stays
// whole until the new one is complete on disk.

#include "core/IniDocument.h"

#include <functional>
#include <memory>
#include <string>

namespace kelvra {

namespace ini {

// The parsed file, or null when it does not exist or cannot be read. The document is shared
// and never changes; hold it for a series of lookups.
std::shared_ptr<const IniDocument> load(const std::string& path);

// Read-modify-write under the file's lock. edit answers whether it changed the document; an
// unchanged document is not written. Answers 1 on success (also when nothing changed), 0 when
// the file could not be locked, read or saved (the file is then as before). A missing file is
// created when edit changes the empty document; its folder is not.
int modify(const std::string& path, const std::function<bool(IniDocument&)>& edit);

// The lock file that guards path (a path with its links already resolved).
std::string lockPathFor(const std::string& path);

// Test seams: how many times a file was parsed since start, dropping the cache, and a hook
// called after the new content is written and before it replaces the file.
long parseCount();
void clearCache();
void setBeforeCommitHook(void (*hook)());

} // namespace ini

} // namespace kelvra
