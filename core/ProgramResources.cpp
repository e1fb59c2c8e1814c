/*
 * Keeps a view of the installed table, not a copy, and searches it from the front, so the first of
 * two entries with equal id and type wins.
 */
#include "core/ProgramResources.h"

#include "core/PathNoCase.h"

namespace kelvra {

namespace {

std::span<const ProgramResource> g_table;

} // namespace

void setProgramResources(std::span<const ProgramResource> table) { g_table = table; }

const ProgramResource* findProgramResource(uint16_t id, const std::string& type)
{
    for (const ProgramResource& entry : g_table) {
        if (entry.id == id && entry.type && equalsNoCase(entry.type, type))
            return &entry;
    }
    return nullptr;
}

} // namespace kelvra
