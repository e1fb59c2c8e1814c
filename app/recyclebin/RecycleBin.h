#pragma once
// The recycle bin as the delete panel and the recycle-bin window see it: how many records it
// holds, restoring one row or all of them into DATA (the restored record then shows in the
// scene), and the list of its rows. The document's bin lives in memory only: deleted records can
// be restored until another database is opened or created, or the program ends.
#include <cstdint>

namespace kelvra {

class DocumentHost;
class ListBox;
class MemDBFile;

class RecycleBin {
public:
    virtual ~RecycleBin() = default;
    virtual int count() const = 0;
    // Restores bin row `row` (in list order), or every row for -1, and shows the last record
    // restored; 1 when something was restored.
    virtual int restore(int row) = 0;
    // Fills the list with the bin's rows (fillDeleteList).
    virtual void fillList(ListBox& list) = 0;
};

// Fills the list with one row per bin record, in bin order: the sort key 1 value and, when that
// field has a shown-with field, a blank and its value; the last row selected. Without a bin or
// a sort key 1 field of DATA the list stays as it was.
void fillDeleteList(MemDBFile& document, ListBox& list);

// The bin of the document in place. Every opening, new database and start puts another document
// in the host and destroys the one before, so the bin asks the host for its document at each use
// and never keeps one; a restored record is shown (and selected) through the host.
class DocumentRecycleBin : public RecycleBin {
public:
    explicit DocumentRecycleBin(DocumentHost& host);

    int count() const override;
    int restore(int row) override;
    void fillList(ListBox& list) override;

private:
    DocumentHost& m_host;
};

} // namespace kelvra
