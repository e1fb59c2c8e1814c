#pragma once
// The record form: the modal dialog in which the user fills in a new record (mode 0) or edits one
// (mode 1). One row per field of DATA in display order — a label and a control that suits the
// field's type, with a list icon for fields that have a value list and an action icon for mail,
// web, phone and document fields — then the "Notes" memo box, the "Image" picture panel and the
// buttons OK, Cancel and Print. At most 15 rows show at once; the scroll bar, the wheel and Tab
// bring the others into view. A field marked "hide on the record form" keeps its row and its
// control, which carries the field's start value (an automatic number, a default) into the record,
// but shows neither label nor control, takes no focus and never keeps OK from being used.
//
// The form never touches the table's records: it reads and writes the caller's record buffer,
// and the caller adds or writes back the record when the opener answers 1. The buffer changes only
// on OK: the Calculated fields are computed on a copy holding the typed numbers.
//
// What the form asks of the program around it (message boxes, the shell, the file dialog, the
// value-list dialog, printing) comes through RecordFormServices, so it runs headless in tests.
//
// Implemented: [x] rows per field type, labels, separators  [x] start values (new, edit)
//              [x] storing, OK availability  [x] scroll bar, wheel, Tab  [x] Notes
//              [x] hidden fields (row kept empty)
//              [x] live recalculation  [x] mail, web, phone, documents  [x] value lists and
//              printing through the services  [x] picture panel (load, clear, store)

#include "core/table/FieldDef.h"
#include "design/recordform/FieldIconButton.h"
#include "widgets/Form.h"
#include "widgets/FrameTimer.h"
#include "widgets/GroupBox.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/FieldMemoBox.h"
#include "widgets/controls/ScrollBar.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace kelvra {

class Table;

// Control ids of the form.
namespace recordFormId {
constexpr int32_t ScrollBar = 100;
constexpr int32_t LoadPicture = 101;
constexpr int32_t ClearPicture = 102;
constexpr int32_t OpenDocument = 104;
constexpr int32_t ChooseDocument = 105;
constexpr int32_t Notes = 106;
constexpr int32_t Origin = 107;
constexpr int32_t Print = 108;
constexpr int32_t FirstControl = 1000; // + slot
constexpr int32_t FirstAction = 2000;  // + slot
constexpr int32_t FirstList = 3000;    // + slot
} // namespace recordFormId

// UI texts of the form.
namespace recordFormText {
constexpr int Caption = 700;
constexpr int OpenDocument = 701;
constexpr int ChooseDocument = 702;
constexpr int NotesLabel = 703;
constexpr int NoPicture = 704;
constexpr int Origin = 705;
constexpr int FileMissing = 706;     // "%s" path, "%s" field name
constexpr int CannotOpen = 707;      // "%s" path
constexpr int NoDocument = 708;
constexpr int NoWebAddress = 709;
constexpr int NoPhoneNumber = 710;
constexpr int NoMailAddress = 711;
constexpr int Refused = 712;         // the shell refused the target
constexpr int BadNumber = 713;       // "%s" field name
constexpr int NotAWebAddress = 714;  // "%s" the web field's value
constexpr int PictureTypes = 350;
constexpr int PictureTypeNames = 351;
constexpr int Ok = 100;
constexpr int Cancel = 101;
constexpr int PrintButton = 118;
} // namespace recordFormText

struct RecordFormServices {
    // A message box with one OK button (default: the toolkit's).
    std::function<void(Window* owner, const std::string& text)> message;
    // The checked shell operations (default: core/Shell's); above 32 when a program started.
    std::function<int(const char* address)> sendMail;
    std::function<int(const char* target)> shellOpen;
    // The file dialog in open mode; pictures limits it to the picture types. 1 with a path.
    std::function<int(Window* owner, bool pictures, std::string& path)> chooseFile;
    // The value list of a field: 1 with a chosen item in `result`. Unset: the icon does nothing.
    std::function<int(Window* owner, Table& listItems, const char* fieldName, std::string& result)> pickListItem;
    // Prints the one record of `table`. Unset: Print does nothing.
    std::function<int(Window* owner, Table& table)> printRecord;
    // A file's bytes (default: read whole, read-only, at most 256 MiB). 1 when read.
    std::function<int(const std::string& path, std::vector<uint8_t>& out)> readFile;
};

// The services with every unset member given its default.
RecordFormServices withDefaults(RecordFormServices services);

class RecordForm : public Form {
public:
    static constexpr int VisibleRowsMax = 15;
    static constexpr int32_t NotesMaxLength = 31950;
    static constexpr int32_t PathMaxLength = 259;

    struct FieldSlot {
        FieldDef field {};
        std::unique_ptr<Window> control;
        std::unique_ptr<FieldIconButton> listIcon;
        std::unique_ptr<FieldIconButton> actionIcon;
        Rect label;
        Rect box;
        Rect list;
        Rect action;
        // The stored number was none (NaN, infinite): the box starts empty and must be filled.
        bool damaged { false };
    };

    RecordForm(Table& data, Table& listItems, uint8_t* record, int mode, RecordFormServices services);
    ~RecordForm() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;
    void draw() override;
    int keyHook(int type, uint32_t key, int32_t flags) override;
    int mouseHook(int type, int32_t flags, int x, int y) override;

    // Writes the form's values into a record buffer of `table` (numbersOnly: only Integer,
    // Decimal, Percent and Currency). 0 when a value could not be stored (its message shown);
    // fields before it are already written.
    int storeRecord(int numbersOnly, Table& table, uint8_t* record);
    // OK and Print are usable when every must-have field has a text.
    void updateButtons();
    // Shows every Calculated field computed from the typed numbers. Does nothing until the form
    // has its first values.
    void recalculate(int slot);

    int slotCount() const { return int(m_slots.size()); }
    FieldSlot& slot(int i) { return m_slots[size_t(i)]; }
    int firstVisibleRow() const { return m_firstRow; }
    int visibleRowCount() const { return m_visibleRows; }
    int rowHeight() const { return int(m_rowHeight); }
    double labelWidth() const { return m_labelWidth; }
    const Rect& fieldArea() const { return m_fieldArea; }
    const Rect& notesArea() const { return m_notesArea; }
    const Rect& imageArea() const { return m_imageArea; }
    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }
    Button& printButton() { return m_print; }
    Button& originBox() { return m_origin; }
    FieldMemoBox& notesBox() { return m_notes; }
    ScrollBar& scrollBar() { return m_bar; }
    int originResult() const { return m_originResult; }
    int recalculations() const { return m_recalculations; }
    const std::string& picturePath() const { return m_picturePath; }
    int pictureCleared() const { return m_pictureCleared; }
    // The private copy of the picture the panel shows ("" none).
    const std::string& pictureFile() const { return m_pictureFile; }

private:
    void buildSlots();
    void createSlotControls(int i);
    void setDefaults();
    void loadRecord();
    void setRowsFirst(int first);
    void scrollRows(int lines);
    void placeRows();
    void focusSlot(int i);
    bool slotFocused(int i) const;
    bool labelInside(const FieldSlot& s) const;
    int storeSlot(const FieldSlot& s, Table& table, uint8_t* record, int numbersOnly);
    int storeDocument(const FieldSlot& s, Table& table, uint8_t* record);
    int storeMemos(Table& table, uint8_t* record);
    void showMessage(const std::string& text);
    void showMessageId(int textId);
    std::string boxText(const FieldSlot& s) const;
    void onListIcon(int i);
    void onActionIcon(int i);
    void openDocument(int i);
    void chooseDocument(int i);
    void loadPicture();
    void clearPicture();
    void printRecord();
    void showPictureBytes(const uint8_t* data, size_t size, const std::string& name);
    void dropPictureFile();
    void drawLabels();
    void drawImagePanel();

    Table& m_data;
    Table& m_listItems;
    uint8_t* m_record;
    int m_mode;
    RecordFormServices m_services;
    int m_ready { 0 };

    std::vector<FieldSlot> m_slots;
    bool m_hasNotes { false };
    bool m_hasImage { false };
    FieldDef m_notesField {};
    FieldDef m_imageField {};

    Button m_ok;
    Button m_cancel;
    Button m_print;
    GroupBox m_rule;
    ScrollBar m_bar;
    FieldIconButton m_loadPicture { FieldIconButton::Plus };
    FieldIconButton m_clearPicture { FieldIconButton::Minus };
    Button m_origin;
    FieldMemoBox m_notes;
    std::optional<std::string> m_notesAsLoaded;
    std::string m_notesLabel;
    std::string m_noPictureText;

    Rect m_fieldArea;
    Rect m_notesArea;
    Rect m_imageArea;
    int m_visibleRows { 0 };
    int m_rangeSet { 0 };
    int m_firstRow { 0 };
    double m_rowHeight { 0 };
    double m_labelWidth { 0 };

    // The picture chosen in this form (its bytes and path), or the cleared flag.
    std::vector<uint8_t> m_picture;
    std::string m_picturePath;
    int m_pictureCleared { 0 };
    // The private file the panel draws: a copy of the chosen picture or of the record's.
    std::string m_pictureFile;

    FrameTimer m_wheelTimer { 40 };
    int m_pendingDocument { -1 };
    int m_originResult { 0 };
    int m_recalculations { 0 };
};

// Runs the form on DATA and the caller's record buffer: 1 after OK with the values stored in the
// buffer, 0 otherwise. `origin`, when given, receives the origin check box's state of the last
// storing.
int showRecordForm(Window* parent, Table& data, Table& listItems, uint8_t* record, int mode, uint8_t* origin,
    RecordFormServices services = {});

} // namespace kelvra
