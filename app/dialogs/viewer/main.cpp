// start_dialog_viewer: the start dialog as the program shows it, over a plain gradient scene in a
// window of its own, for a person to look at. It prints the choice; a choice of "Open database"
// goes on to the database file dialog, as the program does. With --screenshot <file.png> it
// waits until the dialog has opened, saves that frame and exits (0 on success).
//
//   start_dialog_viewer [--last-file <path>] [--first-start] [--screenshot <file.png>]
//   start_dialog_viewer --guide <page> [--first-start] [--screenshot <file.png>]
//                                                   the guide, turned to that page (0..3)
//   start_dialog_viewer --notice first|software     shows one of the start-up notices
//
// It runs on the program's platform layer (GL window, message loop, event translator) without
// the application frame, set up by StandaloneToolkit as the toolkit gallery is, with the look the
// settings and the scene pack give. Its settings go to a folder of its own that is removed at the end, so a look never
// changes the user's settings.

#include "app/dialogs/DatabaseFileDialog.h"
#include "app/dialogs/GuideDialog.h"
#include "app/dialogs/StartDialog.h"
#include "app/dialogs/StartupNotices.h"
#include "core/GlobalParam.h"
#include "widgets/LookFromSettings.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"
#include "widgets/gl/StandaloneToolkit.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

using namespace kelvra;

namespace {

constexpr int WindowWidth = 800;
constexpr int WindowHeight = 600;

int usage()
{
    std::fprintf(stderr,
        "usage: start_dialog_viewer [--last-file <path>] [--first-start] [--screenshot <file.png>]\n"
        "       start_dialog_viewer --guide <page> [--first-start] [--screenshot <file.png>]\n"
        "       start_dialog_viewer --notice first|software\n");
    return 2;
}

// A settings folder of the viewer's own, removed when it ends.
class PrivateSettings {
public:
    PrivateSettings()
    {
        char pattern[] = "/tmp/start_dialog_viewer.XXXXXX";
        if (const char* dir = ::mkdtemp(pattern)) {
            m_dir = dir;
            ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        }
    }
    ~PrivateSettings()
    {
        std::error_code ec;
        if (!m_dir.empty())
            std::filesystem::remove_all(m_dir, ec);
    }

private:
    std::string m_dir;
};

} // namespace

int main(int argc, char** argv)
{
    std::string screenshot;
    std::string lastFile;
    std::string notice;
    bool firstStart = false;
    int guidePage = -1;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--screenshot") == 0 && i + 1 < argc)
            screenshot = argv[++i];
        else if (std::strcmp(argv[i], "--last-file") == 0 && i + 1 < argc)
            lastFile = argv[++i];
        else if (std::strcmp(argv[i], "--notice") == 0 && i + 1 < argc)
            notice = argv[++i];
        else if (std::strcmp(argv[i], "--guide") == 0 && i + 1 < argc)
            guidePage = std::atoi(argv[++i]);
        else if (std::strcmp(argv[i], "--first-start") == 0)
            firstStart = true;
        else
            return usage();
    }
    PrivateSettings settingsFolder;
    // The settings as the program reads them (the UI texts, the Default scene pack's look),
    // followed by the toolkit's look; the start is a later one unless asked otherwise.
    followSettings();
    GlobalParam::readAll(nullptr);
    globalParam.first_time_started = firstStart ? 1 : 0;

    if (!notice.empty()) {
        DesktopNoticeSink sink;
        StartupNotices notices(sink, "Kelvra");
        globalParam.first_time_started = 1;
        if (notice == "first")
            notices.showFirstRunNotice();
        else if (notice == "software")
            notices.showSoftwareRenderNotice();
        else
            return usage();
        return 0;
    }

    StandaloneToolkitSettings settings;
    settings.program = "start_dialog_viewer";
    settings.title = guidePage >= 0 ? "Kelvra guide" : "Kelvra start dialog";
    settings.width = WindowWidth;
    settings.height = WindowHeight;
    settings.top = Rgba { 20, 24, 32 };
    settings.bottom = Rgba { 70, 80, 100 };
    // The shot shows the dialog opened and at rest.
    settings.screenshot = screenshot;
    settings.settled = [guidePage] {
        Window* top = WindowManager::topForm();
        // The guide is turned to its page first, as Next would turn it.
        if (auto* guide = dynamic_cast<GuideDialog*>(top); guide && guide->currentPage() < guidePage) {
            guide->setPage(guide->currentPage() + 1);
            return false;
        }
        return top && !top->isAnimating() && top->layoutDone();
    };
    StandaloneToolkit toolkit;
    if (!toolkit.open(settings))
        return 1;

    if (guidePage >= 0) {
        runGuideDialog();
        std::printf("guide closed\n");
        return toolkit.status();
    }

    const int choice = runStartDialog([&](std::string& path) {
        path = lastFile;
        return lastFile.empty() ? 0 : 1;
    });
    std::printf("start dialog: %d\n", choice);
    if (screenshot.empty() && choice == startDialogId::Open) {
        std::string path;
        if (chooseDatabaseFile(nullptr, path) == 1)
            std::printf("database file: %s\n", path.c_str());
    }

    return toolkit.status();
}
