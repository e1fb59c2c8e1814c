#include "widgets/controls/FileDialog.h"

#include "core/PathNames.h"
#include "widgets/Painter.h"
#include "widgets/ToolkitFonts.h"
#include "widgets/ToolkitLook.h"
#include "widgets/UiText.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/FileIconSource.h"
#include "widgets/controls/MsgBox.h"

#include <memory>

namespace kelvra {

namespace {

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
    m_ask = [](Window* dialog, const std::string& text) { return msgBoxYesNo(dialog, text.c_str(), msg::IdNo) == msg::IdYes; };
}

int FileDialog::onInitialUpdate()
{
    m_ok.createButton(this, msg::IdOk, uiText(100).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_cancel.createButton(this, msg::IdCancel, uiText(101).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_up.createButton(this, fileDialogId::Up, "..", buttonStyle::Push, 0, 0, 0, 0);
    m_up.setTipText(uiText(313).c_str());
    m_location.createBox(this, fileDialogId::Location);
    m_types.createBox(this, fileDialogId::Type);
    m_list.createList(this, fileDialogId::List);
    m_list.setRowHeight(18);
    m_list.setRowPainter([this](int row, const Rect& r, bool selected) { drawRow(row, r, selected); });
    m_name.createField(this, fileDialogId::Name);
    for (auto [label, id] : { std::pair { &m_lookInLabel, 310 }, { &m_nameLabel, 311 }, { &m_typeLabel, 312 } }) {
        label->createControl(this, -1, windowStyle::NoBackground, 2, 0, 0, 0, 0);
        label->setText(uiText(id).c_str());
        label->setTextFont(1, 700);
    }

    for (const std::string& l : m_browser.locationLabels())
        m_location.addString(l);
    m_location.setCurSel(m_browser.locationIndex());

    if (m_browser.type() == fileDialogType::Folder) {
        m_types.enable(0);
        m_typeLabel.enable(0);
        m_name.enable(0);
        m_nameLabel.enable(0);
    } else {
        for (const std::string& t : m_browser.typeLabels())
            m_types.addString(t);
        m_types.setCurSel(m_browser.typeIndex());
    }
    if (m_browser.type() == fileDialogType::Save) {
        std::string slashless = m_initialPath;
        std::string title;
        getFileTitle(slashless.substr(slashless.rfind('/') == std::string::npos ? 0 : slashless.rfind('/') + 1), title);
        m_name.setText(title);
        m_name.setFocus();
    } else {
        m_list.setFocus();
    }
    m_browser.refresh();
    refreshList();
    return 1;
}

int FileDialog::onLayout()
{
    Rect c;
    getClientRect(c);
    setFont(1, 400);
    const double w = c.width() - 150;
    m_ok.move(c.right - 100, 10, 90, 25);
    m_cancel.move(c.right - 100, 40, 90, 25);
    m_up.move(w - 20, c.top + 29, 30, 24);
    const double boxHeight = 24;
    m_lookInLabel.move(c.left + 7, c.top + 5, m_lookInLabel.textWidth() + 30, 25);
    m_location.move(c.left + 10, c.top + 30, w - 40, boxHeight);
    m_list.move(c.left + 10, c.top + 63, w, c.bottom - 130);
    m_types.move(c.left + 100, c.bottom - 35, w - 90, boxHeight);
    setFont(1, 400);
    m_name.move(c.left + 100, c.bottom - 65, w - 90, 1.7 * toolkitFonts().charHeight());
    m_typeLabel.move(c.left + 7, c.bottom - 35, m_typeLabel.textWidth() + 13, 25);
    m_nameLabel.move(c.left + 7, c.bottom - 65, m_nameLabel.textWidth() + 15, 25);
    showPath();
    return 1;
}

void FileDialog::showPath()
{
    setFont(1, 400);
    std::string shown;
    const std::string& path = m_browser.currentPath();
    const std::string text = FolderBrowser::isNetworkRoot(path) ? uiText(305)
        : FolderBrowser::isNetworkServer(path) ? path.substr(std::char_traits<char>::length(FolderBrowser::networkRoot()))
                                                : path;
    shortenMiddle(text, int(m_location.rect().width() - 42),
                  [](char32_t cp) { return int(toolkitFonts().charWidth(uint32_t(cp))); }, shown);
    m_location.setShownText(shown);
}

void FileDialog::refreshList()
{
    m_list.setRowCount(int(m_browser.shown().size()));
    m_list.setCurSel(m_browser.shown().empty() ? -1 : 0);
    showPath();
}

void FileDialog::drawRow(int row, const Rect& rowRect, bool selected)
{
    if (row < 0 || row >= int(m_browser.shown().size()))
        return;
    const ToolkitLook& look = toolkitLook();
    const FolderEntry& e = m_browser.shown()[size_t(row)];
    m_list.setFont(1, 400);
    Rect r = rowRect;
    r.left += 4;
    r.right -= 3;
    Rgba ink = look.w2d_color_edit_text;
    if (selected) {
        const Rgba back = look.w2d_color_hedline_text_back;
        m_list.fillRect(Rect { rowRect.left + 22, rowRect.right, rowRect.top, rowRect.bottom }, back.r, back.g, back.b, back.a);
        ink = look.w2d_color_hedline_text_font;
    }
    if (FileIconSource* icons = fileIconSource()) {
        const std::string file = icons->iconFileFor(e.name, FolderBrowser::isFolder(e));
        Painter& p = painter();
        const PictureHandle handle = file.empty() ? 0 : p.loadPicture(file);
        int w = 0;
        int h = 0;
        if (p.pictureSize(handle, w, h)) {
            Rect ir { r.left, r.left + w, r.top + 2, r.top + 2 + h };
            m_list.clientToScreenRect(&m_list, ir);
            p.picture(ir, handle, 1, 1, 1, 0);
        }
    }
    m_list.setColors(ink.r, ink.g, ink.b, 255);
    const std::string name = FolderBrowser::displayName(e);
    m_list.drawText(Rect { r.left + 20, r.right, r.top + 2, r.bottom }, name.c_str(), -1, textAlign::Left | textAlign::CenterY);
}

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
        if (m_ask && m_ask(this, text)) {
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
    const std::string before = m_browser.currentPath();
    const FolderBrowser::Outcome outcome = m_browser.accept(m_list.curSel(), typed);
    // A typed folder was entered: the field is free for the next name.
    if (outcome == FolderBrowser::Outcome::Stay && !typed.empty() && m_browser.currentPath() != before)
        m_name.setText(std::string());
    handle(outcome);
}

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
                const std::string name = m_browser.nameForEntry(m_list.curSel());
                if (!name.empty())
                    m_name.setText(name);
            } else if (m_browser.type() == fileDialogType::Open && !m_name.text().empty()) {
                // A row chosen after typing: the row is what counts now.
                m_name.setText(std::string());
            }
        } else if (message.p2 == msg::Changed) {
            handle(m_browser.openEntry(m_list.curSel()));
        }
        return 1;
    default:
        return 0;
    }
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
    path = dialog->resultPath();
    dialog.reset();
    return result;
}

} // namespace kelvra
