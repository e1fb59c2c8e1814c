/*
 * Folds a run of field edits into their net effect, held in the setup session's logs. Deletions
 * and changes look for the field id in the added log first, then in the changed log, and only then
 * decide on a new entry. In each log the entries fill the slots below count without gaps, because
 * searching and appending both rely on that; removing one therefore means clearing its used flag,
 * compacting the array and lowering count.
 */
#include "design/setup/FieldChangeLog.h"

#include "design/setup/SetupSession.h"

#include <cstring>
#include <memory>

namespace kelvra {

namespace {

void append(std::array<FieldDef, kMaxFields>& side, FieldChangeLog& log, const FieldDef& def)
{
    // Leaves count alone, so a changed pair can go to the same index on both sides; the caller
    // checks for room first and raises count afterwards.
    std::memcpy(&side[size_t(log.count)], &def, sizeof(FieldDef));
}

int32_t findId(const std::array<FieldDef, kMaxFields>& side, int32_t count, int64_t id)
{
    // Stops at count because the zeroed slots behind it would match an id of 0.
    for (int32_t i = 0; i < count; ++i) {
        if (side[size_t(i)].id == id)
            return i;
    }
    return -1;
}

int64_t idOf(const FieldDef& def) { return def.id; }

} // namespace

void FieldChangeLog::clear()
{
    count = 0;
    std::memset(oldDefs.data(), 0, sizeof(FieldDef) * kMaxFields);
    std::memset(newDefs.data(), 0, sizeof(FieldDef) * kMaxFields);
}

int32_t FieldChangeLog::findNew(int64_t id) const { return findId(newDefs, count, id); }
int32_t FieldChangeLog::findOld(int64_t id) const { return findId(oldDefs, count, id); }

void compactFieldArray(FieldDef* defs)
{
    if (!defs)
        return;
    auto scratch = std::make_unique<std::array<FieldDef, kMaxFields>>();
    std::memset(scratch->data(), 0, sizeof(FieldDef) * kMaxFields);
    size_t j = 0;
    for (size_t i = 0; i < size_t(kMaxFields); ++i) {
        // Used flags 1, 0, 1 put the third entry in slot 1, and slots from 2 on stay zeroed.
        if (defs[i].used)
            std::memcpy(&(*scratch)[j++], &defs[i], sizeof(FieldDef));
    }
    std::memcpy(defs, scratch->data(), sizeof(FieldDef) * kMaxFields);
}

void logFieldAdded(const FieldDef& def)
{
    FieldChangeLog& added = setupSession().added();
    if (added.count >= kMaxFields)
        return;
    append(added.newDefs, added, def);
    ++added.count;
}

void logFieldDeleted(const FieldDef& def)
{
    SetupSession& s = setupSession();
    const int64_t id = idOf(def);
    FieldChangeLog& added = s.added();
    // The open database never had this field, so dropping the addition is all there is to record.
    if (int32_t i = added.findNew(id); i >= 0) {
        added.newDefs[size_t(i)].used = 0;
        compactFieldArray(added.newDefs.data());
        --added.count;
        return;
    }
    FieldChangeLog& changed = s.changed();
    // No return here: the open database does have this field, so its deletion must still be logged
    // below. Clearing the same index on both sides keeps the remaining pairs aligned after
    // compaction.
    if (int32_t i = changed.findNew(id); i >= 0) {
        changed.oldDefs[size_t(i)].used = 0;
        changed.newDefs[size_t(i)].used = 0;
        compactFieldArray(changed.oldDefs.data());
        compactFieldArray(changed.newDefs.data());
        --changed.count;
    }
    FieldChangeLog& deleted = s.deleted();
    if (deleted.count >= kMaxFields)
        return;
    append(deleted.oldDefs, deleted, def);
    ++deleted.count;
}

void logFieldChanged(const FieldDef& before, const FieldDef& after)
{
    if (std::memcmp(&before, &after, sizeof(FieldDef)) == 0)
        return;
    SetupSession& s = setupSession();
    FieldChangeLog& added = s.added();
    if (int32_t i = added.findNew(idOf(after)); i >= 0) {
        std::memcpy(&added.newDefs[size_t(i)], &after, sizeof(FieldDef));
        return;
    }
    FieldChangeLog& changed = s.changed();
    // The old side stays untouched: sizes edited from 10 to 20 and then to 30 leave one pair, 10
    // and 30.
    if (int32_t i = changed.findNew(idOf(before)); i >= 0) {
        std::memcpy(&changed.newDefs[size_t(i)], &after, sizeof(FieldDef));
        return;
    }
    if (changed.count >= kMaxFields)
        return;
    append(changed.oldDefs, changed, before);
    append(changed.newDefs, changed, after);
    ++changed.count;
}

} // namespace kelvra
