#pragma once
// An Outlook data file (.pst, Unicode or ANSI) opened through libpst: the folders that hold
// contacts, the items of one of them, and the bytes of an attachment. OST caches are not read.
//
// Folders are found below the file's top of folders, in libpst's order of its descriptor tree;
// a contacts folder is one whose container class is a contact class ("IPF.Contact") or, of any
// other class, one that holds at least one contact item (contacts kept among mail). Its list
// position is what GetOutlookFolder and WriteOutlookContacts call its index, so the listing and
// the import walk the file the same way.

#include <libpst/libpst.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace kelvra {

class PstFile {
public:
    PstFile() = default;
    ~PstFile();
    PstFile(const PstFile&) = delete;
    PstFile& operator=(const PstFile&) = delete;

    struct Folder {
        std::string path; // folder names from below the top of folders, joined by "/"
        pst_desc_tree* node { nullptr };
    };

    // Opens the file and lists its contacts folders. False when it is missing, not a regular
    // file, not a .pst libpst can read, or protected by a password (passwordProtected()).
    bool open(const char* path);
    // Whether the file refused by open() carries a password. The password guards nothing in
    // the file itself, but its owner set it to keep the contents from others, so a protected
    // file is refused rather than read around it.
    bool passwordProtected() const { return m_passwordProtected; }
    const std::vector<Folder>& contactsFolders() const { return m_folders; }
    // The items the folder lists (for progress only: an item that cannot be read is passed over).
    static int64_t itemCount(const Folder& folder) { return folder.node ? folder.node->no_child : 0; }

    // Calls `visit` with each item of the folder in order, its attachments in the order of its
    // attachment table; items libpst cannot read are passed over. The item is freed after the call.
    void forEachItem(const Folder& folder, const std::function<void(const pst_item&)>& visit);

    // The bytes of an attachment of an item of this file; empty when they cannot be read.
    std::vector<uint8_t> readAttachment(pst_item_attach& attach);

private:
    void listFolders(pst_desc_tree* parent, const std::string& prefix, int depth);
    bool holdsContacts(pst_desc_tree* folder);

    pst_file m_file {};
    bool m_open { false };
    bool m_passwordProtected { false };
    std::vector<Folder> m_folders;
};

} // namespace kelvra
