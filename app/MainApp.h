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
// DatabaseStart.cpp (opening, saving, the database kelvra starts with).
//
// Implemented: [x] key bindings, transitions 107-111, start states, message routing, ordered exit
//              [x] record view glue: scene callbacks, showRecord/showRecordAt, the delete flow,
//                  quick search, the context menu
//              [x] command dispatch with its pre-steps, the five menus and their item states
//              [ ] menu bar, tool bar, camera panel, quick-search and delete panels, the intro
//                  scene, the updater launch (not part of the program yet: their commands and
//                  panels end in commands/NotYetAvailable or are skipped where noted)

#include "app/AppDialogs.h"
#include "core/database/MemDBFile.h"
#include "frame/AppFrame.h"
#include "scene/RecordScene.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace kelvra {

class MenuWindow;

// The Example database's working copy (in the program's temporary folder); 0 when that folder
// cannot be named.
int exampleWorkingCopy(std::string& out);
// Two paths name the same file (links resolved); paths that do not exist compare as text.
bool samePath(const std::string& a, const std::string& b);

// What the application is handed: the real services in main, fakes in tests.
struct AppServices {
    std::unique_ptr<AppDialogs> dialogs;
    // The record scene's services (page bar, card painter, effects, sounds).
    std::function<RecordScene::Services()> sceneServices;
    // Opens a web address or a document through the checked shell service (above 32 = started).
    std::function<int(const char* target)> shellOpen;
    // The product's web page (a setting; empty: the built-in address).
    std::string webPage;
    // Where the help pages are (empty: the program's Help folder).
    std::string helpFolder;
};

class MainApp : public AppFrame {
public:
    static constexpr int32_t kRecordSceneId = 103;
    static constexpr int32_t kIntroSceneId = 104;
    static constexpr int32_t kDetailWindowId = 105;
    static constexpr int kMainMenus = 5;

    explicit MainApp(AppServices services, const char* title = "Kelvra", const char* className = "KelvraClass");
    ~MainApp() override;

    MemDBFile& document() { return *m_document; }
    RecordScene* recordScene() const { return m_recordScene.get(); }
    AppDialogs& dialogs() { return *m_services.dialogs; }

    // ---- AppFrame hooks ----
    void saveLastUsedFile(const char* path) override;
    int loadLastUsedFile(std::string& path) override;
    int beforeCreate() override;
    int afterCreate() override;
    int onExit() override;
    int onTick() override;
    int onMessage(const Message& message) override;

    // ---- Start-up ----
    void onTransition(int operation, int phase);
    void startChoiceFlow();
    int startState() const { return m_startState; }
    int startChoice() const { return m_startChoice; }
    const std::string& pendingPath() const { return m_pendingPath; }

    // ---- The record scene and the view "__Filter__" ----
    void createRecordScene();
    void destroyRecordScene();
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

    // ---- Commands and menus ----
    int onMenuCommand(const Message& message);
    void buildMainMenus();
    void teardownMenus();
    void updateMenuStates();
    MenuWindow* mainMenu(int index) const { return m_menus[size_t(index)].get(); }
    // The context menu as it is shown for the current state (built, states set, not tracked).
    std::unique_ptr<MenuWindow> buildContextMenu() const;
    // Delete mode as the scene knows it (its panel is not part of the program yet).
    void enterDeleteMode();
    void leaveDeleteMode();
    bool deleteMode() const;

    // ---- The database ----
    int openDatabase(const std::string& path, const char* user, const char* password, int select);
    int openDatabaseWithPassword(const std::string& path);
    // 0 when the user chose to save and the save failed (4003 was shown) or cancelled with Esc;
    // else 1.
    int saveIfModified();
    // Saves and shows 4046, or 4003 when the save failed; 1 saved.
    int saveDatabase();
    void closeDatabase();
    // The database kelvra starts with until the start dialog exists: the last used file, else a
    // new empty contact database in the data folder.
    int openStartDatabase();

    // Test seams: the headless frame has no window to post WM_CLOSE to.
    std::function<void()> requestClose;

private:
    bool recordSelectedOnPage() const;
    int openStartFile();
    // The document tells the window its file name and the settings its last saved path.
    void attachHooks(MemDBFile& document);
    void clearQuickSearch();
    int runDialogCommand(AppDialog dialog, bool refresh);
    int dispatchCommand(int32_t command, intptr_t parameter);
    int saveCopy();
    int newRecord();
    int copySelectedRecord();
    int openDatabaseFile();
    int openHelp();
    int openWebPage();
    void switchIdleKind();
    void startOpeningTransition();
    void inputOff();
    void inputOn();
    void showShell();

    std::string m_title;
    AppServices m_services;
    std::unique_ptr<MemDBFile> m_document;
    std::array<std::unique_ptr<MenuWindow>, kMainMenus> m_menus;
    std::unique_ptr<RecordScene> m_recordScene;
    std::string m_pendingPath;
    std::string m_pendingPassword;
    int32_t m_startState { 0 };
    int32_t m_startChoice { 0 };
    int32_t m_tickDepth { 0 };
    bool m_quickSearchPanel { false };
};

} // namespace kelvra
