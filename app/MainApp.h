#pragma once
// MainApp: the application, the one subclass of AppFrame in the program. It owns the database
// document, the record scene and the menus; runs the start-up screens as a chain of transitions
// (108 loading, 107 after the intro, 109 scene pack rescan, 110 opening a chosen file, 111 after
// the start choice); routes every application message (commands, tool bar, scene actions, the
// context menu, popup openings, transition phases); and tears everything down in a fixed order
// at exit, never losing an unsaved change without the user's word.
//
// main() makes it and deletes it explicitly; nothing of it lives in a global.
//
// Split by job: MainApp.cpp (start-up, messages, exit), RecordViewGlue.cpp (the scene and the
// view "__Filter__"), commands/CommandDispatch.cpp (commands), menus/MainMenus.cpp (menus),
// shell/ShellBars.cpp (the tool bar and the camera panel),
// DatabaseStart.cpp (the database lifecycle wired in: the document, opening, saving, the Example
// database, the last used file).
//
// Implemented: [x] key bindings, transitions 107-111, start states, message routing, ordered exit
//              [x] the first-run and software-render notices, the start dialog (the guide in
//                  its place on the very first start), the database
//                  lifecycle (app/lifecycle) behind every opening and saving
//              [x] record view glue: scene callbacks, showRecord/showRecordAt, the delete flow,
//                  quick search, the context menu
//              [x] command dispatch with its pre-steps, the five menus and their item states
//              [x] the main menu bar (menus/MainMenuBar) with its full-screen and close buttons
//              [x] the tool bar and the camera panel (shell/ShellBars): icons turned into
//                  commands, the pads and zoom buttons moving the camera
//              [x] delete mode with its notice and panel, the recycle-bin window (recyclebin/)
//              [x] the quick-search panel (quicksearch/)
//              [x] the updater started at exit when a check is due (update/UpdaterLaunch)
//              [x] the intro scene (scene/intro) at start-up when the option is on; the scene
//                  chooser of the camera panel (its choice rescans the scene pack)
//              [x] `--intro-editor`: the intro in editing mode with the keyframe editor over it

#include "app/AppDialogs.h"
#include "app/dialogs/StartupNotices.h"
#include "app/dialogs/StartupServices.h"
#include "app/lifecycle/DatabaseLifecycle.h"
#include "app/lifecycle/DocumentHolder.h"
#include "app/shell/CameraPanel.h"
#include "app/update/UpdaterLaunch.h"
#include "core/database/MemDBFile.h"
#include "frame/AppFrame.h"
#include "scene/RecordScene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace kelvra {

class DeletePanel;
class IntroEditor;
class IntroScene;
class DocumentRecycleBin;
class MainMenuBar;
class MenuWindow;
class SpinBar;
class ToolBar;
class QuickSearchPanel;

// What the application is handed: the real services in main, fakes in tests.
struct AppServices {
    std::unique_ptr<AppDialogs> dialogs;
    // The user's side of opening and saving databases (the toolkit's boxes and file dialog).
    std::unique_ptr<LifecycleUi> lifecycleUi;
    // The start dialog; null: the toolkit's, offering the last used file.
    std::unique_ptr<StartDialogService> startDialog;
    // The first-run and software-render notices; null: the desktop's message boxes.
    std::unique_ptr<StartupNoticeService> notices;
    // Where the Example database lives; unset: the program's Templates and Temp folders.
    std::optional<ExamplePaths> example;
    // The record scene's services (page bar, card painter, effects, sounds).
    std::function<RecordScene::Services()> sceneServices;
    // Opens a web address or a document through the checked shell service (above 32 = started).
    std::function<int(const char* target)> shellOpen;
    // The product's web page (a setting; empty: the built-in address).
    std::string webPage;
    // Where the help pages are (empty: the program's Help folder).
    std::string helpFolder;
    // Starts a new instance of the program that waits for this one to end (antialiasing switched
    // on); true when it was started. Unset: the program file again, with "--Restart".
    std::function<bool()> restartSelf;
    // Starts the updater at exit when a check is due (app/update/UpdaterLaunch.h); true when it
    // started. Unset: the nimbrel program beside kelvra, detached.
    UpdaterStarter startUpdater;
    // The developer's intro editing mode: the intro's path is edited in the keyframe editor
    // instead of the start-up running its course.
    bool introEditor { false };
};

class MainApp : public AppFrame {
public:
    // The main menu bar's id: its commands reach onMenuCommand as {5000, 100, command}.
    static constexpr int32_t kMenuBarId = 100;
    // The tool bar's id: its icons reach onMessage as {5000, 102, command}.
    static constexpr int32_t kToolBarId = 102;
    // The camera panel's id: its reports reach onCameraCommand as {5000, 101, code, part}.
    static constexpr int32_t kCameraPanelId = 101;
    static constexpr int32_t kRecordSceneId = 103;
    static constexpr int32_t kIntroSceneId = 104;
    static constexpr int32_t kDetailWindowId = 105;
    static constexpr int kMainMenus = 5;
    // The help topic F1 opens: the contents, the first entry of the Help folder's index.txt.
    static constexpr int32_t kHelpContentsTopic = 0;

    explicit MainApp(AppServices services, const char* title = "Kelvra", const char* className = "KelvraClass");
    ~MainApp() override;

    MemDBFile& document() { return m_holder.document(); }
    const MemDBFile& document() const { return m_holder.document(); }
    DatabaseLifecycle& lifecycle() { return *m_lifecycle; }
    // The database settings every document opened from now on carries (and the open one).
    void applyDatabaseSettings(const DatabaseSettings& settings) { m_holder.applySettings(settings); }
    RecordScene* recordScene() const { return m_recordScene.get(); }
    IntroScene* introScene() const { return m_introScene.get(); }
    IntroEditor* introEditor() const { return m_introEditor.get(); }
    AppDialogs& dialogs() { return *m_services.dialogs; }

    // ---- AppFrame hooks ----
    void saveLastUsedFile(const char* path) override;
    int loadLastUsedFile(std::string& path) override;
    int beforeCreate() override;
    int confirmSoftwareRenderer() override;
    int afterCreate() override;
    int onExit() override;
    int onTick() override;
    int onMessage(const Message& message) override;

    // ---- Start-up ----
    void onTransition(int operation, int phase);
    void startChoiceFlow();
    int startState() const { return m_startState; }
    int startChoice() const { return m_startChoice; }

    // ---- The record scene and the view "__Filter__" ----
    void createRecordScene();
    void destroyRecordScene();
    // Makes the intro scene (104): it loads intro.txt when the intro option is on.
    void createIntroScene();
    void destroyIntroScene();
    void reloadRecordScene();
    int showRecord(int64_t recordId, int select);
    int showRecordAt(int32_t position, int select);
    int deleteRecordAt(int32_t position, int refreshMode);
    int quickSearch(const char* text);
    int onSceneAction(const Message& message);
    void showContextMenu(int32_t position);
    // The scene's card text callback: the three sort-key lines of the record at the position.
    void drawCardText(int position, double opacity1, double opacity2, double distance);
    // What the record list and the detail panel show of the record at a position: the list row's
    // text (the sort key 1 value and its shown-with value; empty when there is none) and the
    // preview fields as name and value, in display order, at most 16.
    std::string listRowText(int position);
    std::vector<std::pair<std::string, std::string>> previewLines(int position);
    // The scene's list-row and detail callbacks: a row of the record list, the detail panel's
    // content (the preview fields beside a picture box).
    void drawListRow(Window& list, int position, int selected, int inPage, int hover, const Rect& row);
    void drawDetail(Window& widget, int position);
    // The detail panel's picture: the record's "Image" from the panel's opening to its closing.
    void loadDetailPicture(int position);
    void dropDetailPicture();

    // ---- Commands and menus ----
    int onMenuCommand(const Message& message);
    void buildMainMenus();
    void teardownMenus();
    void updateMenuStates();
    MenuWindow* mainMenu(int index) const { return m_menus[size_t(index)].get(); }
    // The main menu bar (id 100, at the top), null before buildMainMenus and after the teardown.
    MainMenuBar* menuBar() const { return m_menuBar.get(); }
    // The context menu as it is shown for the current state (built, states set, not tracked).
    std::unique_ptr<MenuWindow> buildContextMenu() const;
    // ---- The bars over the scene (shell/ShellBars.cpp) ----
    // Makes the tool bar (id 102) when there is none, fills it and places it.
    void createToolbar();
    void destroyToolbar();
    // The six command icons, again from the start (the pictures follow the colour setting).
    void fillToolbar();
    ToolBar* toolBar() const { return m_toolBar.get(); }
    // Makes the camera panel (the spin bar, id 101) when there is none, with the scene pack's
    // pad pictures.
    void createCameraPanel();
    void destroyCameraPanel();
    void setCameraPanelPictures();
    SpinBar* cameraPanel() const { return m_cameraPanel.get(); }
    // A report of the camera panel: turns, moves or zooms the camera, puts it back to its start
    // view (107) or rescans the scene packs (104). 1 when a movement stopped or a direction
    // switched.
    int onCameraCommand(const Message& message);
    const CameraPanel& cameraMotion() const { return m_cameraMotion; }
    // Leaves delete mode, hides the shell, turns input off and starts the rescan (transition 109).
    void rescanScene();

    // Delete mode (command 1010 on, 1051 and every other command off): the scene bursts every
    // card clicked, and the delete panel shows the recycle bin beside it.
    void enterDeleteMode();
    void leaveDeleteMode();
    // The "effects_enabled" switch of the user settings into the settings in memory and the
    // record scene's sounds.
    void followSoundEffectsSetting();
    // Starts the program again (the restart service); true when a new instance was started.
    bool restartProgram();
    bool deleteMode() const;
    // 1 makes the delete panel (unless there is one), 0 deletes it.
    void showDeletePanel(int flag);
    DeletePanel* deletePanel() const { return m_deletePanel.get(); }
    // 1 makes the quick-search panel anew, anything else deletes it.
    void showQuickSearchPanel(int on);
    QuickSearchPanel* quickSearchPanel() const { return m_quickSearch.get(); }
    // The open document's recycle bin, as the panel and the bin window use it.
    DocumentRecycleBin& recycleBin() { return *m_recycleBin; }

    // ---- The database (DatabaseLifecycle's operations, see there) ----
    int openDatabase(const std::string& path, const char* user, const char* password, int select);
    int openDatabaseWithPassword(const std::string& path);
    // SaveAnswer::Proceed, Failed (4003 was shown) or Cancelled (Esc).
    int saveIfModified();
    int newDatabase(const NewDatabaseRequest& request);
    // Saves and shows 4046, or 4003 when the save failed; 1 saved.
    int saveDatabase();

    // Test seams: the headless frame has no window to post WM_CLOSE to.
    std::function<void()> requestClose;

private:
    bool recordSelectedOnPage() const;
    // Filters and sorts the view again and tells the scene how many records it now holds.
    void refreshView(Table& data);
    // The document tells the window its file name and the settings its last saved path.
    DocumentHooks documentHooks();
    void makeLifecycle();
    void clearQuickSearch();
    int runDialogCommand(AppDialog dialog, bool refresh);
    // Commands 1001, 1016 and 1020: the setup wizard on a working copy, applied when it finished
    // (commands/SetupCommands.cpp).
    int runSetupCommand(AppDialog dialog);
    int dispatchCommand(int32_t command, intptr_t parameter);
    int saveCopy();
    // Command 1015: the find dialog; the chosen record is shown with the current filter dropped.
    int findRecord();
    // Command 1006: the export dialog on DATA; the view is shown again when it ran.
    int exportRecords();
    int importRecords();
    int newRecord();
    int copySelectedRecord();
    int openDatabaseFile();
    int openExampleDatabase();
    // The help folder: the services' one, else the program's Help folder ("" when not found).
    std::string helpFolder() const;
    // Opens a help topic's page with the desktop's program: the page the help index names for
    // it, else the folder's index.htm; a page that is not there gets the help-missing message.
    int openHelp(int32_t topic);
    int openWebPage();
    void switchIdleKind();
    void startOpeningTransition();
    void inputOff();
    void inputOn();
    void showShell();
    // The saved placement of the framed window put back (transition 107).
    void restoreWindowPlacement();

    AppServices m_services;
    DesktopNoticeSink m_noticeSink;
    DocumentHolder m_holder;
    std::unique_ptr<DatabaseLifecycle> m_lifecycle;
    std::array<std::unique_ptr<MenuWindow>, kMainMenus> m_menus;
    std::unique_ptr<MainMenuBar> m_menuBar;
    std::unique_ptr<ToolBar> m_toolBar;
    std::unique_ptr<SpinBar> m_cameraPanel;
    CameraPanel m_cameraMotion;
    std::unique_ptr<RecordScene> m_recordScene;
    std::string m_detailPictureName; // the painter's name of the open detail panel's picture
    int m_detailPicture { 0 }; // its handle, 0 for none
    std::unique_ptr<IntroScene> m_introScene;
    std::unique_ptr<IntroEditor> m_introEditor;
    std::unique_ptr<DocumentRecycleBin> m_recycleBin;
    std::unique_ptr<DeletePanel> m_deletePanel;
    int32_t m_startState { 0 };
    int32_t m_startChoice { 0 };
    int32_t m_tickDepth { 0 };
    std::unique_ptr<QuickSearchPanel> m_quickSearch;
};

} // namespace kelvra
