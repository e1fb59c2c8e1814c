/*
 * Serves numbered texts from a file without loading the whole file. open() scans it once and keeps
 * an offset and a length per entry, plus the open descriptor; getText() later reads one text
 * through that descriptor and stores it in the same entry. Pointers handed out belong to the index
 * and die with unloadText(), clear(), the next open() or the object itself.
 */
#include "core/Language.h"

#include "core/DebugLog.h"
#include "core/Memory.h"
#include "platform/FileIo.h"

#include <cerrno>
#include <climits>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

Language::Language(int32_t capacity)
    : m_count(capacity < 0 ? 0 : capacity)
{
    m_index = static_cast<Entry*>(gmalloc(sizeof(Entry) * static_cast<size_t>(m_count)));
    if (m_index == nullptr) {
        const char* message = "Language::Language(): Inx_Vector=NULL; Out of memory";
        consoleLog("%s", message);
        fatalStop(message);
    }
    // Offset and length -1 mean "not in the file", and a null text lets clear() run on entries
    // that were never loaded.
    for (int32_t i = 0; i < m_count; ++i)
        m_index[i] = { -1, -1, nullptr };
}

Language::~Language()
{
    clear();
    gfree(m_index);
}

void Language::clear()
{
    for (int32_t i = 0; i < m_count; ++i) {
        gfree(m_index[i].text);
        m_index[i] = { -1, -1, nullptr };
    }
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
}

int Language::open(const std::string& fileName)
{
    clear();
    // O_NONBLOCK keeps the open from hanging on a named pipe without a writer; the fstat check
    // below then turns away whatever is not a regular file.
    platform::UniqueFd fd(platform::openFile(fileName, O_RDONLY | O_NONBLOCK | O_NOCTTY));
    if (!fd.valid())
        return 0;
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode))
        return 0;

    // p is the file offset of the character after the one being looked at; offsets past what
    // the index's 32-bit fields can hold end the indexing.
    int64_t p = 1;
    int32_t current = 0;
    char block[2048];
    bool more = true;
    while (more && current < m_count) {
        int64_t got = platform::readFully(fd.get(), block, sizeof block);
        if (got <= 0)
            break;
        more = got == static_cast<int64_t>(sizeof block);
        for (int64_t i = 0; i < got && current < m_count; ++i, ++p) {
            if (p > INT32_MAX) {
                more = false;
                break;
            }
            Entry& entry = m_index[current];
            if (block[i] == '%') {
                // For "a%Hi$" the "%" is met at p = 2, the offset of "H", and the "$" at p = 5, so
                // the length is 5 - 2 - 1 = 2. A second "%" before the "$" moves the start, so
                // "%a%b$" holds "b". An entry without its "$" keeps length -1, which getText()
                // rejects.
                entry.offset = static_cast<int32_t>(p);
            } else if (block[i] == '$' && entry.offset >= 0) {
                entry.length = static_cast<int32_t>(p - entry.offset - 1);
                ++current;
            }
        }
    }
    m_file = fd.release();
    return 1;
}

const char* Language::getText(int32_t index)
{
    if (index < 0 || index >= m_count)
        return nullptr;
    Entry& entry = m_index[index];
    if (entry.text != nullptr)
        return entry.text;
    if (m_file < 0 || entry.offset < 0 || entry.length < 0)
        return nullptr;
    // The file may have shrunk since open(), so the range is checked against its present size
    // before memory is taken for it.
    struct stat st {};
    if (::fstat(m_file, &st) != 0 || static_cast<int64_t>(entry.offset) + entry.length > st.st_size)
        return nullptr;
    auto* text = static_cast<char*>(gmalloc(static_cast<size_t>(entry.length) + 1));
    if (text == nullptr)
        return nullptr;
    size_t done = 0;
    while (done < static_cast<size_t>(entry.length)) {
        ssize_t n = ::pread(m_file, text + done, static_cast<size_t>(entry.length) - done, entry.offset + static_cast<off_t>(done));
        if (n < 0 && errno == EINTR)
            continue;
        // A read error or an early end leaves the entry unloaded, so a later call tries again.
        if (n <= 0) {
            gfree(text);
            return nullptr;
        }
        done += static_cast<size_t>(n);
    }
    text[entry.length] = '\0';
    entry.text = text;
    return text;
}

void Language::unloadText(int32_t index)
{
    if (index < 0 || index >= m_count)
        return;
    gfree(m_index[index].text);
    m_index[index].text = nullptr;
}

void Language::loadFiles()
{
    uiTexts().open("ui.txt");
    helpTexts().open("help.txt");
}

Language& uiTexts()
{
    static Language instance(500);
    return instance;
}

Language& helpTexts()
{
    static Language instance(500);
    return instance;
}

} // namespace kelvra
