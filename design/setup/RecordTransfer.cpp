/*
 * Pairs the fields of both tables once by equal id, then walks the source slots and carries each
 * live record over through two buffers reused for the whole run.
 */
#include "design/setup/RecordTransfer.h"

#include "core/table/Table.h"

#include <vector>

namespace kelvra {

int32_t transferLiveRecords(Table& from, Table& to)
{
    struct Pair {
        const FieldDef* source;
        const FieldDef* destination;
    };
    std::vector<Pair> pairs;
    const FieldDef* fromDefs = from.fieldDefs();
    const FieldDef* toDefs = to.fieldDefs();
    for (int i = 0; i < kMaxFields; ++i) {
        if (!toDefs[i].used)
            continue;
        for (int j = 0; j < kMaxFields; ++j) {
            if (fromDefs[j].used && fromDefs[j].id == toDefs[i].id)
                pairs.push_back({ &fromDefs[j], &toDefs[i] });
        }
    }
    uint8_t* in = from.newRecBuffer();
    uint8_t* out = to.newRecBuffer();
    if (!in || !out) {
        from.freeRecBuffer(in);
        to.freeRecBuffer(out);
        return -1;
    }
    int32_t moved = 0;
    const int32_t recordSize = from.recordSize();
    for (int32_t slot = 0; slot < from.slotCount(); ++slot) {
        // The status is the first byte of a slot. The size_t casts keep the offset from
        // overflowing 32 bits: slot 3000000 of 1000-byte records starts at byte 3000000000.
        if (from.blockData()[size_t(slot) * size_t(recordSize)] != RecordStatus::Live)
            continue;
        from.readRecord(in, slot);
        // The buffer still holds the previous record. A destination field without a pair is not
        // written below, so without clearing it would inherit that record's value.
        to.clearRecBuffer(out);
        for (const Pair& p : pairs)
            Table::convertValue(&from, &to, in, out, p.source, p.destination);
        RecordHeader header {};
        from.getRecHeader(&header, in);
        header.status = RecordStatus::Live;
        header.marked = 0;
        to.setRecHeader(&header, out);
        if (to.putRecord(out, -1))
            ++moved;
        else
            to.freeRecBlobs(out, nullptr); // nothing was stored: the converted data goes
    }
    from.freeRecBuffer(in);
    to.freeRecBuffer(out);
    return moved;
}

} // namespace kelvra
