// kelvra as a person uses it, under the X server the test runs on: the real program is started in
// the test's own HOME and driven with real X input (xdotool); what it shows is read back from the
// screen (ImageMagick's import). The first start from an empty HOME shows the first-run notice
// and the guide over the Example records as cards, a second start the start dialog; a later
// start on a database of generated contacts opens it as the last used file, deletes a card and
// keeps it deleted; killed with SIGKILL right after an edit, the database file is as it was. Over
// the Example database chosen in the start dialog, a card deleted from its context menu comes back
// from Ctrl+Z's recycle-bin window, and one burst in delete mode from the delete panel. Switching
// antialiasing on with a database open restarts kelvra for real, and the new instance takes over
// and opens the database again.
// The desktop's notices are written to the program's output (KELVRA_MSGBOX=stderr), where the
// test reads them. Screenshots of each step stay in the build tree's screenshots folder.
#include "app/ContactDatabase.h"
#include "app/RecordBuffer.h"
#include "app/lifecycle/ExampleDatabase.h"
#include "core/Folders.h"
#include "core/UpdaterSettings.h"
#include "core/IniFile.h"
#include "core/database/MemDBFile.h"
#include "core/table/RecordHeader.h"
#include "core/table/Table.h"
#include "platform/FileIo.h"
#include "platform/Spawn.h"
#include "platform/gui/SingleInstance.h"
#include "tests/support/Display.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <set>
#include <signal.h>
#include <spawn.h>
#include <string>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

extern char** environ;

using namespace kelvra;
using namespace kelvra::test;

namespace {

constexpr int kContacts = 40;

struct Screen {
    int width { 0 };
    int height { 0 };
    std::vector<uint8_t> rgb;
    const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * size_t(width) + size_t(x)) * 3]; }
};

// A card's face, lit anywhere from the pack's off-white to the cold blue the cursor's light gives
// the card nearest to it (the brown table and the orange cursor are warmer, the toolkit darker).
bool isLightFace(const uint8_t* p)
{
    const int lo = std::min({ p[0], p[1], p[2] }), hi = std::max({ p[0], p[1], p[2] });
    return lo > 200 && p[2] + 12 >= p[0] && hi - lo < 32;
}

// A record card of the scene pack's box model: its face, or its slate-blue back and rim.
bool isCardFace(const uint8_t* p)
{
    const bool back = p[2] > 60 && p[2] > p[0] + 20 && p[2] > p[1] + 10;
    return isLightFace(p) || back;
}

// The rim of the toolkit's push buttons: green, or grey on the button that has the focus.
bool isButtonRim(const uint8_t* p)
{
    const bool green = std::abs(p[0] - 30) < 12 && std::abs(p[1] - 80) < 12 && std::abs(p[2] - 10) < 12;
    const bool focused = std::abs(p[0] - 150) < 6 && std::abs(p[1] - 150) < 6 && std::abs(p[2] - 150) < 6;
    return green || focused;
}

void pause(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

int run(const std::vector<std::string>& argv)
{
    std::string error;
    return platform::spawnAndWaitFor(argv, 30'000, &error);
}

std::string output(const std::string& command)
{
    std::string out;
    if (FILE* f = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, f))
            out += buffer;
        ::pclose(f);
    }
    return out;
}

// The whole screen, read back through a binary PPM.
Screen grab()
{
    Screen s;
    const std::string file = Sandbox::current()->path("screen.ppm");
    if (run({ "import", "-window", "root", "-depth", "8", "ppm:" + file }) != 0)
        return s;
    std::ifstream in(file, std::ios::binary);
    std::string magic;
    int maxValue = 0;
    in >> magic >> s.width >> s.height >> maxValue;
    in.get();
    if (magic != "P6" || maxValue != 255 || s.width <= 0 || s.height <= 0)
        return Screen();
    s.rgb.resize(size_t(s.width) * size_t(s.height) * 3);
    in.read(reinterpret_cast<char*>(s.rgb.data()), std::streamsize(s.rgb.size()));
    return s;
}

int cardPixels(const Screen& s)
{
    int n = 0;
    for (size_t i = 0; i + 2 < s.rgb.size(); i += 3)
        n += isCardFace(&s.rgb[i]) ? 1 : 0;
    return n;
}

int differingPixels(const Screen& a, const Screen& b)
{
    if (a.rgb.size() != b.rgb.size())
        return INT32_MAX;
    int n = 0;
    for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
        n += (std::abs(a.rgb[i] - b.rgb[i]) + std::abs(a.rgb[i + 1] - b.rgb[i + 1]) + std::abs(a.rgb[i + 2] - b.rgb[i + 2])) > 100;
    return n;
}

// The scene never stands wholly still: the 3D cursor turns, and the light it carries shades the
// cards and moves their shadow edges a little. A picture counts as settled when two grabs in a row
// differ clearly in fewer pixels than a moving card changes (a card sliding by even a few pixels
// changes its whole outline).
constexpr int kRestlessPixels = 8000;

Screen settledCards(int timeoutMs = 120'000)
{
    Screen last = grab();
    for (int waited = 0; waited < timeoutMs; waited += 800) {
        pause(800);
        Screen now = grab();
        const int cards = cardPixels(now);
        const int changed = differingPixels(last, now);
        if (cards > 5000 && changed < kRestlessPixels)
            return now;
        std::fprintf(stderr, "not settled: %d card pixels, %d changed\n", cards, changed);
        last = std::move(now);
    }
    return Screen();
}

// A point inside the card nearest to the viewer: the middle of the largest face on the screen.
// Faces are found on a grid of 8-pixel cells, each card's face fenced off from the next by its
// slate rim; a card's mirror image in the table is only a strip under it, and the cards further
// back are smaller.
bool frontCard(const Screen& s, int& x, int& y)
{
    constexpr int cell = 8;
    const int cols = s.width / cell, rows = s.height / cell;
    std::vector<int> mark(size_t(cols) * size_t(rows), 0);
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < cols; ++c) {
            int light = 0;
            for (int dy = 0; dy < cell; ++dy)
                for (int dx = 0; dx < cell; ++dx)
                    light += isLightFace(s.at(c * cell + dx, r * cell + dy)) ? 1 : 0;
            mark[size_t(r) * cols + c] = light * 4 >= cell * cell * 3 ? -1 : 0;
        }
    int bestSize = 0;
    long bestX = 0, bestY = 0;
    for (int start = 0; start < cols * rows; ++start) {
        if (mark[start] != -1)
            continue;
        std::vector<int> todo { start };
        mark[start] = 1;
        int size = 0;
        long sumX = 0, sumY = 0;
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            ++size;
            sumX += at % cols;
            sumY += at / cols;
            const int c = at % cols, r = at / cols;
            for (const int next : { c > 0 ? at - 1 : -1, c + 1 < cols ? at + 1 : -1, r > 0 ? at - cols : -1, r + 1 < rows ? at + cols : -1 })
                if (next >= 0 && mark[next] == -1) {
                    mark[next] = 1;
                    todo.push_back(next);
                }
        }
        if (size > bestSize) {
            bestSize = size;
            bestX = sumX;
            bestY = sumY;
        }
    }
    if (bestSize < 40)
        return false;
    x = int(bestX * cell / bestSize) + cell / 2;
    y = int(bestY * cell / bestSize) + cell / 2;
    return true;
}

class Kelvra {
public:
    // fileSizeLimit: when not 0, kelvra runs under that limit on the size of the files it writes
    // (ulimit -f), with the file-size signal at its default action, as a shell would start it.
    explicit Kelvra(uint64_t fileSizeLimit = 0)
    {
        std::vector<std::string> args { KELVRA_PROGRAM };
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        // What it prints goes to a log of its own, shown when a check fails.
        static int runs = 0;
        m_log = Sandbox::current()->path("kelvra-" + std::to_string(++runs) + ".log");
        if (fileSizeLimit) {
            startLimited(argv, fileSizeLimit);
            return;
        }
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, 1, 2);
        if (::posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    // The end of what it printed.
    std::string log() const
    {
        std::ifstream in(m_log);
        std::string text((std::istreambuf_iterator<char>(in)), {});
        return text.size() > 4000 ? text.substr(text.size() - 4000) : text;
    }
    ~Kelvra()
    {
        if (m_pid > 0) {
            ::kill(m_pid, SIGKILL);
            ::waitpid(m_pid, nullptr, 0);
        }
    }
    bool started() const { return m_pid > 0; }
    // The exit code, 128 + the signal, or -2 when it still runs after the time-out.
    int wait(int timeoutMs)
    {
        for (int waited = 0; waited <= timeoutMs; waited += 100) {
            int status = 0;
            if (::waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_pid = -1;
                return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            }
            pause(100);
        }
        return -2;
    }
    void kill() { ::kill(m_pid, SIGKILL); }
    pid_t pid() const { return m_pid; }

private:
    void startLimited(std::vector<char*>& argv, uint64_t limit)
    {
        const int log = ::open(m_log.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        if (log < 0)
            return;
        m_pid = ::fork();
        if (m_pid == 0) {
            // Only calls that are safe between fork and exec.
            ::dup2(log, 1);
            ::dup2(log, 2);
            ::signal(SIGXFSZ, SIG_DFL);
            const rlimit size { rlim_t(limit), rlim_t(limit) };
            if (::setrlimit(RLIMIT_FSIZE, &size) == 0)
                ::execv(argv[0], argv.data());
            ::_exit(127);
        }
        ::close(log);
    }

    pid_t m_pid { -1 };
    std::string m_log;
};

// The kelvra processes whose parent is this test: the ones it started, and a restarted one, which
// comes to this process when the instance that started it has ended (the test is their subreaper
// while an Adopter lives). Killed when the Adopter goes.
class Adopter {
public:
    Adopter() { ::prctl(PR_SET_CHILD_SUBREAPER, 1); }
    ~Adopter()
    {
        for (const pid_t pid : children()) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        ::prctl(PR_SET_CHILD_SUBREAPER, 0);
    }
    // kelvra processes of this parent other than `known`.
    static std::vector<pid_t> children(pid_t known = -1)
    {
        std::vector<pid_t> found;
        for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
            const std::string name = entry.path().filename();
            if (name.find_first_not_of("0123456789") != std::string::npos)
                continue;
            const pid_t pid = std::atoi(name.c_str());
            std::ifstream stat(entry.path() / "stat");
            std::string line;
            std::getline(stat, line);
            // pid (comm) state ppid ...: the command name may hold spaces, so read after the last ')'.
            const size_t close = line.rfind(')');
            const size_t open = line.find('(');
            if (close == std::string::npos || open == std::string::npos || pid == known)
                continue;
            const std::string comm = line.substr(open + 1, close - open - 1);
            char state = 0;
            int ppid = 0;
            if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == ::getpid()
                && comm == "kelvra")
                found.push_back(pid);
        }
        return found;
    }
};

// The exit code of a child, 128 + the signal, or -2 when it still runs after the time-out.
int waitChild(pid_t pid, int timeoutMs)
{
    for (int waited = 0; waited <= timeoutMs; waited += 100) {
        int status = 0;
        if (::waitpid(pid, &status, WNOHANG) == pid)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        pause(100);
    }
    return -2;
}

// Whether another process holds the lock file at `path` (an instance or restart lock).
bool lockHeldElsewhere(const std::string& path)
{
    platform::UniqueFd fd(platform::openFile(path, O_RDWR));
    if (!fd.valid())
        return false;
    if (platform::lockFd(fd.get(), platform::LockKind::Exclusive, platform::LockWait::Try)) {
        platform::unlockFd(fd.get());
        return false;
    }
    return true;
}

// The window's place on the screen: x, y, width, height.
bool windowGeometry(int g[4])
{
    const std::string id = output("xdotool search --class KelvraClass | head -1");
    if (id.empty())
        return false;
    const std::string shell = output("xdotool getwindowgeometry --shell " + id);
    const char* keys[4] { "X=", "Y=", "WIDTH=", "HEIGHT=" };
    for (int i = 0; i < 4; ++i) {
        const size_t at = shell.find(std::string("\n") + keys[i]);
        const size_t start = at == std::string::npos ? (shell.rfind(keys[i], 0) == 0 ? 0 : std::string::npos) : at + 1;
        if (start == std::string::npos)
            return false;
        g[i] = std::atoi(shell.c_str() + start + std::strlen(keys[i]));
    }
    return true;
}

std::string windowName()
{
    std::string id = output("xdotool search --class KelvraClass | head -1");
    while (!id.empty() && (id.back() == '\n' || id.back() == '\r'))
        id.pop_back();
    if (id.empty())
        return {};
    std::string name = output("xdotool getwindowname " + id);
    while (!name.empty() && (name.back() == '\n' || name.back() == '\r'))
        name.pop_back();
    return name;
}

// Waits until the window's text is `name`.
bool waitForWindowName(const std::string& name, int timeoutMs = 60'000)
{
    for (int waited = 0; waited < timeoutMs; waited += 300) {
        if (windowName() == name)
            return true;
        pause(300);
    }
    return false;
}

// The start dialog is centred on the window: the top of its first button's rim, down the column
// 100 pixels left of the window's middle (inside the buttons), in the middle half of the window;
// -1 while there is none.
int startDialogTop(const Screen& s, const int g[4])
{
    const int x = g[0] + g[2] / 2 - 100;
    // A rim is a line: a run of its colour, where the smoothed edge of a grey caption letter
    // crossing the column is a pixel or two.
    auto rimAt = [&s](int x0, int y) {
        for (int dx = 0; dx < 8; ++dx)
            if (x0 + dx >= s.width || !isButtonRim(s.at(x0 + dx, y)))
                return false;
        return true;
    };
    for (int y = g[1] + g[3] / 4; y < g[1] + g[3] * 3 / 4 && y < s.height; ++y)
        if (x >= 0 && x < s.width && rimAt(x, y))
            return y;
    return -1;
}

// Saves the screen for a person to look at.
void keepScreenshot(const std::string& name)
{
    std::filesystem::create_directories(KELVRA_SCREENSHOT_DIR);
    run({ "import", "-window", "root", std::string(KELVRA_SCREENSHOT_DIR) + "/" + name + ".png" });
}

// Waits for the start dialog to stand still, keeps its picture, then clicks the button `index`
// (0 Example database, 1 new, 2 open, 3 last used database). False when no dialog came.
bool chooseInStartDialog(int index, const std::string& screenshot)
{
    int g[4] {};
    int top = -1;
    for (int waited = 0; waited < 120'000 && top < 0; waited += 800) {
        pause(800);
        if (!windowGeometry(g))
            continue;
        const Screen a = grab();
        const int first = startDialogTop(a, g);
        if (first < 0)
            continue;
        pause(800);
        // The dialog opens with an animation: it is taken once two grabs agree on its place.
        if (startDialogTop(grab(), g) == first)
            top = first;
    }
    if (top < 0)
        return false;
    // The opening animation fades the dialog in where it stands: let it end before the click.
    pause(1500);
    if (!screenshot.empty())
        keepScreenshot(screenshot);
    const int x = g[0] + g[2] / 2;
    const int y = top + 40 * index + 12;
    if (run({ "xdotool", "mousemove", std::to_string(x), std::to_string(y) }) != 0)
        return false;
    pause(300);
    if (run({ "xdotool", "click", "1" }) != 0)
        return false;
    // The chosen button ends the dialog; the mouse then rests beside the cards.
    for (int waited = 0; waited < 20'000; waited += 500) {
        pause(500);
        if (startDialogTop(grab(), g) < 0)
            return run({ "xdotool", "mousemove", std::to_string(g[0] + 20), std::to_string(g[1] + g[3] - 20) }) == 0;
    }
    return false;
}

// The guide is centred on the window as the start dialog is, 600 x 480, with its Next button 205
// and its close button 110 pixels in from its right edge, both 40 up from its bottom. The top of
// the Next button's rim down the column through its middle; -1 while there is none.
int guideNextTop(const Screen& s, const int g[4], int* x)
{
    *x = g[0] + g[2] / 2 + 140;
    const int expected = g[1] + g[3] / 2 + 200;
    for (int y = expected - 20; y < expected + 20 && y < s.height; ++y)
        if (*x >= 0 && *x < s.width && y >= 0 && isButtonRim(s.at(*x, y)))
            return y;
    return -1;
}

// The first start's guide: waits for it to stand still, checks that Esc does not close it before
// its last page, turns to that page with Next and closes it. False when no guide came or it did
// not behave so.
bool readGuideToItsEnd()
{
    int g[4] {};
    int top = -1;
    int x = 0;
    for (int waited = 0; waited < 120'000 && top < 0; waited += 800) {
        pause(800);
        if (!windowGeometry(g))
            continue;
        const int first = guideNextTop(grab(), g, &x);
        if (first < 0)
            continue;
        pause(800);
        if (guideNextTop(grab(), g, &x) == first)
            top = first;
    }
    if (top < 0) {
        keepScreenshot("e2e_first_start_no_guide");
        return false;
    }
    pause(1500);
    keepScreenshot("e2e_first_start_guide");
    auto click = [&](int cx) {
        if (run({ "xdotool", "mousemove", std::to_string(cx), std::to_string(top + 12) }) != 0)
            return false;
        pause(300);
        if (run({ "xdotool", "click", "1" }) != 0)
            return false;
        pause(700);
        return true;
    };
    // On the first page the guide keeps hold of Esc and of its close button.
    if (run({ "xdotool", "key", "Escape" }) != 0 || !click(x + 95))
        return false;
    pause(1000);
    if (guideNextTop(grab(), g, &x) != top)
        return false;
    for (int page = 1; page <= 3; ++page)
        if (!click(x))
            return false;
    keepScreenshot("e2e_guide_last_page");
    if (!click(x + 95))
        return false;
    for (int waited = 0; waited < 20'000; waited += 500) {
        pause(500);
        if (guideNextTop(grab(), g, &x) < 0)
            return run({ "xdotool", "mousemove", std::to_string(g[0] + 20), std::to_string(g[1] + g[3] - 20) }) == 0;
    }
    return false;
}

// The graphics options dialog (Options, Graphics...) stands centred on the window, 500 x 410
// pixels, its OK button at the top of the column of buttons on its right, the antialiasing box
// 360 pixels left of that button and 272 below it. Finds the top-left corner of the OK button's
// rim once the dialog has stopped moving; false when no dialog came.
bool graphicsOptionsOk(const int g[4], int& left, int& top)
{
    const int x = g[0] + g[2] / 2 + 185;
    const int expected = g[1] + 26 + (g[3] - 30) / 2 - 205 + 30;
    auto okTop = [&](const Screen& s) {
        for (int y = expected - 10; y <= expected + 10 && y < s.height; ++y)
            if (x < s.width && isButtonRim(s.at(x, y)))
                return y;
        return -1;
    };
    for (int waited = 0; waited < 60'000; waited += 800) {
        pause(800);
        const Screen a = grab();
        const int first = okTop(a);
        if (first < 0)
            continue;
        pause(800);
        const Screen b = grab();
        if (okTop(b) != first)
            continue;
        for (int edge = x - 70; edge < x; ++edge)
            if (isButtonRim(b.at(edge, first + 12))) {
                left = edge;
                top = first;
                return true;
            }
    }
    return false;
}

bool clickAt(int x, int y)
{
    if (run({ "xdotool", "mousemove", std::to_string(x), std::to_string(y) }) != 0)
        return false;
    pause(300);
    return run({ "xdotool", "click", "1" }) == 0;
}

// Closes kelvra with the frame's close button.
bool clickClose()
{
    int g[4] {};
    if (!windowGeometry(g))
        return false;
    return run({ "xdotool", "mousemove", std::to_string(g[0] + g[2] - 11), std::to_string(g[1] + 15), "click", "1" })
        == 0;
}

std::set<std::string> namesIn(const std::string& path, int* opened = nullptr)
{
    std::set<std::string> names;
    MemDBFile document;
    const int result = document.open(path);
    if (opened)
        *opened = result;
    if (result != 1)
        return names;
    Table& data = *document.table(TableSlot::Data);
    {
        RecordBuffer r(data);
        for (int32_t slot = 0; slot < data.slotCount(); ++slot) {
            char name[61] {};
            if (data.readRecord(r.get(), slot) && r.get()[0] == RecordStatus::Live && data.getTextField(r.get(), "Name", name) && name[0])
                names.insert(name);
        }
    }
    document.close();
    return names;
}

std::string fileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

class KelvraStart : public ::testing::Test {
protected:
    void SetUp() override
    {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display)
            KELVRA_NO_DISPLAY("DISPLAY is not set");
        ::setenv("KELVRA_MSGBOX", "stderr", 1);
        // The camera's idle swing stands still, so a settled picture is the same from grab to grab.
        std::string settings;
        ASSERT_TRUE(getSettingsIniPath(settings));
        writeFile(settings, "[Global]\nGlobalParam.main_speed=0\nGlobalParam.graphicOptions.cursor_flare=0\n");
        // No update check at kelvra's exit: the updater would reach for the network.
        std::string updater;
        getUpdaterIniPath(updater);
        writeFile(updater, "[Info]\nperiod=3\n");
    }
    void TearDown() override { ::unsetenv("KELVRA_MSGBOX"); }
};

// From an empty HOME (only the camera's speed set): the first-run notice, then the guide over the
// Example database, read to its end; the Example records stand as cards. The Example working copy
// is never the last used file, so the next start (no notice, no guide now) shows the start dialog
// over the Example again.
TEST_F(KelvraStart, FirstStartShowsTheGuideOverTheExampleDatabaseAndTheNextStartComesBackToIt)
{
    const std::string firstRun = "You are starting the application for the first time.";
    {
        Kelvra kelvra;
        ASSERT_TRUE(kelvra.started());
        ASSERT_TRUE(readGuideToItsEnd()) << kelvra.log();
        EXPECT_NE(kelvra.log().find(firstRun), std::string::npos) << "the first-run notice came first";
        EXPECT_EQ(windowName(), "Example.kvd - Kelvra");
        const Screen shown = settledCards();
        ASSERT_GT(cardPixels(shown), 5000) << "the Example records stand as cards";
        int g[4] {};
        ASSERT_TRUE(windowGeometry(g));
        EXPECT_LT(startDialogTop(shown, g), 0) << "no start dialog on the first start";
        keepScreenshot("e2e_example_cards");
        ASSERT_TRUE(clickClose());
        EXPECT_EQ(kelvra.wait(60'000), 0) << kelvra.log();
    }
    std::string last;
    EXPECT_FALSE(readSettingString("Info", "LastUsedFile", last) == 1 && !last.empty()) << last;

    Kelvra again;
    ASSERT_TRUE(again.started());
    ASSERT_TRUE(chooseInStartDialog(0, "e2e_second_start_dialog")) << again.log();
    EXPECT_EQ(again.log().find(firstRun), std::string::npos) << "the notice is for the first start only";
    EXPECT_EQ(windowName(), "Example.kvd - Kelvra");
    EXPECT_GT(cardPixels(settledCards()), 5000);
    ASSERT_TRUE(clickClose());
    EXPECT_EQ(again.wait(60'000), 0) << again.log();
}

class KelvraEndToEnd : public KelvraStart {
protected:
    void SetUp() override
    {
        KelvraStart::SetUp();
        if (IsSkipped())
            return;
        ASSERT_TRUE(getDataFolder(m_folder));
        m_path = m_folder + "Contacts.kvd";
        ASSERT_EQ(run({ MAKE_CONTACTS_PROGRAM, m_path, std::to_string(kContacts) }), 0);
        m_names = namesIn(m_path);
        ASSERT_EQ(m_names.size(), size_t(kContacts));
        // Not the first start, and the contacts are the last used file.
        std::string settings;
        ASSERT_TRUE(getSettingsIniPath(settings));
        writeFile(settings,
            "[Global]\nGlobalParam.main_speed=0\nGlobalParam.graphicOptions.cursor_flare=0\nGlobalParam.first_time_started=1\n[Info]\nLastUsedFile=" + m_path
                + "\n");
    }

    // The start dialog's "Last used database", then the contacts once they are open.
    Screen openContacts(const std::string& screenshot = {})
    {
        EXPECT_TRUE(chooseInStartDialog(3, screenshot));
        EXPECT_TRUE(waitForWindowName("Contacts.kvd - Kelvra")) << windowName();
        return settledCards();
    }

    // Right click on the front card, then Delete in the context menu (its speed key D).
    void deleteFrontCard(const Screen& shown)
    {
        int x = 0, y = 0;
        ASSERT_TRUE(frontCard(shown, x, y));
        ASSERT_EQ(run({ "xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3" }), 0);
        pause(1500);
        ASSERT_EQ(run({ "xdotool", "key", "d" }), 0);
        // The burst plays for about two seconds, then the record goes.
        pause(3000);
        ASSERT_GT(cardPixels(settledCards()), 0);
    }

    std::string m_folder;
    std::string m_path;
    std::set<std::string> m_names;
};

TEST_F(KelvraEndToEnd, DeletesACardFromItsContextMenuAndKeepsItDeletedAfterARestart)
{
    {
        Kelvra kelvra;
        ASSERT_TRUE(kelvra.started());
        const Screen first = openContacts("e2e_last_used_start_dialog");
        ASSERT_GT(cardPixels(first), 5000) << "the cards of the first page";
        keepScreenshot("e2e_contacts_cards");

        ASSERT_EQ(run({ "xdotool", "key", "Down" }), 0);
        const Screen next = settledCards();
        EXPECT_GT(differingPixels(first, next), kRestlessPixels) << "Down stepped to the next records";
        ASSERT_EQ(run({ "xdotool", "key", "Up" }), 0);
        const Screen back = settledCards();
        EXPECT_LT(differingPixels(first, back), kRestlessPixels) << "Up stepped back to the first records";

        deleteFrontCard(back);

        // The frame's close button, then Enter on the save question (Yes is its default).
        ASSERT_TRUE(clickClose());
        pause(2000);
        ASSERT_EQ(run({ "xdotool", "key", "Return" }), 0);
        EXPECT_EQ(kelvra.wait(60'000), 0) << kelvra.log();
    }
    int opened = 0;
    const std::set<std::string> after = namesIn(m_path, &opened);
    ASSERT_EQ(opened, 1);
    ASSERT_EQ(after.size(), size_t(kContacts - 1));
    std::vector<std::string> gone;
    for (const std::string& n : m_names)
        if (!after.count(n))
            gone.push_back(n);
    ASSERT_EQ(gone.size(), 1u);
    // Nothing the program left behind holds the deleted record.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Sandbox::current()->root())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(fileBytes(entry.path()).find(gone[0]), std::string::npos) << entry.path();
        }
    }

    // A second start shows the database without it.
    Kelvra again;
    ASSERT_TRUE(again.started());
    EXPECT_GT(cardPixels(openContacts()), 5000);
}

// Antialiasing needs a new window, so switching it on restarts kelvra: with a database open (the
// window's text then names the file) the instance ends, the one it started waited for it, holds
// the single-instance lock once it is up, and opens the last used database again.
TEST_F(KelvraEndToEnd, SwitchingAntialiasingOnRestartsItAndItComesBackWithTheDatabase)
{
    Adopter adopter;
    Kelvra kelvra;
    ASSERT_TRUE(kelvra.started());
    ASSERT_GT(cardPixels(openContacts()), 5000) << kelvra.log();
    const pid_t first = kelvra.pid();

    // Options, Graphics..., the antialiasing box, OK, then Enter on the message that kelvra
    // starts again.
    ASSERT_EQ(run({ "xdotool", "key", "alt+o" }), 0);
    pause(1000);
    ASSERT_EQ(run({ "xdotool", "key", "g" }), 0);
    int g[4] {};
    ASSERT_TRUE(windowGeometry(g));
    int left = 0, top = 0;
    ASSERT_TRUE(graphicsOptionsOk(g, left, top)) << kelvra.log();
    ASSERT_TRUE(clickAt(left - 360, top + 284));
    pause(500);
    keepScreenshot("e2e_restart_antialiasing_ticked");
    ASSERT_TRUE(clickAt(left + 45, top + 12));
    pause(2000);
    keepScreenshot("e2e_restart_message");
    ASSERT_EQ(run({ "xdotool", "key", "Return" }), 0);
    EXPECT_EQ(kelvra.wait(60'000), 0) << kelvra.log();

    // The instance it started is this test's now (its subreaper), and it keeps running.
    std::vector<pid_t> next;
    for (int waited = 0; waited < 10'000 && next.empty(); waited += 100) {
        next = Adopter::children(first);
        if (next.empty())
            pause(100);
    }
    ASSERT_EQ(next.size(), 1u) << "no new kelvra process:\n" << kelvra.log();
    ASSERT_EQ(waitChild(next[0], 0), -2) << "the new instance ended at once:\n" << kelvra.log();

    ASSERT_TRUE(chooseInStartDialog(3, "e2e_restart_start_dialog")) << kelvra.log();
    EXPECT_TRUE(waitForWindowName("Contacts.kvd - Kelvra")) << windowName();
    EXPECT_GT(cardPixels(settledCards()), 5000) << "the contacts stand as cards again";
    EXPECT_TRUE(lockHeldElsewhere(platform::gui::instanceLockPath("Kelvra"))) << "the new instance holds the lock";
    EXPECT_FALSE(lockHeldElsewhere(platform::gui::restartLockPath("Kelvra"))) << "nobody holds the restart lock";
    int32_t antialiasing = 0;
    EXPECT_EQ(readSettingInt("Global", "GlobalParam.graphicOptions.antialiasing", antialiasing), 1);
    EXPECT_EQ(antialiasing, 1);
    keepScreenshot("e2e_restart_back_with_the_database");

    ASSERT_TRUE(clickClose());
    EXPECT_EQ(waitChild(next[0], 60'000), 0) << kelvra.log();
    EXPECT_FALSE(lockHeldElsewhere(platform::gui::instanceLockPath("Kelvra")));
}

// Under a limit on the size of the files it may write (smaller than the database, larger than the
// Example it copies at the start), a save fails: kelvra says so and keeps running with the
// change, and the file on disk is the one it opened, with nothing half-written beside it.
TEST_F(KelvraEndToEnd, ASaveOverTheFileSizeLimitFailsAndKelvraKeepsRunning)
{
    ASSERT_TRUE(std::filesystem::remove(m_path));
    ASSERT_EQ(run({ MAKE_CONTACTS_PROGRAM, m_path, "400" }), 0);
    const std::string before = fileBytes(m_path);
    constexpr uint64_t kLimit = 280 * 1024;
    ASSERT_GT(before.size(), kLimit);
    Kelvra kelvra(kLimit);
    ASSERT_TRUE(kelvra.started());
    // Its first writes (the GL driver's shader cache) already go past the limit: it must come up.
    for (int waited = 0; waited < 120'000 && windowName().empty(); waited += 500) {
        const int code = kelvra.wait(0);
        ASSERT_EQ(code, -2) << "kelvra ended with " << code << ":\n" << kelvra.log();
        pause(400);
    }
    const Screen shown = openContacts();
    ASSERT_GT(cardPixels(shown), 5000) << kelvra.log();
    deleteFrontCard(shown);
    ASSERT_EQ(run({ "xdotool", "key", "ctrl+s" }), 0);
    pause(3000);
    keepScreenshot("e2e_save_over_the_file_size_limit");
    EXPECT_EQ(kelvra.wait(2000), -2) << "kelvra ended:\n" << kelvra.log();
    EXPECT_EQ(fileBytes(m_path), before);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, (std::vector<std::string> { "Contacts.kvd" }));
}

TEST_F(KelvraEndToEnd, KilledRightAfterAnEditLeavesTheFileAsItWas)
{
    const std::string before = fileBytes(m_path);
    {
        Kelvra kelvra;
        ASSERT_TRUE(kelvra.started());
        const Screen shown = openContacts();
        ASSERT_GT(cardPixels(shown), 5000);
        deleteFrontCard(shown);
        kelvra.kill();
        EXPECT_EQ(kelvra.wait(30'000), 128 + SIGKILL);
    }
    EXPECT_EQ(fileBytes(m_path), before);
    int opened = 0;
    EXPECT_EQ(namesIn(m_path, &opened), m_names);
    EXPECT_EQ(opened, 1);
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(m_folder))
        files.push_back(entry.path().filename());
    EXPECT_EQ(files, (std::vector<std::string> { "Contacts.kvd" }));
}

// The top of the first button rim down the column x between y0 and y1; -1 when there is none.
int buttonTop(const Screen& s, int x, int y0, int y1)
{
    for (int y = std::max(y0, 0); y < y1 && y < s.height; ++y)
        if (x >= 0 && x < s.width && isButtonRim(s.at(x, y)))
            return y;
    return -1;
}

// Waits until a button rim stands still in the column (a window opening animates), then clicks
// 12 pixels below its top. False when none came.
bool clickButtonInColumn(int x, int y0, int y1, const std::string& screenshot)
{
    int top = -1;
    for (int waited = 0; waited < 30'000 && top < 0; waited += 600) {
        pause(600);
        const int first = buttonTop(grab(), x, y0, y1);
        if (first >= 0 && buttonTop(grab(), x, y0, y1) == first)
            top = first;
    }
    if (top < 0)
        return false;
    pause(800);
    keepScreenshot(screenshot);
    if (run({ "xdotool", "mousemove", std::to_string(x), std::to_string(top + 12) }) != 0)
        return false;
    pause(300);
    return run({ "xdotool", "click", "1" }) == 0;
}

// Deleted records live in the recycle bin of the database in place, which the start has put in
// place of the application's first document. The Example database is chosen in the start dialog;
// what the person does is checked against its working copy on disk, saved with Ctrl+S after each
// step (a deleted record leaves the saved file, a restored one is back in it). The sanitizer
// build reports nothing on the way and the program ends normally.
class KelvraRecycleBin : public KelvraStart {
protected:
    void SetUp() override
    {
        KelvraStart::SetUp();
        if (IsSkipped())
            return;
        std::string settings;
        ASSERT_TRUE(getSettingsIniPath(settings));
        writeFile(settings,
            "[Global]\nGlobalParam.main_speed=0\nGlobalParam.graphicOptions.cursor_flare=0\n"
            "GlobalParam.first_time_started=1\n");
        m_example = ExamplePaths::fromProgramFolders();
        // Every record of the Example database has an e-mail address of its own.
        MemDBFile master;
        ASSERT_EQ(master.open(m_example.master), 1) << m_example.master;
        Table& data = *master.table(TableSlot::Data);
        {
            RecordBuffer r(data);
            for (int32_t slot = 0; slot < data.slotCount(); ++slot) {
                char email[256] {};
                if (data.readRecord(r.get(), slot) && r.get()[0] == RecordStatus::Live
                    && data.getTextField(r.get(), "Email", email) && email[0])
                    m_emails.insert(email);
            }
        }
        master.close();
        ASSERT_GT(m_emails.size(), 10u);
    }

    // Ctrl+S, then Return on the message that says it was saved.
    void save()
    {
        ASSERT_EQ(run({ "xdotool", "key", "ctrl+s" }), 0);
        pause(2000);
        ASSERT_EQ(run({ "xdotool", "key", "Return" }), 0);
        pause(1000);
    }

    // The records of the Example database missing from its saved working copy.
    std::vector<std::string> missingFromTheWorkingCopy() const
    {
        const std::string bytes = fileBytes(m_example.workingCopy);
        std::vector<std::string> missing;
        for (const std::string& e : m_emails)
            if (bytes.find(e) == std::string::npos)
                missing.push_back(e);
        return missing;
    }

    // Ctrl+D, then Return on the notice that explains delete mode.
    void enterDeleteMode()
    {
        ASSERT_EQ(run({ "xdotool", "key", "ctrl+d" }), 0);
        pause(2500);
        ASSERT_EQ(run({ "xdotool", "key", "Return" }), 0);
        pause(1500);
    }

    static void expectNoSanitizerReport(const std::string& log)
    {
        for (const char* report : { "AddressSanitizer", "LeakSanitizer", "runtime error:" })
            EXPECT_EQ(log.find(report), std::string::npos) << log;
    }

    ExamplePaths m_example;
    std::set<std::string> m_emails;
};

TEST_F(KelvraRecycleBin, ACardDeletedFromTheExampleDatabaseComesBackFromTheBinWindowAndTheDeletePanel)
{
    Kelvra kelvra;
    ASSERT_TRUE(kelvra.started());
    ASSERT_TRUE(chooseInStartDialog(0, "")) << kelvra.log();
    ASSERT_TRUE(waitForWindowName("Example.kvd - Kelvra")) << windowName();
    int g[4] {};
    ASSERT_TRUE(windowGeometry(g));
    // Dialogs stand in the middle of the window's client area, under its caption.
    const int cx = g[0] + g[2] / 2;
    const int cy = g[1] + g[3] / 2 + 12;

    // The context menu's Delete: the record leaves the saved file.
    Screen shown = settledCards();
    int x = 0, y = 0;
    ASSERT_TRUE(frontCard(shown, x, y));
    ASSERT_EQ(run({ "xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "3" }), 0);
    pause(1500);
    ASSERT_EQ(run({ "xdotool", "key", "d" }), 0);
    pause(3000);
    shown = settledCards();
    save();
    const std::vector<std::string> deleted = missingFromTheWorkingCopy();
    ASSERT_EQ(deleted.size(), 1u) << kelvra.log();

    // Ctrl+Z: the recycle-bin window lists it; its Restore button (the first at the right, 160
    // pixels right of the window's middle) brings it back.
    ASSERT_EQ(run({ "xdotool", "key", "ctrl+z" }), 0);
    ASSERT_TRUE(clickButtonInColumn(cx + 160, cy - 190, cy - 100, "e2e_recycle_bin_window")) << kelvra.log();
    pause(2000);
    save();
    EXPECT_TRUE(missingFromTheWorkingCopy().empty()) << "restored from the bin window";

    // Delete mode: a click bursts the front card; the record leaves the saved file.
    enterDeleteMode();
    shown = settledCards();
    ASSERT_TRUE(frontCard(shown, x, y));
    ASSERT_EQ(run({ "xdotool", "mousemove", std::to_string(x), std::to_string(y), "click", "1" }), 0);
    // The keys are off while the card bursts.
    pause(3000);
    settledCards();
    keepScreenshot("e2e_delete_panel_lists_the_card");
    ASSERT_EQ(run({ "xdotool", "key", "Escape" }), 0);
    pause(1000);
    save();
    ASSERT_EQ(missingFromTheWorkingCopy().size(), 1u) << kelvra.log();

    // The delete panel lists the bin again; its "Restore selected" (the first button down the
    // panel's middle, under its list) brings the record back.
    enterDeleteMode();
    const int panelMiddle = g[0] + g[2] - 120;
    ASSERT_TRUE(clickButtonInColumn(panelMiddle, g[1] + 330, g[1] + 540, "e2e_delete_panel_restore")) << kelvra.log();
    pause(2000);
    ASSERT_EQ(run({ "xdotool", "key", "Escape" }), 0);
    pause(1000);
    save();
    EXPECT_TRUE(missingFromTheWorkingCopy().empty()) << "restored from the delete panel";
    keepScreenshot("e2e_example_cards_restored");

    ASSERT_TRUE(clickClose());
    EXPECT_EQ(kelvra.wait(60'000), 0) << kelvra.log();
    expectNoSanitizerReport(kelvra.log());
}

} // namespace
