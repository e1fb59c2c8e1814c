/*
 * Answers UI texts from StringTable; call_once makes simultaneous first callers wait for the load.
 */
#include "tabulon/TabulonApp.h"

#include "core/StringTable.h"

#include <mutex>

namespace kelvra {

const char* TabulonApp::text(int32_t id)
{
    static std::once_flag loaded;
    std::call_once(loaded, [] { StringTable::load(); });
    return StringTable::get(id);
}

} // namespace kelvra
