#pragma once
// The export dialog (command 1006): the user names a text file (typed, or chosen with the file
// dialog in save mode) and picks the separator (comma, semicolon or tab); OK writes every record
// of the table to that file (exchange/TextExport.h) and tells how many records went and to which
// file, or that the file could not be written. A bare name is a file in the documents folder
// (core/NamedFile.h). The dialog ends with 1 after OK in either case, 0 after Cancel or Esc.
//
// Implemented: [x] path box and browse  [x] separator choice  [x] export with wait cursor and
//              the result message naming the file  [x] bare names placed in the documents folder

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/WindowText.h"

#include <cstdint>
#include <functional>
#include <string>

namespace kelvra {

class Table;

namespace exportDialogId {
constexpr int32_t Path = 59;
constexpr int32_t Browse = 60;
constexpr int32_t SeparatorLabel = 72;
constexpr int32_t Separator = 68;
} // namespace exportDialogId

namespace exportDialogText {
constexpr int Browse = 110;
constexpr int Comma = 111;
constexpr int Semicolon = 112;
constexpr int Tab = 113;
constexpr int FileName = 311;
constexpr int SeparatorLabel = 657;
constexpr int TextFiles = 666;
constexpr int CsvFiles = 667;
constexpr int Caption = 669;
constexpr int Exported = 670;
constexpr int NotWritten = 671;
constexpr int ReadFailed = 672;
constexpr int Explanation = 674;
constexpr int FileIs = 4304; // "%s": the file written (or not written), after the result
} // namespace exportDialogText

// Chooses the target file: 1 with a path, 0 when cancelled. The toolkit's file dialog unless a
// test gives its own.
using ExportPathChooser = std::function<int(std::string& path)>;

class ExportDialog : public Form {
public:
    ExportDialog(Table& table, ExportPathChooser choosePath);

    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;

    EditBox& pathBox() { return m_path; }
    ComboBox& separatorCombo() { return m_separator; }
    Button& okButton() { return m_ok; }
    Button& cancelButton() { return m_cancel; }
    Button& browseButton() { return m_browse; }

private:
    void updateOk();
    void browse();
    void runExport();
    // The file the path box names: a bare name in the documents folder with ".txt" added unless
    // it ends in ".txt" or ".csv"; a path with a folder as typed. "" when the folder cannot be had.
    std::string targetPath() const;

    Table& m_table;
    ExportPathChooser m_choosePath;
    Button m_ok;
    Button m_cancel;
    Button m_browse;
    EditBox m_path;
    WindowText m_title;
    WindowText m_explanation;
    WindowText m_separatorLabel;
    ComboBox m_separator;
};

// Runs the dialog on the table: 1 after OK, 0 after Cancel, Esc or the end of the application.
int showExportDialog(Window* parent, Table& table, ExportPathChooser choosePath = nullptr);

} // namespace kelvra
