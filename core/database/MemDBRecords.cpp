// The recycle bin (deleted DATA records, memory only, emptied with every create and open), the
// record clipboard (one copied DATA record; pasting gives it the next automatic numbers) and the
// report settings (REPORT row 0, "ReportStruct" holding the print settings record).
#include "core/database/MemDBFile.h"

#include "core/table/Table.h"

#include <cstring>
#include <vector>

namespace kelvra {

namespace {
constexpr const char* kBinView = "All";

// Adds a copy of `record` (laid out for `from`) to `to`; Memo data is duplicated.
int addCopy(const Table& from, Table& to, const uint8_t* record, int64_t* idOut)
{
    uint8_t* copy = from.cloneRecBuffer(record);
    if (!copy)
        return 0;
    const int ok = to.addRecord(copy, 0, idOut);
    from.freeRecBuffer(copy);
    return ok;
}

bool sameLayout(const Table& a, const Table& b)
{
    return a.recordSize() == b.recordSize() && a.fieldCount() == b.fieldCount();
}
} // namespace

void MemDBFile::createRecycleBin()
{
    freeRecycleBin();
    m_recycleBin = std::make_unique<Table>();
    m_recycleBin->setName("RecycleBin");
    if (Table* data = tableByName("DATA"))
        m_recycleBin->copyFrom(data, 0);
}

void MemDBFile::freeRecycleBin() { m_recycleBin.reset(); }

int MemDBFile::addToRecycleBin(const uint8_t* record)
{
    Table* data = tableByName("DATA");
    if (!m_recycleBin || !data || !record || !sameLayout(*data, *m_recycleBin))
        return 0;
    return addCopy(*data, *m_recycleBin, record, nullptr);
}

int MemDBFile::recycleBinCount() const { return m_recycleBin ? m_recycleBin->activeCount() : 0; }

int MemDBFile::restoreFromRecycleBin(int index, int64_t* newId)
{
    Table* data = tableByName("DATA");
    Table* bin = m_recycleBin.get();
    if (!bin || !data || !sameLayout(*data, *bin))
        return 0;
    bin->deleteFilter(kBinView);
    TableFilter* view = bin->filter(kBinView, 1);
    if (!view)
        return 0;
    Table::setFilterAll(view);
    const int count = bin->runFilter(kBinView);
    uint8_t* record = bin->newRecBuffer();
    int result = 0;
    int64_t id = 0;
    if (record && index == -1) {
        // Every record goes back in bin order until one cannot (memory short); only those that
        // went back leave the bin, so a failure loses nothing. Removed from the last one down, no
        // removal moves a view entry still to be removed.
        int restored = 0;
        while (restored < count && bin->filterReadAt(kBinView, record, restored)
            && addCopy(*bin, *data, record, &id))
            ++restored;
        bin->freeRecBuffer(record);
        for (int i = restored - 1; i >= 0; --i)
            bin->filterDeleteAt(kBinView, i, 0);
        bin->deleteFilter(kBinView);
        result = count > 0 && restored == count ? 1 : 0;
    } else {
        if (record && index >= 0 && index < count && bin->filterReadAt(kBinView, record, index)) {
            result = addCopy(*bin, *data, record, &id);
            if (result)
                bin->filterDeleteAt(kBinView, index, 0);
        }
        bin->freeRecBuffer(record);
        bin->deleteFilter(kBinView);
    }
    if (newId && result)
        *newId = id;
    return result;
}

int MemDBFile::copyRecord(const uint8_t* record)
{
    Table* data = tableByName("DATA");
    freeCopiedRecord();
    if (!data || !record)
        return 0;
    m_copiedRecord = data->cloneRecBuffer(record);
    m_copiedFrom = data;
    return m_copiedRecord ? 1 : 0;
}

void MemDBFile::freeCopiedRecord()
{
    // The copy owns its Memo data (cloned), which goes with the buffer.
    if (m_copiedRecord && m_copiedFrom)
        m_copiedFrom->freeRecBuffer(m_copiedRecord);
    m_copiedRecord = nullptr;
    m_copiedFrom = nullptr;
}

int64_t MemDBFile::pasteRecord()
{
    Table* data = tableByName("DATA");
    if (!m_copiedRecord || !data || data != m_copiedFrom)
        return 0;
    FieldDef def {};
    for (int ok = data->firstField(&def); ok; ok = data->nextField(&def)) {
        double next = 0;
        if (def.type == FieldType::Numeric && def.subtype == FieldType::AutoIncrementing
            && data->peekAutoNumber(def.name, &next))
            data->setNumber(m_copiedRecord, def.name, next);
    }
    int64_t id = 0;
    if (!addCopy(*data, *data, m_copiedRecord, &id))
        return 0;
    data->stepAllAutoNumbers();
    return id;
}

int MemDBFile::loadReportSettings(uint8_t* out) const
{
    Table* report = tableByName("REPORT");
    if (!report || !out)
        return 0;
    const int32_t slot = findLiveRow(*report, [](const uint8_t*) { return true; });
    if (slot < 0)
        return 0;
    const uint8_t* record = report->blockData() + size_t(slot) * size_t(report->recordSize());
    if (report->getBlobSize(record, "ReportStruct") != int32_t(kPrintSettingsSize))
        return 0;
    return report->getBlob(record, "ReportStruct", out, int32_t(kPrintSettingsSize)) ? 1 : 0;
}

int MemDBFile::saveReportSettings(const uint8_t* settings)
{
    Table* report = tableByName("REPORT");
    if (!report || !settings)
        return 0;
    uint8_t* record = report->newRecBuffer();
    if (!record)
        return 0;
    const int32_t slot = findLiveRow(*report, [](const uint8_t*) { return true; });
    int ok = 0;
    if (slot >= 0 && report->readRecord(record, slot)) {
        report->setText(record, "ReportName", "1", 2);
        report->setBlobData(record, "ReportStruct", nullptr, nullptr, "ReportStruct", settings, int32_t(kPrintSettingsSize));
        ok = report->updateRecord(record, slot);
    } else {
        report->setText(record, "ReportName", "1", 2);
        report->setBlob(record, "ReportStruct", nullptr, nullptr, "ReportStruct", settings, int32_t(kPrintSettingsSize));
        ok = report->addRecord(record, 0, nullptr);
    }
    report->freeRecBuffer(record);
    m_saved = 0;
    return ok;
}

} // namespace kelvra
