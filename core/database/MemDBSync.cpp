// The document's side of the server exchange: starting it, the hand-over pump, stopping it, and
// clearing the marks of what was delivered.
#include "core/database/MemDBFile.h"

#include "core/Folders.h"
#include "core/database/SyncDocument.h"
#include "core/database/SyncMessages.h"
#include "core/database/SyncSession.h"
#include "core/table/Table.h"

#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <unistd.h>
#include <unordered_map>

namespace kelvra {

namespace {

// A private folder for the files of one exchange, inside the program's temporary folder.
bool makeWorkFolder(std::string& out)
{
    std::string temp;
    if (!getTempFolder(temp))
        return false;
    std::string pattern = temp + "exchange-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr)
        return false;
    out = pattern;
    return true;
}

} // namespace

int MemDBFile::startSync()
{
    if (m_header.mode == 0)
        return 1;
    // An exchange of this document that ended but was not pumped yet: its last messages first.
    if (m_sync && !m_sync->pump(0, m_messageCallback))
        m_sync.reset();
    auto say = [this](const char* text) {
        if (m_messageCallback)
            m_messageCallback(text, 3, 0, 0);
    };
    if (m_sync || syncRunning()) {
        say(SyncText::NotFinished);
        return 0;
    }
    // Without a depot every path would start at the server's (or this computer's) root folder.
    if (m_header.depotPath.empty()) {
        say(SyncText::NoDepot);
        return 0;
    }
    SyncSettings settings;
    settings.mode = m_header.mode;
    settings.server = m_header.server;
    settings.depotPath = m_header.depotPath;
    settings.serverUser = m_header.serverUser;
    settings.serverPassword = m_header.serverPassword;
    settings.userName = m_userName;
    settings.userId = m_userId;
    settings.uploadStructure = m_structureUpload != 0;
    if (settings.mode == FerroxMode::Sftp)
        settings.sshFiles = FerroxSshFiles::fromUserSettings();
    if (!makeWorkFolder(settings.workFolder)) {
        say(SyncText::StartFailed);
        return 0;
    }
    const std::string workFolder = settings.workFolder;
    auto session = std::make_unique<SyncSession>(*this, std::move(settings));
    bool busy = false;
    if (!session->start(&busy)) {
        ::rmdir(workFolder.c_str());
        say(busy ? SyncText::NotFinished : SyncText::StartFailed);
        return 0;
    }
    m_sync = std::move(session);
    return 1;
}

int MemDBFile::pumpSync(uint64_t waitMs)
{
    if (!m_sync)
        return 0;
    if (m_sync->pump(waitMs, m_messageCallback))
        return 1;
    m_sync.reset();
    return 0;
}

int MemDBFile::isSyncRunning() const { return m_sync ? 1 : 0; }

void MemDBFile::stopSync()
{
    if (m_sync) {
        m_sync->stop();
        m_sync.reset();
    }
}

int MemDBFile::clearSentMarks(const SentRecords& sent)
{
    Table* data = tableByName("DATA");
    if (!data)
        return 0;
    const size_t size = size_t(data->recordSize());
    // Another structure since the send: no record can be proven unchanged, every mark stays.
    if (sent.recordSize != data->recordSize() || sent.bytes.size() != sent.ids.size() * size)
        return 1;
    std::unordered_map<int64_t, int32_t> slots;
    for (int32_t s = 0; s < data->slotCount(); ++s) {
        const uint8_t* r = data->blockData() + size_t(s) * size;
        if (r[0] == RecordStatus::Live || r[0] == RecordStatus::Tombstone)
            slots.emplace(Table::getRecId(r), s);
    }
    const int64_t user = data->userId();
    const double access = data->accessLevel();
    const int32_t mode = data->databaseMode();
    // A sent deletion goes for good whatever the access of the user logged in here.
    data->setUser(user, AccessLevel::NoLogin, mode);
    uint8_t* record = data->newRecBuffer();
    for (size_t i = 0; record && i < sent.ids.size(); ++i) {
        auto found = slots.find(sent.ids[i]);
        if (found == slots.end())
            continue;
        const uint8_t* now = data->blockData() + size_t(found->second) * size;
        const uint8_t* then = sent.bytes.data() + i * size;
        // The mark byte (1) may change while a view holds the record; everything else must not.
        if (now[0] != then[0] || std::memcmp(now + 2, then + 2, size - 2) != 0)
            continue;
        if (now[0] == RecordStatus::Tombstone) {
            data->deleteRecord(found->second, 0);
            continue;
        }
        data->readRecord(record, found->second);
        record[offsetof(RecordHeader, changed)] = 0;
        data->writeRecordRaw(record, found->second);
    }
    // The buffer holds handles of the records' own Memo data: it must not let go of them.
    if (record)
        data->clearRecBuffer(record);
    data->freeRecBuffer(record);
    data->setUser(user, access, mode);
    return 1;
}

} // namespace kelvra
