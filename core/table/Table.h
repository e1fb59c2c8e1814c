#pragma once
// Table: the MemDB table, the one container of every list in Kelvra. Up to 200 typed fields
// (FieldDef), records in one block of slots (a RecordHeader and the field values in descriptor
// order), Memo data in the BlobStore, and the table file that stores all of it.
//
// Operations answer 1 for success and 0 for failure; -1 marks a refusal while records are
// marked. Callers never hold pointers into the record block: they copy a record into a buffer
// from newRecBuffer(), change it through the typed setters and write it back.
//
// Filters, find, summaries, recalculation and sorts of large tables run on several threads
// (TableThreads.h sets how many); their results never depend on it. Views follow their records
// when pack() or a block sort moves them.
//
// Implemented: [x] fields  [x] records, marks, navigation  [x] table file
//              [x] filters  [x] sorting and searching  [x] summaries and formulas
//              [x] String and Struct tables  [x] table copy and record import

#include "core/Date.h"
#include "core/table/BlobRef.h"
#include "core/table/FieldDef.h"
#include "core/table/FieldType.h"
#include "core/table/RecordBlock.h"
#include "core/table/RecordHeader.h"
#include "core/table/FormulaToken.h"
#include "core/table/SortKey.h"
#include "core/table/TableFilter.h"

#include <climits>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

class Table;
class TableWorkers;

// Called during long loops as (table, text, i, n); tables run without one unless an owner sets it.
using TableProgress = void (*)(Table* table, const char* text, int32_t i, int32_t n);

// What the owner of a table knows about the file it loads the table from. A table inside a larger
// file is followed by other content, so its bytes end before the file does; and each kind of table
// has a longest Text field (the format alone allows any size a signed 32-bit word holds). The
// loader refuses a table that claims more before it allocates anything for it.
struct TableLoadBounds {
    int64_t end { -1 }; // where the table's bytes end in the file; -1: the end of the file
    int32_t maxTextSize { INT32_MAX }; // Text fields and fields of unknown types; the value types
                                       // keep their own sizes
};

// Access levels of the logged-in user.
namespace AccessLevel {
inline constexpr double NoLogin = -1.0; // everything allowed
inline constexpr double FieldsLocked = 1.0; // no fields added or removed
inline constexpr double ReadOnly = 2.0; // no record added, changed or deleted either
}

class Table {
public:
    Table();
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    // Frees everything the table owns (or the table itself when bit 0 of flags is set; the table
    // must then come from new).
    static void destroy(Table* table, int flags);
    // Deletes all records (whatever the access level) and clears every descriptor.
    void freeData();

    // --- Table members ------------------------------------------------------------------------
    void setName(const char* name); // at most 49 bytes, cut at a character boundary
    const char* tableName() const { return m_name; }
    void setSaved(int32_t saved) { m_saved = saved; }
    int32_t isSaved() const { return m_saved; }
    void setUser(int64_t userId, double accessLevel, int32_t databaseMode);
    void setSessionState(int32_t databaseMode, int64_t userId, double accessLevel);
    int64_t userId() const { return m_userId; }
    double accessLevel() const { return m_accessLevel; }
    int32_t databaseMode() const { return m_databaseMode; }
    void setProgressCallback(TableProgress callback) { m_progress = callback; }
    FieldDef* fieldDefs() { return m_fields; }
    const FieldDef* fieldDefs() const { return m_fields; }

    // --- Descriptor arrays --------------------------------------------------------------------
    static FieldDef* newFieldDefs(int32_t n);
    static void freeFieldDefs(FieldDef* defs);
    static int32_t defineField(FieldDef* def, const char* name, int32_t type, int32_t subtype, int32_t dataSize,
        const char* formula, uint8_t autoKind, const char* defaultText, double start, double step, char op,
        const char* listName);

    // --- Structure changes --------------------------------------------------------------------
    int32_t addFields(const FieldDef* defs, int32_t n);
    int32_t deleteFields(const FieldDef* defs, int32_t n);
    int32_t deleteField(const char* name);
    // The raw steps behind addFields and deleteFields: no access check, and insertFieldDefs takes
    // the descriptors as they are (ids, names, sizes), so it is for descriptors already checked.
    int32_t insertFieldDefs(const FieldDef* defs, int32_t n);
    int32_t removeFieldDefs(const FieldDef* defs, int32_t n);
    int32_t compactFields();
    int32_t orderFieldsByDisplay();

    // --- Lookups and iteration (exact, case-sensitive names; the first used descriptor wins) --
    FieldDef* field(const char* name);
    const FieldDef* field(const char* name) const;
    int32_t getFieldDef(const char* name, FieldDef* out) const;
    int32_t hasField(const char* name) const;
    int32_t fieldIndex(const char* name) const;
    FieldDef* fieldById(int64_t id);
    int32_t firstFreeFieldSlot() const;
    int32_t fieldType(const char* name) const;
    int32_t fieldSubtype(const char* name) const;
    int32_t fieldSize(const char* name) const;
    int32_t fieldCount() const { return int32_t(m_layout.size()); }
    int32_t firstField(FieldDef* out);
    int32_t nextField(FieldDef* out);
    int32_t firstFieldInfo(char* nameOut, int32_t* typeOut, int32_t* subtypeOut, int32_t* sizeOut);
    int32_t nextFieldInfo(char* nameOut, int32_t* typeOut, int32_t* subtypeOut, int32_t* sizeOut);
    FieldDef* fieldList(int32_t* countOut) const; // freed by the caller with gfree
    FieldDef* keyField(int32_t index);
    static int32_t isValidFieldName(const char* text);
    static void displayFieldName(const char* source, char* destination);
    static void blanksToUnderscores(char* text);

    // --- Type names (UI texts 60..81; English names while no UI text table is loaded) ---------
    static const char* typeName(int32_t type, int32_t subtype);
    static int32_t typeFromName(const char* text, int32_t* typeOut, int32_t* subtypeOut);

    // --- Field members ------------------------------------------------------------------------
    int32_t setFieldListName(const char* fieldName, const char* listName);
    int32_t setFieldReserved(const char* fieldName, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e);
    int32_t linkField(const char* fieldName, const char* targetName);
    FieldDef* linkedField(const char* fieldName);
    void clearFieldLinks();

    // --- Automatic values ---------------------------------------------------------------------
    int32_t autoValueKind(const char* name) const;
    int32_t autoDate(const char* name, Date* out) const;
    int32_t autoTime(const char* name, Time* out) const;
    int32_t autoText(const char* name, char* out) const; // out holds 255 bytes
    int32_t autoNumberStart(const char* name, double* out) const;
    int32_t peekAutoNumber(const char* name, double* out) const;
    int32_t stepAutoNumber(const char* name);
    int32_t stepAllAutoNumbers();

    // --- Record buffers -----------------------------------------------------------------------
    uint8_t* newRecBuffer() const; // zero-filled, record size bytes
    // Frees the buffer and the Memo data only it owns (data not yet written into a table).
    void freeRecBuffer(uint8_t* buffer) const;
    int32_t clearRecBuffer(uint8_t* buffer) const;
    uint8_t* cloneRecBuffer(const uint8_t* buffer) const;
    int32_t freeRecBlobs(uint8_t* buffer, const char* name) const;
    void setRecHeader(const RecordHeader* header, uint8_t* buffer) const;
    void getRecHeader(RecordHeader* header, const uint8_t* buffer) const;
    static int64_t getRecId(const uint8_t* buffer);
    static void setRecId(uint8_t* buffer, int64_t id);
    static uint8_t getRecOrigin(const uint8_t* buffer);
    static void setRecOrigin(uint8_t* buffer, uint8_t origin);
    static int32_t isMarked(const uint8_t* buffer);

    // --- Values in a buffer, by field name ----------------------------------------------------
    int32_t setText(uint8_t* buffer, const char* name, const char* text, int32_t length) const;
    int32_t setBytes(uint8_t* buffer, const char* name, const void* bytes, int32_t length) const;
    int32_t setNumber(uint8_t* buffer, const char* name, double value) const;
    int32_t setInt64(uint8_t* buffer, const char* name, int64_t value) const;
    int32_t setDate(uint8_t* buffer, const char* name, int32_t month, int32_t day, int32_t year) const;
    int32_t setDateFields(uint8_t* buffer, const char* name, int32_t month, int32_t day, int32_t year) const;
    int32_t setTime(uint8_t* buffer, const char* name, const Time& time) const;
    int32_t setTimeValue(uint8_t* buffer, const char* name, int32_t hour, int32_t minute) const;
    int32_t setTimeFields(uint8_t* buffer, const char* name, int32_t hour, int32_t minute) const;
    int32_t setBlob(uint8_t* buffer, const char* name, const Date* date, const Time* time, const char* fileName,
        const void* data, int32_t length) const;
    int32_t setBlobData(uint8_t* buffer, const char* name, const Date* date, const Time* time,
        const char* fileName, const void* data, int32_t length) const;
    int32_t getField(const uint8_t* buffer, const char* name, void* out) const;
    int32_t getTextField(const uint8_t* buffer, const char* name, char* out) const;
    int32_t getNumber(const uint8_t* buffer, const char* name, double* out) const;
    int32_t getInt64(const uint8_t* buffer, const char* name, int64_t* out) const;
    int32_t getDate(const uint8_t* buffer, const char* name, Date* out) const;
    int32_t getTime(const uint8_t* buffer, const char* name, Time* out) const;
    int32_t getBlob(const uint8_t* buffer, const char* name, void* out, int32_t n) const;
    int32_t getBlobDate(const uint8_t* buffer, const char* name, Date* out) const;
    int32_t getBlobTime(const uint8_t* buffer, const char* name, Time* out) const;
    int32_t getBlobName(const uint8_t* buffer, const char* name, char* out) const; // out holds 260
    int32_t getBlobSize(const uint8_t* buffer, const char* name) const;
    static int32_t hasBlobData(const BlobRef& ref) { return ref.present != 0 && ref.size > 0; }
    // Empties a BlobRef: the data is released when the buffer was its only owner.
    static void clearBlob(BlobRef& ref);
    uint8_t* fieldValueAt(const char* name, int32_t* sizeOut, uint8_t* buffer) const;
    int32_t fieldOffset(const char* name) const;

    // --- Records in the table -----------------------------------------------------------------
    // 0 for a read-only table, and when no slot can be had (newRecPos): the caller's buffer and
    // the table stay as they were.
    int32_t addRecord(uint8_t* buffer, uint8_t origin, int64_t* idOut);
    int32_t putRecord(const uint8_t* buffer, int32_t slot);
    int32_t readRecord(uint8_t* buffer, int32_t slot) const;
    int32_t readRecordHeader(RecordHeader* header, uint8_t* buffer, int32_t slot) const;
    int32_t writeRecordRaw(const uint8_t* buffer, int32_t slot);
    int32_t updateRecord(uint8_t* buffer, int32_t slot);
    int32_t deleteRecord(int32_t slot, int32_t keep);
    void deleteAll();
    int32_t pack();
    // The slot index, which becomes the current record; -1 when the block cannot grow (memory is
    // short, or the block would pass the 2 GiB a table file can hold).
    int32_t newRecPos();
    int32_t liveCount() const { return m_liveCount; }
    int32_t activeCount() const { return m_activeCount; }
    int32_t slotCount() const { return m_slotCount; }
    int32_t markedCount() const { return m_markedCount; }
    int32_t recordSize() const { return m_recordSize; }
    int64_t blockSize() const { return int64_t(m_recordSize) * m_slotCount; }
    // The record block itself, slot after slot, blockSize() bytes: for reading it in place.
    const uint8_t* blockData() const { return m_block.data(); }
    void setReuseFreeSlots(int32_t flag) { m_reuseFreeSlots = flag; }
    static void* allocZeroed(size_t n);
    static int64_t newRecordId();

    // --- Navigation ---------------------------------------------------------------------------
    int32_t moveFirst();
    int32_t moveNext();
    int32_t moveLast();
    int32_t movePrev();
    int32_t locateById(int64_t id);
    int32_t currentIndex() const { return m_current; }
    void clearCurrent() { m_current = -1; }

    // --- Marks --------------------------------------------------------------------------------
    int32_t markCurrent(int32_t* indexOut);
    int32_t unmarkRecord(int32_t slot);

    // --- Table file ---------------------------------------------------------------------------
    // Writes the table at position `pos` of fd: the bytes written, -1 while records are marked,
    // 0 on failure. Packs the records and compacts the descriptors first.
    int64_t save(int fd, int64_t pos);
    // Replaces fields and records by the table stored at `pos`: 1, 0 for a bad or short file, a
    // table beyond `bounds`, or short memory (the table then stays as it was), -1 for an unknown
    // format version. Free slots in the file are dropped: memory follows the records in use.
    int32_t load(int fd, int64_t pos, const TableLoadBounds& bounds = {});
    // Saves through a temporary file that replaces the target only when complete.
    int64_t saveToFile(const char* path);
    int32_t loadFromFile(const char* path, const TableLoadBounds& bounds = {});
    int64_t fileSize() const;
    int64_t blobTotal() const;
    int32_t writeBlock(int fd, const uint8_t* memory, int32_t recordSize, int32_t count, int32_t mode);
    int32_t readBlock(int fd, uint8_t* memory, int32_t recordSize, int32_t count, int32_t mode);
    void progress(const char* text, int32_t i, int32_t n);

    // ==== Views, order, formulas and copies (TableFilter.cpp, TableSort.cpp, TableFormula.cpp,
    // TableSummary.cpp, TableCopy.cpp) =================================================================

    // --- Filter slots (names compared exactly) ---------------------------------------------------
    // Mode 1 creates the filter (none when the name is taken or all 50 slots are used); any other
    // mode finds it.
    TableFilter* filter(const char* name, int32_t mode);
    int32_t filterExists(const char* name);
    int32_t newFilterName(char* out); // out holds kNameSize bytes
    static TableFilter* setFilterAll(TableFilter* filter);
    int32_t deleteFilter(const char* name);
    int32_t usedFilterCount();
    int32_t filterIndex(const char* name);
    int32_t freeFilterSlot(const char* name);

    // --- Conditions: 1 appended, 0 for a missing field, another type, a refused operator or a
    // full filter ----------------------------------------------------------------------------------
    int32_t addTextCondition(TableFilter* filter, const char* field, int32_t op, const char* text, int32_t connective);
    int32_t addNumberCondition(TableFilter* filter, const char* field, int32_t op, double value, int32_t connective);
    int32_t addInt64Condition(TableFilter* filter, const char* field, int32_t op, int64_t value, int32_t connective);
    int32_t addDateCondition(TableFilter* filter, const char* field, int32_t op, int32_t month, int32_t day,
        int32_t year, int32_t connective);
    int32_t addTimeCondition(TableFilter* filter, const char* field, int32_t op, int32_t hour, int32_t minute,
        int32_t connective);

    // --- Running ------------------------------------------------------------------------------------
    int32_t runFilter(const char* name); // the count, or -1 (no filter, nothing to run)
    int32_t evalFilter(TableFilter* filter); // the count
    int32_t testRecord(const uint8_t* record, TableFilter* filter);
    int32_t refreshFilter(const char* name);
    void refreshAllFilters();
    int32_t filterCount(const char* name);

    // --- Navigation of a result list ----------------------------------------------------------------
    int32_t filterFirst(const char* name);
    int32_t filterNext(const char* name);
    int32_t filterLast(const char* name);
    int32_t filterPrev(const char* name);
    int32_t filterPosition(const char* name);
    int32_t filterRewind(const char* name);
    static int32_t isValidResult(const TableFilter* filter, int32_t n);
    // The slot listed at entry n (the current position for n < 0), or -1.
    int32_t filterSlotAt(const char* name, int32_t n);

    // --- Records through a filter: entry n, or the current position when n < 0 ------------------------
    int32_t filterReadAt(const char* name, uint8_t* buffer, int32_t n);
    int32_t filterReadHeaderAt(const char* name, RecordHeader* header, uint8_t* buffer, int32_t n);
    int32_t filterWriteAt(const char* name, uint8_t* buffer, int32_t n);
    int32_t filterDeleteAt(const char* name, int32_t n, int32_t keep);
    int32_t filterLocateById(const char* name, int64_t id);
    int32_t filterMark(const char* name, int32_t n);
    int32_t filterUnmark(const char* name, int32_t n);

    // --- Sorting ------------------------------------------------------------------------------------
    static SortKey* newRecordSortKeys(int32_t n); // none for n above 10
    static int32_t setRecordSortKey(SortKey* key, const char* field, int32_t direction);
    static void freeRecordSortKeys(SortKey* keys);
    int32_t sortRecords(SortKey* keys, int32_t n);
    SortKey* newSortKeys(const char* filterName, int32_t n);
    int32_t setSortKey(const char* filterName, SortKey* key, const char* field, int32_t direction);
    int32_t freeSortKeys(const char* filterName, SortKey* keys);
    int32_t sortFilter(const char* filterName, const SortKey* keys, int32_t n);
    int32_t sortBlock(SortKey* keys, int32_t n);
    int32_t sortResults(TableFilter* filter);

    // --- Searching: the value in the field's own form (text, double, int64, Date, Time) ---------------
    int32_t find(const char* field, const void* value);
    int32_t filterLocate(const char* filterName, const char* field, const void* value);
    int32_t filterFind(const char* filterName, const char* field, double value);
    int32_t filterFindDate(const char* filterName, const char* field, Date value);
    int32_t filterFindTime(const char* filterName, const char* field, Time value);
    int32_t filterSeekAscending(const char* filterName, const void* value);
    int32_t filterSeekDescending(const char* filterName, const void* value);
    int32_t filterSeekAscendingNumber(const char* filterName, double value);
    int32_t filterSeekAscendingDate(const char* filterName, Date value);
    int32_t filterSeekAscendingTime(const char* filterName, Time value);
    int32_t filterSeekDescendingNumber(const char* filterName, double value);
    int32_t filterSeekDescendingDate(const char* filterName, Date value);
    int32_t filterSeekDescendingTime(const char* filterName, Time value);

    // --- Summaries and calculated fields ------------------------------------------------------------
    int32_t summarize(const char* summaryField, const char* text, double* out, const FieldDef* def);
    int32_t calcSummary(const char* field, double* out);
    int32_t checkSummary(const FieldDef* def, const char* field, const char* text);
    int32_t evalFormulaText(const char* field, const char* formula, double* out, const uint8_t* record,
        const FieldDef* defs, int32_t count);
    int32_t calcField(const char* field, double* out, const uint8_t* record);
    int32_t checkFormula(const FieldDef* defs, int32_t count, const char* field, const char* formula);
    int32_t evalFormula(const FieldDef* defs, int32_t count, const char* field, const char* formula)
    {
        return checkFormula(defs, count, field, formula);
    }
    int32_t recalcAll();
    int32_t tokenizeFormula(const char* formula, FormulaToken* tokens, const uint8_t* record, const char* ownName,
        const FieldDef* defs, int32_t count);
    static int32_t evalTokens(FormulaToken* tokens, int32_t n, double* out);
    static int32_t evalTokenRange(int32_t first, int32_t last, const FormulaToken* tokens, double* out);
    static int32_t collapseTokens(int32_t first, int32_t last, FormulaToken* tokens, double value, int32_t compact);
    static void underscoresToBlanks(char* text);

    // --- Table copy and record import ----------------------------------------------------------------
    int32_t copyFrom(const Table* source, int32_t withRecords);
    static int32_t importRecords(Table* destination, Table* source);
    static int32_t convertValue(const Table* source, Table* destination, const uint8_t* sourceRecord,
        uint8_t* destinationRecord, const FieldDef* sourceDef, const FieldDef* destinationDef);
    static int32_t textToValue(Table* destination, uint8_t* record, const FieldDef* def, const char* text);
    static int32_t numberToText(Table* destination, uint8_t* record, const FieldDef* def, double value);
    static int32_t dateToText(Table* destination, uint8_t* record, const FieldDef* def, const Date& value);
    static int32_t timeToText(Table* destination, uint8_t* record, const FieldDef* def, const Time& value);
    static int32_t blobToValue(Table* destination, uint8_t* record, const FieldDef* def, const BlobRef& value);
    // ==== end of views, order, formulas and copies ======================================================

private:
    // Where a used field lives in a record, cached so that per-record work never scans the
    // 200 descriptors.
    struct FieldSlot {
        int32_t index; // descriptor index
        int32_t offset; // offset of the value in a record
        int32_t size;
        int32_t type;
        int32_t subtype;
    };

    const FieldSlot* slotOf(const char* name) const;
    void rebuildLayout();
    void rebuildNameIndex() const;
    bool readOnly() const { return m_accessLevel == AccessLevel::ReadOnly; }
    bool fieldsLocked() const
    {
        return m_accessLevel == AccessLevel::FieldsLocked || m_accessLevel == AccessLevel::ReadOnly;
    }
    uint8_t* slotPtr(int32_t slot) const { return m_block.data() + size_t(slot) * size_t(m_recordSize); }
    bool validSlot(int32_t slot) const { return slot >= 0 && slot < m_slotCount; }
    int32_t resolveSlot(int32_t slot) const { return slot == -1 ? m_current : slot; }

    // The one path by which record bytes enter a slot: attaches Memo data, keeps counts right.
    void storeRecord(int32_t slot, const uint8_t* buffer);
    void releaseSlotBlobs(uint8_t* record);
    void recount();
    void noteSlotFreed(int32_t slot);
    void dropRecords(); // every record and its Memo data, whatever the access level
    void clearFilterResults();
    void remapFilterResults(const std::vector<int32_t>& moved);

    RecordBlock m_block;
    FieldDef* m_fields { nullptr };
    int32_t m_current { -1 };
    int32_t m_slotCount { 0 };
    int32_t m_liveCount { 0 };
    int32_t m_activeCount { 0 };
    int32_t m_recordSize { kRecordHeaderSize };
    int32_t m_fieldIterator { 0 };
    int32_t m_markedCount { 0 };
    int32_t m_reuseFreeSlots { 1 };
    TableProgress m_progress { nullptr };
    char m_name[kNameSize] {};
    int32_t m_saved { 1 };
    int64_t m_userId { -1 };
    double m_accessLevel { AccessLevel::NoLogin };
    int32_t m_databaseMode { 0 };

    // ==== Views, order, formulas and copies: private part ================================================
    TableFilter* findFilter(const char* name);
    int32_t entrySlot(TableFilter* filter, int32_t n);
    int32_t prepareKeys(SortKey* keys, int32_t n);
    bool sortSlots(std::vector<int32_t>& slots, const SortKey* keys, int32_t n, TableWorkers& workers);
    int32_t seek(const char* filterName, const void* value, bool forward);
    TableFilterSet m_filterSet;
    // ==== end ==============================================================================================

    // Lowest slot that may be free: slots below it are all in use.
    int32_t m_freeHint { 0 };
    std::vector<FieldSlot> m_layout; // used descriptors in descriptor order
    std::vector<int32_t> m_memoOffsets; // offsets of the Memo values in a record
    // Open-addressed hash of names -> m_layout position (-1 empty). Rebuilt on every structure
    // change, and on a lookup that finds a name only by scanning (a caller renamed a field
    // through fieldDefs()).
    mutable std::vector<int16_t> m_nameIndex;
    std::vector<uint32_t> m_handleScratch;
};

} // namespace kelvra
