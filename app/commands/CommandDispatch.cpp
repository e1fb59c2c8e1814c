// MainApp::onMenuCommand: every command id of the program, from the menus, the shortcuts, the
// tool bar, the context menu and the application itself, runs its action here. Commands whose
// dialogs Kelvra does not have yet reach commands/NotYetAvailable through the dialogs service.
#include "app/MainApp.h"
#include "app/RecordBuffer.h"
#include "app/dialogs/GraphicOptionsDialog.h"
#include "app/dialogs/PasswordDialogs.h"
#include "app/menus/MainMenuBar.h"
#include "app/menus/MainMenus.h"
#include "app/quicksearch/QuickSearchPanel.h"
#include "app/recyclebin/DeleteNotice.h"
#include "app/recyclebin/DeletePanel.h"
#include "app/recyclebin/RecycleBin.h"
#include "core/Files.h"
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/Folders.h"
#include "core/StringTable.h"
#include "frame/Scene.h"
#include "platform/PasswordHash.h"
#include "platform/gui/SingleInstance.h"
#include "scene/CameraController.h"
#include "widgets/UiText.h"
#include "widgets/WaitCursor.h"
#include "widgets/WindowManager.h"

#include <sys/stat.h>

namespace kelvra {

namespace {

constexpr int32_t kQuickSearchCommand = 1050;
constexpr int32_t kDeleteModeCommand = 1010;
constexpr int32_t kEndIntroCommand = 1051;
constexpr int32_t kLastCommand = 2002;
constexpr int kBusyCursor = 1003;
constexpr int kArrowCursor = 1000;
constexpr int kRecordNotAddedText = 4035;
constexpr const char* kDefaultWebPage = "https://kelvra.org/";

bool isRegularFile(const std::string& path)
{
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

} // namespace

int MainApp::onMenuCommand(const Message& message)
{
    const int32_t command = int32_t(message.p2);
    // The intro takes no commands; its own end (Esc) is the one that passes.
    if (SceneManager::activeSceneId() == kIntroSceneId) {
        if (command != kEndIntroCommand)
            return 1;
        Scene* intro = SceneManager::find(kIntroSceneId);
        return intro ? intro->onKeyDown(KeyInput { 27, 0 }) : 1;
    }
    if (command != kDeleteModeCommand && command != kQuickSearchCommand)
        leaveDeleteMode();
    if (command != kQuickSearchCommand)
        clearQuickSearch();
    if (command > kLastCommand)
        return 0;
    return dispatchCommand(command, message.p3);
}

int MainApp::dispatchCommand(int32_t command, intptr_t parameter)
{
    switch (command) {
    case 1001:
        // The new-database wizard builds the setup record that newDatabase turns into a file.
        return runSetupCommand(AppDialog::NewDatabaseWizard);
    case 1002:
        openDatabaseFile();
        return 1;
    case 1003:
        saveDatabase();
        return 1;
    case 1004:
        saveCopy();
        return 1;
    case 1005:
        importRecords();
        return 1;
    case 1006:
        exportRecords();
        return 1;
    case 1007:
        if (requestClose)
            requestClose();
        return 1;
    case 1008:
        // An empty bin has nothing to show.
        if (document().recycleBinCount() > 0)
            dialogs().recycleBin(*m_recycleBin);
        return 1;
    case 1009:
        newRecord();
        return 1;
    case 1010:
        enterDeleteMode();
        return 1;
    case 1011:
        if (recordSelectedOnPage())
            m_recordScene->flyToRecord(m_recordScene->selected() - m_recordScene->firstVisible());
        return 1;
    case 1012:
        if (copySelectedRecord())
            m_recordScene->burstRecord(m_recordScene->selected() - m_recordScene->firstVisible());
        return 1;
    case 1013:
        copySelectedRecord();
        return 1;
    case 1014:
        if (document().hasCopiedRecord())
            showRecord(document().pasteRecord(), 1);
        return 1;
    case 1015:
        findRecord();
        return 1;
    case 1016:
        return runSetupCommand(AppDialog::FieldsWizard);
    case 1017:
        // The editor sets the filter the user applied; a changed filter is shown again too.
        if (dialogs().filterEditor(document()))
            showRecord(-1, 1);
        return 1;
    case 1018:
        // A finished print setup shows the records again, as every dialog that changed something.
        if (dialogs().printRecords(document()))
            showRecord(-1, 1);
        return 1;
    case 1020:
        return runSetupCommand(AppDialog::SortWizard);
    case 1022: {
        // The dialog starts empty: a stored password is only a hash, never read back to be shown.
        // Storing the new one marks the database changed. Two empty boxes mean "no password";
        // since they are also how the dialog opens, an OK on them takes a password off only when
        // the user says so (No keeps it), and with no password there is nothing to change.
        std::string password;
        if (dialogs().run(AppDialog::SetPassword, &password)) {
            const bool removes = password.empty();
            const bool hadPassword = document().hasPassword("owner") == 1;
            if (!removes
                || (hadPassword
                    && dialogs().askYesNo(passwordDialogText::RemoveQuestion, false) == boxAnswer::Yes))
                document().setUserPassword("owner", password.c_str());
        }
        platform::wipeSecret(password);
        return 1;
    }
    case 1023:
        // Antialiasing newly on needs a window made with a multisample format: the program starts
        // again and this instance ends the ordinary way (with the save prompt). When no new
        // instance could be started, this one stays; the option holds from the next start.
        if (dialogs().graphicOptions(multisampleInUse() != 0) && !multisampleInUse()
            && globalParam.graphicOptions.antialiasing) {
            dialogs().message(graphicOptionsText::Restart);
            if (restartProgram())
                postAppCommand(msg::Notify, kMenuBarId, 1007, 0);
        }
        return 1;
    case 1024:
        if (dialogs().run(AppDialog::SoundSettings))
            followSoundEffectsSetting();
        return 1;
    case 1025: {
        // The dialog stores and writes the options on OK; the running screen follows: the
        // quick-search panel comes or goes, and a new theme builds the shell again.
        const GlobalParam::GeneralOptions before = globalParam.generalOptions;
        if (!dialogs().run(AppDialog::GeneralOptions))
            return 1;
        const GlobalParam::GeneralOptions& now = globalParam.generalOptions;
        if (now.quick_search_window != before.quick_search_window)
            showQuickSearchPanel(now.quick_search_window);
        if (now._2d_interface_type != before._2d_interface_type)
            rescanScene();
        return 1;
    }
    case 1031:
        openHelp(kHelpContentsTopic);
        return 1;
    case 1032:
        return runDialogCommand(AppDialog::Guide, false);
    case 1033:
        openWebPage();
        return 1;
    case 1034:
        return runDialogCommand(AppDialog::About, false);
    case 1035:
        openExampleDatabase();
        return 1;
    case 1036:
        return runDialogCommand(AppDialog::UpdateSettings, false);
    case 1050:
        // Sent by the quick-search panel: its text, unless a dialog holds the screen.
        if (m_quickSearch && !WindowManager::topForm())
            quickSearch(m_quickSearch->text().c_str());
        return 1;
    case 1051:
        leaveDeleteMode();
        return 1;
    case 1052:
        showRecordAt(int32_t(parameter), 1);
        return 1;
    case 2002:
        switchIdleKind();
        return 1;
    default:
        return 0;
    }
}

int MainApp::runDialogCommand(AppDialog dialog, bool refresh)
{
    if (dialogs().run(dialog) && refresh)
        showRecord(-1, 1);
    return 1;
}

int MainApp::findRecord()
{
    Table* data = document().table(TableSlot::Data);
    if (!data)
        return 0;
    int64_t id = -1;
    if (!dialogs().findRecord(*data, id))
        return 0;
    // The current filter may hide the record: it is dropped so that the record is among those shown.
    document().setFilterName(nullptr);
    showRecord(id, 1);
    return 1;
}

int MainApp::importRecords()
{
    Table* data = document().table(TableSlot::Data);
    if (!data)
        return 0;
    // New records join the view only when it is applied again.
    if (!dialogs().importRecords(*data))
        return 0;
    showRecord(-1, 1);
    return 1;
}

int MainApp::exportRecords()
{
    Table* data = document().table(TableSlot::Data);
    if (!data)
        return 0;
    // The export walks DATA itself; the view is applied again afterwards, as after any dialog.
    if (!dialogs().exportRecords(*data))
        return 0;
    showRecord(-1, 1);
    return 1;
}

int MainApp::saveDatabase()
{
    setCurrentCursor(kBusyCursor);
    const int saved = document().save();
    setCurrentCursor(kArrowCursor);
    if (saved != 1) {
        // Nothing was written over the database; the user must know the changes are not on disk.
        dialogs().message(document().pathWasReplaced() ? LifecycleText::PathReplaced : LifecycleText::SaveFailed);
        return 0;
    }
    showRecord(-1, 1);
    dialogs().message(4046);
    return 1;
}

int MainApp::saveCopy()
{
    std::string folder;
    getDocumentsFolder(folder);
    std::string target;
    if (!dialogs().chooseCopyFile(folder, target) || target.empty())
        return 0;
    if (isRegularFile(target)) {
        if (isFileLocked(target)) {
            dialogs().message(4001);
            return 0;
        }
        if (dialogs().askYesNo(4004, true) != boxAnswer::Yes)
            return 0;
    }
    setCurrentCursor(kBusyCursor);
    const int copied = document().saveCopyAs(target);
    setCurrentCursor(kArrowCursor);
    dialogs().message(copied == 1 ? 4046 : 4003);
    return copied == 1 ? 1 : 0;
}

int MainApp::newRecord()
{
    Table* data = document().table(TableSlot::Data);
    Table* listItems = document().table(TableSlot::ListItem);
    if (!data || !listItems)
        return 0;
    // No room for the record (memory, or the most a database file holds): the user hears so, and
    // everything else is as it was.
    RecordBuffer record(*data);
    if (!record) {
        dialogs().message(kRecordNotAddedText);
        return 0;
    }
    uint8_t flag = 0;
    if (!dialogs().recordForm(0, *data, *listItems, record.get(), flag))
        return 0;
    int64_t id = 0;
    if (data->addRecord(record.get(), flag, &id) != 1) {
        if (data->accessLevel() != AccessLevel::ReadOnly)
            dialogs().message(kRecordNotAddedText);
        return 0;
    }
    showRecord(id, 1);
    return 1;
}

int MainApp::copySelectedRecord()
{
    Table* data = document().table(TableSlot::Data);
    if (!data || !recordSelectedOnPage())
        return 0;
    RecordBuffer record(*data);
    if (!record || !data->filterReadAt(kViewName, record.get(), m_recordScene->selected()))
        return 0;
    return document().copyRecord(record.get());
}

int MainApp::openDatabaseFile()
{
    if (!m_lifecycle->chooseDatabaseToOpen())
        return 0;
    startOpeningTransition();
    return 1;
}

int MainApp::openExampleDatabase()
{
    if (!m_lifecycle->chooseExampleDatabase())
        return 0;
    startOpeningTransition();
    return 1;
}

void MainApp::startOpeningTransition()
{
    inputOff();
    startTransition(110, 1, 1);
}

std::string MainApp::helpFolder() const
{
    std::string folder = m_services.helpFolder;
    if (folder.empty() && !getHelpFolder(folder))
        folder.clear();
    return folder;
}

int MainApp::openHelp(int32_t topic)
{
    int found = 0;
    std::string page = HelpIndex::filePath(topic, &found);
    if (!found) {
        const std::string folder = helpFolder();
        page = folder.empty() ? std::string() : folder + "/index.htm";
    }
    // Only a help page that is there is handed to the shell.
    if (page.empty() || !isRegularFile(page))
        return runDialogCommand(AppDialog::Help, false);
    if (!m_services.shellOpen)
        return 0;
    // 32 or below: nothing could show the page. Pressing F1 and seeing nothing happen would leave
    // the user guessing, so the message says what is missing.
    const int result = m_services.shellOpen(page.c_str());
    if (result <= 32)
        dialogs().message(kHelpViewerMissingText);
    return result;
}

int MainApp::openWebPage()
{
    const std::string address = m_services.webPage.empty() ? kDefaultWebPage : m_services.webPage;
    // The address is a setting anyone can edit: only a web address goes to the shell.
    const bool web = address.rfind("https://", 0) == 0 || address.rfind("http://", 0) == 0;
    if (!web || !m_services.shellOpen)
        return 0;
    return m_services.shellOpen(address.c_str());
}

void MainApp::switchIdleKind()
{
    CameraController& camera = CameraController::instance();
    const int kind = camera.idleKind();
    if (kind == 1 || kind == 4)
        camera.setIdleKind(kind == 1 ? 4 : 1);
    camera.setMode(CameraController::kIdle, -1, nullptr);
}

// ---- Menus ---------------------------------------------------------------------------------------

void MainApp::buildMainMenus()
{
    const auto& specs = mainMenuSpecs();
    for (size_t i = 0; i < specs.size(); ++i)
        if (!m_menus[i])
            m_menus[i] = makeMenu(specs[i].entries, specs[i].minWidth);
    if (m_menuBar)
        return;
    // The bar's commands arrive as {5000, 100, command}, as every other command does.
    m_menuBar = std::make_unique<MainMenuBar>([this] { return document().fileName(); });
    m_menuBar->create(int32_t(kMenuBarId), menuBarPosition::Top);
    for (size_t i = 0; i < specs.size(); ++i)
        m_menuBar->addItem(m_menus[i].get(), specs[i].barId, uiText(specs[i].caption).c_str());
}

void MainApp::teardownMenus()
{
    // The bar goes first: it shows the menus.
    m_menuBar.reset();
    for (auto& menu : m_menus)
        menu.reset();
}

void MainApp::updateMenuStates()
{
    MenuState state;
    state.recycleBinCount = document().recycleBinCount();
    state.recordCopied = document().hasCopiedRecord() != 0;
    state.selected = m_recordScene ? m_recordScene->selected() : -1;
    state.selectedOnPage = recordSelectedOnPage();
    state.exampleOpen = samePath(m_lifecycle->exampleCopyPath(), document().path());
    if (m_menus[1])
        applyRecordsMenuStates(*m_menus[1], state);
    if (m_menus[4])
        applyHelpMenuStates(*m_menus[4], state);
}

// ---- Delete mode ---------------------------------------------------------------------------------

void MainApp::enterDeleteMode()
{
    if (!m_recordScene || m_recordScene->deleteMode)
        return;
    if (deleteNoticeWanted())
        dialogs().run(AppDialog::DeleteMode);
    m_recordScene->deleteMode = 1;
    showDeletePanel(1);
}

void MainApp::followSoundEffectsSetting()
{
    int32_t enabled = globalParam.effects_enabled;
    readSettingInt("Sound", "effects_enabled", enabled);
    globalParam.effects_enabled = enabled;
    if (!m_recordScene)
        return;
    for (int i = 0; i < RecordScene::kSounds; ++i) {
        if (PositionalSound* sound = m_recordScene->sound(i))
            sound->setEnabled(enabled);
    }
}

bool MainApp::restartProgram()
{
    if (m_services.restartSelf)
        return m_services.restartSelf();
    return platform::gui::restartSelf(appName());
}

void MainApp::leaveDeleteMode()
{
    if (!m_recordScene || !m_recordScene->deleteMode)
        return;
    m_recordScene->deleteMode = 0;
    showDeletePanel(0);
    setCurrentCursor(kArrowCursor);
}

void MainApp::showDeletePanel(int flag)
{
    if (flag == 1) {
        if (m_deletePanel)
            return;
        m_deletePanel = std::make_unique<DeletePanel>(*m_recycleBin);
        m_deletePanel->createPanel();
        return;
    }
    m_deletePanel.reset();
    // A burst cut short by leaving the mode must not leave the input off.
    setLeftButtonInput(kInputOn);
    setWheelInput(kInputOn);
    setKeyInput(kInputOn);
    if (m_recordScene)
        m_recordScene->deletionPending = 0;
}

bool MainApp::deleteMode() const
{
    return m_recordScene && m_recordScene->deleteMode != 0;
}

} // namespace kelvra
