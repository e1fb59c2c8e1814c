#pragma once
// The toolkit's own dialog for choosing a file to open, a name to save under, or a folder,
// drawn like every other form. runFileDialog builds it, runs it modally and hands the chosen
// path back. What it lists and what OK means is the FolderBrowser's; this form shows it: the
// location and type boxes (combo boxes), the list of entries with their icons (a list box), the
// name field (an edit box), OK, Cancel and Up. Enter in the list opens the selected entry, Enter
// in the name field is OK. The name field takes names and paths in every file mode ("~" is the
// home folder); saving over an existing file asks first.
//
// Implemented: [x] open, save, folder  [x] layout  [x] rows with icons (FileIconSource)
//              [x] notifications of the controls  [x] the overwrite question

#include "widgets/Form.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/FileListBox.h"
#include "widgets/controls/FolderBrowser.h"
#include "widgets/controls/TypedEditBoxes.h"
#include "widgets/controls/WindowText.h"

#include <functional>
#include <string>

namespace kelvra {

namespace fileDialogId {
constexpr int32_t Up = 5;
constexpr int32_t Location = 1;
constexpr int32_t Type = 2;
constexpr int32_t List = 3;
constexpr int32_t Name = 4;
} // namespace fileDialogId

class FileDialog : public Form {
public:
    // Answers whether to replace the file (msgBoxYesNo by default): the dialog and the question.
    using OverwriteQuestion = std::function<bool(Window* dialog, const std::string& text)>;

    FileDialog(int type, const char* initialFolder, const char* extensions, const char* descriptions, int allFiles,
               const std::string& initialPath);

    int onMessage(const Message& message) override;
    int onLayout() override;
    int onInitialUpdate() override;
    int keyHook(int type, uint32_t key, int32_t flags) override;

    const std::string& currentPath() const { return m_browser.currentPath(); }
    std::string resultPath() const { return m_browser.resultPath(); }
    FolderBrowser& browser() { return m_browser; }
    FileListBox& fileList() { return m_list; }
    TextEditBox& nameField() { return m_name; }
    ComboBox& locationBox() { return m_location; }
    ComboBox& typeBox() { return m_types; }
    Button& okButton() { return m_ok; }
    Button& upButton() { return m_up; }
    void setOverwriteQuestion(OverwriteQuestion question) { m_ask = std::move(question); }

private:
    void refreshList();
    void showPath();
    void setName(const std::string& text);
    void handle(FolderBrowser::Outcome outcome);
    void accept();

    FolderBrowser m_browser;
    std::string m_initialPath;
    Button m_ok;
    Button m_cancel;
    Button m_up;
    ComboBox m_location;
    ComboBox m_types;
    FileListBox m_list;
    WindowText m_lookInLabel;
    WindowText m_typeLabel;
    WindowText m_nameLabel;
    TextEditBox m_name;
    OverwriteQuestion m_ask;
};

// Runs the dialog: type 1 open, 2 save, 3 folder; extensions and descriptions are ';'-separated
// lists of equal length; a save dialog takes its first name from `path`. Answers 1 when a file
// or folder was chosen, 0 when cancelled, -1 when the application ended; `path` then holds the
// folder shown or the choice (a folder with a trailing "/").
int runFileDialog(Window* owner, int type, const char* extensions, const char* descriptions, int allFiles,
                  const char* initialFolder, std::string& path);

// Empties the icon source's cache (FileIconSource).
void clearFileIcons();

} // namespace kelvra
