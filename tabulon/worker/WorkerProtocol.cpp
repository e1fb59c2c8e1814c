/*
 * Packs tagged text into NUL-ended records and splits a growing buffer back into them, so the
 * input may arrive cut at any byte.
 */
#include "tabulon/worker/WorkerProtocol.h"

namespace kelvra {

std::string encodeWorkerRecord(char tag, std::string_view text)
{
    std::string out;
    out.reserve(text.size() + 2);
    out += tag;
    for (char c : text)
        out += c == '\0' ? ' ' : c;
    out += '\0';
    return out;
}

std::vector<WorkerRecord> takeWorkerRecords(std::string& pending)
{
    std::vector<WorkerRecord> records;
    size_t start = 0;
    for (;;) {
        size_t end = pending.find('\0', start);
        if (end == std::string::npos)
            break;
        // Skips an empty stretch, which has no tag byte; a lone tag still yields a record with
        // empty text.
        if (end > start)
            records.push_back({ pending[start], pending.substr(start + 1, end - start - 1) });
        start = end + 1;
    }
    // One erase after the loop keeps `start` valid throughout.
    pending.erase(0, start);
    return records;
}

} // namespace kelvra
