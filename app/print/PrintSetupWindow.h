#pragma once
// PrintSetupWindow: the five-step wizard that sets up a printout before it prints: page and font,
// the columns and their order, up to three sort keys, a saved filter and the summaries. It edits
// currentPrintSettings(): it starts from the settings as they stand when it is made, prepares each
// step from them whenever Next enters it, and on finishing collects the controls into them. In
// single-record mode (the record card) only the page step shows, and every printable field (with
// the Separator fields) becomes a column.
//
// Implemented: [x] the five steps with Back, Next and Cancel  [x] column moves  [x] sort cascade
//                  and the duplicate check  [x] summary masks per field  [x] single-record mode
//              [x] the orientation picture beside the orientation radios
//              [x] the stored font, or the family fontconfig puts in its place when it is missing

#include "app/print/PrintPreviewCanvas.h"
#include "app/print/PrintSettings.h"
#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <functional>
#include <string>
#include <vector>

namespace kelvra {

class Table;

namespace printSetupId {
constexpr int32_t Next = 5008;
constexpr int32_t Back = 5009;
constexpr int32_t Cancel = 5003;
constexpr int32_t Available = 50;
constexpr int32_t Chosen = 51;
constexpr int32_t Add = 52;
constexpr int32_t Remove = 53;
constexpr int32_t AddAll = 54;
constexpr int32_t RemoveAll = 55;
constexpr int32_t RepeatHeader = 56;
constexpr int32_t Portrait = 59;
constexpr int32_t Landscape = 60;
constexpr int32_t TableLayout = 61;
constexpr int32_t BlocksLayout = 62;
constexpr int32_t SortField = 68; // + row 0..2
constexpr int32_t SummaryKind = 86;
constexpr int32_t SummaryFields = 93;
} // namespace printSetupId

namespace printSetupText {
constexpr int Caption = 749;
constexpr int Available = 750;
constexpr int Chosen = 751;
constexpr int Add = 753;
constexpr int AddAll = 754;
constexpr int Remove = 755;
constexpr int RemoveAll = 756;
constexpr int RepeatHeader = 757;
constexpr int Size = 758;
constexpr int Font = 759;
constexpr int Portrait = 760;
constexpr int Landscape = 761;
constexpr int Orientation = 762;
constexpr int Filter = 764;
constexpr int Summaries = 768;
constexpr int SummaryLabels = 769;
constexpr int Explanation = 784;
constexpr int Layout = 785;
constexpr int Blocks = 786;
constexpr int TableLayout = 787;
constexpr int RecordCaption = 790;
constexpr int SortFirst = 149;
constexpr int SortThen = 150;
constexpr int Ascending = 151;
constexpr int Descending = 152;
constexpr int NoSort = 212;
constexpr int DuplicateSort = 224;
} // namespace printSetupText

class PrintSetupWindow : public Form {
public:
    // `filters`: the document's FILTER table for the filter step (none: only "all records").
    PrintSetupWindow(Table& table, Table* filters, bool singleRecord);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    // The font families offered, once per run; tests may set them before the first window.
    static void setFontList(std::vector<std::string> families);
    // Messages (the duplicate sort key) go here; unset: a message box.
    void setMessageSink(std::function<void(int textId)> sink) { m_message = std::move(sink); }

    int step() const { return m_step; }
    ComboBox& fontBox() { return m_font; }
    ComboBox& sizeBox() { return m_size; }
    Button& portraitRadio() { return m_portrait; }
    Button& landscapeRadio() { return m_landscape; }
    PrintPreviewCanvas& orientationPicture() { return m_orientationPicture; }
    Button& blocksRadio() { return m_blocks; }
    ListBox& availableList() { return m_available; }
    ListBox& chosenList() { return m_chosen; }
    Button& nextButton() { return m_next; }
    Button& addButton() { return m_add; }
    Button& repeatBox() { return m_repeat; }
    ComboBox& sortBox(int row) { return m_sort[size_t(row)]; }
    Button& descendingRadio(int row) { return m_descending[size_t(row)]; }
    ListBox& filterList() { return m_filterList; }
    ListBox& summaryList() { return m_summaryList; }
    Button& kindBox(int bit) { return m_kinds[size_t(bit)]; }
    Button& summaryLabelsBox() { return m_summaryLabels; }

private:
    struct Printable {
        std::string name;
        int32_t type;
        int32_t subtype;
    };

    void createControls();
    void showStep();
    void showOrientation();
    void updateListButtons();
    void prepareStep();
    void prepareColumns();
    void prepareSort();
    void prepareFilter();
    void prepareSummaries();
    void moveSelected(ListBox& from, ListBox& to);
    void moveAll(ListBox& from, ListBox& to);
    void sortChanged(int row);
    void sortCascade();
    void showMask(int32_t item);
    void storeMask();
    void collect();
    int printableIndex(const std::string& name) const;
    const Printable* printable(const std::string& name) const;

    Table& m_table;
    Table* m_filters { nullptr };
    bool m_single { false };
    PrintSettings m_stored;
    std::vector<Printable> m_printable;
    int m_step { 1 };
    std::array<std::vector<Window*>, 5> m_stepControls;
    std::array<int32_t, 3> m_accepted { 0, 0, 0 };
    std::vector<int32_t> m_masks;
    std::function<void(int)> m_message;

    Button m_next;
    Button m_back;
    Button m_cancel;
    // Step 1
    WindowText m_explanation;
    WindowText m_fontLabel;
    ComboBox m_font;
    WindowText m_sizeLabel;
    ComboBox m_size;
    WindowText m_orientationLabel;
    Button m_portrait;
    Button m_landscape;
    PrintPreviewCanvas m_orientationPicture;
    std::string m_portraitPicture;
    std::string m_landscapePicture;
    WindowText m_layoutLabel;
    Button m_tableLayout;
    Button m_blocks;
    // Step 2
    WindowText m_availableLabel;
    WindowText m_chosenLabel;
    ListBox m_available;
    ListBox m_chosen;
    Button m_add;
    Button m_addAll;
    Button m_remove;
    Button m_removeAll;
    Button m_repeat;
    // Step 3
    std::array<WindowText, 3> m_sortLabel;
    std::array<ComboBox, 3> m_sort;
    std::array<Button, 3> m_ascending;
    std::array<Button, 3> m_descending;
    // Step 4
    WindowText m_filterLabel;
    ListBox m_filterList;
    // Step 5
    WindowText m_summaryLabel;
    ListBox m_summaryList;
    std::array<Button, 7> m_kinds;
    Button m_summaryLabels;
};

// The openers: the table printout's setup (540 x 400, caption 749) and the record card's
// (290 x 320, caption 790). 1 when the user finished, 0 after Cancel.
int runPrintSetup(Window* parent, Table& table, Table* filters, bool singleRecord);

} // namespace kelvra
