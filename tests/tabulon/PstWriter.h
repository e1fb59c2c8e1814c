#pragma once
// A minimal Outlook data file writer for tests: an ANSI (32-bit) .pst holding a message store,
// a folder tree and messages, each message one property context of simple properties.
//
// Implemented: [x] header, one leaf page each for the node and the block b-trees
//              [x] unencrypted data blocks holding a heap with a property b-tree
//              [x] 8-bit and Unicode strings, int32, booleans, times, binary values
//              [x] attachments: the message's subnodes hold the attachment table and one
//                  property context per attachment, whose data may sit in a subnode of its own
//              [ ] hierarchy and contents tables, the name-to-id map, CRCs, data of more than
//                  one block, multi-level b-trees (at most 31 nodes and 41 blocks)
// Readers that walk the node tree by parent ids and read property contexts, as libpst does,
// find every folder and message; Outlook itself would want the tables as well.
//
// Layout (all integers little-endian):
//   0x000 header: "!BDN", "SM", wVer 14 at 0x0A, file size at 0xA8, the node b-tree's page
//         bid and offset at 0xB8/0xBC, the block b-tree's at 0xC0/0xC4, encryption 0 at 0x1CD
//   then the data blocks, each 64-byte aligned with a 12-byte trailer (cb, signature, CRC, bid)
//   then two 512-byte b-tree leaf pages: entries from 0, then at 0x1F0 count, maximum count,
//         entry size, level 0, page type at 0x1F4 and 0x1F5, the page's bid at 0x1F8
//   block b-tree entry (12): bid, offset, size (16 bits), reference count (16 bits)
//   node b-tree entry (16): nid, data bid, subnode bid (0), parent nid
//   property context block: heap header (page map offset, 0xEC, 0xBC, user root hid 0x20,
//         fill levels), allocations (the b-tree header 0xB5 2 6 0 + root hid, the records
//         {property id, type, value, hid or subnode nid} sorted by id, then the values), the
//         page map (count, 0, the allocation offsets and the end)
//   subnode block (internal bid): 0x02, level 0, count (16 bits), entries {nid, data bid, subnode bid}
//   attachment table (subnode 0x671): a heap with client 0x7C: table info (0x7C, column count,
//         the row's 4/2/1-byte ends and size, row index hid, row matrix hid, 0), column
//         descriptors {type, id, offset, size, bit}: row id 0x67F2 and version 0x67F3; a
//         row index b-tree (0xB5 4 2 0) of {row id, row number}; the rows {id, 0, bitmap}

#include <cstdint>
#include <string>
#include <vector>

namespace kelvra::test {

class PstWriter {
public:
    struct Property {
        uint16_t id;
        uint16_t type;
        std::string bytes; // the value: 4 bytes for int32 and booleans, else the heap data
        uint32_t subnode { 0 }; // non-zero: the value lives in this subnode (bytes unused)
    };
    using Properties = std::vector<Property>;

    struct Attachment {
        std::string longName; // PR_ATTACH_LONG_FILENAME
        std::string bytes; // PR_ATTACH_DATA_BIN
        bool dataInSubnode { false }; // as Outlook keeps data too big for the heap
    };

    static Property string8(uint16_t id, const std::string& bytes); // PT_STRING8, bytes as given
    static Property unicode(uint16_t id, const std::string& utf8); // PT_UNICODE, written as UTF-16LE
    static Property int32(uint16_t id, int32_t value);
    static Property boolean(uint16_t id, bool value);
    static Property time(uint16_t id, uint64_t filetime);
    static Property binary(uint16_t id, const std::string& bytes);

    // A store whose top of personal folders is an empty folder named "Top of Personal Folders".
    // A non-zero passwordChecksum is stored as the store's PR_PST_PASSWORD.
    explicit PstWriter(uint32_t passwordChecksum = 0);

    uint32_t topOfFolders() const { return kTopOfFolders; }
    // A folder below `parent` (named by PR_DISPLAY_NAME, of PR_CONTAINER_CLASS) and its nid.
    uint32_t addFolder(uint32_t parent, const std::string& name, const std::string& containerClass);
    // A message in a folder, in the order added, with its attachments in order; its nid.
    uint32_t addMessage(uint32_t folder, const Properties& properties, const std::vector<Attachment>& attachments = {});

    std::string bytes() const;

private:
    static constexpr uint32_t kMessageStore = 0x21;
    static constexpr uint32_t kRootFolder = 0x122;
    static constexpr uint32_t kTopOfFolders = 0x8022;

    struct Node {
        uint32_t nid;
        uint32_t parent;
        Properties properties;
        std::vector<Attachment> attachments;
    };
    uint32_t addNode(uint32_t nid, uint32_t parent, const Properties& properties,
        const std::vector<Attachment>& attachments = {});

    std::vector<Node> m_nodes;
    uint32_t m_nextFolder { 0x402 }; // nid index
    uint32_t m_nextMessage { 0x10000 };
};

} // namespace kelvra::test
