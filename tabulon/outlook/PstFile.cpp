#include "tabulon/outlook/PstFile.h"

#include "tabulon/outlook/PstContact.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <sys/stat.h>

namespace kelvra {

namespace {

struct ItemFree {
    void operator()(pst_item* item) const { pst_freeItem(item); }
};
using ItemPtr = std::unique_ptr<pst_item, ItemFree>;

// Folders nest far less deeply than this; the cap keeps a damaged descriptor tree from running
// the walk away.
constexpr int kMaxFolderDepth = 64;

// The low five bits of a descriptor id name its kind; a normal message can never be a folder,
// so the folder walk need not parse one.
constexpr uint64_t kNidTypeMask = 0x1f;
constexpr uint64_t kNidTypeNormalMessage = 0x04;

bool isRegularFile(const char* path)
{
    struct stat st {};
    return ::stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

// libpst links an item's attachments last row of the attachment table first; the table's order
// is the order Outlook shows them in.
void putAttachmentsInTableOrder(pst_item& item)
{
    pst_item_attach* reversed = nullptr;
    for (pst_item_attach* a = item.attach; a;) {
        pst_item_attach* next = a->next;
        a->next = reversed;
        reversed = a;
        a = next;
    }
    item.attach = reversed;
}

bool isContactsFolder(const pst_item& item)
{
    return item.folder && item.type == PST_TYPE_CONTACT;
}

} // namespace

PstFile::~PstFile()
{
    if (m_open)
        pst_close(&m_file);
}

bool PstFile::open(const char* path)
{
    // libpst reports a file it cannot open on stderr; a missing or odd path is answered here.
    if (m_open || !path || !isRegularFile(path))
        return false;
    // 8-bit texts are left as stored; pstText reads them as Windows-1252.
    if (pst_open(&m_file, path, "windows-1252") != 0)
        return false;
    m_open = true;
    if (pst_load_index(&m_file) != 0 || !m_file.d_head)
        return false;
    // Without the name-to-id map the named properties (e-mail addresses, the business address)
    // stay unread; the standard ones still are.
    pst_load_extended_attributes(&m_file);

    ItemPtr root(pst_parse_item(&m_file, m_file.d_head, nullptr));
    if (!root)
        return false;
    // The store keeps a checksum of the password (PR_PST_PASSWORD); zero means none.
    if (root->message_store && root->message_store->pwd_chksum != 0) {
        m_passwordProtected = true;
        return false;
    }
    pst_desc_tree* top = pst_getTopOfFolders(&m_file, root.get());
    if (!top)
        return false;
    listFolders(top, "", 0);
    return true;
}

void PstFile::listFolders(pst_desc_tree* parent, const std::string& prefix, int depth)
{
    if (depth >= kMaxFolderDepth)
        return;
    for (pst_desc_tree* node = parent->child; node; node = node->next) {
        if ((node->d_id & kNidTypeMask) == kNidTypeNormalMessage)
            continue;
        ItemPtr item(pst_parse_item(&m_file, node, nullptr));
        if (!item || !item->folder)
            continue;
        const std::string path = prefix + pstText(item->file_as, itemCodePage(*item));
        if (isContactsFolder(*item) || holdsContacts(node))
            m_folders.push_back({ path, node });
        if (node->child)
            listFolders(node, path + "/", depth + 1);
    }
}

bool PstFile::holdsContacts(pst_desc_tree* folder)
{
    // Contacts are moved or copied into mail folders too; such a folder is offered as well.
    // Only its messages are parsed, and only until the first contact.
    for (pst_desc_tree* node = folder->child; node; node = node->next) {
        if ((node->d_id & kNidTypeMask) != kNidTypeNormalMessage)
            continue;
        ItemPtr item(pst_parse_item(&m_file, node, nullptr));
        if (item && isContactItem(*item))
            return true;
    }
    return false;
}

void PstFile::forEachItem(const Folder& folder, const std::function<void(const pst_item&)>& visit)
{
    if (!m_open || !folder.node)
        return;
    for (pst_desc_tree* node = folder.node->child; node; node = node->next) {
        ItemPtr item(pst_parse_item(&m_file, node, nullptr));
        if (!item)
            continue;
        putAttachmentsInTableOrder(*item);
        visit(*item);
    }
}

std::vector<uint8_t> PstFile::readAttachment(pst_item_attach& attach)
{
    if (attach.data.data && attach.data.size > 0) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(attach.data.data);
        return { bytes, bytes + attach.data.size };
    }
    if (!m_open)
        return {};
    // Data kept apart from the item: libpst assembles it into a buffer the caller frees.
    pst_binary data = pst_attach_to_mem(&m_file, &attach);
    std::vector<uint8_t> bytes;
    if (data.data && data.size > 0)
        bytes.assign(reinterpret_cast<const uint8_t*>(data.data),
            reinterpret_cast<const uint8_t*>(data.data) + data.size);
    std::free(data.data);
    return bytes;
}

} // namespace kelvra
