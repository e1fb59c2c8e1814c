#pragma once
// ImportJob: which field of an imported table goes into which field of the database, and the
// copy of the imported records. The import wizard makes a new job every time it shows its field
// page, on the database table (target) and the table the importer wrote (source).
//
// Both sides list their importable fields in field order; separators, calculated,
// auto-incrementing and document fields are never paired. The job starts with the fields of equal
// names paired (ASCII letters compared without case): each target field takes the first source
// field of its name not yet taken; then each target field still free takes the first free source
// field named by one of its equivalents (FieldEquivalents.h: "Phone" and "Home phone", "Email"
// and "E-mail" ...). The user then adds and removes pairs.
//
// The copy appends one record per live source record: a cleared record, every pair converted
// into it (ImportConversion.h), then the database's own values for new records: the next auto
// number of each auto-incrementing field (stepped for every record added) and the calculated
// fields worked out from the record's values. It counts the records the table took and those it
// refused (a user who may only read the database adds none).
//
// Implemented: [x] field lists and automatic pairs  [x] pairs added and removed  [x] the copy

#include "exchange/RecordTextWriter.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelvra {

class Table;

struct ImportPair {
    int32_t target; // position in targetFields()
    int32_t source; // position in sourceFields()
};

struct ImportCopyResult {
    int32_t added { 0 }; // records the database table took
    int32_t refused { 0 }; // records it did not take
    int32_t unreadable { 0 }; // source records that could not be read (skipped)
};

class ImportJob {
public:
    // Neither table is owned; both must outlive the job. `checkedWord` is the word that, besides
    // "1", means a ticked check box.
    ImportJob(Table& target, Table& source, std::string checkedWord);

    // False for the kinds of field an import never fills nor reads: separator, calculated,
    // auto-incrementing, embedded and external document.
    static bool isImportable(int32_t type, int32_t subtype);

    const std::vector<FieldInfo>& targetFields() const { return m_target.fields; }
    const std::vector<FieldInfo>& sourceFields() const { return m_source.fields; }
    bool targetUsed(int32_t position) const { return m_target.isUsed(position); }
    bool sourceUsed(int32_t position) const { return m_source.isUsed(position); }
    // The field positions not yet paired, in field order.
    std::vector<int32_t> freeTargets() const { return m_target.freePositions(); }
    std::vector<int32_t> freeSources() const { return m_source.freePositions(); }
    // The position of a field by its exact name (a name that occurs twice gives the later one), -1
    // for none.
    int32_t targetPosition(std::string_view name) const { return m_target.position(name); }
    int32_t sourcePosition(std::string_view name) const { return m_source.position(name); }

    const std::vector<ImportPair>& pairs() const { return m_pairs; }
    // Pairs two free fields; false (nothing changes) for a position out of range or already paired.
    bool addPair(int32_t target, int32_t source);
    // Removes the pair at that index of pairs() and frees both fields; false for a bad index.
    bool removePair(size_t index);
    // "<source name> <-> <target name>", as the pair list shows a pair.
    std::string pairLine(size_t index) const;

    // Clears targetRecord and converts every pair's value from sourceRecord into it.
    void convertRecord(const uint8_t* sourceRecord, uint8_t* targetRecord) const;
    // Appends every live source record to the target table (see above).
    ImportCopyResult copyRecords();

private:
    struct Side {
        std::vector<FieldInfo> fields;
        std::vector<bool> used;

        void load(const Table& table);
        bool isUsed(int32_t position) const
        {
            return position >= 0 && size_t(position) < used.size() && used[size_t(position)];
        }
        bool isFree(int32_t position) const
        {
            return position >= 0 && size_t(position) < used.size() && !used[size_t(position)];
        }
        std::vector<int32_t> freePositions() const;
        int32_t position(std::string_view name) const;
    };

    void pairByName();
    void fillNewRecordValues(uint8_t* record) const;

    Table& m_targetTable;
    Table& m_sourceTable;
    std::string m_checkedWord;
    Side m_target;
    Side m_source;
    std::vector<ImportPair> m_pairs;
    // The target's fields that new records get values of their own in.
    std::vector<std::string> m_autoNumbered;
    std::vector<std::string> m_calculated;
};

} // namespace kelvra
