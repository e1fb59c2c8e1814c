/*
 * Runs the import wizard: the person picks a kind of source and a file, the source writes it out
 * as a table file, and that file is loaded and its fields are paired with those of the target
 * table before the records are copied. The controls of all pages exist from the start, and m_page
 * with the kind's page sequence decides which are shown. A step that succeeds sets m_page itself,
 * and next() then redraws the page. While a source is read, m_reading blocks the wizard's own
 * commands, because progress reports run the message loop.
 */
#include "app/dialogs/import/ImportWizard.h"

#include "core/DebugLog.h"
#include "core/table/Table.h"
#include "exchange/ImportJob.h"
#include "platform/FileIo.h"
#include "platform/gui/ModalPump.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"
#include "widgets/controls/FileDialog.h"
#include "widgets/controls/MsgBox.h"

#include <algorithm>
#include <fcntl.h>
#include <sys/stat.h>

namespace kelvra {

namespace {

constexpr uint32_t kWindowStyle = 0x8a;
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kLabelStyle = windowStyle::NoBackground;
constexpr uint32_t kTitleText = 9;
constexpr uint32_t kQuestionText = textStyle::Large | textStyle::AcceptsEnter;
constexpr uint32_t kCaptionText = textStyle::SingleLine;
constexpr uint32_t kStringList = listStyle::StringType | listStyle::WholeRows;
constexpr double kRowHeight = 25;
constexpr double kButtonWidth = 90;
// Paths are not held to the old 259 characters; the file dialog hands back at most this many.
constexpr int32_t kPathMaxLength = 4095;
// The order must match the texts added to the separator box in createControls, since importTable
// uses the selected row as an index here. A fourth separator would also need the limit of 3 raised
// there.
constexpr char kSeparators[] = { ',', ';', '\t' };
// The character sets offered for CSV text that is neither UTF-8 nor marked: the sets of the
// spreadsheet and mail programs that write such files, Windows-1252 first. The names are
// iconv's and are shown as they are.
constexpr const char* kCharsets[] = { "WINDOWS-1252", "ISO-8859-15", "WINDOWS-1250", "WINDOWS-1251", "KOI8-R",
    "ISO-8859-7", "WINDOWS-1254", "SHIFT_JIS", "EUC-JP", "GB18030", "BIG5", "EUC-KR", "WINDOWS-1256",
    "WINDOWS-1255", "CP850" };

// The order of the kinds on page 1, top to bottom.
constexpr ImportKind kKindOrder[] = { ImportKind::Excel, ImportKind::Csv, ImportKind::Access, ImportKind::Outlook,
    ImportKind::AddressBook };

// The data that makes one kind differ from another: its radio caption, its page sequence, and the
// file types offered by the file dialog. The extensions are separated by semicolons and run
// parallel to the type texts.
struct KindRow {
    ImportKind kind;
    int caption;
    std::vector<int> pages;
    const char* extensions;
    std::vector<int> types; // one type text per extension
};

const std::vector<KindRow>& kindRows()
{
    static const std::vector<KindRow> rows = {
        { ImportKind::Outlook, importWizardText::OutlookKind, { 1, 2, 4, 5 }, "pst", { importWizardText::OutlookType } },
        { ImportKind::AddressBook, importWizardText::AddressBookKind, { 1, 2, 5 }, "vcf", { importWizardText::VCardType } },
        { ImportKind::Access, importWizardText::AccessKind, { 1, 2, 4, 5 }, "mdb;accdb",
            { importWizardText::AccessType, importWizardText::AccessNewType } },
        { ImportKind::Excel, importWizardText::ExcelKind, { 1, 2, 5 }, "xls;xlsx",
            { importWizardText::ExcelOldType, importWizardText::ExcelType } },
        { ImportKind::Csv, importWizardText::CsvKind, { 1, 2, 3, 5 }, "txt;csv",
            { importWizardText::TextType, importWizardText::CsvType } },
    };
    return rows;
}

// Looks the kind up by value, so the order of the rows matters only for the fallback: a value
// without a row of its own gets the last one, CSV.
const KindRow& rowOf(ImportKind kind)
{
    for (const KindRow& row : kindRows()) {
        if (row.kind == kind)
            return row;
    }
    return kindRows().back();
}

// The kind ids are consecutive, which turns an id into an array index: Outlook 50 gives 0 and Csv
// 54 gives 4. A new kind must continue the run, and an id outside it gives an index that fits no
// radio button.
size_t kindIndex(ImportKind kind) { return size_t(int32_t(kind) - importWizardId::Outlook); }

// The default path chooser. It writes to the caller's path only when the file dialog returns 1, so
// a cancelled dialog leaves the path as it was.
int chooseWithFileDialog(const std::string& extensions, const std::string& types, std::string& path)
{
    std::string chosen;
    if (runFileDialog(nullptr, fileDialogType::Open, extensions.c_str(), types.c_str(), 0, nullptr, chosen) != 1)
        return 0;
    path = chosen;
    return 1;
}

} // namespace

// The table and the source are held by reference and must outlive the wizard. An empty chooser is
// replaced by the file dialog, so a caller can pass its own function to supply a path without one.
ImportWizard::ImportWizard(Table& target, ImportSource& source, ImportPathChooser choosePath)
    : m_target(target)
    , m_source(source)
    , m_choosePath(choosePath ? std::move(choosePath) : ImportPathChooser(chooseWithFileDialog))
{
}

ImportWizard::~ImportWizard()
{
    // The source outlives the wizard, and the progress callback captures the wizard's address, so
    // it must not stay behind.
    m_source.setProgress(nullptr);
}

// An id without a case is taken for a kind's radio button and used as an array index, so pass only
// ids of buttons the wizard has.
Button& ImportWizard::button(int32_t id)
{
    switch (id) {
    case importWizardId::Next: return m_next;
    case importWizardId::Back: return m_back;
    case importWizardId::Cancel: return m_cancel;
    case importWizardId::Browse: return m_browse;
    case importWizardId::FirstRowNames: return m_firstRowNames;
    case importWizardId::FirstRowData: return m_firstRowData;
    case importWizardId::AddPair: return m_addPair;
    case importWizardId::RemovePair: return m_removePair;
    default: return m_kinds[kindIndex(ImportKind(id))];
    }
}

// An id without a case, not just the one of the pair list, yields the pair list.
ListBox& ImportWizard::list(int32_t id)
{
    switch (id) {
    case importWizardId::Tables: return m_tables;
    case importWizardId::DatabaseFields: return m_databaseFields;
    case importWizardId::SourceFields: return m_sourceFields;
    default: return m_pairs;
    }
}

// ---- Controls and layout -------------------------------------------------------------------------

void ImportWizard::addToPage(int page, Window& control)
{
    // The page number is the index into m_pages. The pointers refer to members of the wizard and
    // own nothing. A control that is not registered here, such as the bottom buttons, is left
    // alone when showPage switches pages.
    m_pages[size_t(page)].push_back(&control);
}

void ImportWizard::makeLabel(WindowText& label, int page, int32_t id, int text, uint32_t textStyleBits, bool bold)
{
    label.createControl(this, id, kLabelStyle, textStyleBits, 0, 0, 0, 0);
    label.setText(uiText(text).c_str());
    if (bold)
        label.setTextFont(1, 700);
    addToPage(page, label);
}

// Creates the controls of all pages with empty rectangles, since onLayout gives them their places
// later. What is typed or chosen on one page therefore survives moving to another, unless a step
// resets it.
void ImportWizard::createControls()
{
    m_next.createButton(this, importWizardId::Next, uiText(importWizardText::Next).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_back.createButton(this, importWizardId::Back, uiText(importWizardText::Back).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, importWizardId::Cancel, uiText(importWizardText::Cancel).c_str(), buttonStyle::Push, 0,
        0, 0, 0);
    m_rule.attach(this, "", groupBoxFlag::Rule);
    // The progress of a read, beside the buttons; shown only while one runs.
    m_progressText.createControl(this, -1, kLabelStyle, kCaptionText, 0, 0, 0, 0);
    m_progressText.show(0);
    m_progressBar.create(this);
    m_progressBar.show(0);

    // Page 1.
    makeLabel(m_kindTitle, 1, -1, importWizardText::KindTitle, kTitleText, false);
    // The radios are created in the order of the rows, while onLayout places them in the order of
    // kKindOrder, so the two orders may differ.
    for (const KindRow& row : kindRows()) {
        Button& radio = m_kinds[kindIndex(row.kind)];
        radio.createRadio(this, int32_t(row.kind), 100, uiText(row.caption).c_str(), 0, 0, 0, 0);
        addToPage(1, radio);
    }
    // Page 2.
    makeLabel(m_fileTitle, 2, -1, importWizardText::FileTitle, kTitleText, false);
    makeLabel(m_pathCaption, 2, -1, importWizardText::FileName, kCaptionText, true);
    m_path.createControl(this, importWizardId::Path, kControlStyle, 0, 0, 0, 0, 0);
    m_path.setMaxLength(kPathMaxLength);
    addToPage(2, m_path);
    m_browse.createButton(this, importWizardId::Browse, uiText(importWizardText::Browse).c_str(), buttonStyle::Push, 0,
        0, 0, 0);
    addToPage(2, m_browse);
    // Page 3.
    makeLabel(m_previewCaption, 3, -1, importWizardText::PreviewCaption, kCaptionText, true);
    // One row of the file a line, cut at the edge: a wrapped row would read as two records.
    m_preview.createMemo(this, importWizardId::Preview, kControlStyle, textStyle::ReadOnly | textStyle::NoWrap, 0, 0, 0, 0);
    addToPage(3, m_preview);
    makeLabel(m_firstRowQuestion, 3, importWizardId::Question, importWizardText::FirstRowQuestion, kQuestionText, false);
    m_firstRowNames.createRadio(this, importWizardId::FirstRowNames, 101, uiText(importWizardText::Yes).c_str(), 0, 0,
        0, 0);
    m_firstRowData.createRadio(this, importWizardId::FirstRowData, 101, uiText(importWizardText::No).c_str(), 0, 0, 0, 0);
    m_firstRowNames.setCheck(1);
    addToPage(3, m_firstRowNames);
    addToPage(3, m_firstRowData);
    makeLabel(m_separatorQuestion, 3, importWizardId::Question, importWizardText::SeparatorQuestion, kQuestionText,
        false);
    m_separator.createCombo(this, importWizardId::Separator, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    // Row 0 is the comma, row 1 the semicolon and row 2 the tab, as in kSeparators.
    for (int text : { importWizardText::Comma, importWizardText::Semicolon, importWizardText::Tab })
        m_separator.addString(uiText(text).c_str());
    m_separator.setCurSel(0);
    addToPage(3, m_separator);
    makeLabel(m_charsetQuestion, 3, importWizardId::Question, importWizardText::CharsetQuestion, kCaptionText, false);
    m_charset.createCombo(this, importWizardId::Charset, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    for (const char* name : kCharsets)
        m_charset.addString(name);
    m_charset.setCurSel(0);
    addToPage(3, m_charset);
    // Page 4.
    makeLabel(m_tablesCaption, 4, -1, importWizardText::TablesCaption, kCaptionText, true);
    m_tables.createList(this, importWizardId::Tables, kControlStyle, kStringList, 0, 0, 0, 0);
    addToPage(4, m_tables);
    // Page 5.
    makeLabel(m_sourceCaption, 5, -1, importWizardText::SourceFields, kCaptionText, true);
    makeLabel(m_databaseCaption, 5, -1, importWizardText::DatabaseFields, kCaptionText, true);
    m_sourceFields.createList(this, importWizardId::SourceFields, kControlStyle, kStringList, 0, 0, 0, 0);
    m_databaseFields.createList(this, importWizardId::DatabaseFields, kControlStyle, kStringList, 0, 0, 0, 0);
    m_addPair.createButton(this, importWizardId::AddPair, uiText(importWizardText::AddPair).c_str(), buttonStyle::Push,
        0, 0, 0, 0);
    m_pairs.createList(this, importWizardId::Pairs, kControlStyle, kStringList, 0, 0, 0, 0);
    m_removePair.createButton(this, importWizardId::RemovePair, uiText(importWizardText::RemovePair).c_str(),
        buttonStyle::Push, 0, 0, 0, 0);
    for (Window* w : std::initializer_list<Window*> { &m_sourceFields, &m_databaseFields, &m_addPair, &m_pairs,
             &m_removePair })
        addToPage(5, *w);
}

int ImportWizard::onInitialUpdate()
{
    createControls();
    // The checked radio and m_kind are set separately and must agree, because later steps read
    // only m_kind.
    m_kinds[kindIndex(ImportKind::Excel)].setCheck(1);
    m_kind = ImportKind::Excel;
    // Must be set before showPage, whose call to onLayout does nothing until the controls exist.
    m_created = true;
    showPage();
    m_next.setFocus();
    return 1;
}

int ImportWizard::onLayout()
{
    if (!m_created)
        return 1;
    Rect c;
    getClientRect(c);
    const double W = c.right - c.left;
    const double H = c.bottom - c.top;
    auto at = [&c](Window& win, double x, double y, double w, double h) { win.move(c.left + x, c.top + y, w, h); };
    auto fit = [&at](Button& b, double x, double y) { at(b, x, y, b.captionWidth() + 30, kRowHeight); };

    // The bottom row under its rule.
    at(m_cancel, W - 110, H - 41, kButtonWidth, kRowHeight);
    at(m_next, W - 205, H - 41, kButtonWidth, kRowHeight);
    at(m_back, W - 300, H - 41, kButtonWidth, kRowHeight);
    m_rule.setRect(int(c.left + 20), int(c.top + H - 51), int(W - 40), 0);
    // The progress left of Back: the percentage over a thin bar.
    at(m_progressText, 20, H - 44, W - 330, 18);
    m_progressBar.place(c.left + 20, c.top + H - 24, W - 330, 6);
    // Page 1.
    at(m_kindTitle, 20, 20, W - 40, 50);
    // The rows are 35 apart, so Excel, first in kKindOrder, stands at 100 and AddressBook, fifth,
    // at 240.
    for (size_t i = 0; i < std::size(kKindOrder); ++i)
        fit(m_kinds[kindIndex(kKindOrder[i])], 100, 100 + 35 * double(i));
    // Page 2.
    at(m_fileTitle, 20, 20, W - 40, 50);
    at(m_path, 35, H / 2 - 12, W - 165, kRowHeight);
    at(m_browse, W - 125, H / 2 - 12, kButtonWidth, kRowHeight);
    at(m_pathCaption, 32, H / 2 - 37, W - 165, kRowHeight);
    // Page 3.
    at(m_previewCaption, 32, 10, W - 205, 15);
    at(m_preview, 35, 35, W - 70, 90);
    at(m_firstRowQuestion, 35, 150, W - 205, 70);
    fit(m_firstRowNames, W - 170, 150);
    // The second radio starts 10 past the first, whose width fit() takes as its caption plus 30,
    // so a longer translated caption pushes it to the right.
    fit(m_firstRowData, W - 170 + m_firstRowNames.captionWidth() + 30 + 10, 150);
    at(m_separatorQuestion, 35, 220, W - 205, 35);
    at(m_separator, W - 170, 220, 135, kRowHeight);
    at(m_charsetQuestion, 35, 262, W - 205, kRowHeight);
    at(m_charset, W - 170, 258, 135, kRowHeight);
    // Page 4.
    at(m_tablesCaption, 32, 10, W - 205, 15);
    at(m_tables, 35, 35, W - 70, H - 121);
    // Page 5: the two field lists side by side, the pair list below them.
    const double h = (H - 121) / 2;
    const double w = (W - 70) / 2 - 2;
    at(m_sourceCaption, 32, 10, w, 15);
    at(m_sourceFields, 35, 35, w, h - 5);
    at(m_databaseCaption, W / 2 - 1, 10, w, 15);
    at(m_databaseFields, W / 2 + 2, 35, w, h - 5);
    at(m_addPair, (W - 90) / 2, h + 31, kButtonWidth, kRowHeight);
    at(m_pairs, 35, h + 66, W - 70, h - 29);
    at(m_removePair, (W - 90) / 2, 2 * h + 39, kButtonWidth, kRowHeight);
    return 1;
}

// ---- Messages ------------------------------------------------------------------------------------

int ImportWizard::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    // The loop runs on while a source is read (to draw its progress): nothing the person does
    // may start another step, go back or end the wizard under the read.
    if (m_reading)
        return 1;
    const auto id = int32_t(message.p1);
    switch (id) {
    case importWizardId::Outlook:
    case importWizardId::AddressBook:
    case importWizardId::Access:
    case importWizardId::Excel:
    case importWizardId::Csv:
        // Only the kind is noted here. The page sequence follows from it when next() or back()
        // asks for it.
        m_kind = ImportKind(id);
        return 1;
    case importWizardId::Path:
        updateNext();
        return 1;
    case importWizardId::Browse:
        browse();
        return 1;
    case importWizardId::AddPair:
        addPair();
        return 1;
    case importWizardId::RemovePair:
        removePair();
        return 1;
    case importWizardId::Cancel:
        endModal(0);
        return 1;
    case importWizardId::Next:
        // A disabled button reports nothing, but Enter in the path box may end here too.
        if (!m_next.isEnabled())
            return 1;
        // The same button finishes on page 5 and moves on elsewhere, matching the caption that
        // showPage gives it.
        if (m_page == 5)
            finish();
        else
            next();
        return 1;
    case importWizardId::Back:
        back();
        return 1;
    default:
        return 0;
    }
}

// ---- Pages ---------------------------------------------------------------------------------------

const std::vector<int>& ImportWizard::sequence() const
{
    return rowOf(m_kind).pages;
}

// Brings the whole form in line with m_page. Code that changes m_page must have this called
// afterwards, or the old page's controls and button states stay.
void ImportWizard::showPage()
{
    m_back.enable(m_page > 1 ? 1 : 0);
    m_next.setCaption(uiText(m_page == 5 ? importWizardText::Finish : importWizardText::Next).c_str());
    updateNext();
    // Hiding all pages first means that the page being left need not be known.
    for (int p = 1; p <= 5; ++p) {
        for (Window* w : m_pages[size_t(p)])
            w->show(0);
    }
    for (Window* w : m_pages[size_t(m_page)])
        w->show(1);
    onLayout();
    if (m_page == 2)
        m_path.setFocus();
}

void ImportWizard::updateNext()
{
    // Page 2 needs a readable file and page 5 at least one pair. Other pages always allow the next
    // step, as their controls start with a usable choice.
    if (m_page == 2)
        m_next.enable(pathReadable() ? 1 : 0);
    else if (m_page == 5)
        m_next.enable(m_job && !m_job->pairs().empty() ? 1 : 0);
    else
        m_next.enable(1);
}

// Tests the file by really opening it for reading, so missing rights count as well as a missing
// file. The check for a regular file is needed because a directory can also be opened read-only.
// It runs again whenever the path box reports a change.
bool ImportWizard::pathReadable() const
{
    const std::string& path = m_path.text();
    if (path.empty())
        return false;
    platform::UniqueFd fd(platform::openFile(path, O_RDONLY));
    struct stat st {};
    return fd.valid() && ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);
}

void ImportWizard::next()
{
    if (m_page == 5)
        return;
    if (m_page == 1) {
        // A new kind starts from an empty path.
        m_path.setText("");
        // The second entry is page 2 for every kind in kindRows. Page 1 has nothing to read, so it
        // skips runStep and its wait cursor.
        m_page = sequence()[1];
        showPage();
        return;
    }
    beginWaitCursor();
    // A failed step has already shown its message and left m_page alone, so the person stays on
    // the page and can try again.
    const bool moved = runStep();
    endWaitCursor();
    if (moved)
        showPage();
}

// Runs one call to the source synchronously, with the wizard locked and progress reports
// connected, and passes on the call's result. Every read must go through here: showProgress
// ignores reports outside it, and onMessage relies on m_reading to refuse commands in the middle
// of a read.
bool ImportWizard::readSource(const std::function<bool()>& call)
{
    m_reading = true;
    // No real percentage is -1, so the first report is drawn even when it is 0%.
    m_shownPercent = -1;
    m_next.enable(0);
    m_back.enable(0);
    m_cancel.enable(0);
    m_source.setProgress([this](int64_t done, int64_t total) { showProgress(done, total); });
    const bool ok = call();
    m_source.setProgress(nullptr);
    // Cleared before the buttons are enabled again, so that they act as soon as they can be
    // pressed.
    m_reading = false;
    m_progressText.show(0);
    m_progressBar.show(0);
    m_progressBar.setPosition(0, 100);
    m_cancel.enable(1);
    // m_page is still the page the read began on, because the steps change it only after this
    // returns. showPage sets the buttons again if the wizard moves on.
    m_back.enable(m_page > 1 ? 1 : 0);
    updateNext();
    return ok;
}

void ImportWizard::showProgress(int64_t done, int64_t total)
{
    // A total of zero or less gives no percentage, and leaving here also avoids dividing by zero.
    if (!m_reading || total <= 0)
        return;
    // Clamping keeps odd reports within 0 to 100: 450 of 300 shows 100%, and 1 of 3 shows 33%.
    const int percent = int(std::clamp<int64_t>(done, 0, total) * 100 / total);
    // A reader may report far more often than the whole percentage changes. Skipping repeats
    // spares the redraw and the pass of the message loop below.
    if (percent == m_shownPercent)
        return;
    m_shownPercent = percent;
    m_progressBar.setPosition(double(percent), 100);
    m_progressText.setText((uiText(importWizardText::Reading) + " " + std::to_string(percent) + "%").c_str());
    m_progressText.show(1);
    m_progressBar.show(1);
    // One pass of the program's loop draws the wizard with its progress (and the program behind
    // it). Once the program is ending the pass does nothing; the read goes on to its end.
    pumpMessages();
}

void ImportWizard::back()
{
    if (m_page == 1)
        return;
    // The way back follows the kind's own sequence, not the page number less one: from page 5,
    // Excel returns to 2, CSV to 3 and Access to 4. The imported table and its job are kept until
    // another import succeeds.
    const std::vector<int>& pages = sequence();
    size_t at = 0;
    while (at < pages.size() && pages[at] != m_page)
        ++at;
    m_page = at == 0 || at == pages.size() ? pages.front() : pages[at - 1];
    showPage();
}

// The kind's action on the current page; true when it moved the wizard on.
bool ImportWizard::runStep()
{
    // These two kinds need a table or folder chosen before anything can be imported. On page 4 the
    // test no longer holds, and the step falls through to importTable.
    if (m_page == 2 && (m_kind == ImportKind::Access || m_kind == ImportKind::Outlook))
        return listTables();
    if (m_page == 2 && m_kind == ImportKind::Csv) {
        m_preview.loadFile(m_path.text());
        m_preview.textHome();
        m_page = 3;
        return true;
    }
    // Reached from the last page before the mapping: page 2 for Excel and address books, page 3
    // for CSV and page 4 for Access and Outlook.
    return importTable();
}

bool ImportWizard::listTables()
{
    m_tables.resetContent();
    std::string error;
    std::vector<std::string> names;
    // The result of the read is ignored here because the list of names itself tells success from
    // failure. The lambda fills names and error by reference, which is sound because readSource
    // returns only after the call is done.
    readSource([&] {
        names = m_source.listTables(m_kind, m_path.text(), error);
        return !names.empty();
    });
    if (names.empty()) {
        // A file that could not be read says why; one that holds nothing to import says that.
        if (!error.empty())
            msgBox(this, (uiText(importWizardText::ImportFailed) + "\n\n" + error).c_str());
        else if (m_kind == ImportKind::Access)
            msgBox(this, kNoDataTablesText);
        else
            msgBoxId(this, importWizardText::NoFolders);
        return false;
    }
    for (const std::string& name : names)
        m_tables.addString(name.c_str());
    // Selecting the first row gives Next a valid choice on page 4 without a click.
    m_tables.setCurSel(0);
    m_tablesCaption.setText(
        uiText(m_kind == ImportKind::Access ? importWizardText::TablesCaption : importWizardText::FoldersCaption).c_str());
    m_page = 4;
    return true;
}

// Has the source write the chosen data to the wizard's own table file, then loads that file as a
// new Table. The members change only after both have succeeded, so a failure leaves the earlier
// import, its job and its notes in place.
bool ImportWizard::importTable()
{
    ImportRequest request;
    request.kind = m_kind;
    request.sourcePath = m_path.text();
    request.outputPath = m_file.path();
    // Only kinds that passed the table list have a choice to hand over. The others keep index 0
    // and an empty name.
    if (m_page == 4) {
        request.tableIndex = m_tables.getCurSel();
        if (request.tableIndex < 0)
            request.tableIndex = 0;
        request.tableName = m_tables.itemText(request.tableIndex);
    }
    // The CSV options are filled in for every kind. Kinds that skip page 3 send the values the
    // controls were created with, or those left from an earlier visit to that page.
    request.firstRowHoldsNames = m_firstRowNames.getCheck() != 0;
    const int32_t sel = m_separator.getCurSel();
    // A selection outside the three rows, such as -1 for none, falls back to the comma. The
    // character set below falls back to its first entry in the same way.
    request.separator = kSeparators[sel >= 0 && sel < 3 ? sel : 0];
    const int32_t set = m_charset.getCurSel();
    request.charset = kCharsets[set >= 0 && size_t(set) < std::size(kCharsets) ? size_t(set) : 0];

    // The table is loaded afresh for every import: a source that wrote nothing readable is a
    // failed import, never the fields of the one before.
    std::string error;
    std::string notes;
    auto imported = std::make_unique<Table>();
    // The file is tested first, so the source is never asked to write when there is no valid file
    // to write to.
    const bool written = m_file.valid() && readSource([&] { return m_source.writeTable(request, error, notes); });
    if (!written || imported->loadFromFile(m_file.path().c_str()) != 1) {
        consoleLog("import from %s failed%s%s", request.sourcePath.c_str(), error.empty() ? "" : ": ", error.c_str());
        // The library's words follow the wizard's own: what went wrong, with the file's name.
        std::string text = uiText(importWizardText::ImportFailed);
        if (!error.empty())
            text += "\n\n" + error;
        msgBox(this, text.c_str());
        return false;
    }
    m_notes = notes;
    // The old job was built on the old table, so it must go before the assignment below destroys
    // that table.
    m_job.reset();
    m_imported = std::move(imported);
    // Set before prepareMapping, because updatePairButtons updates the Next button for the pairs
    // only on page 5.
    m_page = 5;
    prepareMapping();
    return true;
}

void ImportWizard::browse()
{
    const KindRow& row = rowOf(m_kind);
    std::string types;
    // Joins the type texts with semicolons, in step with the extensions: Access passes "mdb;accdb"
    // and two texts with one semicolon between them.
    for (int text : row.types)
        types += (types.empty() ? "" : ";") + uiText(text);
    std::string path;
    if (!m_choosePath || m_choosePath(row.extensions, types, path) != 1)
        return;
    m_path.setText(path.c_str());
    updateNext();
}

// ---- Page 5 --------------------------------------------------------------------------------------

void ImportWizard::prepareMapping()
{
    // Builds a new job for the table just loaded, so pairs made by hand for an earlier import are
    // not carried over. The lists below are filled from the job's starting state, which may
    // already hold pairs.
    m_job = std::make_unique<ImportJob>(m_target, *m_imported, uiText(importWizardText::Yes));
    m_databaseFields.resetContent();
    m_sourceFields.resetContent();
    m_pairs.resetContent();
    // Row i of each field list stands for the field number at index i of these vectors. Any change
    // to a list must be made to its vector too, or a pair would join the wrong fields.
    m_targetItems = m_job->freeTargets();
    m_sourceItems = m_job->freeSources();
    for (int32_t p : m_targetItems)
        m_databaseFields.addString(m_job->targetFields()[size_t(p)].name.c_str());
    for (int32_t p : m_sourceItems)
        m_sourceFields.addString(m_job->sourceFields()[size_t(p)].name.c_str());
    for (size_t i = 0; i < m_job->pairs().size(); ++i)
        m_pairs.addString(m_job->pairLine(i).c_str());
    m_sourceFields.setCurSel(0);
    m_pairs.setCurSel(0);
    m_databaseFields.setCurSel(0);
    updatePairButtons();
}

// Moves the two selected fields out of the free lists and into a new pair. The job is asked first,
// and if it refuses, neither the lists nor the vectors are touched.
void ImportWizard::addPair()
{
    if (!m_job)
        return;
    const int32_t t = m_databaseFields.getCurSel();
    const int32_t s = m_sourceFields.getCurSel();
    if (t < 0 || s < 0 || size_t(t) >= m_targetItems.size() || size_t(s) >= m_sourceItems.size())
        return;
    if (!m_job->addPair(m_targetItems[size_t(t)], m_sourceItems[size_t(s)]))
        return;
    // Vector and list lose the same row, which keeps their indexes in step.
    m_targetItems.erase(m_targetItems.begin() + t);
    m_sourceItems.erase(m_sourceItems.begin() + s);
    m_databaseFields.deleteString(t);
    m_sourceFields.deleteString(s);
    // The next fields in the lists are ready for the next pair.
    m_databaseFields.setCurSel(std::min(t, m_databaseFields.getCount() - 1));
    // The selection stays on the same row unless that was the last: removing row 2 of three
    // selects row 1. Removing the only row gives -1, which addPair takes as nothing selected.
    m_sourceFields.setCurSel(std::min(s, m_sourceFields.getCount() - 1));
    // The new pair is taken to be the job's last, so its line goes to the end of the list and row
    // n remains pair n, as removePair expects.
    m_pairs.addString(m_job->pairLine(m_job->pairs().size() - 1).c_str());
    m_pairs.setCurSel(m_pairs.getCount() - 1);
    updatePairButtons();
}

void ImportWizard::removePair()
{
    if (!m_job)
        return;
    const int32_t n = m_pairs.getCurSel();
    if (n < 0 || size_t(n) >= m_job->pairs().size())
        return;
    // A copy, because the pair's numbers are still needed after the job has dropped it.
    const ImportPair pair = m_job->pairs()[size_t(n)];
    m_job->removePair(size_t(n));
    m_pairs.deleteString(n);
    // The freed fields go to the end of both vector and list, not back to their old places, and
    // are then selected, so the same pair can be made again with one click.
    m_targetItems.push_back(pair.target);
    m_sourceItems.push_back(pair.source);
    m_databaseFields.addString(m_job->targetFields()[size_t(pair.target)].name.c_str());
    m_sourceFields.addString(m_job->sourceFields()[size_t(pair.source)].name.c_str());
    m_databaseFields.setCurSel(m_databaseFields.getCount() - 1);
    m_sourceFields.setCurSel(m_sourceFields.getCount() - 1);
    m_pairs.setCurSel(std::min(n, m_pairs.getCount() - 1));
    updatePairButtons();
}

// Call this after each change to the field or pair lists. It also refreshes Finish, which needs at
// least one pair.
void ImportWizard::updatePairButtons()
{
    m_addPair.enable(m_databaseFields.getCount() > 0 && m_sourceFields.getCount() > 0 ? 1 : 0);
    m_removePair.enable(m_pairs.getCount() > 0 ? 1 : 0);
    if (m_page == 5)
        updateNext();
}

// Copies the records into the target table, reports the outcome and closes the wizard. The check
// for pairs repeats the one behind the button's state, so nothing is copied without a mapping.
void ImportWizard::finish()
{
    if (!m_job || m_job->pairs().empty())
        return;
    beginWaitCursor();
    const ImportCopyResult result = m_job->copyRecords();
    // The source is handed the table even when the copy added no record.
    m_source.tableFilled(m_target);
    endWaitCursor();
    // The wizard ends by saying what it did: the records added, those refused, and what the
    // library remarked on the source (values cut to fit their field).
    std::string text = std::to_string(result.added) + " " + uiText(importWizardText::RecordsAdded);
    if (result.refused > 0)
        text += "\n" + std::to_string(result.refused) + " " + uiText(importWizardText::RecordsRefused);
    if (!m_notes.empty())
        text += "\n\n" + m_notes;
    msgBox(this, text.c_str());
    // The result tells whether the table gained records: an import in which all were refused ends
    // with 0, just like Cancel.
    endModal(result.added > 0 ? 1 : 0);
}

int showImportWizard(Window* parent, Table& target, ImportSource& source, ImportPathChooser choosePath)
{
    // A user who may only read the database could not add a single record.
    if (target.accessLevel() == AccessLevel::ReadOnly) {
        msgBoxId(parent, importWizardText::ReadOnly);
        return 0;
    }
    auto wizard = std::make_unique<ImportWizard>(target, source, std::move(choosePath));
    wizard->createForm(parent, -1, uiText(importWizardText::Caption).c_str(), kWindowStyle, 300, 100, 500, 385);
    wizard->setPlacement(placement::Centered);
    wizard->startAnimation(1, -1);
    // Only a modal result of 1, set by finish() after records were added, counts as an import.
    // Anything else is returned as 0.
    return wizard->runModal() == 1 ? 1 : 0;
}

} // namespace kelvra
