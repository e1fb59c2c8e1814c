// The file side of the database document: create, open, save, save a copy, close, and reading
// the users of a database that is not open.
//
// Open reads into new tables and takes them only when the whole file proved valid, so a damaged
// file leaves the open database as it was. A compressed file is expanded while the original is
// locked, into a temporary file next to it that replaces it only after it read as a valid
// database.
#include "core/database/MemDBFile.h"

#include "core/Folders.h"
#include "core/database/SyncSession.h"
#include "core/table/Table.h"
#include "platform/FileIo.h"
#include "platform/Compression.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace kelvra {

namespace {
constexpr const char* kTableNames[kDatabaseTables] = { "USERS", "FILTER", "LISTITEM", "REPORT", "DATA" };

bool isRegularFile(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode);
}

int64_t fileSizeOf(int fd)
{
    struct stat st {};
    return ::fstat(fd, &st) == 0 ? int64_t(st.st_size) : -1;
}

std::string resolvedPath(const std::string& path)
{
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer))
        return buffer;
    return path;
}

bool sameFile(int fd, const std::string& path)
{
    struct stat a {};
    struct stat b {};
    return ::fstat(fd, &a) == 0 && ::stat(path.c_str(), &b) == 0 && a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The longest Text field each table of a database may have: the schemas of the system tables,
// and for DATA the longest field the setup wizard and the templates give (255). A table asking
// for more is damaged, or made to fill memory with the records a user then adds.
int32_t longestText(int slot)
{
    switch (slot) {
    case TableSlot::Users:
        return std::max<int32_t>(kLongestDataText, kPasswordHashFieldSize);
    case TableSlot::ListItem:
        return 100;
    case TableSlot::Report:
        return kNameSize;
    case TableSlot::Data:
        return kLongestDataText;
    default: // FILTER, and the further tables of a file no release of the program writes
        return int32_t(kFilterLineSize);
    }
}

// Where the bytes of the table at entry i end: at the next table, as the writer puts them one
// after the other, or at the end of the file. A table claiming more would read the next one's.
int64_t tableEnd(const std::vector<DirectoryEntry>& entries, size_t i, int64_t fileSize)
{
    int64_t end = fileSize;
    for (const DirectoryEntry& e : entries) {
        if (e.offset > entries[i].offset)
            end = std::min<int64_t>(end, e.offset);
    }
    return end;
}

std::string leafName(const std::string& path)
{
    auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Copies the whole file behind `from` into `to`.
bool copyWholeFile(int from, platform::AtomicFile& to)
{
    std::vector<uint8_t> buffer(size_t(1) << 20);
    int64_t pos = 0;
    for (;;) {
        ssize_t n = ::pread(from, buffer.data(), buffer.size(), off_t(pos));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (!to.write(buffer.data(), size_t(n)))
            return false;
        pos += n;
    }
}
} // namespace

TableLoadBounds MemDBFile::tableBounds(int slot)
{
    return { -1, longestText(slot) };
}

struct MemDBFile::LoadedDatabase {
    DatabaseHeader header;
    std::vector<std::unique_ptr<Table>> tables;
};

MemDBFile::MemDBFile() = default;

MemDBFile::~MemDBFile() { close(); }

// The open database path, locked. A second instance fails the try-lock; -2 also when the file
// cannot be opened for reading and writing. The lock is checked to be on the file that still
// stands at the path: a save elsewhere may have renamed a new file over it after our open.
platform::UniqueFd MemDBFile::openLocked(const std::string& path, int* result) const
{
    for (int attempt = 0; attempt < 8; ++attempt) {
        // Non-blocking: a named pipe at the path cannot hang the open.
        platform::UniqueFd fd(platform::openFile(path, O_RDWR | O_NONBLOCK));
        if (!fd.valid()) {
            *result = errno == ENOENT ? OpenResult::Missing : OpenResult::Locked;
            return {};
        }
        if (!platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try)) {
            *result = OpenResult::Locked;
            return {};
        }
        if (!isRegularFile(fd.get())) {
            *result = OpenResult::Invalid;
            return {};
        }
        if (sameFile(fd.get(), path)) {
            *result = OpenResult::Opened;
            return fd;
        }
    }
    *result = OpenResult::Locked;
    return {};
}

// Reads and checks a whole database from fd into new tables (only slot 0 for usersOnly).
int MemDBFile::readDatabase(int fd, bool usersOnly, LoadedDatabase& out) const
{
    const int64_t size = fileSizeOf(fd);
    HeaderBytes bytes {};
    if (size < kDatabaseHeaderSize || !platform::readExactlyAt(fd, bytes.data(), bytes.size(), 0))
        return OpenResult::Invalid;
    if (!decodeDatabaseHeader(bytes.data(), out.header))
        return OpenResult::Invalid;
    const int32_t n = out.header.tableCount;
    const int64_t directoryEnd = kDatabaseHeaderSize + kDirectoryEntrySize * n;
    std::vector<uint8_t> directory(size_t(kDirectoryEntrySize * n));
    if (directoryEnd > size || (n > 0 && !platform::readExactlyAt(fd, directory.data(), directory.size(), kDatabaseHeaderSize)))
        return OpenResult::Invalid;
    std::vector<DirectoryEntry> entries;
    if (!decodeDirectory(directory.data(), n, directoryEnd, size, entries))
        return OpenResult::Invalid;

    const int32_t wanted = usersOnly ? std::min<int32_t>(n, 1) : n;
    for (int32_t i = 0; i < wanted; ++i) {
        auto table = std::make_unique<Table>();
        // A table that does not load makes the whole file invalid: opening half a database would
        // let the next save overwrite the good data.
        TableLoadBounds bounds = tableBounds(i);
        bounds.end = tableEnd(entries, size_t(i), size);
        if (table->load(fd, entries[size_t(i)].offset, bounds) != 1)
            return OpenResult::Invalid;
        out.tables.push_back(std::move(table));
    }
    return OpenResult::Opened;
}

int MemDBFile::create(const std::string& path, const std::array<const Table*, kDatabaseTables>& sources,
    const DatabaseHeader& texts)
{
    stopSync();
    // Exclusive creation: an existing file (or one appearing meanwhile) is never touched.
    platform::UniqueFd fd(platform::openFile(path, O_RDWR | O_CREAT | O_EXCL, 0600));
    if (!fd.valid())
        return errno == EEXIST ? CreateResult::Exists : CreateResult::Failed;
    if (!platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try)) {
        ::unlink(path.c_str());
        return CreateResult::Failed;
    }

    freeCopiedRecord();
    m_file = std::move(fd);
    m_path = resolvedPath(path);
    updateTitle();
    // Fresh tables for the five slots: the sources may be anything, even tables of the database
    // open until now, which go only after they were copied.
    std::array<Table*, kDocumentSlots> previous = m_tables;
    m_tables = {};

    DatabaseHeader h = texts;
    h.databaseId = Table::newRecordId();
    h.filterName.clear();
    h.tableCount = kDatabaseTables;
    m_header = h;
    m_saved = 0;

    for (int i = 0; i < kDatabaseTables; ++i) {
        auto* t = new Table();
        if (sources[size_t(i)])
            t->copyFrom(sources[size_t(i)], 1);
        t->setName(kTableNames[i]);
        t->setSessionState(m_header.mode, m_header.databaseId, 0.0);
        m_tables[size_t(i)] = t;
    }
    m_tableCount = kDatabaseTables;
    for (Table* t : previous)
        delete t;
    createRecycleBin();
    return CreateResult::Created;
}

int MemDBFile::open(const std::string& path)
{
    stopSync();
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return OpenResult::Missing;
    const std::string real = resolvedPath(path);
    int result = OpenResult::Opened;
    platform::UniqueFd fd = openLocked(real, &result);
    if (!fd.valid())
        return result;
    // With the database locked, no save of ours is under way: a temporary file beside it is what a
    // killed save left and goes now rather than at the next save.
    platform::removeStaleTemporaries(real);

    // A compressed database is expanded next to itself while the original stays locked; the
    // expansion replaces it only once it reads as a valid database.
    std::unique_ptr<platform::AtomicFile> expanded;
    int readFrom = fd.get();
    if (platform::isGzipFd(fd.get())) {
        expanded = std::make_unique<platform::AtomicFile>(real);
        if (!expanded->open(0600))
            return OpenResult::Invalid;
        if (platform::gunzipFd(fd.get(), expanded->fd(), m_expansionLimit) != platform::GzipResult::Ok)
            return OpenResult::Invalid; // the temporary file goes with `expanded`
        if (!platform::lockFd(expanded->fd(), platform::LockKind::Exclusive, platform::LockWait::Try))
            return OpenResult::Invalid;
        readFrom = expanded->fd();
    }

    LoadedDatabase loaded;
    result = readDatabase(readFrom, false, loaded);
    if (result != OpenResult::Opened)
        return result;
    if (expanded) {
        platform::UniqueFd replaced = expanded->commitKeepOpen();
        if (!replaced.valid())
            return OpenResult::Locked;
        fd = std::move(replaced); // the original's descriptor closes only now
    }

    freeCopiedRecord();
    if (Table* data = table(TableSlot::Data))
        data->deleteFilter(kViewName);
    deleteSlotTables();
    for (size_t i = 0; i < loaded.tables.size(); ++i)
        m_tables[i] = loaded.tables[i].release();
    m_tableCount = int32_t(loaded.tables.size());
    m_header = std::move(loaded.header);
    m_file = std::move(fd);
    m_path = real;
    updateTitle();
    m_access = -1.0;
    m_userId = -1;
    m_userName.clear();
    createRecycleBin();
    m_saved = 1;
    return OpenResult::Opened;
}

// Writes header, directory and every table into the temporary file. 1, or 0 with errno.
int MemDBFile::writeDatabase(platform::AtomicFile& file)
{
    auto fault = [this](SaveStep step, int index) {
        int e = m_saveFault ? m_saveFault(step, index) : 0;
        if (e != 0)
            errno = e;
        return e != 0;
    };
    const int64_t directoryEnd = kDatabaseHeaderSize + kDirectoryEntrySize * m_tableCount;
    std::vector<uint8_t> zeros(size_t(directoryEnd), 0);
    if (!file.writeAt(0, zeros.data(), zeros.size()))
        return 0;

    std::vector<DirectoryEntry> entries;
    int64_t pos = directoryEnd;
    for (int i = 0; i < m_tableCount; ++i) {
        Table* t = m_tables[size_t(i)];
        if (!t || fault(SaveStep::Table, i))
            return 0;
        // Every table must be written: leaving one out would shift the later ones into its slot.
        const int64_t written = t->save(file.fd(), pos);
        if (written <= 0)
            return 0;
        // Offsets and sizes are signed 32-bit words in the file.
        if (pos > INT32_MAX || written > INT32_MAX || pos + written > INT32_MAX)
            return 0;
        entries.push_back({ int32_t(pos), int32_t(written) });
        pos += written;
    }

    DatabaseHeader h = m_header;
    h.tableCount = int32_t(entries.size());
    const HeaderBytes header = encodeDatabaseHeader(h);
    const std::vector<uint8_t> directory = encodeDirectory(entries, size_t(m_tableCount));
    if (fault(SaveStep::Header, 0))
        return 0;
    if (!file.writeAt(0, header.data(), header.size()))
        return 0;
    if (!directory.empty() && !file.writeAt(uint64_t(kDatabaseHeaderSize), directory.data(), directory.size()))
        return 0;
    return 1;
}

std::vector<int32_t> MemDBFile::savedFlags() const
{
    std::vector<int32_t> flags;
    for (int i = 0; i < m_tableCount; ++i)
        flags.push_back(m_tables[size_t(i)] ? m_tables[size_t(i)]->isSaved() : 1);
    return flags;
}

void MemDBFile::restoreSavedFlags(const std::vector<int32_t>& flags)
{
    for (int i = 0; i < m_tableCount && size_t(i) < flags.size(); ++i) {
        if (m_tables[size_t(i)])
            m_tables[size_t(i)]->setSaved(flags[size_t(i)]);
    }
}

// Writing a table packs its records: the view lists record positions and is made again.
void MemDBFile::refreshView()
{
    if (Table* data = table(TableSlot::Data); data && data->filterExists(kViewName))
        data->refreshFilter(kViewName);
}

int MemDBFile::save()
{
    m_pathReplaced = false;
    if (!m_file.valid())
        return 0;
    // A save replaces only the file this document holds locked. Whoever put another file, or a
    // link to one, at its path since it was opened: that file is not ours to overwrite, and
    // nothing is written.
    if (!platform::pathNamesFile(m_path, m_file.get())) {
        m_pathReplaced = true;
        return 0;
    }
    upgradeLegacyPasswords();

    const std::vector<int32_t> flags = savedFlags();
    auto failed = [&](const platform::AtomicFile& file) {
        // The tables are not in any file yet.
        restoreSavedFlags(flags);
        refreshView();
        m_pathReplaced = file.targetReplaced();
        return 0;
    };

    platform::AtomicFile file(m_path);
    file.replaceOnly(m_file.get());
    if (!file.open(0600) || !writeDatabase(file))
        return failed(file);
    // The new file is locked before it takes the path, so the path is never without a lock.
    if (!platform::lockFd(file.fd(), platform::LockKind::Exclusive, platform::LockWait::Try))
        return failed(file);
    if (m_saveFault) {
        if (int e = m_saveFault(SaveStep::Replace, 0)) {
            errno = e;
            return failed(file);
        }
    }
    platform::UniqueFd replaced = file.commitKeepOpen();
    if (!replaced.valid())
        return failed(file);
    m_file = std::move(replaced); // closes the descriptor of the old, now unlinked file

    refreshView();
    m_saved = 1;
    if (m_hooks.saved)
        m_hooks.saved(m_path);
    return 1;
}

int MemDBFile::saveCopyAs(const std::string& target)
{
    const bool saved = save() == 1;
    // A database whose path now names another file cannot be saved; its changes can still be
    // kept in a copy, written from the tables in memory. The document stays unsaved.
    if ((!saved && !m_pathReplaced) || !m_file.valid())
        return 0;
    const std::string real = resolvedPath(target);
    // An existing target is replaced only when nobody holds it open, the database itself included.
    platform::UniqueFd existing(platform::openFile(real, O_RDONLY));
    if (existing.valid()) {
        if (sameFile(m_file.get(), real))
            return 0;
        if (!platform::lockFd(existing.get(), platform::LockKind::Exclusive, platform::LockWait::Try))
            return 0;
    }
    platform::AtomicFile copy(real);
    if (!copy.open(0600))
        return 0;
    if (saved)
        return copyWholeFile(m_file.get(), copy) && copy.commit() ? 1 : 0;
    const std::vector<int32_t> flags = savedFlags();
    const int written = writeDatabase(copy) && copy.commit() ? 1 : 0;
    restoreSavedFlags(flags);
    refreshView();
    return written;
}

int MemDBFile::isSaved() const
{
    if (m_saved != 1)
        return 0;
    for (int i = 0; i < m_tableCount; ++i) {
        if (m_tables[size_t(i)] && m_tables[size_t(i)]->isSaved() != 1)
            return 0;
    }
    return 1;
}

void MemDBFile::close()
{
    stopSync();
    const int saved = isSaved();
    freeCopiedRecord();
    if (Table* data = table(TableSlot::Data))
        data->deleteFilter(kViewName);
    m_file.reset();
    deleteSlotTables();
    freeRecycleBin();
    // A database created and never saved leaves no empty file behind.
    if (!saved && !m_path.empty())
        deleteIfEmpty(m_path);
    m_path.clear();
}

std::unique_ptr<Table> MemDBFile::readUsersTable(const std::string& path) const
{
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY | O_NONBLOCK));
    if (!fd.valid() || !isRegularFile(fd.get())
        || !platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try))
        return nullptr;
    // A compressed file is expanded into an unnamed temporary file: looking at a database does
    // not rewrite it.
    platform::UniqueFd expanded;
    int readFrom = fd.get();
    if (platform::isGzipFd(fd.get())) {
        std::string folder;
        if (!getTempFolder(folder))
            return nullptr;
        expanded = platform::gunzipToUnnamedFile(fd.get(), folder, m_expansionLimit);
        if (!expanded.valid())
            return nullptr;
        readFrom = expanded.get();
    }
    LoadedDatabase loaded;
    if (readDatabase(readFrom, true, loaded) != OpenResult::Opened || loaded.tables.empty())
        return nullptr;
    return std::move(loaded.tables.front());
}

int MemDBFile::peekPassword(const std::string& path, const std::string& userName, PasswordVerifier* out) const
{
    std::unique_ptr<Table> users = readUsersTable(path);
    if (!users)
        return -1;
    const int32_t slot = findUser(*users, userName.c_str());
    if (slot < 0)
        return 0;
    const uint8_t* record = users->blockData() + size_t(slot) * size_t(users->recordSize());
    PasswordVerifier verifier = PasswordVerifier::fromRecord(*users, record, m_settings.hashCost);
    const int result = verifier.protects() ? 1 : 0;
    if (out)
        *out = std::move(verifier);
    return result;
}

void MemDBFile::deleteIfEmpty(const std::string& path)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDWR));
    if (!fd.valid() || !platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try))
        return;
    // Unlinked while locked and only when it is still the file at the path.
    if (fileSizeOf(fd.get()) == 0 && sameFile(fd.get(), path))
        ::unlink(path.c_str());
}

void MemDBFile::setHeaderTexts(const DatabaseHeader& texts)
{
    DatabaseHeader h = texts;
    h.tableCount = m_header.tableCount;
    h.databaseId = m_header.databaseId;
    h.filterName = m_header.filterName;
    m_header = std::move(h);
    m_saved = 0;
}

void MemDBFile::updateTitle()
{
    m_fileName = leafName(m_path);
    if (m_hooks.titleChanged)
        m_hooks.titleChanged(m_fileName);
}

} // namespace kelvra
