// The setup wizard's form: its controls, their layout, the page switching, the Next / Back /
// Cancel logic with its checks, and pages 1, 2, 3 and 7. Pages 4, 5 and 6 have files of their own.
#include "design/wizard/DatabaseSetupWizard.h"

#include "core/Files.h"
#include "core/Folders.h"
#include "core/NamedFile.h"
#include "core/table/FieldType.h"
#include "core/table/Table.h"
#include "design/setup/DatabaseSetup.h"
#include "design/setup/DefaultDataFields.h"
#include "design/templates/TemplateFolders.h"
#include "design/wizard/WizardTexts.h"
#include "platform/FileIo.h"
#include "widgets/Message.h"
#include "widgets/UiText.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace kelvra {

namespace {
constexpr uint32_t kControlStyle = windowStyle::Fill | windowStyle::Layer51;
constexpr uint32_t kLabelStyle = windowStyle::NoBackground;
constexpr uint32_t kTitleTextStyle = 9;
constexpr uint32_t kLabelTextStyle = textStyle::SingleLine;
constexpr uint32_t kStringList = listStyle::StringType | listStyle::WholeRows;
constexpr double kRowHeight = 25;
constexpr double kButtonWidth = 90;
constexpr int kStartPage[] = { 2, 4, 5, 6 };

std::string withoutTxtExtension(const std::string& name)
{
    if (name.size() > 4 && strcasecmp(name.c_str() + name.size() - 4, ".txt") == 0)
        return name.substr(0, name.size() - 4);
    return name;
}

// At most `n` bytes, never ending inside a character.
std::string cutText(const std::string& text, size_t n)
{
    if (text.size() <= n)
        return text;
    size_t end = n;
    while (end > 0 && (uint8_t(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}
} // namespace

bool isSortableField(const FieldDef& def)
{
    const int32_t type = def.type;
    const int32_t subtype = def.subtype;
    if (type == FieldType::Memo)
        return false;
    if (type == FieldType::Text && (subtype == FieldType::CheckBox || subtype == FieldType::Separator))
        return false;
    return !(type == FieldType::Numeric && subtype == FieldType::AutoIncrementing);
}

bool canShowOnPreview(const FieldDef& def)
{
    const int32_t type = def.type;
    const int32_t subtype = def.subtype;
    if (type == FieldType::Memo)
        return false;
    return !(type == FieldType::Text && (subtype == FieldType::CheckBox || subtype == FieldType::Separator));
}

DatabaseSetupWizard::DatabaseSetupWizard(WizardMode mode, DatabaseSetup& setup, SetupWizardServices& services,
    std::vector<std::string> templateFolders)
    : m_mode(mode)
    , m_setup(setup)
    , m_services(services)
    , m_templateFolders(std::move(templateFolders))
    , m_page(kStartPage[int(mode)])
{
}

// The page controls go page by page, before the buttons: their members are declared after them.
DatabaseSetupWizard::~DatabaseSetupWizard() = default;

Window* DatabaseSetupWizard::control(int32_t id) const
{
    for (Window* w : m_controls) {
        if (w->id() == id)
            return w;
    }
    return nullptr;
}

Button& DatabaseSetupWizard::button(int32_t id) const { return *dynamic_cast<Button*>(control(id)); }
ListBox& DatabaseSetupWizard::list(int32_t id) const { return *dynamic_cast<ListBox*>(control(id)); }
ComboBox& DatabaseSetupWizard::combo(int32_t id) const { return *dynamic_cast<ComboBox*>(control(id)); }
EditBox& DatabaseSetupWizard::edit(int32_t id) const { return *dynamic_cast<EditBox*>(control(id)); }

void DatabaseSetupWizard::addToPage(int page, Window& control)
{
    m_pages[size_t(page)].push_back(&control);
    m_controls.push_back(&control);
}

WindowText& DatabaseSetupWizard::makeLabel(WindowText& label, int page, int32_t id, int text, bool title, bool bold)
{
    label.createControl(this, id, kLabelStyle, title ? kTitleTextStyle : kLabelTextStyle, 0, 0, 0, 0);
    label.setText(uiText(text).c_str());
    if (bold)
        label.setTextFont(1, 700);
    addToPage(page, label);
    return label;
}

Button& DatabaseSetupWizard::makeButton(Button& b, int page, int32_t id, int text, uint32_t style)
{
    b.createButton(this, id, uiText(text).c_str(), style, 0, 0, 0, 0);
    addToPage(page, b);
    return b;
}

void DatabaseSetupWizard::createControls()
{
    m_back.createButton(this, wizardId::Back, uiText(wizardText::Back).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_next.createButton(this, wizardId::Next,
        uiText(m_mode == WizardMode::NewDatabase ? wizardText::Next : wizardText::Finish).c_str(), buttonStyle::Push, 0,
        0, 0, 0);
    m_cancel.createButton(this, wizardId::Cancel, uiText(wizardText::Cancel).c_str(), buttonStyle::Push, 0, 0, 0, 0);
    m_controls.insert(m_controls.end(), { &m_back, &m_next, &m_cancel });
    m_separator.attach(this, "", groupBoxFlag::Rule);

    // Page 1.
    makeLabel(m_kindTitle, 1, wizardId::KindTitle, wizardText::KindTitle, true, false);
    m_withoutUsers.createRadio(this, wizardId::WithoutUsers, 1, uiText(wizardText::WithoutUsers).c_str(), 0, 0, 0, 0);
    m_withUsers.createRadio(this, wizardId::WithUsers, 1, uiText(wizardText::WithUsers).c_str(), 0, 0, 0, 0);
    addToPage(1, m_withoutUsers);
    addToPage(1, m_withUsers);

    // Page 2.
    makeLabel(m_pathTitle, 2, wizardId::PathTitle, wizardText::PathTitle, true, false);
    makeLabel(m_pathLabel, 2, wizardId::PathLabel, wizardText::PathLabel, false, true);
    m_path.createControl(this, wizardId::Path, kControlStyle, 0, 0, 0, 0, 0);
    addToPage(2, m_path);
    makeButton(m_pathBrowse, 2, wizardId::PathBrowse, wizardText::Browse, buttonStyle::Push);
    m_defaultFields.createRadio(this, wizardId::DefaultFields, 2, uiText(wizardText::DefaultFields).c_str(), 0, 0, 0, 0);
    m_fromTemplate.createRadio(this, wizardId::FromTemplate, 2, uiText(wizardText::FromTemplate).c_str(), 0, 0, 0, 0);
    addToPage(2, m_defaultFields);
    addToPage(2, m_fromTemplate);

    // Page 3.
    makeLabel(m_templateTitle, 3, wizardId::TemplateTitle, wizardText::TemplateTitle, true, false);
    makeLabel(m_templateLabel, 3, wizardId::TemplateLabel, wizardText::TemplateLabel, false, true);
    makeLabel(m_previewLabel, 3, wizardId::PreviewLabel, wizardText::PreviewLabel, false, true);
    makeLabel(m_folderLabel, 3, wizardId::FolderLabel, wizardText::FolderLabel, false, true);
    m_folders.createCombo(this, wizardId::Folders, kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
    m_templates.createList(this, wizardId::Templates, kControlStyle, kStringList, 0, 0, 0, 0);
    m_preview.createList(this, wizardId::Preview, kControlStyle, kStringList, 0, 0, 0, 0);
    m_preview.enable(0);
    addToPage(3, m_folders);
    addToPage(3, m_templates);
    addToPage(3, m_preview);

    // Page 4.
    makeLabel(m_fieldsTitle, 4, wizardId::FieldsTitle, wizardText::FieldsTitle, true, false);
    makeLabel(m_fieldsLabel, 4, wizardId::FieldsLabel, wizardText::FieldsLabel, false, true);
    m_fields.createList(this, wizardId::Fields, kControlStyle, kStringList, 0, 0, 0, 0);
    m_fields.setRowHeight(21);
    m_fields.setFieldTable(m_setup.data.get());
    addToPage(4, m_fields);
    makeButton(m_addField, 4, wizardId::AddField, wizardText::AddField, buttonStyle::Push);
    makeButton(m_editField, 4, wizardId::EditField, wizardText::EditField, buttonStyle::Push);
    makeButton(m_deleteField, 4, wizardId::DeleteField, wizardText::DeleteField, buttonStyle::Push);
    makeButton(m_moveUp, 4, wizardId::MoveUp, wizardText::MoveUp, buttonStyle::Push);
    makeButton(m_moveDown, 4, wizardId::MoveDown, wizardText::MoveDown, buttonStyle::Push);
    makeButton(m_showOnPreview, 4, wizardId::ShowOnPreview, wizardText::ShowOnPreview, buttonStyle::CheckBox);
    makeButton(m_hideOnForm, 4, wizardId::HideOnForm, wizardText::HideOnForm, buttonStyle::CheckBox);

    // Page 5.
    makeLabel(m_sortTitle, 5, wizardId::SortTitle, wizardText::SortTitle, true, false);
    for (int i = 0; i < 3; ++i) {
        SortRow& row = m_rows[size_t(i)];
        makeLabel(row.keyLabel, 5, wizardId::KeyLabel[i], i == 0 ? wizardText::FirstKey : wizardText::NextKey, false,
            true);
        row.key.createCombo(this, wizardId::KeyCombo[i], kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
        addToPage(5, row.key);
        row.ascending.createRadio(this, wizardId::AscendingRadio[i], 3 + i, uiText(wizardText::Ascending).c_str(), 0, 0,
            0, 0);
        row.descending.createRadio(this, wizardId::DescendingRadio[i], 3 + i, uiText(wizardText::Descending).c_str(), 0,
            0, 0, 0);
        addToPage(5, row.ascending);
        addToPage(5, row.descending);
        makeLabel(row.linkLabel, 5, wizardId::LinkLabel[i], wizardText::LinkLabel1 + i, false, false);
        row.link.createCombo(this, wizardId::LinkCombo[i], kControlStyle, comboStyle::OpenOnText, 0, 0, 0, 0);
        addToPage(5, row.link);
    }

    // Page 6.
    makeLabel(m_usersTitle, 6, wizardId::UsersTitle, wizardText::UsersTitle, true, false);
    makeLabel(m_usersLabel, 6, wizardId::UsersLabel, wizardText::UsersLabel, false, true);
    m_users.createList(this, wizardId::Users, kControlStyle, kStringList, 0, 0, 0, 0);
    addToPage(6, m_users);
    makeButton(m_addUser, 6, wizardId::AddUser, wizardText::AddUser, buttonStyle::Push);
    makeButton(m_editUser, 6, wizardId::EditUser, wizardText::EditUser, buttonStyle::Push);
    makeButton(m_deleteUser, 6, wizardId::DeleteUser, wizardText::DeleteUser, buttonStyle::Push);

    // Page 7.
    makeLabel(m_depotTitle, 7, wizardId::DepotTitle, wizardText::DepotTitle, true, false);
    makeLabel(m_depotLabel, 7, wizardId::DepotLabel, wizardText::DepotLabel, false, true);
    m_depot.createControl(this, wizardId::Depot, kControlStyle, 0, 0, 0, 0, 0);
    addToPage(7, m_depot);
    makeButton(m_depotBrowse, 7, wizardId::DepotBrowse, wizardText::Browse, buttonStyle::Push);
}

void DatabaseSetupWizard::presetPages()
{
    // Page 1: the kind follows the setup record's database mode.
    const bool withUsers = m_setup.databaseMode == 1;
    m_withoutUsers.setCheck(withUsers ? 0 : 1);
    m_withUsers.setCheck(withUsers ? 1 : 0);
    // Page 2: a template is offered first.
    m_fromTemplate.setCheck(1);
    m_defaultFields.setCheck(0);
    // Page 3.
    m_folders.setBatchMode(1);
    for (const std::string& folder : m_templateFolders)
        m_folders.addString(folder.c_str());
    m_folders.setBatchMode(0);
    m_folders.setCurSel(0);
    fillTemplateList();
    // Page 6.
    fillUserList();
    // Page 7.
    m_depot.setText(cutText(m_setup.depotPath, kWizardDepotMax).c_str());
    m_depot.setMaxLength(kWizardDepotMax);
    m_path.setMaxLength(kWizardPathMax);
}

int DatabaseSetupWizard::onInitialUpdate()
{
    createControls();
    presetPages();
    m_created = true;
    showPage(m_page);
    m_back.enable(0);
    m_next.setFocus();
    if (m_mode != WizardMode::NewDatabase)
        m_back.show(0);
    return 1;
}

void DatabaseSetupWizard::showPage(int page)
{
    m_previousPage = m_page;
    for (int p = 1; p <= 7; ++p) {
        for (Window* w : m_pages[size_t(p)])
            w->show(p == page ? 1 : 0);
    }
    m_page = page;
    // In the modes that edit the open database the form's caption is the only title.
    if (m_mode != WizardMode::NewDatabase) {
        m_fieldsTitle.show(0);
        m_sortTitle.show(0);
        m_usersTitle.show(0);
    }
    onLayout();
    switch (page) {
    case 1:
        (m_withUsers.getCheck() ? m_withUsers : m_withoutUsers).setFocus();
        break;
    case 2:
        m_path.setFocus();
        break;
    case 3:
        if (m_previousPage != 4) {
            m_templates.setCurSel(-1);
            loadTemplatePreview();
        }
        m_folders.setFocus();
        break;
    case 4:
        if (m_previousPage != 5)
            showFieldsPage();
        m_fields.setFocus();
        break;
    case 5:
        if (m_previousPage != 6)
            showSortPage();
        m_rows[0].key.setFocus();
        break;
    case 6:
        fillUserList();
        m_users.setFocus();
        break;
    default:
        break;
    }
}

int DatabaseSetupWizard::onLayout()
{
    if (!m_created)
        return 1;
    Rect c;
    getClientRect(c);
    const double w = c.right - c.left;
    const double h = c.bottom - c.top;
    auto at = [&c](Window& win, double x, double y, double width, double height) {
        win.move(c.left + x, c.top + y, width, height);
    };
    if (m_mode == WizardMode::NewDatabase) {
        m_separator.setRect(int(c.left + 20), int(c.top + 335), int(c.left + w - 40), int(c.top + 335));
        at(m_cancel, w - 110, 345, kButtonWidth, kRowHeight);
        at(m_next, w - 205, 345, kButtonWidth, kRowHeight);
        at(m_back, w - 300, 345, kButtonWidth, kRowHeight);
    } else {
        m_separator.setRect(int(c.left + 20), int(c.top + h - 51), int(c.left + w - 40), int(c.top + h - 51));
        at(m_cancel, w - 110, h - 41, kButtonWidth, kRowHeight);
        at(m_next, w - 205, h - 41, kButtonWidth, kRowHeight);
    }
    for (WindowText* title : { &m_kindTitle, &m_pathTitle, &m_templateTitle, &m_fieldsTitle, &m_sortTitle, &m_usersTitle,
             &m_depotTitle })
        at(*title, 20, 15, w - 40, 80);
    layoutPages(c);
    return 1;
}

void DatabaseSetupWizard::layoutPages(const Rect& c)
{
    const double h = c.bottom - c.top;
    const double r = h / 2 - 30;
    auto at = [&c](Window& win, double x, double y, double width, double height) {
        win.move(c.left + x, c.top + y, width, height);
    };
    auto fit = [&at](Button& b, double x, double y) { at(b, x, y, b.captionWidth() + 30, kRowHeight); };
    auto fitLabel = [&at](WindowText& l, double x, double y) { at(l, x, y, l.textWidth() + 30, kRowHeight); };

    // Page 1.
    fit(m_withoutUsers, 100, r);
    fit(m_withUsers, 100, r + 30);
    // Page 2.
    fitLabel(m_pathLabel, 47, r - 30);
    at(m_path, 50, r - 5, 400, kRowHeight);
    at(m_pathBrowse, 460, r - 5, kButtonWidth, kRowHeight);
    fit(m_defaultFields, 50, r + 30);
    fit(m_fromTemplate, 50, r + 60);
    // Page 3.
    fitLabel(m_folderLabel, 97, 100);
    at(m_folders, 110 + m_folderLabel.textWidth(), 100, 277, kRowHeight);
    fitLabel(m_templateLabel, 97, 130);
    at(m_templates, 100, 152, 200, 175);
    fitLabel(m_previewLabel, 307, 130);
    at(m_preview, 310, 152, 200, 175);
    // Page 4: its own grid when it is the whole wizard, shifted into the run's frame otherwise.
    const bool fieldsAlone = m_mode == WizardMode::Fields;
    const double fx = fieldsAlone ? 0 : 20;
    const double fy = fieldsAlone ? 0 : 50;
    const double bx = fieldsAlone ? 450 : 475;
    fitLabel(m_fieldsLabel, 17 + fx, 7 + fy);
    at(m_fields, 20 + fx, 30 + fy, 420, 224);
    const double buttonY[] = { 30, 63, 96, 187, 220 };
    Button* const fieldButtons[] = { &m_addField, &m_editField, &m_deleteField, &m_moveUp, &m_moveDown };
    for (int i = 0; i < 5; ++i)
        at(*fieldButtons[i], bx, buttonY[i] + fy, kButtonWidth, kRowHeight);
    const double checkY = fieldsAlone ? 252 : 300;
    fit(m_showOnPreview, 20 + fx, checkY);
    fit(m_hideOnForm, 20 + fx + m_showOnPreview.captionWidth() + 40, checkY);
    // Page 5.
    const bool sortAlone = m_mode == WizardMode::SortKeys;
    const double sx = sortAlone ? 0 : 40;
    for (int i = 0; i < 3; ++i) {
        SortRow& row = m_rows[size_t(i)];
        const double y0 = (sortAlone ? 10 : 70) + 80 * i;
        fitLabel(row.keyLabel, 17 + sx, y0 + 7);
        at(row.key, 20 + sx, y0 + 30, 180, kRowHeight);
        fitLabel(row.linkLabel, 207 + sx, y0 + 7);
        at(row.link, 210 + sx, y0 + 30, 180, kRowHeight);
        fit(row.ascending, 410 + sx, y0 + 15);
        fit(row.descending, 410 + sx, y0 + 45);
    }
    // Page 6.
    const bool usersAlone = m_mode == WizardMode::Users;
    const double ux = usersAlone ? 0 : 25;
    const double uy = usersAlone ? 0 : 60;
    fitLabel(m_usersLabel, 17 + ux, 7 + uy);
    at(m_users, 20 + ux, 30 + uy, 330, 230);
    Button* const userButtons[] = { &m_addUser, &m_editUser, &m_deleteUser };
    for (int i = 0; i < 3; ++i)
        at(*userButtons[i], 365 + ux, 30 + 33 * i + uy, kButtonWidth, kRowHeight);
    // Page 7.
    fitLabel(m_depotLabel, 47, r);
    at(m_depot, 50, r + 25, 410, kRowHeight);
    at(m_depotBrowse, 470, r + 25, 80, kRowHeight);
}

int DatabaseSetupWizard::onMessage(const Message& message)
{
    if (message.category != msg::Notify)
        return 0;
    const auto id = int32_t(message.p1);
    const intptr_t code = message.p2;
    switch (id) {
    case wizardId::Cancel:
        endModal(0);
        return 1;
    case wizardId::Next:
        next();
        return 1;
    case wizardId::Back:
        back();
        return 1;
    case wizardId::PathBrowse:
        browseDatabaseFile();
        return 1;
    case wizardId::DepotBrowse:
        browseDepotFile();
        return 1;
    case wizardId::Folders:
        if (code == msg::Changed)
            fillTemplateList();
        return 1;
    case wizardId::Templates:
        if (code == msg::Clicked)
            loadTemplatePreview();
        return 1;
    default:
        break;
    }
    if ((id >= wizardId::Fields && id <= wizardId::ShowOnPreview) || id == wizardId::HideOnForm) {
        onFieldsMessage(id, code);
        return 1;
    }
    if (id >= wizardId::KeyCombo[0] && id <= wizardId::DescendingRadio[2]) {
        if (code == msg::Changed || code == msg::Clicked)
            onSortMessage(id);
        return 1;
    }
    if (id >= wizardId::EditUser && id <= wizardId::Users) {
        onUsersMessage(id, code);
        return 1;
    }
    return 0;
}

void DatabaseSetupWizard::message(int textId) { m_services.message(textId, uiText(textId)); }

void DatabaseSetupWizard::messageText(int textId, const std::string& shown) { m_services.message(textId, shown); }

bool DatabaseSetupWizard::ask(int textId) { return m_services.askYesNo(textId, uiText(textId)); }

void DatabaseSetupWizard::setNextCaption(int text) { m_next.setCaption(uiText(text).c_str()); }

void DatabaseSetupWizard::next()
{
    if (!validatePage(m_page))
        return;
    const bool withoutUsers = m_withoutUsers.getCheck() != 0;
    switch (m_page) {
    case 1:
        m_back.enable(1);
        showPage(2);
        break;
    case 2:
        m_back.enable(1);
        showPage(m_defaultFields.getCheck() ? 4 : 3);
        break;
    case 3:
        showPage(4);
        break;
    case 4:
        if (!checkFieldsPage())
            return;
        if (withoutUsers)
            setNextCaption(wizardText::Create);
        if (m_mode == WizardMode::Fields)
            endModal(1);
        else
            showPage(5);
        break;
    case 5:
        if (!checkSortPage())
            return;
        linkSortFields();
        if (m_mode == WizardMode::SortKeys || withoutUsers)
            endModal(1);
        else
            showPage(6);
        break;
    case 6:
        if (!hasOwnerLevelUser()) {
            message(wizardText::NoOwnerLevelUser);
            return;
        }
        if (m_mode == WizardMode::Users) {
            endModal(1);
        } else if (!withoutUsers) {
            setNextCaption(wizardText::Create);
            showPage(7);
        }
        break;
    case 7:
        // The depot file must be one the database could use; it is not kept.
        if (checkNewFilePath(cutText(m_depot.text(), kWizardDepotMax)))
            endModal(1);
        break;
    default:
        break;
    }
}

void DatabaseSetupWizard::back()
{
    switch (m_page) {
    case 2:
        m_back.enable(0);
        showPage(1);
        break;
    case 3:
        m_back.enable(0);
        showPage(2);
        break;
    case 4:
        if (m_fieldsModified && !ask(wizardText::DiscardFieldChanges))
            return;
        m_fieldsModified = 0;
        showPage(m_defaultFields.getCheck() ? 2 : 3);
        break;
    case 5:
        linkSortFields();
        setNextCaption(wizardText::Next);
        showPage(4);
        break;
    case 6:
        showPage(5);
        break;
    case 7:
        setNextCaption(wizardText::Next);
        showPage(6);
        break;
    default:
        break;
    }
}

bool DatabaseSetupWizard::validatePage(int page)
{
    if (page == 2) {
        const std::string typed = cutText(m_path.text(), kWizardPathMax);
        if (typed.empty()) {
            message(wizardText::NoPath);
            return false;
        }
        // A bare name becomes a Kelvra file in the data folder, where the open dialog looks.
        std::string dataFolder;
        if (!namesFolder(typed) && !getDataFolder(dataFolder)) {
            message(wizardText::CannotCreateFile);
            return false;
        }
        const std::string path = placeNamedFile(typed, dataFolder, { "kvd" });
        if (!checkNewFilePath(path))
            return false;
        // Back on this page shows where the file goes.
        if (path != typed && path.size() <= size_t(kWizardPathMax))
            m_path.setText(path.c_str());
        m_setup.path = path;
        if (m_defaultFields.getCheck())
            useDefaultFields();
        return true;
    }
    if (page == 3 && m_templates.getCurSel() < 0) {
        message(wizardText::NoTemplate);
        return false;
    }
    return true;
}

bool DatabaseSetupWizard::checkNewFilePath(const std::string& path)
{
    struct stat st {};
    if (path.empty() || ::lstat(path.c_str(), &st) != 0) {
        // Nothing there: the path must take a new file. The test file is made without following
        // a link and removed at once.
        platform::UniqueFd fd(platform::openFile(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW, 0600));
        if (!fd.valid()) {
            message(wizardText::CannotCreateFile);
            return false;
        }
        fd.reset();
        ::unlink(path.c_str());
        return true;
    }
    if (S_ISDIR(st.st_mode)) {
        message(wizardText::CannotCreateFile);
        return false;
    }
    if (isFileLocked(path) == 1) {
        m_services.message(wizardText::FileInUse, uiText(wizardText::FileInUse));
        return false;
    }
    return ask(wizardText::ReplaceFile);
}

void DatabaseSetupWizard::browseDatabaseFile()
{
    std::string folder;
    getDataFolder(folder);
    std::string chosen;
    if (m_services.chooseFileToSave("kvd", "Kelvra file", folder, "", chosen))
        m_path.setText(cutText(chosen, kWizardPathMax).c_str());
}

void DatabaseSetupWizard::browseDepotFile()
{
    const std::string current = m_depot.text();
    const size_t slash = current.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : current.substr(0, slash + 1);
    std::string chosen;
    if (m_services.chooseFileToSave("dpt", "Depot file", folder, "depot.dpt", chosen))
        m_depot.setText(cutText(chosen, kWizardDepotMax).c_str());
}

void DatabaseSetupWizard::clearList(ListBox& list)
{
    list.setCurSel(-1);
    list.resetContent();
    list.scrollBar().setPosQuiet(0);
    list.onLayout();
}

void DatabaseSetupWizard::fillTemplateList()
{
    const int32_t folder = m_folders.getCurSel();
    if (folder < 0 || size_t(folder) >= m_templateFolders.size())
        return;
    clearList(m_preview);
    const std::vector<std::string> files = listTemplateFiles(m_templateFolders[size_t(folder)]);
    clearList(m_templates);
    m_templates.setBatchMode(1);
    for (const std::string& file : files)
        m_templates.addString(withoutTxtExtension(file).c_str());
    m_templates.setBatchMode(0);
    m_templates.onLayout();
}

void DatabaseSetupWizard::loadTemplatePreview()
{
    clearList(m_preview);
    const int32_t folder = m_folders.getCurSel();
    const int32_t chosen = m_templates.getCurSel();
    if (folder < 0 || size_t(folder) >= m_templateFolders.size() || chosen < 0)
        return;
    const std::string name = cutText(m_templates.itemText(chosen), kWizardPathMax) + ".txt";
    loadTemplateIntoSetup(m_setup, templatePath(m_templateFolders[size_t(folder)], name));
    m_preview.setBatchMode(1);
    const FieldDef* defs = m_setup.data->fieldDefs();
    for (int i = 0; i < kMaxFields; ++i) {
        if (defs[i].used)
            m_preview.addString(std::string(defs[i].name, strnlen(defs[i].name, kNameSize)).c_str());
    }
    m_preview.setBatchMode(0);
    m_preview.onLayout();
}

void DatabaseSetupWizard::useDefaultFields()
{
    if (!m_setup.data || !m_setup.listItems)
        return;
    m_setup.data->freeData();
    m_setup.listItems->deleteAll();
    addDefaultDataFields(m_setup.data.get());
}

} // namespace kelvra
