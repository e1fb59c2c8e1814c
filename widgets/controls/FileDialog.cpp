/*
 * Shows a FolderBrowser as a modal form: the controls' notifications and the Enter key are passed
 * to the browser, and the Outcome it answers decides whether the dialog refills the list, asks
 * about overwriting, stays as it is or ends. runFileDialog creates the form, runs it and then
 * reads the result path from the browser. Whenever the browser's listing changes, refreshList has
 * to follow, so that the row count and the shown path match it again. The program-wide pointer to
 * the icon source is kept here too; its cache is emptied before a run and when a choice or Cancel
 * ends it.
 */
#include "widgets/controls/FileDialog.h"

#include "core/PathNames.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/ToolkitPlatform.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/FileIconSource.h"
#include "widgets/controls/MsgBox.h"

#include <memory>

namespace kelvra {

namespace {

// Answers a reference to the pointer itself, so that the setter and the getter work on one
// variable; it is null until a source is installed.
FileIconSource*& iconSource()
{
    static FileIconSource* s = nullptr;
    return s;
}

} // namespace

void setFileIconSource(FileIconSource* source) { iconSource() = source; }
FileIconSource* fileIconSource() { return iconSource(); }

void clearFileIcons()
{
    if (FileIconSource* s = fileIconSource())
        s->clear();
}

FileDialog::FileDialog(int type, const char* initialFolder, const char* extensions, const char* descriptions, int allFiles,
                       const std::string& initialPath)
    : m_browser(type, initialFolder, extensions, descriptions, allFiles)
    , m_initialPath(initialPath)
{
    // Any answer other than IdYes counts as a refusal and leaves the dialog open.
    // setOverwriteQuestion can replace this default.
    m_ask = [](Window* dialog, const std::string& text) { return msgBoxYesNo(dialog, text.c_str(), msg::IdNo) == msg::IdYes; };
}

int FileDialog::onInitialUpdate()
{
    constexpr uint32_t controlStyle = windowStyle::Fill | windowStyle::Layer51;
    // The controls are created with empty rectangles; onLayout gives them their places.
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_up.createButton(this, fileDialogId::Up, "..", buttonStyle::Push, 0, 0, 0, 0);
    m_up.setTipText(uiText(313).c_str());
    m_location.createCombo(this, fileDialogId::Location, controlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    m_types.createCombo(this, fileDialogId::Type, controlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    m_list.createList(this, fileDialogId::List, controlStyle, listStyle::StringType | listStyle::WholeRows, 0, 0, 0, 0);
    m_list.setRowHeight(18);
    // The list keeps only this pointer and reads the entries at drawing time. m_browser is
    // declared before m_list, so it is destroyed after it.
    m_list.setBrowser(&m_browser);
    m_name.createControl(this, fileDialogId::Name, controlStyle, 0, 0, 0, 0, 0);
    // Typed paths may be long: the box's own limit, not the 259 characters of a bare name.
    m_name.setMaxLength(EditBox::MaxLength);
    for (auto [label, id] : { std::pair { &m_lookInLabel, 310 }, { &m_nameLabel, 311 }, { &m_typeLabel, 312 } }) {
        label->createControl(this, -1, windowStyle::NoBackground, 2, 0, 0, 0, 0);
        label->setText(uiText(id).c_str());
        label->setTextFont(1, 700);
    }

    for (const std::string& l : m_browser.locationLabels())
        m_location.addString(l.c_str());
    m_location.setCurSel(m_browser.locationIndex());

    // Choosing a folder uses neither a type filter nor a typed name. With the name field disabled,
    // accept hands the browser an empty name.
    if (m_browser.type() == fileDialogType::Folder) {
        m_types.enable(0);
        m_typeLabel.enable(0);
        m_name.enable(0);
        m_nameLabel.enable(0);
    } else {
        for (const std::string& t : m_browser.typeLabels())
            m_types.addString(t.c_str());
        m_types.setCurSel(m_browser.typeIndex());
    }
    if (m_browser.type() == fileDialogType::Save) {
        std::string slashless = m_initialPath;
        std::string title;
        // Only the part after the last '/' is passed on: "/home/a/list.txt" goes in as "list.txt",
        // and a path without a slash goes in whole.
        getFileTitle(slashless.substr(slashless.rfind('/') == std::string::npos ? 0 : slashless.rfind('/') + 1), title);
        setName(title);
        m_name.setFocus();
    } else {
        m_list.setFocus();
    }
    // The browser reads its listing first, because refreshList takes the number of rows from it.
    m_browser.refresh();
    refreshList();
    return 1;
}

int FileDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    setFont(1, 400);
    // With a client area from 0 to 500, w is 350: the list spans 10 to 360, the location box 10 to
    // 320, Up 330 to 360, the type and name boxes 100 to 360. All of them end left of the OK and
    // Cancel buttons, which start at 400.
    const double w = c.width() - 150;
    m_ok.move(c.right - 100, 10, 90, 25);
    m_cancel.move(c.right - 100, 40, 90, 25);
    m_up.move(w - 20, c.top + 29, 30, 24);
    // The labels are measured in their own bold face: measured in the normal one, the longer
    // ones ("Files of type") lost their last letters.
    setFont(1, 700);
    const double lookInWidth = m_lookInLabel.textWidth();
    const double typeWidth = m_typeLabel.textWidth();
    const double nameWidth = m_nameLabel.textWidth();
    setFont(1, 400);
    m_lookInLabel.move(c.left + 7, c.top + 5, lookInWidth + 30, 25);
    m_location.move(c.left + 10, c.top + 30, w - 40, m_location.itemHeight());
    m_list.move(c.left + 10, c.top + 63, w, c.bottom - 130);
    m_types.move(c.left + 100, c.bottom - 35, w - 90, m_types.itemHeight());
    setFont(1, 400);
    m_name.move(c.left + 100, c.bottom - 65, w - 90, 1.7 * toolkitFonts().charHeight());
    m_typeLabel.move(c.left + 7, c.bottom - 35, typeWidth + 13, 25);
    m_nameLabel.move(c.left + 7, c.bottom - 65, nameWidth + 15, 25);
    // Comes after the location box has its new size, since the path is shortened to fit that
    // width.
    showPath();
    return 1;
}

// Writes the browser's current place into the location box: the network root as a UI text, a
// network server without the root's prefix, any other path as it is.
void FileDialog::showPath()
{
    setFont(1, 400);
    std::string shown;
    const std::string& path = m_browser.currentPath();
    const std::string text = FolderBrowser::isNetworkRoot(path) ? uiText(305)
        : FolderBrowser::isNetworkServer(path) ? path.substr(std::char_traits<char>::length(FolderBrowser::networkRoot()))
                                                : path;
    Rect box;
    m_location.getClientRect(box);
    // 42 units of the box's width are kept free of text: a box 300 wide leaves 258 for the path.
    shortenMiddle(text, int(box.width() - 42),
                  [](char32_t cp) { return int(toolkitFonts().charWidth(uint32_t(cp))); }, shown);
    m_location.setEditText(shown.c_str());
}

void FileDialog::refreshList()
{
    // fill takes just a count, as the rows hold no text of their own. It also moves the selection
    // back to row 0, or to none when the listing is empty.
    m_list.fill(int(m_browser.shown().size()));
    showPath();
}

// The name field changed by the dialog itself, the caret after the name for typing on.
void FileDialog::setName(const std::string& text)
{
    m_name.setText(text.c_str());
    m_name.caretToEnd();
}

// Carries out what the browser answered. Only Chosen and a confirmed overwrite end the modal run
// from here, both with result 1.
void FileDialog::handle(FolderBrowser::Outcome outcome)
{
    switch (outcome) {
    case FolderBrowser::Outcome::Stay:
        refreshList();
        break;
    case FolderBrowser::Outcome::Chosen:
        clearFileIcons();
        endModal(1);
        break;
    case FolderBrowser::Outcome::ConfirmOverwrite: {
        const std::string text = m_browser.pendingPath() + "\n" + uiText(314);
        // With no question installed the file counts as not confirmed, and the dialog stays open
        // with the name still in its field.
        if (m_ask && m_ask(this, text)) {
            // The browser is told before the dialog ends, because runFileDialog asks it for the
            // result path as soon as runModal returns.
            m_browser.confirmOverwrite();
            clearFileIcons();
            endModal(1);
        }
        break;
    }
    case FolderBrowser::Outcome::Refused:
        // The name stays in the field for the person to correct.
        break;
    }
}

void FileDialog::accept()
{
    const std::string typed = m_name.isEnabled() ? m_name.text() : std::string();
    // A copy, not a reference: accept may change the browser's path, and a reference to it would
    // then compare equal to itself, so the entered folder's name would never be cleared from the
    // field.
    const std::string before = m_browser.currentPath();
    const FolderBrowser::Outcome outcome = m_browser.accept(m_list.getCurSel(), typed);
    // A typed folder was entered: the field is free for the next name.
    if (outcome == FolderBrowser::Outcome::Stay && !typed.empty() && m_browser.currentPath() != before)
        setName(std::string());
    handle(outcome);
}

// Answers 1 for a notification from one of the controls handled here even when it changes nothing,
// and 0 for anything else.
int FileDialog::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    switch (message.p1) {
    case msg::IdCancel:
        clearFileIcons();
        endModal(0);
        return 1;
    case msg::IdOk:
        accept();
        return 1;
    case fileDialogId::Up:
        if (m_browser.goUp())
            refreshList();
        return 1;
    case fileDialogId::Location:
        if (message.p2 == msg::Changed) {
            m_browser.chooseLocation(m_location.getCurSel());
            refreshList();
        }
        return 1;
    case fileDialogId::Type:
        if (message.p2 == msg::Changed) {
            m_browser.chooseType(m_types.getCurSel());
            refreshList();
        }
        return 1;
    case fileDialogId::List:
        if (message.p2 == msg::Clicked) {
            if (m_browser.type() == fileDialogType::Save) {
                // An entry that yields no name leaves the typed one in the field.
                const std::string name = m_browser.nameForEntry(m_list.getCurSel());
                if (!name.empty())
                    setName(name);
            } else if (m_browser.type() == fileDialogType::Open && !m_name.text().empty()) {
                // A row chosen after typing: the row is what counts now.
                setName(std::string());
            }
        } else if (message.p2 == msg::Changed) {
            // For the list, Changed means opening the selected entry, the same step as Enter in
            // keyHook; for the two combo boxes it means a new selection.
            handle(m_browser.openEntry(m_list.getCurSel()));
        }
        return 1;
    default:
        return 0;
    }
}

int FileDialog::keyHook(int type, uint32_t key, int32_t)
{
    // Enter opens the list's entry, or is OK in the name field.
    if (type != hookType::KeyDown || key != uint32_t(vkey::Return) || WindowManager::topForm() != this)
        return 0;
    Window* f = WindowManager::focus();
    // The focus may rest on the list box or on its inner core window, and both count as the list.
    // Without a selected row Enter opens nothing but still answers 1.
    if (f == &m_list || f == &m_list.core()) {
        if (m_list.getCurSel() >= 0)
            handle(m_browser.openEntry(m_list.getCurSel()));
        return 1;
    }
    if (f == &m_name) {
        accept();
        return 1;
    }
    return 0;
}

int runFileDialog(Window* owner, int type, const char* extensions, const char* descriptions, int allFiles,
                  const char* initialFolder, std::string& path)
{
    const int title = type == fileDialogType::Open ? 300 : type == fileDialogType::Save ? 301 : 302;
    clearFileIcons();
    auto dialog = std::make_unique<FileDialog>(type, initialFolder, extensions, descriptions, allFiles, path);
    dialog->createForm(owner, -1, uiText(title).c_str(), 138, 300, 100, 500, 385);
    dialog->setPlacement(placement::Centered);
    dialog->startAnimation(1, -1);
    const int result = dialog->runModal();
    // `path` is both input and output: the constructor copied it as the first name, and here it is
    // overwritten whatever the result, also after Cancel. It has to be read before reset destroys
    // the dialog and the browser inside it.
    path = dialog->resultPath();
    dialog.reset();
    return result;
}

} // namespace kelvra
