// The table file: one table stored at a position P of a file (P = 0 for a file of its own, or
// after the database header inside a database file).
//
//   P                      84          MemDBHeader (MemDBHeader.h)
//   P + 84                 1252 F      the F used FieldDefs, in descriptor order
//   P + 84 + 1252 F        B = N R     the record block: N records of R bytes, slot order, packed
//                                      (status 1 or 0xFF only), Memo handle words written as 0
//   P + 84 + 1252 F + B    E           Memo data: per record, per Memo field holding data, its
//                                      bytes; each BlobRef carries the absolute position of its
//                                      data (so the table loads only from the file it is in)
//
// Load checks, before trusting anything: magic and total (else 0), version 1 (else -1), F in
// 0..200, B and E not negative, the whole table inside what the file holds after P (or inside the
// extent its owner gives), each descriptor's name terminated and data size fit for its type and
// within the owner's bounds, B a whole number of records, Memo data only where there are Memo
// values to hold it. Only then is the table replaced, after its Memo data has been read. Free
// slots are dropped as the block is read, so memory follows the records in use, not the size the
// file claims. A Memo value whose (offset, size) lies outside the Memo region, or over the data
// of a value before it, is cleared and the rest loads; handle words, unknown statuses and mark
// flags from the file are reset.
#include "core/table/Table.h"

#include "core/Memory.h"
#include "core/table/BlobStore.h"
#include "core/table/BoundedText.h"
#include "core/table/MemDBHeader.h"
#include "core/table/TableFileLimits.h"
#include "core/table/TableInternal.h"
#include "platform/FileIo.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

using namespace tableinternal;

namespace {
constexpr char kMagic[6] = { 'M', 'e', 'm', 'D', 'B', '\0' };
constexpr int64_t kHeaderSize = sizeof(MemDBHeader);
constexpr int64_t kFieldDefSize = sizeof(FieldDef);

bool seekTo(int fd, int64_t pos)
{
    return lseek(fd, off_t(pos), SEEK_SET) == off_t(pos);
}

bool readExactly(int fd, void* to, size_t size)
{
    return platform::readFully(fd, to, size) == int64_t(size);
}

// The name a table saved to a path takes: the path itself when it fits, else its leaf name,
// cut at a character boundary.
void nameFromPath(const char* path, char* name)
{
    const char* source = path;
    if (strlen(path) >= size_t(kNameSize)) {
        if (const char* slash = std::strrchr(path, '/'))
            source = slash + 1;
    }
    copyBoundedText(name, kNameSize, source);
}

void clearLoadedRef(BlobRef& r)
{
    r.present = 0;
    r.dataHandle = 0;
    r.size = 0;
    r.fileOffset = -1;
    std::memset(r.fileName, 0, sizeof r.fileName);
}

// Memo data read into the store for a load that may still be refused: released unless kept.
class LoadedMemos {
public:
    LoadedMemos() = default;
    LoadedMemos(const LoadedMemos&) = delete;
    LoadedMemos& operator=(const LoadedMemos&) = delete;
    ~LoadedMemos()
    {
        for (uint32_t h : m_handles)
            BlobStore::instance().release(h);
    }
    void add(uint32_t handle) { m_handles.push_back(handle); }
    void keep() { m_handles.clear(); }

private:
    std::vector<uint32_t> m_handles;
};

// The Memo data of every record of a block being loaded: values whose data lies inside the Memo
// region [memoStart, memoEnd) after the data of the values before them are read into the blob
// store (their handles go to `memos`), every other value is cleared. The writer puts the values
// one after the other, so together they never take more than the region: values pointing at one
// another's bytes would make a small file fill memory many times over. False when the file
// cannot be read.
//
// Each value is read straight into its own store entry. Values that follow each other in the
// file, as the writer puts them, are gathered into one scattered read, so a table of many small
// Memos costs few system calls and no value is copied twice.
bool loadMemoData(Table& table, int fd, uint8_t* block, int64_t records, int64_t recordSize,
    const std::vector<int32_t>& memoOffsets, int64_t memoStart, int64_t memoEnd, LoadedMemos& memos)
{
    BlobStore& blobs = BlobStore::instance();
    std::vector<platform::ReadPart> run;
    int64_t runStart = 0;
    int64_t runEnd = 0;
    auto flush = [&] {
        bool ok = run.empty() || platform::readExactlyIntoAt(fd, run.data(), run.size(), runStart);
        run.clear();
        return ok;
    };
    int64_t unread = memoStart; // the values read so far end here
    for (int64_t s = 0; s < records; ++s) {
        uint8_t* rec = block + size_t(s * recordSize);
        for (int32_t off : memoOffsets) {
            BlobRef r = readRef(rec + off);
            uint32_t handle = 0;
            if (Table::hasBlobData(r) && r.fileOffset >= unread && int64_t(r.fileOffset) + r.size <= memoEnd) {
                unread = int64_t(r.fileOffset) + r.size;
                uint8_t* data = nullptr;
                handle = blobs.createUnfilled(r.size, &data);
                if (!handle)
                    return false;
                memos.add(handle);
                blobs.setAttached(handle, true);
                if (!run.empty() && r.fileOffset != runEnd && !flush())
                    return false;
                if (run.empty())
                    runStart = runEnd = r.fileOffset;
                run.push_back(platform::ReadPart { data, size_t(r.size) });
                runEnd += r.size;
            }
            if (handle)
                r.dataHandle = handle;
            else
                clearLoadedRef(r);
            writeRef(rec + off, r);
        }
        table.progress("", int32_t(s + 1), int32_t(records));
    }
    return flush();
}
} // namespace

TableFileLimits& tableFileLimits()
{
    static TableFileLimits limits;
    return limits;
}

int64_t Table::blobTotal() const
{
    const BlobStore& blobs = BlobStore::instance();
    int64_t total = 0;
    if (m_memoOffsets.empty())
        return 0;
    for (int32_t s = 0; s < m_slotCount; ++s) {
        const uint8_t* rec = slotPtr(s);
        if (rec[0] == RecordStatus::Free)
            continue;
        for (int32_t off : m_memoOffsets) {
            BlobRef r = readRef(rec + off);
            if (hasBlobData(r) && blobs.valid(r.dataHandle))
                total += std::min(int32_t(r.size), blobs.size(r.dataHandle));
        }
    }
    return total;
}

int64_t Table::fileSize() const
{
    return kHeaderSize + kFieldDefSize * fieldCount() + blockSize() + blobTotal();
}

int32_t Table::writeBlock(int fd, const uint8_t* memory, int32_t recordSize, int32_t count, int32_t mode)
{
    if (count <= 0 || recordSize <= 0)
        return 1;
    if (mode == 2) {
        for (int32_t i = 0; i < count; ++i) {
            if (!platform::writeAll(fd, memory + size_t(i) * size_t(recordSize), size_t(recordSize)))
                return 0;
            progress("", i, count);
        }
        return 1;
    }
    progress("", 0, 1);
    return platform::writeAll(fd, memory, size_t(recordSize) * size_t(count)) ? 1 : 0;
}

int32_t Table::readBlock(int fd, uint8_t* memory, int32_t recordSize, int32_t count, int32_t mode)
{
    if (count <= 0 || recordSize <= 0)
        return 1;
    if (mode == 2) {
        for (int32_t i = 0; i < count; ++i) {
            if (!readExactly(fd, memory + size_t(i) * size_t(recordSize), size_t(recordSize)))
                return 0;
            progress("", i, count);
        }
        return 1;
    }
    progress("", 0, 1);
    return readExactly(fd, memory, size_t(recordSize) * size_t(count)) ? 1 : 0;
}

int64_t Table::save(int fd, int64_t pos)
{
    if (m_markedCount != 0)
        return -1;
    if (m_name[0] == '\0' || fd < 0 || pos < 0 || !seekTo(fd, pos))
        return 0;
    compactFields();
    pack();

    BlobStore& blobs = BlobStore::instance();
    const int64_t fields = fieldCount();
    const int64_t recordSize = m_recordSize;
    const int32_t slots = m_slotCount;
    const int64_t blockBytes = recordSize * slots;
    const int64_t memoStart = pos + kHeaderSize + kFieldDefSize * fields + blockBytes;
    // Every size and position in the file is a signed 32-bit word: a table that would not fit
    // is refused rather than written with wrapped numbers.
    if (blockBytes > INT32_MAX || memoStart > INT32_MAX)
        return 0;

    int64_t next = memoStart;
    for (int32_t s = 0; s < slots && !m_memoOffsets.empty(); ++s) {
        uint8_t* rec = slotPtr(s);
        for (int32_t off : m_memoOffsets) {
            BlobRef r = readRef(rec + off);
            r.fileOffset = -1;
            if (hasBlobData(r)) {
                if (!blobs.valid(r.dataHandle)) {
                    clearLoadedRef(r);
                } else {
                    r.size = std::min(int32_t(r.size), blobs.size(r.dataHandle));
                    if (next + r.size > INT32_MAX)
                        return 0;
                    r.fileOffset = int32_t(next);
                    next += r.size;
                }
            }
            writeRef(rec + off, r);
        }
        progress("", s + 1, m_liveCount);
    }
    const int64_t blobBytes = next - memoStart;
    const int64_t total = kHeaderSize + kFieldDefSize * fields + blockBytes + blobBytes;

    MemDBHeader h {};
    std::memcpy(h.magic, kMagic, sizeof kMagic);
    h.version = kMemDBVersion;
    copyBoundedText(h.name, sizeof h.name, m_name);
    h.fieldCount = int32_t(fields);
    h.blockSize = int32_t(blockBytes);
    h.blobBytes = int32_t(blobBytes);
    h.totalSize = int32_t(total);
    if (!platform::writeAll(fd, &h, sizeof h))
        return 0;
    if (fields > 0 && !platform::writeAll(fd, m_fields, size_t(kFieldDefSize * fields)))
        return 0;

    if (m_memoOffsets.empty()) {
        if (!writeBlock(fd, m_block.data(), m_recordSize, slots, 1))
            return 0;
    } else {
        // Handles mean nothing outside this process: the block goes out through a staging copy
        // whose handle words are zero.
        const size_t stagingBytes = tableFileLimits().stagingBytes;
        const int32_t perChunk = int32_t(std::max<size_t>(1, stagingBytes / size_t(recordSize)));
        std::vector<uint8_t> staging(size_t(std::min(perChunk, std::max(slots, 1))) * size_t(recordSize));
        progress("", 0, 1);
        for (int32_t first = 0; first < slots; first += perChunk) {
            int32_t n = std::min(perChunk, slots - first);
            std::memcpy(staging.data(), slotPtr(first), size_t(n) * size_t(recordSize));
            for (int32_t i = 0; i < n; ++i) {
                uint8_t* rec = staging.data() + size_t(i) * size_t(recordSize);
                for (int32_t off : m_memoOffsets)
                    storeWord<uint32_t>(rec + off + kHandleOffset, 0);
            }
            if (!platform::writeAll(fd, staging.data(), size_t(n) * size_t(recordSize)))
                return 0;
        }

        // Memo data, small values gathered into one buffer so that many short memos cost few
        // system calls.
        std::vector<uint8_t> pending;
        pending.reserve(size_t(std::min<int64_t>(blobBytes, int64_t(stagingBytes))));
        for (int32_t s = 0; s < slots; ++s) {
            const uint8_t* rec = slotPtr(s);
            for (int32_t off : m_memoOffsets) {
                BlobRef r = readRef(rec + off);
                if (!hasBlobData(r))
                    continue;
                const uint8_t* data = blobs.data(r.dataHandle);
                if (pending.size() + size_t(r.size) > stagingBytes) {
                    if (!platform::writeAll(fd, pending.data(), pending.size()))
                        return 0;
                    pending.clear();
                }
                if (size_t(r.size) > stagingBytes) {
                    if (!platform::writeAll(fd, data, size_t(r.size)))
                        return 0;
                } else {
                    pending.insert(pending.end(), data, data + r.size);
                }
            }
            progress("", s + 1, m_liveCount);
        }
        if (!pending.empty() && !platform::writeAll(fd, pending.data(), pending.size()))
            return 0;
    }
    m_saved = 1;
    return total;
}

int32_t Table::load(int fd, int64_t pos, const TableLoadBounds& bounds)
{
    if (fd < 0 || pos < 0)
        return 0;
    struct stat st {};
    if (fstat(fd, &st) != 0)
        return 0;
    // The table's bytes end with the file, or earlier where its owner knows other content follows.
    const int64_t end = bounds.end < 0 ? int64_t(st.st_size) : std::min<int64_t>(bounds.end, st.st_size);
    MemDBHeader h {};
    if (pos > end || !seekTo(fd, pos) || !readExactly(fd, &h, sizeof h))
        return 0;
    if (std::memcmp(h.magic, kMagic, sizeof kMagic) != 0)
        return 0;
    const int64_t fields = h.fieldCount;
    const int64_t blockBytes = h.blockSize;
    const int64_t blobBytes = h.blobBytes;
    if (kHeaderSize + kFieldDefSize * fields + blockBytes + blobBytes != h.totalSize)
        return 0;
    if (h.version != kMemDBVersion)
        return -1;
    if (fields < 0 || fields > kMaxFields || blockBytes < 0 || blobBytes < 0)
        return 0;
    // What is left of the table's extent after its position, not the whole file: a table inside a
    // larger file must not reach into what precedes or follows it.
    if (h.totalSize > end - pos)
        return 0;

    std::vector<FieldDef> defs(static_cast<size_t>(fields));
    if (fields > 0 && !readExactly(fd, defs.data(), size_t(kFieldDefSize * fields)))
        return 0;
    int64_t recordSize = kRecordHeaderSize;
    std::vector<int32_t> memoOffsets;
    for (int64_t i = 0; i < fields; ++i) {
        FieldDef& d = defs[size_t(i)];
        if (!d.used || strnlen(d.name, kNameSize) >= size_t(kNameSize))
            return 0;
        const int32_t least = FieldType::minimumDataSize(d.type);
        if (d.dataSize <= 0 || d.dataSize < least || d.dataSize > std::max(least, bounds.maxTextSize))
            return 0;
        d.used = 1;
        if (d.type == FieldType::Memo)
            memoOffsets.push_back(int32_t(recordSize));
        recordSize += d.dataSize;
        if (recordSize > INT32_MAX)
            return 0;
    }
    // Memo data needs Memo values in records to point at it; the writer stores none otherwise.
    if (blobBytes > 0 && (memoOffsets.empty() || blockBytes == 0))
        return 0;

    // Records are kept only when the table has fields to give them a layout. The block is read
    // in slices, each put right (statuses, marks, handle words) while it is still in the cache,
    // and each landing right after the records kept so far: its free slots are overwritten by
    // the next, so memory grows with the records in use, never with the slots the file claims.
    RecordBlock block;
    int64_t records = 0;
    int32_t active = 0;
    if (blockBytes > 0 && fields > 0) {
        if (blockBytes % recordSize != 0)
            return 0;
        const int64_t slots = blockBytes / recordSize;
        const int64_t perSlice = std::max<int64_t>(1, int64_t(tableFileLimits().stagingBytes / 2) / recordSize);
        progress("", 0, 1);
        for (int64_t first = 0; first < slots; first += perSlice) {
            const int64_t n = std::min(perSlice, slots - first);
            const size_t needed = size_t((records + n) * recordSize);
            if (needed > block.capacity()) {
                const size_t grown = std::min(size_t(blockBytes), std::max(needed, block.capacity() * 2));
                if (!block.reserve(grown, size_t(records * recordSize)))
                    return 0;
            }
            uint8_t* slice = block.data() + size_t(records * recordSize);
            if (!readExactly(fd, slice, size_t(n * recordSize)))
                return 0;
            for (int64_t i = 0; i < n; ++i) {
                uint8_t* rec = slice + size_t(i * recordSize);
                const uint8_t status = rec[offsetof(RecordHeader, status)];
                if (status != RecordStatus::Live && status != RecordStatus::Tombstone)
                    continue; // a free slot, or a status no writer gives
                active += status == RecordStatus::Live;
                // Marks belong to filters of a running program; a file never carries one.
                rec[offsetof(RecordHeader, marked)] = 0;
                // A handle means nothing outside the process that wrote it.
                for (int32_t off : memoOffsets)
                    storeWord<uint32_t>(rec + off + kHandleOffset, 0);
                uint8_t* kept = block.data() + size_t(records * recordSize);
                if (kept != rec)
                    std::memmove(kept, rec, size_t(recordSize));
                ++records;
            }
        }
    }

    // The Memo data too is read before anything changes: a region that cannot be read refuses
    // the load rather than giving records whose Memo values are silently empty.
    LoadedMemos memos;
    if (!memoOffsets.empty() && records > 0
        && !loadMemoData(*this, fd, block.data(), records, recordSize, memoOffsets,
            pos + kHeaderSize + kFieldDefSize * fields + blockBytes, pos + h.totalSize, memos))
        return 0;

    // Nothing can fail from here on: the old content goes and the new takes its place.
    memos.keep();
    dropRecords();
    std::memset(m_fields, 0, sizeof(FieldDef) * kMaxFields);
    if (fields > 0)
        std::memcpy(m_fields, defs.data(), size_t(kFieldDefSize * fields));
    rebuildLayout();
    m_block.swap(block);
    m_slotCount = int32_t(records);
    m_liveCount = int32_t(records);
    m_activeCount = active;
    m_freeHint = int32_t(records);
    copyBoundedText(m_name, sizeof m_name, h.name);
    m_current = -1;
    m_saved = 1;
    return 1;
}

int64_t Table::saveToFile(const char* path)
{
    if (m_markedCount != 0)
        return -1;
    if (!path || !*path)
        return 0;
    // A target another process holds open without sharing is left alone, as the open database
    // file is: rename would replace it under that process's feet.
    platform::UniqueFd existing(platform::openFile(path, O_RDONLY));
    if (existing.valid() && !platform::lockFd(existing.get(), platform::LockKind::Exclusive, platform::LockWait::Try))
        return 0;
    char name[kNameSize];
    nameFromPath(path, name);
    setName(name);
    platform::AtomicFile file(path);
    if (!file.open())
        return 0;
    int64_t written = save(file.fd(), 0);
    if (written <= 0) {
        file.abort();
        return written;
    }
    if (!file.commit()) {
        m_saved = 0;
        return 0;
    }
    return written;
}

int32_t Table::loadFromFile(const char* path, const TableLoadBounds& bounds)
{
    if (!path)
        return 0;
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    if (!fd.valid())
        return 0;
    if (!platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try))
        return 0;
    return load(fd.get(), 0, bounds);
}

} // namespace kelvra
