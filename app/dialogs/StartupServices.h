#pragma once
// What the application asks of its start-up dialogs, as two small services: the start dialog
// (what to work on) and the two start-up notices (first start, software renderer). The program
// uses ToolkitStartDialog and StartupNotices; tests of the start-up flow put fakes in their place.

#include <cstdint>
#include <functional>
#include <string>

namespace kelvra {

// The start dialog's controls; its result is the id of the chosen button (Stay to LastFile).
namespace startDialogId {
constexpr int32_t Stay = 100;     // keep the Example database that start-up opened
constexpr int32_t New = 101;      // create a new database
constexpr int32_t Open = 102;     // open a database file
constexpr int32_t LastFile = 103; // reopen the last used file
constexpr int32_t Intro = 104;    // the intro check box
} // namespace startDialogId

class StartDialogService {
public:
    virtual ~StartDialogService() = default;
    // Runs the start dialog modally; answers startDialogId Stay, New, Open or LastFile (Esc and
    // Cancel give Stay) and leaves the intro option written to the user settings.
    virtual int runStartDialog() = 0;
};

class StartupNoticeService {
public:
    virtual ~StartupNoticeService() = default;
    // On the first start only, the notice about drawing with OpenGL; answers 1 always.
    virtual int showFirstRunNotice() = 0;
    // The notice that the renderer is too slow, with the text of Help/drivers.txt; answers 0
    // always, so the window is not created and the program ends.
    virtual int showSoftwareRenderNotice() = 0;
};

// Reads the last used file into `path`: 1 when one is known, else 0 (the application's
// loadLastUsedFile).
using LastUsedFileReader = std::function<int(std::string& path)>;

} // namespace kelvra
