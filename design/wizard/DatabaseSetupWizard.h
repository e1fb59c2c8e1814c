#pragma once
// DatabaseSetupWizard: the seven-page dialog in which the user creates a new database or changes
// the fields, the sort keys or the users of the open one. It edits only the working copy of the
// current DatabaseSetup; the caller applies it (DatabaseSetup::end, or a new database built from
// the record) when the wizard answers 1.
//
//   page 1  kind of database: without (51) or with (52) the users and depot pages
//   page 2  path of the new database file; default fields (111) or a template (112). A bare
//           name is a Kelvra file in the data folder ("MyContacts" -> .../Kelvra/Data/MyContacts.kvd,
//           shown in the box after Next); a path with a folder is taken as typed
//   page 3  template folder and template, with a preview of the template's fields
//   page 4  the fields of the working DATA (WizardFieldsPage.cpp)
//   page 5  up to three sort keys with a linked field and a direction (WizardSortPage.cpp)
//   page 6  the users of the working USERS (WizardUsersPage.cpp)
//   page 7  the depot file, checked but not kept
//
//   mode           start  run                                         finishes on
//   NewDatabase    2      2 -> 3 (template) or 4; 4 -> 5; 5 -> 6 -> 7   Next on 5 with radio 51, else on 7
//   Fields         4      4                                           Next on 4
//   SortKeys       5      5                                           Next on 5
//   Users          6      6                                           Next on 6
//
// Page 1 is reached through Back only. The result is 1 when the finishing page is confirmed, 0 on
// Cancel or Esc. Every check that fails says why, keeps the page and keeps what was entered.
//
// Unlike the wizard this system grew from: the fields list never hides a field whose display
// position another field shares (rows follow the positions in a stable order), and the owner, as
// whom every database is opened, cannot be deleted from the users page.
//
// Implemented: [x] pages 1-7, navigation, checks and layout  [x] FieldListBox marks
//              [x] the field properties and user dialogs (through SetupWizardServices)

#include "design/wizard/FieldListBox.h"
#include "design/wizard/SetupWizardServices.h"
#include "widgets/Form.h"
#include "widgets/GroupBox.h"
#include "widgets/controls/Button.h"
#include "widgets/controls/ComboBox.h"
#include "widgets/controls/EditBox.h"
#include "widgets/controls/ListBox.h"
#include "widgets/controls/WindowText.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelvra {

struct DatabaseSetup;
struct FieldDef;

enum class WizardMode : int32_t {
    NewDatabase = 0,
    Fields = 1,
    SortKeys = 2,
    Users = 3,
};

namespace wizardId {
inline constexpr int32_t Cancel = 5003;
inline constexpr int32_t Next = 5008;
inline constexpr int32_t Back = 5009;
// Page 1.
inline constexpr int32_t KindTitle = 50;
inline constexpr int32_t WithoutUsers = 51;
inline constexpr int32_t WithUsers = 52;
// Page 2.
inline constexpr int32_t PathTitle = 110;
inline constexpr int32_t DefaultFields = 111;
inline constexpr int32_t FromTemplate = 112;
inline constexpr int32_t PathLabel = 113;
inline constexpr int32_t Path = 114;
inline constexpr int32_t PathBrowse = 117;
// Page 3.
inline constexpr int32_t TemplateTitle = 200;
inline constexpr int32_t TemplateLabel = 201;
inline constexpr int32_t Folders = 203;
inline constexpr int32_t FolderLabel = 204;
inline constexpr int32_t Templates = 205;
inline constexpr int32_t Preview = 206;
inline constexpr int32_t PreviewLabel = 310;
// Page 4.
inline constexpr int32_t FieldsTitle = 300;
inline constexpr int32_t FieldsLabel = 301;
inline constexpr int32_t Fields = 302;
inline constexpr int32_t AddField = 303;
inline constexpr int32_t EditField = 304;
inline constexpr int32_t DeleteField = 305;
inline constexpr int32_t MoveUp = 306;
inline constexpr int32_t MoveDown = 307;
inline constexpr int32_t ShowOnPreview = 309;
inline constexpr int32_t HideOnForm = 506;
// Page 5, per sort key row 0..2.
inline constexpr int32_t SortTitle = 400;
inline constexpr int32_t KeyLabel[3] = { 401, 405, 409 };
inline constexpr int32_t KeyCombo[3] = { 402, 406, 410 };
inline constexpr int32_t AscendingRadio[3] = { 403, 407, 411 };
inline constexpr int32_t DescendingRadio[3] = { 404, 408, 412 };
inline constexpr int32_t LinkCombo[3] = { 413, 414, 415 };
inline constexpr int32_t LinkLabel[3] = { 416, 417, 418 };
// Page 6.
inline constexpr int32_t UsersTitle = 500;
inline constexpr int32_t EditUser = 501;
inline constexpr int32_t AddUser = 502;
inline constexpr int32_t DeleteUser = 503;
inline constexpr int32_t Users = 504;
inline constexpr int32_t UsersLabel = 505;
// Page 7.
inline constexpr int32_t Depot = 54;
inline constexpr int32_t DepotLabel = 55;
inline constexpr int32_t DepotTitle = 56;
inline constexpr int32_t DepotBrowse = 57;
} // namespace wizardId

// Limits of the wizard's lists and boxes.
inline constexpr int32_t kWizardPathMax = 259;
inline constexpr int32_t kWizardDepotMax = 1023;
inline constexpr int32_t kWizardFieldsMax = 198; // two descriptors stay for "Notes" and "Image"
inline constexpr int32_t kWizardPreviewMax = 16;
inline constexpr int32_t kWizardUsersMax = 5;

class DatabaseSetupWizard : public Form {
public:
    // The wizard on `setup`'s working copy (begun by DatabaseSetup::begin). `templateFolders` are
    // the template groups page 3 offers.
    DatabaseSetupWizard(WizardMode mode, DatabaseSetup& setup, SetupWizardServices& services,
        std::vector<std::string> templateFolders);
    ~DatabaseSetupWizard() override;

    // Creates the controls of every page, presets them and shows the start page.
    int onInitialUpdate() override;
    int onLayout() override;
    int onMessage(const Message& message) override;
    int onTimer() override { return Window::onTimer(); }

    WizardMode mode() const { return m_mode; }
    int currentPage() const { return m_page; }
    int fieldsModified() const { return m_fieldsModified; }
    DatabaseSetup& setup() { return m_setup; }

    // Navigation, as the three buttons run it.
    void next();
    void back();
    void showPage(int page);

    // The control with that id on the wizard (null for none); the typed ones for tests and drawing.
    Window* control(int32_t id) const;
    Button& button(int32_t id) const;
    ListBox& list(int32_t id) const;
    ComboBox& combo(int32_t id) const;
    EditBox& edit(int32_t id) const;
    FieldListBox& fieldList() { return m_fields; }

private:
    struct SortRow {
        WindowText keyLabel;
        ComboBox key;
        Button ascending;
        Button descending;
        WindowText linkLabel;
        ComboBox link;
    };

    // Creation and layout.
    void createControls();
    void presetPages();
    void addToPage(int page, Window& control);
    WindowText& makeLabel(WindowText& label, int page, int32_t id, int text, bool title, bool bold);
    Button& makeButton(Button& b, int page, int32_t id, int text, uint32_t style);
    void layoutPages(const Rect& client);

    // Messages.
    void message(int textId);
    void messageText(int textId, const std::string& shown);
    bool ask(int textId);
    bool validatePage(int page);
    bool checkNewFilePath(const std::string& path);
    void browseDatabaseFile();
    void browseDepotFile();
    void fillTemplateList();
    void loadTemplatePreview();
    void clearList(ListBox& list);
    void useDefaultFields();
    void setNextCaption(int text);

    // The fields page (WizardFieldsPage.cpp).
    void onFieldsMessage(int32_t id, intptr_t code);
    void showFieldsPage();
    void fillFieldList();
    void renumberFields();
    void updateMoveButtons();
    void enableFieldButtons(int flag);
    FieldDef* selectedField();
    void onFieldClicked();
    void addField();
    void editField();
    void deleteField();
    void moveField(int step);
    void onShowOnPreview();
    void onHideOnForm();
    bool checkPreviewCount(int delta);
    bool checkFieldsPage();

    // The sort page (WizardSortPage.cpp).
    void onSortMessage(int32_t id);
    void showSortPage();
    void fillKeyCombo(ComboBox& combo, int key, const std::string& excluded);
    void updateComboStates();
    void onSortKeyChosen(int row);
    void onDirectionChanged();
    void linkSortFields();
    bool checkSortPage();
    FieldDef* fieldHoldingKey(int key);

    // The users page (WizardUsersPage.cpp).
    void onUsersMessage(int32_t id, intptr_t code);
    void fillUserList();
    int32_t readSelectedUser(uint8_t* record);
    void addUser();
    void editUser();
    void deleteUser();
    bool hasOwnerLevelUser();

    WizardMode m_mode;
    DatabaseSetup& m_setup;
    SetupWizardServices& m_services;
    std::vector<std::string> m_templateFolders;
    int m_page { 2 };
    int m_previousPage { 0 };
    int32_t m_fieldsModified { 0 };
    bool m_created { false };

    Button m_back;
    Button m_next;
    Button m_cancel;
    GroupBox m_separator;
    std::array<std::vector<Window*>, 8> m_pages;
    std::vector<Window*> m_controls;

    // Page 1.
    WindowText m_kindTitle;
    Button m_withoutUsers;
    Button m_withUsers;
    // Page 2.
    WindowText m_pathTitle;
    WindowText m_pathLabel;
    EditBox m_path;
    Button m_pathBrowse;
    Button m_defaultFields;
    Button m_fromTemplate;
    // Page 3.
    WindowText m_templateTitle;
    WindowText m_templateLabel;
    WindowText m_previewLabel;
    WindowText m_folderLabel;
    ComboBox m_folders;
    ListBox m_templates;
    ListBox m_preview;
    // Page 4.
    WindowText m_fieldsTitle;
    WindowText m_fieldsLabel;
    FieldListBox m_fields;
    Button m_addField;
    Button m_editField;
    Button m_deleteField;
    Button m_moveUp;
    Button m_moveDown;
    Button m_showOnPreview;
    Button m_hideOnForm;
    // Page 5.
    WindowText m_sortTitle;
    std::array<SortRow, 3> m_rows;
    // Page 6.
    WindowText m_usersTitle;
    WindowText m_usersLabel;
    ListBox m_users;
    Button m_addUser;
    Button m_editUser;
    Button m_deleteUser;
    // Page 7.
    WindowText m_depotTitle;
    WindowText m_depotLabel;
    EditBox m_depot;
    Button m_depotBrowse;
};

// 1 when the field may hold a sort key: every kind but Memo, CheckBox, Separator and
// AutoIncrementing.
bool isSortableField(const FieldDef& def);
// 1 when the field's kind may be shown on the record card preview (not Memo, CheckBox, Separator).
bool canShowOnPreview(const FieldDef& def);

} // namespace kelvra
