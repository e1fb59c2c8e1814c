#include "tests/tabulon/PstWriter.h"

#include "core/Utf8.h"

#include <algorithm>
#include <stdexcept>

namespace kelvra::test {

namespace {

constexpr size_t kHeaderSize = 512;
constexpr size_t kPageSize = 512;
constexpr size_t kBlockAlign = 64;
constexpr size_t kBlockTrailer = 12;
constexpr uint32_t kNbtPageBid = 0x1000;
constexpr uint32_t kBbtPageBid = 0x1004;

constexpr uint16_t kTypeInt32 = 0x0003;
constexpr uint16_t kTypeBoolean = 0x000B;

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

// One property context: a heap on node whose user root is a property b-tree.
std::string propertyContext(PstWriter::Properties properties)
{
    std::sort(properties.begin(), properties.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
    // Allocation 1 the b-tree header, 2 the records, then the values.
    std::vector<std::string> allocations(2);
    std::string records;
    for (const PstWriter::Property& p : properties) {
        append16(records, p.id);
        append16(records, p.type);
        if (p.type == kTypeInt32 || p.type == kTypeBoolean) {
            records += p.bytes.substr(0, 4);
        } else {
            if (p.bytes.empty())
                throw std::invalid_argument("a heap value needs bytes");
            allocations.push_back(p.bytes);
            append32(records, uint32_t(allocations.size()) << 5); // hid: index from 1, block 0
        }
    }
    allocations[1] = records;
    std::string& bthHeader = allocations[0];
    bthHeader += char(0xB5); // b-tree on heap
    bthHeader += char(2); // key size
    bthHeader += char(6); // entry size
    bthHeader += char(0); // index levels
    append32(bthHeader, 0x40); // root: the records, allocation 2

    std::string block(12, '\0');
    put16(block, 2, 0xBCEC); // heap signature 0xEC, client property context 0xBC
    put32(block, 4, 0x20); // user root: allocation 1
    std::vector<uint16_t> offsets;
    for (const std::string& a : allocations) {
        offsets.push_back(uint16_t(block.size()));
        block += a;
    }
    offsets.push_back(uint16_t(block.size()));
    if (block.size() % 2)
        block += '\0';
    put16(block, 0, uint16_t(block.size()));
    append16(block, uint16_t(allocations.size()));
    append16(block, 0);
    for (uint16_t o : offsets)
        append16(block, o);
    if (block.size() > 8176)
        throw std::length_error("a property context of one block holds at most 8176 bytes");
    return block;
}

void pad(std::string& out, size_t align)
{
    out.resize((out.size() + align - 1) / align * align, '\0');
}

} // namespace

PstWriter::Property PstWriter::string8(uint16_t id, const std::string& bytes)
{
    return { id, 0x001E, bytes };
}

PstWriter::Property PstWriter::unicode(uint16_t id, const std::string& utf8)
{
    std::string out;
    for (char32_t cp : utf8::toCodePoints(utf8)) {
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
    return { id, 0x0040, le32(uint32_t(filetime)) + le32(uint32_t(filetime >> 32)) };
}

PstWriter::Property PstWriter::binary(uint16_t id, const std::string& bytes)
{
    return { id, 0x0102, bytes };
}

PstWriter::PstWriter()
{
    // PR_IPM_SUBTREE_ENTRYID: flags, the store's provider id, the nid of the top of folders.
    const std::string entryId = le32(0) + std::string(16, '\x5A') + le32(kTopOfFolders);
    addNode(kMessageStore, 0, { unicode(0x3001, "Personal Folders"), binary(0x35E0, entryId) });
    addNode(kRootFolder, kRootFolder, { unicode(0x3001, "Root"), int32(0x3602, 0), boolean(0x360A, true) });
    addNode(kTopOfFolders, kRootFolder,
        { unicode(0x3001, "Top of Personal Folders"), int32(0x3602, 0), boolean(0x360A, true) });
}

uint32_t PstWriter::addNode(uint32_t nid, uint32_t parent, const Properties& properties)
{
    m_nodes.push_back({ nid, parent, properties });
    return nid;
}

uint32_t PstWriter::addFolder(uint32_t parent, const std::string& name, const std::string& containerClass)
{
    const uint32_t nid = (m_nextFolder++ << 5) | 0x02; // a normal folder
    return addNode(nid, parent,
        { unicode(0x3001, name), string8(0x3613, containerClass), int32(0x3602, 0), boolean(0x360A, false) });
}

uint32_t PstWriter::addMessage(uint32_t folder, const Properties& properties)
{
    const uint32_t nid = (m_nextMessage++ << 5) | 0x04; // a normal message
    return addNode(nid, folder, properties);
}

std::string PstWriter::bytes() const
{
    if (m_nodes.size() > 31)
        throw std::length_error("one node b-tree page holds 31 nodes");
    std::string file(kHeaderSize, '\0');

    // Data blocks, one per node, in nid order (the b-trees are sorted by key).
    std::vector<Node> nodes = m_nodes;
    std::sort(nodes.begin(), nodes.end(), [](const Node& a, const Node& b) { return a.nid < b.nid; });
    struct BlockRef {
        uint32_t bid, offset;
        uint16_t size;
    };
    std::vector<BlockRef> blocks;
    uint32_t bid = 4;
    for (const Node& node : nodes) {
        const std::string data = node.properties.empty() ? std::string() : propertyContext(node.properties);
        blocks.push_back({ bid, uint32_t(file.size()), uint16_t(data.size()) });
        file += data;
        std::string trailer;
        append16(trailer, uint16_t(data.size()));
        append16(trailer, 0); // signature: not checked by readers of unencrypted files
        append32(trailer, 0); // CRC
        append32(trailer, bid);
        pad(file, 4);
        file += trailer;
        pad(file, kBlockAlign);
        bid += 4;
    }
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
        put32(p, 0x1F8, pageBid);
        return p;
    };

    std::string nbt;
    for (size_t i = 0; i < nodes.size(); ++i) {
        append32(nbt, nodes[i].nid);
        append32(nbt, blocks[i].bid);
        append32(nbt, 0); // no subnodes
        append32(nbt, nodes[i].parent);
    }
    std::string bbt;
    for (const BlockRef& b : blocks) {
        append32(bbt, b.bid);
        append32(bbt, b.offset);
        append16(bbt, b.size);
        append16(bbt, 2); // reference count
    }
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
    put32(file, 0xA8, uint32_t(file.size()));
    put32(file, 0xB8, kNbtPageBid);
    put32(file, 0xBC, nbtOffset);
    put32(file, 0xC0, kBbtPageBid);
    put32(file, 0xC4, bbtOffset);
    file[0x1CD] = 0; // not encrypted
    return file;
}

} // namespace kelvra::test
