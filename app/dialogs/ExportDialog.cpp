/*
 * Asks for a target file and a separator, writes a table there and reports the outcome. Typing and
 * browsing both end in updateOk, which enables OK only while the path box has text. On OK,
 * onMessage calls runExport, which gets the full path from targetPath, passes the separator's row
 * number to exportTable and shows one message for the result before the dialog closes. The table
 * is held by reference and must outlive the dialog.
 */
#include "app/dialogs/ExportDialog.h"

#include "core/Folders.h"
#include "core/NamedFile.h"
#include "exchange/TextExport.h"
#include "tabulon/Tabulon.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/MsgBox.h"

#include <memory>
#include <string>

namespace kelvra {

namespace {

constexpr uint32_t kWindowStyle = 0x8a;
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kMultiLine = textStyle::Large | textStyle::AcceptsEnter;
constexpr int kBoldFont = 1;
constexpr int kBoldWeight = 700;
// Paths are not held to the old 259 characters; the file dialog hands back at most this many.
constexpr int32_t kPathMaxLength = 4095;
constexpr double kMargin = 20;
constexpr double kRowHeight = 25;

// Folds every file dialog result but 1 into 0, as browse only asks whether there is a path; path
// is then left alone.
int chooseWithFileDialog(std::string& path)
{
    // The descriptions stand in the same order as the extensions passed below: text files for txt,
    // then CSV files for csv.
    const std::string descriptions = uiText(exportDialogText::TextFiles) + ";" + uiText(exportDialogText::CsvFiles);
    std::string chosen;
    const int result = runFileDialog(nullptr, fileDialogType::Save, "txt;csv", descriptions.c_str(), 0, nullptr, chosen);
    if (result != 1)
        return 0;
    path = chosen;
    return 1;
}

} // namespace

// An empty chooser is replaced by the file dialog here, which is how the default nullptr of
// showExportDialog comes to work.
ExportDialog::ExportDialog(Table& table, ExportPathChooser choosePath)
    : m_table(table)
    , m_choosePath(choosePath ? std::move(choosePath) : ExportPathChooser(chooseWithFileDialog))
{
}

int ExportDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_browse.createButton(this, exportDialogId::Browse, uiText(exportDialogText::Browse).c_str(), buttonStyle::Push,
        0, 0, 0, 0);
    m_path.createControl(this, exportDialogId::Path, kControlStyle, 0, 0, 0, 0, 0);
    m_path.setMaxLength(kPathMaxLength);
    m_title.createControl(this, -1, windowStyle::NoBackground, textStyle::SingleLine, 0, 0, 0, 0);
    m_title.setText(uiText(exportDialogText::FileName).c_str());
    m_title.setTextFont(kBoldFont, kBoldWeight);
    m_explanation.createControl(this, -1, windowStyle::NoBackground, kMultiLine, 0, 0, 0, 0);
    m_explanation.setText(uiText(exportDialogText::Explanation).c_str());
    m_separatorLabel.createControl(this, exportDialogId::SeparatorLabel, windowStyle::NoBackground, kMultiLine, 0, 0, 0, 0);
    m_separatorLabel.setText(uiText(exportDialogText::SeparatorLabel).c_str());
    m_separator.createCombo(this, exportDialogId::Separator, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    // The order matters: runExport passes the row number on, so comma is 0, semicolon 1 and tab 2.
    // Rows put in another order would no longer match the separator that is written.
    for (int text : { exportDialogText::Comma, exportDialogText::Semicolon, exportDialogText::Tab })
        m_separator.addString(uiText(text).c_str());
    m_separator.setCurSel(0);
    // No path has been set yet, so the dialog starts with OK disabled.
    updateOk();
    m_cancel.setFocus();
    return 1;
}

int ExportDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    const double w = c.right - c.left;
    // The width of the path box and the gap of 5 before Browse. With a client area 520 wide it is
    // 390: the box runs from 20 to 405 and Browse from 410 to 500, leaving the margin of 20 at the
    // right.
    const double fw = w - 130;
    m_ok.move(c.right - 110, c.bottom - 40, 90, kRowHeight);
    m_cancel.move(c.right - 210, c.bottom - 40, 90, kRowHeight);
    m_explanation.move(c.left + 17, 20, w - 2 * kMargin, 100);
    // The title is measured in its own bold face, as it is drawn.
    setFont(kBoldFont, kBoldWeight);
    m_title.move(c.left + 17, 100, m_title.textWidth() + 20, kRowHeight);
    m_path.move(c.left + kMargin, 125, fw - 5, kRowHeight);
    m_browse.move(c.left + kMargin + fw, 125, 90, kRowHeight);
    m_separatorLabel.move(c.left + kMargin, 175, w - 175, 70);
    m_separator.move(c.right - 155, 175, 135, kRowHeight);
    return 1;
}

int ExportDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case exportDialogId::Path:
        updateOk();
        return 1;
    case exportDialogId::Browse:
        browse();
        return 1;
    case msg::IdOk:
        // A disabled button reports nothing, but Enter in the path box may end here too.
        if (m_path.text().empty())
            return 1;
        // The result message has this dialog as its parent, so the export runs before the dialog
        // is ended.
        runExport();
        endModal(1);
        return 1;
    case msg::IdCancel:
        endModal(0);
        return 1;
    default:
        return 0;
    }
}

void ExportDialog::updateOk()
{
    m_ok.enable(m_path.text().empty() ? 0 : 1);
}

void ExportDialog::browse()
{
    std::string path;
    // A cancelled choice returns here, and the path typed before stays in the box.
    if (!m_choosePath || m_choosePath(path) != 1)
        return;
    m_path.setText(path.c_str());
    // Called directly, so that OK follows the new path without depending on the box to report a
    // text set by the program.
    updateOk();
}

std::string ExportDialog::targetPath() const
{
    const std::string typed = m_path.text();
    // A bare name goes to the documents folder, not wherever the program was started from.
    std::string folder;
    // The documents folder is asked for only when the typed text names no folder. A full path
    // therefore still works when that folder cannot be had, while a bare name then gives the empty
    // path.
    if (!namesFolder(typed) && !getExportFolder(folder))
        return {};
    return placeNamedFile(typed, folder, { "txt", "csv" });
}

void ExportDialog::runExport()
{
    int32_t count = 0;
    const std::string path = targetPath();
    beginWaitCursor();
    // count is filled in by the export and is used only in the message for a written file.
    const ExportResult result = exportTable(m_table, m_separator.getCurSel(), path, count);
    // The table the export text was built from goes to Tabulon, as the importers' tables do.
    TestTable(&m_table);
    // The wait cursor ends before the message boxes below, which wait for the user and not for the
    // program.
    endWaitCursor();
    const std::string where = filledText(exportDialogText::FileIs, path);
    switch (result) {
    case ExportResult::Written:
        msgBox(this, (std::to_string(count) + " " + uiText(exportDialogText::Exported) + " " + where).c_str());
        break;
    case ExportResult::ReadFailed:
        msgBoxId(this, exportDialogText::ReadFailed);
        break;
    case ExportResult::WriteFailed:
        // With an empty path there is no file to name, so the sentence that names it is left out.
        msgBox(this, (uiText(exportDialogText::NotWritten) + (path.empty() ? "" : " " + where)).c_str());
        break;
    }
}

int showExportDialog(Window* parent, Table& table, ExportPathChooser choosePath)
{
    auto dialog = std::make_unique<ExportDialog>(table, std::move(choosePath));
    dialog->createForm(parent, -1, uiText(exportDialogText::Caption).c_str(), kWindowStyle, 300, 100, 520, 320);
    dialog->setPlacement(placement::Centered);
    dialog->startAnimation(1, -1);
    // runModal returns only when the dialog has ended, so the placement and the animation have to
    // be set before it.
    return dialog->runModal() == 1 ? 1 : 0;
}

} // namespace kelvra
