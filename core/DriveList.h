#pragma once
// The places and network lists of the file dialog. Linux has no drive letters and no network
// neighbourhood, so:
//   drives   the root "/", the home folder and every mounted removable medium (mount points
//            below /media, /run/media and /mnt), each with a trailing "/";
//   servers  the hosts of the mounted network file systems (CIFS/SMB, NFS, SSHFS, WebDAV) read
//            from the mount table, each named once;
//   shares   the mount points (with a trailing "/") of one server's mounted file systems, so the
//            dialog can open them as folders.
// Network places that are not mounted (browsing a workgroup) are not shown.

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

enum : int32_t {
    kDirEntryDrive = 8,
    kDirEntryNetwork = 17,
};

struct DirEntry {
    std::string name;
    int32_t kind { kDirEntryDrive };
};

struct DirEntryList {
    std::vector<DirEntry> entries;
    uint8_t holdsServers { 0 }; // 1 while the list holds servers, 0 while it holds one server's shares
};

// Appends one entry of kind 8 per place.
void listDrives(DirEntryList& list);
// Clears the list, sets holdsServers to 1 and fills it with the servers (kind 17). 0 when the
// mount table cannot be read (the list is then empty), else 1.
int enumNetworkServers(DirEntryList& list);
// Clears the list, sets holdsServers to 0 and fills it with the shares of `server` (kind 17). A
// server that is not found gives an empty list. 0 when the mount table cannot be read, else 1.
int enumNetworkShares(DirEntryList& list, const std::string& server);

// Test seam: the mount table to read in place of /proc/self/mounts ("" restores it).
void setMountTablePath(const std::string& path);

} // namespace kelvra
