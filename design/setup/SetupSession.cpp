/*
 * Creates the three change logs, empties them together, and hands out the one shared session,
 * which is built at the first call.
 */
#include "design/setup/SetupSession.h"

namespace kelvra {

SetupSession::SetupSession()
    : m_added(std::make_unique<FieldChangeLog>())
    , m_deleted(std::make_unique<FieldChangeLog>())
    , m_changed(std::make_unique<FieldChangeLog>())
{
}

void SetupSession::clearLogs()
{
    m_added->clear();
    m_deleted->clear();
    m_changed->clear();
}

SetupSession& setupSession()
{
    static SetupSession session;
    return session;
}

} // namespace kelvra
