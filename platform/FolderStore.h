#pragma once
// The server exchange through a folder on a mounted file system: a share the desktop mounted
// (NFS, SMB through the kernel or FUSE) or any local folder. Paths starting with "/" are taken as
// they are; any other path lies inside the store's base folder (refused when there is none).
//
// A put copies into a temporary file beside the target, flushes it to disk and renames it; for
// PutMode::New the rename refuses an existing name (renameat2 RENAME_NOREPLACE, else link and
// unlink), so the name is taken atomically even between two computers on one share.
//
// Implemented: [x] folders, put, get (size cap), list, remove, cancel (between blocks)
//              [ ] time-outs: a share that hangs (a hard NFS mount) holds its system call, and
//                  nothing in the process can end it
//              [ ] shares whose file system has neither RENAME_NOREPLACE nor hard links
//                  refuse PutMode::New (Refused): a plain check-then-write would race

#include "platform/RemoteStore.h"

#include <memory>
#include <string>

namespace kelvra {

namespace platform {

// A store on `baseFolder` (empty: only absolute paths are taken).
std::unique_ptr<RemoteStore> makeFolderStore(const std::string& baseFolder, CancelFlag cancel = nullptr);

} // namespace platform

} // namespace kelvra
