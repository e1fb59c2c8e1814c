#pragma once
// The application's one database document, held for the lifecycle: the DocumentHost the program
// uses. Every document it makes carries the application's database settings, and the one in
// place carries its hooks (window title, last used file); the record view is refreshed through
// the function handed in.

#include "app/lifecycle/LifecycleServices.h"
#include "core/database/MemDBFile.h"

#include <functional>
#include <memory>

namespace kelvra {

class DocumentHolder : public DocumentHost {
public:
    using ShowRecord = std::function<void(int64_t recordId, int select)>;

    DocumentHolder(DatabaseSettings settings, DocumentHooks hooks, ShowRecord showRecord);

    // The settings every document made from now on carries; the one in place takes them at once.
    void applySettings(const DatabaseSettings& settings);

    MemDBFile& document() override { return *m_current; }
    const MemDBFile& document() const { return *m_current; }
    std::unique_ptr<MemDBFile> makeDocument() override;
    // The new document gets the hooks and says its file name to the title hook at once.
    std::unique_ptr<MemDBFile> adoptDocument(std::unique_ptr<MemDBFile> next) override;
    void showRecord(int64_t recordId, int select) override;

private:
    DatabaseSettings m_settings;
    DocumentHooks m_hooks;
    ShowRecord m_showRecord;
    std::unique_ptr<MemDBFile> m_current;
};

} // namespace kelvra
