/*
 * Owns the one document behind a pointer that is never null: the constructor fills it and a null
 * replacement is turned away. A document built aside gets only the settings; adoptDocument moves
 * the hooks over to it and gives the old document back to the caller.
 */
#include "app/lifecycle/DocumentHolder.h"

#include <utility>

namespace kelvra {

// m_settings must be declared before m_current, because makeDocument() already reads it during
// member initialisation.
DocumentHolder::DocumentHolder(DatabaseSettings settings, DocumentHooks hooks, ShowRecord showRecord)
    : m_settings(std::move(settings))
    , m_hooks(std::move(hooks))
    , m_showRecord(std::move(showRecord))
    , m_current(makeDocument())
{
    m_current->setHooks(m_hooks);
}

void DocumentHolder::applySettings(const DatabaseSettings& settings)
{
    m_settings = settings;
    m_current->applySettings(m_settings);
}

std::unique_ptr<MemDBFile> DocumentHolder::makeDocument()
{
    auto doc = std::make_unique<MemDBFile>();
    doc->applySettings(m_settings);
    return doc;
}

std::unique_ptr<MemDBFile> DocumentHolder::adoptDocument(std::unique_ptr<MemDBFile> next)
{
    if (!next)
        return nullptr;
    // The replaced document says nothing more to the application: it is about to close.
    m_current->setHooks({});
    next->setHooks(m_hooks);
    std::swap(m_current, next);
    m_current->updateTitle();
    return next;
}

void DocumentHolder::showRecord(int64_t recordId, int select)
{
    if (m_showRecord)
        m_showRecord(recordId, select);
}

} // namespace kelvra
