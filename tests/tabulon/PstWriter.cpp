/*
 * Builds a small ANSI Outlook data file in memory for the tests. The constructor and the add
 * methods only collect nodes, each with its properties, attachments and parent id; bytes() then
 * turns the whole list into a file. It writes the data blocks first, recording where each lands,
 * then one leaf page for the node b-tree and one for the block b-tree, and fills in the header
 * last, when the page offsets are known. Properties pass through propertyContext() into heap(),
 * which lays them out as one block. Both b-trees are a single page, so the size of a file is
 * bounded and going past it throws.
 */
#include "tests/tabulon/PstWriter.h"

#include "core/Utf8.h"

#include <algorithm>
#include <array>
#include <stdexcept>

namespace kelvra::test {

namespace {

constexpr size_t kHeaderSize = 512;
constexpr size_t kPageSize = 512;
constexpr size_t kBlockAlign = 64;
constexpr size_t kBlockTrailer = 12;
// The page ids are fixed and lie far above the block ids: with at most 41 blocks, the highest
// block id is (41 << 2) | 2 = 0xA6.
constexpr uint32_t kNbtPageBid = 0x1000;
constexpr uint32_t kBbtPageBid = 0x1004;

constexpr uint16_t kTypeInt32 = 0x0003;
constexpr uint16_t kTypeBoolean = 0x000B;

// Overwrites bytes that must already exist, unlike append16(), which grows the string.
void put16(std::string& out, size_t at, uint16_t v)
{
    out[at] = char(v & 0xff);
    out[at + 1] = char(v >> 8);
}

void put32(std::string& out, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out[at + size_t(i)] = char((v >> (8 * i)) & 0xff);
}

void append16(std::string& out, uint16_t v)
{
    out += char(v & 0xff);
    out += char(v >> 8);
}

void append32(std::string& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out += char((v >> (8 * i)) & 0xff);
}

std::string le32(uint32_t v)
{
    std::string s;
    append32(s, v);
    return s;
}

// A heap on node of one block: the allocations in order (hids 0x20, 0x40, ...), the first
// being the client's root.
std::string heap(uint8_t clientSignature, const std::vector<std::string>& allocations)
{
    std::string block(12, '\0');
    block[2] = char(0xEC);
    block[3] = char(clientSignature);
    put32(block, 4, 0x20); // user root: allocation 1
    std::vector<uint16_t> offsets;
    for (const std::string& a : allocations) {
        offsets.push_back(uint16_t(block.size()));
        block += a;
    }
    // One offset more than there are allocations, so that each size is the difference of two
    // neighbours. It is taken before the padding, which would otherwise count as part of the last
    // allocation. Allocations of 8 and 5 bytes give the offsets 12, 20 and 25, one pad byte, and
    // the map at 26.
    offsets.push_back(uint16_t(block.size()));
    if (block.size() % 2)
        block += '\0';
    // The block starts with the position of its allocation map, known only now that the
    // allocations are in place.
    put16(block, 0, uint16_t(block.size()));
    append16(block, uint16_t(allocations.size()));
    append16(block, 0);
    for (uint16_t o : offsets)
        append16(block, o);
    if (block.size() > 8176)
        throw std::length_error("a heap of one block holds at most 8176 bytes");
    return block;
}

// One property context: a heap whose user root is a property b-tree.
std::string propertyContext(PstWriter::Properties properties)
{
    // The records form the leaf of a b-tree and must ascend by property id. The list was passed by
    // value, so the caller's order is untouched.
    std::sort(properties.begin(), properties.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // Allocation 1 the b-tree header, 2 the records, then the values.
    std::vector<std::string> allocations(2);
    std::string records;
    for (const PstWriter::Property& p : properties) {
        append16(records, p.id);
        append16(records, p.type);
        // The record holds the nid of a subnode in place of a hid. A hid of block 0 has its low
        // five bits clear, while a nid carries its type there, which tells the two apart.
        if (p.subnode) {
            append32(records, p.subnode);
        } else if (p.type == kTypeInt32 || p.type == kTypeBoolean) {
            records += p.bytes.substr(0, 4);
        } else {
            if (p.bytes.empty())
                throw std::invalid_argument("a heap value needs bytes");
            allocations.push_back(p.bytes);
            // The value is pushed first, so the size is its own index from 1. The first heap value
            // is allocation 3 and gets 3 << 5 = 0x60.
            append32(records, uint32_t(allocations.size()) << 5); // hid: index from 1, block 0
        }
    }
    allocations[1] = records;
    // Taken only after the last push_back, which could move the strings and leave an earlier
    // reference dangling.
    std::string& bthHeader = allocations[0];
    bthHeader += char(0xB5); // b-tree on heap
    bthHeader += char(2); // key size
    bthHeader += char(6); // entry size
    bthHeader += char(0); // index levels
    append32(bthHeader, 0x40); // root: the records, allocation 2
    return heap(0xBC, allocations);
}

// The attachment table: one row per attachment subnode, in order.
std::string attachmentTable(const std::vector<uint32_t>& rowIds)
{
    constexpr uint16_t kRowSize = 9; // row id, version, one bitmap byte
    std::string info;
    info += char(0x7C);
    info += char(2); // columns
    // Both columns are 4-byte values, so the three ends coincide at 8 and the bitmap byte follows
    // as the ninth byte of the row.
    append16(info, 8); // end of the 4-byte values
    append16(info, 8); // end of the 2-byte values
    append16(info, 8); // end of the 1-byte values
    append16(info, kRowSize);
    append32(info, 0x40); // row index: allocation 2
    append32(info, 0x80); // rows: allocation 4
    append32(info, 0);
    for (uint16_t id : { uint16_t(0x67F2), uint16_t(0x67F3) }) {
        append16(info, kTypeInt32);
        append16(info, id);
        append16(info, id == 0x67F2 ? 0 : 4);
        info += char(4);
        info += char(id == 0x67F2 ? 0 : 1);
    }
    std::string indexHeader;
    indexHeader += char(0xB5);
    indexHeader += char(4); // key: row id
    indexHeader += char(2); // value: row number
    indexHeader += char(0);
    append32(indexHeader, 0x60);
    std::string index, rows;
    for (size_t i = 0; i < rowIds.size(); ++i) {
        append32(index, rowIds[i]);
        append16(index, uint16_t(i));
        append32(rows, rowIds[i]);
        append32(rows, 0);
        // Column bits count from the highest bit down: bit 0 is 0x80 and bit 1 is 0x40.
        rows += char(0xC0); // both columns present
    }
    // The order fixes the hids written above: info 0x20, index header 0x40, index 0x60, rows 0x80.
    return heap(0x7C, { info, indexHeader, index, rows });
}

// A leaf list of subnodes, each entry being nid, data bid and the bid of its own subnode list, or
// 0 for none. The entries are written as given, so the caller must pass them in ascending nid
// order.
std::string subnodeBlock(const std::vector<std::array<uint32_t, 3>>& entries)
{
    std::string block;
    block += char(0x02);
    block += char(0);
    append16(block, uint16_t(entries.size()));
    for (const auto& e : entries)
        for (uint32_t v : e)
            append32(block, v);
    return block;
}

void pad(std::string& out, size_t align)
{
    out.resize((out.size() + align - 1) / align * align, '\0');
}

} // namespace

// The bytes are stored unchanged, with no conversion and no terminator, so a test can supply text
// in a code page of its choice.
PstWriter::Property PstWriter::string8(uint16_t id, const std::string& bytes)
{
    return { id, 0x001E, bytes };
}

PstWriter::Property PstWriter::unicode(uint16_t id, const std::string& utf8)
{
    std::string out;
    for (char32_t cp : utf8::toCodePoints(utf8)) {
        // Code points beyond 16 bits become a surrogate pair: U+1F600 less 0x10000 is 0xF600,
        // giving 0xD83D and 0xDE00.
        if (cp >= 0x10000) {
            cp -= 0x10000;
            append16(out, uint16_t(0xD800 + (cp >> 10)));
            append16(out, uint16_t(0xDC00 + (cp & 0x3FF)));
        } else {
            append16(out, uint16_t(cp));
        }
    }
    return { id, 0x001F, out };
}

PstWriter::Property PstWriter::int32(uint16_t id, int32_t value)
{
    return { id, kTypeInt32, le32(uint32_t(value)) };
}

PstWriter::Property PstWriter::boolean(uint16_t id, bool value)
{
    return { id, kTypeBoolean, le32(value ? 1 : 0) };
}

PstWriter::Property PstWriter::time(uint16_t id, uint64_t filetime)
{
    // Low half first, which makes the two halves one little-endian 64-bit value.
    return { id, 0x0040, le32(uint32_t(filetime)) + le32(uint32_t(filetime >> 32)) };
}

PstWriter::Property PstWriter::binary(uint16_t id, const std::string& bytes)
{
    return { id, 0x0102, bytes };
}

PstWriter::PstWriter(uint32_t passwordChecksum)
{
    // PR_IPM_SUBTREE_ENTRYID: flags, the store's provider id, the nid of the top of folders.
    const std::string entryId = le32(0) + std::string(16, '\x5A') + le32(kTopOfFolders);
    Properties store { unicode(0x3001, "Personal Folders"), binary(0x35E0, entryId) };
    // A checksum of 0 stands for no password, and the property is then left out altogether.
    if (passwordChecksum != 0)
        store.push_back(int32(0x67FF, int32_t(passwordChecksum)));
    addNode(kMessageStore, 0, store);
    addNode(kRootFolder, kRootFolder, { unicode(0x3001, "Root"), int32(0x3602, 0), boolean(0x360A, true) });
    addNode(kTopOfFolders, kRootFolder,
        { unicode(0x3001, "Top of Personal Folders"), int32(0x3602, 0), boolean(0x360A, true) });
}

uint32_t PstWriter::addNode(uint32_t nid, uint32_t parent, const Properties& properties,
    const std::vector<Attachment>& attachments)
{
    // Nothing is laid out yet, so an empty heap value or an oversized item throws only when
    // bytes() runs.
    m_nodes.push_back({ nid, parent, properties, attachments });
    return nid;
}

uint32_t PstWriter::addFolder(uint32_t parent, const std::string& name, const std::string& containerClass)
{
    // The low five bits hold the node type and the counter sits above them: a counter of 0x401
    // gives 0x8022. Folders and messages have separate counters, but their type bits keep the ids
    // distinct.
    const uint32_t nid = (m_nextFolder++ << 5) | 0x02; // a normal folder
    return addNode(nid, parent,
        { unicode(0x3001, name), string8(0x3613, containerClass), int32(0x3602, 0), boolean(0x360A, false) });
}

uint32_t PstWriter::addMessage(uint32_t folder, const Properties& properties, const std::vector<Attachment>& attachments)
{
    const uint32_t nid = (m_nextMessage++ << 5) | 0x04; // a normal message
    // The parent id stored with the node is what ties the message to its folder; the folder's own
    // properties are not changed.
    return addNode(nid, folder, properties, attachments);
}

std::string PstWriter::bytes() const
{
    // 31 entries of 16 bytes fill the 496 bytes before the page's trailing fields at 0x1F0. The
    // constructor has used three, leaving 28 for folders and messages.
    if (m_nodes.size() > 31)
        throw std::length_error("one node b-tree page holds 31 nodes");
    std::string file(kHeaderSize, '\0');

    // Data blocks: each node's property context, and for a message with attachments its
    // subnodes. The b-trees are sorted by key: nodes by nid, blocks by bid.
    std::vector<Node> nodes = m_nodes;
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.nid < b.nid; });
    struct BlockRef {
        uint32_t bid, offset;
        uint16_t size;
    };
    std::vector<BlockRef> blocks;
    uint32_t nextBid = 1;
    // Internal blocks (subnode lists) carry bit 0x2 in their bid; data blocks do not.
    auto writeBlock = [&](const std::string& data, bool internal) {
        // The running number sits above the two low bits, so no two blocks share an id: a first
        // data block gets 4, and an internal block after it gets 10.
        const uint32_t bid = (nextBid++ << 2) | (internal ? 2 : 0);
        // Recorded before the data is appended, so the offset is the block's start; the size
        // leaves out padding and trailer.
        blocks.push_back({ bid, uint32_t(file.size()), uint16_t(data.size()) });
        file += data;
        pad(file, 4);
        std::string trailer;
        append16(trailer, uint16_t(data.size()));
        append16(trailer, 0); // signature: not checked by readers of unencrypted files
        append32(trailer, 0); // CRC
        append32(trailer, bid);
        file += trailer;
        pad(file, kBlockAlign);
        return bid;
    };
    std::vector<std::array<uint32_t, 4>> nbtEntries; // nid, data bid, subnode bid, parent
    for (const Node& node : nodes) {
        const uint32_t dataBid = writeBlock(propertyContext(node.properties), false);
        uint32_t subnodeBid = 0;
        if (!node.attachments.empty()) {
            std::vector<std::array<uint32_t, 3>> entries;
            std::vector<uint32_t> rowIds;
            for (size_t i = 0; i < node.attachments.size(); ++i) {
                const Attachment& a = node.attachments[i];
                // The ids ascend with the index, 0x8005, 0x8025 and so on, as both the subnode
                // list and the table's row index need.
                const uint32_t attachNid = (uint32_t(0x400 + i) << 5) | 0x05; // an attachment
                Properties props { int32(0x3705, 1), unicode(0x3707, a.longName) };
                uint32_t childBid = 0;
                if (a.dataInSubnode) {
                    // All attachments can share this nid, because it is looked up in the
                    // attachment's own subnode list.
                    constexpr uint32_t kDataNid = (1 << 5) | 0x1F; // a subnode of the attachment
                    // The picture goes into a block of its own, which the attachment's subnode
                    // list names; the property then carries only the nid. This spares the heap,
                    // whose block is limited to 8176 bytes.
                    const uint32_t bytesBid = writeBlock(a.bytes, false);
                    childBid = writeBlock(subnodeBlock({ { kDataNid, bytesBid, 0 } }), true);
                    props.push_back({ 0x3701, 0x0102, {}, kDataNid });
                } else {
                    props.push_back(binary(0x3701, a.bytes));
                }
                entries.push_back({ attachNid, writeBlock(propertyContext(props), false), childBid });
                rowIds.push_back(attachNid);
            }
            // The table's nid 0x671 is below every attachment nid, so it must come first to keep
            // the list sorted.
            entries.insert(entries.begin(), { 0x671, writeBlock(attachmentTable(rowIds), false), 0 });
            subnodeBid = writeBlock(subnodeBlock(entries), true);
        }
        nbtEntries.push_back({ node.nid, dataBid, subnodeBid, node.parent });
    }
    // 41 entries of 12 bytes take 492 of the page's 496 bytes. A message with n attachments uses n
    // + 3 blocks, and two more for each attachment whose data is in a subnode.
    if (blocks.size() > 41)
        throw std::length_error("one block b-tree page holds 41 blocks");
    // Both b-tree pages must start at a multiple of the page size; the first page is exactly one
    // page long, so the second is aligned too.
    pad(file, kPageSize);

    auto page = [](const std::string& entries, uint8_t count, uint8_t maxCount, uint8_t entrySize, uint8_t type,
                    uint32_t pageBid) {
        std::string p = entries;
        p.resize(kPageSize, '\0');
        p[0x1F0] = char(count);
        p[0x1F1] = char(maxCount);
        p[0x1F2] = char(entrySize);
        p[0x1F3] = 0; // a leaf
        p[0x1F4] = char(type);
        p[0x1F5] = char(type);
        // Must equal the id the header names for this page, since a reader can compare the two and
        // reject the file.
        put32(p, 0x1F8, pageBid);
        return p;
    };

    std::string nbt;
    for (const auto& e : nbtEntries)
        for (uint32_t v : e)
            append32(nbt, v);
    std::sort(blocks.begin(), blocks.end(), [](const BlockRef& a, const BlockRef& b) { return a.bid < b.bid; });
    std::string bbt;
    for (const BlockRef& b : blocks) {
        append32(bbt, b.bid);
        append32(bbt, b.offset);
        append16(bbt, b.size);
        append16(bbt, 2); // reference count
    }
    // Taken before the page is appended, so it is where the page starts.
    const uint32_t nbtOffset = uint32_t(file.size());
    file += page(nbt, uint8_t(nodes.size()), 31, 16, 0x81, kNbtPageBid);
    const uint32_t bbtOffset = uint32_t(file.size());
    file += page(bbt, uint8_t(blocks.size()), 41, 12, 0x80, kBbtPageBid);

    file.replace(0, 4, "!BDN");
    file.replace(8, 2, "SM");
    put16(file, 0x0A, 14); // ANSI
    put16(file, 0x0C, 19);
    file[0x0E] = 1;
    file[0x0F] = 1;
    // The total file size, right only because both pages are already appended and the header edits
    // below keep the length.
    put32(file, 0xA8, uint32_t(file.size()));
    put32(file, 0xB8, kNbtPageBid);
    put32(file, 0xBC, nbtOffset);
    put32(file, 0xC0, kBbtPageBid);
    put32(file, 0xC4, bbtOffset);
    file[0x1CD] = 0; // not encrypted
    return file;
}

} // namespace kelvra::test
