// MainApp: construction, the start-up transitions and start states, message routing and the exit.
#include "app/MainApp.h"

#include "app/commands/KeyBindings.h"
#include "app/menus/MainMenuBar.h"
#include "app/quicksearch/QuickSearchPanel.h"
#include "app/recyclebin/DeletePanel.h"
#include "app/recyclebin/RecycleBin.h"
#include "app/dialogs/StartDialog.h"
#include "core/FolderListing.h"
#include "core/GlobalParam.h"
#include "core/IniFile.h"
#include "core/Registry.h"
#include "core/StringTable.h"
#include "frame/Scene.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/WinMessages.h"
#include "scene/CameraController.h"
#include "scene/CameraPose.h"
#include "scene/SpinBar.h"
#include "scene/ToolBar.h"
#include "scene/intro/IntroEditor.h"
#include "scene/intro/IntroScene.h"
#include "widgets/controls/MenuWindow.h"

namespace kelvra {

namespace {

constexpr int kArrowCursor = 1000;

// Senders of category 5000 messages (p1).
constexpr intptr_t kCommands = 100;
constexpr intptr_t kCameraPanel = MainApp::kCameraPanelId;
constexpr intptr_t kToolBar = MainApp::kToolBarId;
constexpr intptr_t kSceneActions = 103;
constexpr intptr_t kContextFirst = 1008;
constexpr intptr_t kContextLast = 1015;
constexpr intptr_t kBurstSelected = 1010;

// Counts a tick in and out, so a dialog run inside a tick can tell it is nested.
class TickScope {
public:
    explicit TickScope(int32_t& depth) : m_depth(depth) { ++m_depth; }
    ~TickScope() { --m_depth; }
    TickScope(const TickScope&) = delete;
    TickScope& operator=(const TickScope&) = delete;

private:
    int32_t& m_depth;
};

// Puts the camera at one of the record scene's two presets and lets it idle in the given kind.
void idleCamera(int kind, const CameraPose& pose)
{
    cameraTransform() = pose.toTransform();
    CameraController& camera = CameraController::instance();
    camera.setIdleKind(kind);
    camera.setMode(CameraController::kIdle, -1, nullptr);
}

} // namespace

MainApp::MainApp(AppServices services, const char* title, const char* className)
    : AppFrame(title, className)
    , m_services(std::move(services))
    , m_holder(DatabaseSettings(), documentHooks(),
          [this](int64_t recordId, int select) { showRecord(recordId, select); })
{
    makeLifecycle();
    m_recycleBin = std::make_unique<DocumentRecycleBin>(m_holder);
    if (!m_services.startDialog)
        m_services.startDialog
            = std::make_unique<ToolkitStartDialog>([this](std::string& path) { return loadLastUsedFile(path); });
    if (!m_services.notices)
        m_services.notices = std::make_unique<StartupNotices>(m_noticeSink, appName());
    // F1 finds its pages through the Help folder's index (released with the configuration).
    HelpIndex::loadFrom(helpFolder());
}

MainApp::~MainApp()
{
    m_deletePanel.reset();
    m_quickSearch.reset();
    teardownMenus();
    destroyCameraPanel();
    destroyToolbar();
    destroyRecordScene();
    document().close();
    destroyIntroScene();
}

// ---- Start-up ------------------------------------------------------------------------------------

int MainApp::beforeCreate()
{
    // Full screen is entered and left through the menu bar's button, which stores the choice;
    // until the user has made one, kelvra opens in a framed window.
    int32_t stored = 0;
    settings().fullscreen = readSettingInt("Global", "GlobalParam.fullscreen", stored) && stored ? 1 : 0;
    globalParam.fullscreen = settings().fullscreen;
    return m_services.notices->showFirstRunNotice();
}

int MainApp::confirmSoftwareRenderer()
{
    return m_services.notices->showSoftwareRenderNotice();
}

int MainApp::afterCreate()
{
    applyDatabaseSettings(DatabaseSettings::fromUserSettings());
    const auto bindings = mainKeyBindings();
    setKeyBindings(bindings.data(), int(bindings.size()));
    setBackColor(0, 0, 0);
    enableSceneRender();
    startTransition(108, 2, 1);
    GlobalParam::readGeneralOptions();
    return 1;
}

void MainApp::inputOff()
{
    setMouseInput(kInputOff);
    setKeyInput(kInputOff);
}

void MainApp::inputOn()
{
    setMouseInput(kInputOn);
    setKeyInput(kInputOn);
}

void MainApp::showShell()
{
    showWindows(1);
}

void MainApp::restoreWindowPlacement()
{
    // After the intro the framed window stands where the user left it last time, maximised
    // when it was; full screen has no placement.
    platform::gui::GlWindow* w = window();
    if (isFullscreen() || !w)
        return;
    int x = 0, y = 0, width = 0, height = 0, maximized = 0;
    loadPlacement(x, y, width, height, maximized);
    w->setGeometry(x, y, width, height);
    w->show();
    if (maximized)
        w->maximize();
}

void MainApp::onTransition(int operation, int phase)
{
    switch (operation) {
    case 107:
        if (phase == 1 || phase == 2)
            inputOff();
        if (phase == 2) {
            restoreWindowPlacement();
            showShell();
            SceneManager::activate(kRecordSceneId, 1);
            idleCamera(4, altCameraPose());
        } else if (phase == 3) {
            m_startState = 1;
        }
        break;
    case 108:
        if (phase != 2)
            break;
        createToolbar();
        buildMainMenus();
        createCameraPanel();
        createRecordScene();
        if (globalParam.generalOptions.quick_search_window)
            showQuickSearchPanel(1);
        createIntroScene();
        m_lifecycle->OnFileStartApp();
        if (m_services.introEditor) {
            showWindows(0);
            SceneManager::activate(kIntroSceneId, 1);
            m_introEditor = std::make_unique<IntroEditor>();
            m_introEditor->open();
            break;
        }
        if (globalParam.generalOptions.intro) {
            // The intro plays and ends with transition 107.
            showWindows(0);
            SceneManager::activate(kIntroSceneId, 1);
            break;
        }
        setCurrentCursor(kArrowCursor);
        SceneManager::activate(kRecordSceneId, 1);
        inputOff();
        idleCamera(4, altCameraPose());
        m_startState = 1;
        break;
    case 109:
        if (phase != 2)
            break;
        GlobalParam::readAll(nullptr);
        setCameraPanelPictures();
        fillToolbar();
        reloadRecordScene();
        showShell();
        SceneManager::activate(kRecordSceneId, 1);
        inputOn();
        break;
    case 110:
        if (phase != 2)
            break;
        idleCamera(1, defaultCameraPose());
        inputOn();
        m_lifecycle->openPendingDatabase(true);
        break;
    case 111:
        if (phase == 2) {
            idleCamera(1, defaultCameraPose());
            if (m_startChoice == startDialogId::LastFile)
                m_lifecycle->openPendingDatabase(false);
        } else if (phase == 3) {
            if (m_startChoice == startDialogId::New)
                postAppCommand(msg::Notify, kCommands, 1001, 0);
            else if (m_startChoice == startDialogId::Open)
                postAppCommand(msg::Notify, kCommands, 1002, 0);
            inputOn();
        }
        break;
    default:
        break;
    }
}

void MainApp::startChoiceFlow()
{
    inputOn();
    // The very first start shows the guide in the start dialog's place and stays with the
    // Example database that start-up opened.
    if (globalParam.first_time_started) {
        dialogs().run(AppDialog::Guide);
        m_startChoice = startDialogId::Stay;
    } else {
        m_startChoice = m_lifecycle->resolveStartChoice(m_services.startDialog->runStartDialog());
    }
    inputOff();
}

int MainApp::onTick()
{
    // The start dialog runs inside this tick and pumps messages itself, timer ticks included:
    // a nested tick must not run the start states again.
    if (m_tickDepth > 0)
        return 0;
    TickScope scope(m_tickDepth);
    if (m_startState == 1) {
        m_startState = 0;
        startChoiceFlow();
        m_startState = 2;
    } else if (m_startState == 2) {
        m_startState = 0;
        startTransition(111, 1, m_startChoice == startDialogId::LastFile ? 1 : 0);
    }
    return 0;
}

// ---- Messages ------------------------------------------------------------------------------------

int MainApp::onMessage(const Message& message)
{
    int result = 0;
    if (message.category == msg::Notify) {
        switch (message.p1) {
        case kCommands:
            result = onMenuCommand(message);
            break;
        case kCameraPanel:
            result = onCameraCommand(message);
            break;
        case kToolBar:
            if (message.p2 == 1010 && deleteMode())
                leaveDeleteMode();
            else
                postAppCommand(msg::Notify, kCommands, message.p2, 0);
            break;
        case kSceneActions:
            result = onSceneAction(message);
            break;
        default:
            if (message.p1 >= kContextFirst && message.p1 <= kContextLast) {
                if (message.p1 == kBurstSelected) {
                    if (m_recordScene && m_recordScene->selected() >= 0)
                        m_recordScene->burstRecord(m_recordScene->selected() - m_recordScene->firstVisible());
                    result = 1;
                } else {
                    Message command = message;
                    command.p2 = message.p1;
                    command.p1 = kCommands;
                    command.p3 = 0;
                    result = onMenuCommand(command);
                }
            }
            break;
        }
    } else if (message.category == msg::Broadcast && message.p1 == 1) {
        // A popup opens: a drop-down of the menu bar shows the current states.
        if (m_menuBar && m_menuBar->dropDownOpen())
            updateMenuStates();
    } else if (message.category == msg::Transition) {
        onTransition(int(message.p1), int(message.p2));
    }
    if (result)
        return result;
    return dispatchEvent(message);
}

// ---- Exit ----------------------------------------------------------------------------------------

int MainApp::onExit()
{
    // A save that failed or a question dismissed with Esc keeps the window open: closing now
    // would lose the changes.
    if (saveIfModified() != SaveAnswer::Proceed)
        return 0;
    GlobalParam::writeGeneralOptions();
    GlobalParam::writeGraphicOptions();
    showQuickSearchPanel(0);
    leaveDeleteMode();
    teardownMenus();
    destroyCameraPanel();
    destroyToolbar();
    destroyRecordScene();
    document().close();
    clearTempFolder();
    destroyIntroScene();
    storeInstallPath();
    // Last: the updater looks for a new release when a check is due; nobody waits for it.
    launchUpdater(updaterLaunch::WhenDue, m_services.startUpdater);
    return 1;
}

void MainApp::createIntroScene()
{
    if (m_introScene)
        return;
    m_introScene = std::make_unique<IntroScene>();
    m_introScene->setEditing(m_services.introEditor);
    // Registering makes a scene active; the record scene stays the one until the intro starts.
    m_introScene->create(kIntroSceneId, 0);
    if (m_recordScene)
        SceneManager::activate(kRecordSceneId, 0);
}

void MainApp::destroyIntroScene()
{
    m_introEditor.reset();
    m_introScene.reset();
}

void MainApp::clearQuickSearch()
{
    if (m_quickSearch)
        m_quickSearch->clear();
}

void MainApp::showQuickSearchPanel(int on)
{
    m_quickSearch.reset();
    if (on != 1)
        return;
    m_quickSearch = std::make_unique<QuickSearchPanel>();
    m_quickSearch->createPanel();
}

} // namespace kelvra
