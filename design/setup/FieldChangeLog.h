#pragma once
// The field change logs of a setup run: which DATA fields the wizard added, deleted or changed in
// its working copy, so that finishing the run knows whether the records must be rebuilt into a
// new structure or only the descriptors copied. Entries are matched by the descriptor's field id.
//
//   added log     new side only: fields that did not exist before the run, latest definition
//   deleted log   old side only: fields of the open database that the run removed
//   changed log   old/new pairs at the same index: the first old version and the latest new one
//
// A field added and deleted in the same run leaves no trace; a field changed and then deleted
// ends up in the deleted log only. A full log (200 entries) drops further entries.

#include "core/table/FieldDef.h"

#include <array>
#include <cstdint>

namespace kelvra {

struct FieldChangeLog {
    int32_t count { 0 };
    std::array<FieldDef, kMaxFields> oldDefs {};
    std::array<FieldDef, kMaxFields> newDefs {};

    void clear();
    // The index of the entry whose new (or old) side has that field id, or -1.
    int32_t findNew(int64_t id) const;
    int32_t findOld(int64_t id) const;
};

// Used entries to the front in order, the rest zeroed.
void compactFieldArray(FieldDef* defs);

// The three logs of the running setup (module state, see SetupSession.h).
void logFieldAdded(const FieldDef& def);
void logFieldDeleted(const FieldDef& def);
// Records an edit. Confirming a field's properties without altering anything is no edit: equal
// descriptors log nothing, so they never cost a rebuild of the records.
void logFieldChanged(const FieldDef& before, const FieldDef& after);

} // namespace kelvra
