#pragma once
// The state one run of the setup wizard shares with its pages, the field properties, user and
// formula dialogs, and DatabaseSetup::end: the record being edited, the setup mode, the
// list-items-stored flag and the three field change logs. One instance lives for the program's
// run (the logs, 1.5 MB together, on the heap); begin resets it, end leaves the logs as they are.

#include "design/setup/FieldChangeLog.h"

#include <cstdint>
#include <memory>

namespace kelvra {

struct DatabaseSetup;

enum class SetupMode : int32_t {
    NewDatabase = 0,
    Users = 1,
    Structure = 2, // fields and sort keys
};

class SetupSession {
public:
    SetupSession();

    DatabaseSetup* current { nullptr };
    SetupMode mode { SetupMode::NewDatabase };
    int32_t listItemsStored { 0 };

    FieldChangeLog& added() { return *m_added; }
    FieldChangeLog& deleted() { return *m_deleted; }
    FieldChangeLog& changed() { return *m_changed; }
    void clearLogs();
    bool anyLogged() const { return m_added->count > 0 || m_deleted->count > 0 || m_changed->count > 0; }

private:
    std::unique_ptr<FieldChangeLog> m_added;
    std::unique_ptr<FieldChangeLog> m_deleted;
    std::unique_ptr<FieldChangeLog> m_changed;
};

SetupSession& setupSession();

} // namespace kelvra
