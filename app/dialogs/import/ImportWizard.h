#pragma once
// The import wizard (command 1005): appends records from a foreign source to the database table.
//
//   page 1  the kind of source (radio buttons 50-54, Excel first)
//   page 2  the source file: typed or chosen with the file dialog; Next only for a readable file
//   page 3  CSV: a preview of the file, whether its first row names the fields, the separator,
//           the character set of text that is not UTF-8 (Windows-1252 first)
//   page 4  Access: the database's tables; Outlook: the data file's contacts folders
//   page 5  the source's fields beside the database's: pairs by equal name, added and removed by
//           hand; Next copies the records and ends the wizard
//
// Each step that imports (the last page before 5) has the ImportSource write the source into the
// wizard's temporary table file, then loads that file into a new table: a failure of either says
// so (UI text 673, then the library's text naming the file) and keeps the page, so page 5 never
// offers the fields of an earlier source. The copy counts the records the database took and ends
// with a message of the records added and refused and the library's remarks (values cut); the
// wizard answers 1 when records were added, 0 otherwise. A user who may only read the database is told
// so and the wizard does not open. The temporary file is deleted when the wizard ends.
//
// A read runs on this thread while the library's reader works in a process of its own. The
// reader's progress shows under the page, left of the buttons, as a bar and a percentage; each
// report runs one pass of the program's loop (the modal pump), so the wizard and the program
// behind it are drawn anew. What the person does meanwhile reaches the wizard and is ignored:
// its buttons are off until the read has ended.
//
// Implemented: [x] five pages, the kinds' sequences, Back  [x] the file dialog (replaceable)
//              [x] pairs by name, by equivalent names and by hand  [x] copy with conversion
//              (exchange/ImportJob.h)  [x] the library's failure texts and remarks shown
//              [x] progress of a long read  [x] a character set chosen for CSV text that is not
//              UTF-8

#include "app/dialogs/import/ImportSource.h"
#include "exchange/ImportFile.h"
#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/MemoBox.h"
#include "widgets/controls/ProgressBar.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace kelvra {

class ImportJob;
class Table;

namespace importWizardId {
inline constexpr int32_t Outlook = 50;
inline constexpr int32_t AddressBook = 51;
inline constexpr int32_t Access = 52;
inline constexpr int32_t Excel = 53;
inline constexpr int32_t Csv = 54;
inline constexpr int32_t Path = 59;
inline constexpr int32_t Browse = 60;
inline constexpr int32_t Separator = 68;
inline constexpr int32_t FirstRowNames = 69;
inline constexpr int32_t FirstRowData = 70;
inline constexpr int32_t Preview = 71;
inline constexpr int32_t Question = 72;
inline constexpr int32_t Charset = 73;
inline constexpr int32_t Tables = 77;
inline constexpr int32_t DatabaseFields = 86;
inline constexpr int32_t SourceFields = 87;
inline constexpr int32_t Pairs = 88;
inline constexpr int32_t AddPair = 89;
inline constexpr int32_t RemovePair = 90;
inline constexpr int32_t Cancel = 5003;
inline constexpr int32_t Next = 5008;
inline constexpr int32_t Back = 5009;
} // namespace importWizardId

namespace importWizardText {
inline constexpr int Cancel = 101;
inline constexpr int Next = 102;
inline constexpr int Back = 103;
inline constexpr int Finish = 104;
inline constexpr int Yes = 108;
inline constexpr int No = 109;
inline constexpr int Browse = 110;
inline constexpr int Comma = 111;
inline constexpr int Semicolon = 112;
inline constexpr int Tab = 113;
inline constexpr int FileName = 311;
inline constexpr int KindTitle = 640;
inline constexpr int FileTitle = 641;
inline constexpr int Caption = 650;
inline constexpr int OutlookKind = 651;
inline constexpr int ExcelKind = 652;
inline constexpr int AccessKind = 653;
inline constexpr int AddressBookKind = 654;
inline constexpr int CsvKind = 655;
inline constexpr int FirstRowQuestion = 656;
inline constexpr int SeparatorQuestion = 657;
inline constexpr int PreviewCaption = 658;
inline constexpr int TablesCaption = 659;
inline constexpr int AddPair = 660;
inline constexpr int SourceFields = 661;
inline constexpr int DatabaseFields = 662;
inline constexpr int ExcelOldType = 663;
inline constexpr int ExcelType = 664;
inline constexpr int AccessType = 665;
inline constexpr int TextType = 666;
inline constexpr int CsvType = 667;
inline constexpr int RemovePair = 668;
inline constexpr int ImportFailed = 673;
inline constexpr int OutlookType = 675;
inline constexpr int VCardType = 676;
inline constexpr int AccessNewType = 677;
inline constexpr int FoldersCaption = 678;
inline constexpr int RecordsRefused = 679;
inline constexpr int ReadOnly = 680;
inline constexpr int NoFolders = 681;
inline constexpr int RecordsAdded = 682;
inline constexpr int CharsetQuestion = 683;
inline constexpr int Reading = 684;
} // namespace importWizardText

// Shown when an Access database holds no table to import.
inline constexpr const char* kNoDataTablesText = "This file contains no data tables.";

// Chooses the source file for the file dialog's extensions and type texts (';'-separated): 1 with
// a path, 0 when cancelled. The toolkit's file dialog unless a test gives its own.
using ImportPathChooser = std::function<int(const std::string& extensions, const std::string& types, std::string& path)>;

class ImportWizard : public Form {
public:
    ImportWizard(Table& target, ImportSource& source, ImportPathChooser choosePath);
    ~ImportWizard() override;

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    int currentPage() const { return m_page; }
    ImportKind kind() const { return m_kind; }
    const std::string& importFilePath() const { return m_file.path(); }
    const ImportJob* job() const { return m_job.get(); }

    Button& button(int32_t id);
    EditBox& pathBox() { return m_path; }
    ListBox& list(int32_t id);
    ComboBox& separatorCombo() { return m_separator; }
    ComboBox& charsetCombo() { return m_charset; }
    MemoBox& preview() { return m_preview; }
    WindowText& tablesCaption() { return m_tablesCaption; }
    // The progress of the read under way; hidden while none runs.
    bool reading() const { return m_reading; }
    const ProgressBar& progressBar() const { return m_progressBar; }
    const WindowText& progressText() const { return m_progressText; }

private:
    void createControls();
    void addToPage(int page, Window& control);
    void makeLabel(WindowText& label, int page, int32_t id, int text, uint32_t textStyle, bool bold);

    // Pages and steps.
    const std::vector<int>& sequence() const;
    void showPage();
    void updateNext();
    bool pathReadable() const;
    void next();
    void back();
    bool runStep();
    bool listTables();
    bool importTable();
    void browse();
    void finish();
    // Runs a call of the source that reads the file, with the reader's progress shown and the
    // wizard's buttons off; answers the call's answer.
    bool readSource(const std::function<bool()>& call);
    void showProgress(int64_t done, int64_t total);

    // Page 5.
    void prepareMapping();
    void addPair();
    void removePair();
    void updatePairButtons();

    Table& m_target;
    ImportSource& m_source;
    ImportPathChooser m_choosePath;
    ImportFile m_file;
    std::unique_ptr<Table> m_imported;
    std::unique_ptr<ImportJob> m_job;
    ImportKind m_kind { ImportKind::Excel };
    // The library's remarks on the source last imported, shown when the records are copied.
    std::string m_notes;
    int m_page { 1 };
    bool m_created { false };
    // A step reads the source: notifications are ignored until it has ended.
    bool m_reading { false };
    int m_shownPercent { -1 };
    // The field positions of the job behind the items of the two field lists.
    std::vector<int32_t> m_targetItems;
    std::vector<int32_t> m_sourceItems;

    Button m_next;
    Button m_back;
    Button m_cancel;
    GroupBox m_rule;
    ProgressBar m_progressBar;
    WindowText m_progressText;
    std::array<std::vector<Window*>, 6> m_pages;
    // Page 1.
    WindowText m_kindTitle;
    std::array<Button, 5> m_kinds; // by id - 50
    // Page 2.
    WindowText m_fileTitle;
    WindowText m_pathCaption;
    EditBox m_path;
    Button m_browse;
    // Page 3.
    WindowText m_previewCaption;
    MemoBox m_preview;
    WindowText m_firstRowQuestion;
    Button m_firstRowNames;
    Button m_firstRowData;
    WindowText m_separatorQuestion;
    ComboBox m_separator;
    WindowText m_charsetQuestion;
    ComboBox m_charset;
    // Page 4.
    WindowText m_tablesCaption;
    ListBox m_tables;
    // Page 5.
    WindowText m_sourceCaption;
    WindowText m_databaseCaption;
    ListBox m_sourceFields;
    ListBox m_databaseFields;
    Button m_addPair;
    ListBox m_pairs;
    Button m_removePair;
};

// Runs the wizard on the database table: 1 when records were added, 0 otherwise.
int showImportWizard(Window* parent, Table& target, ImportSource& source, ImportPathChooser choosePath = nullptr);

} // namespace kelvra
