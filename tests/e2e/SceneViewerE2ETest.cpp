// The record scene end to end: the scene viewer runs as its own process on the X server and
// xdotool moves the real pointer and presses the real buttons. A click on a card flies the camera
// there and the arrival message follows; a right drag turns the camera (also from the window's
// edge, where the hidden pointer cannot follow) and puts the pointer back where it began; a right click without a drag names the card; the selection cursor flies
// to the card the mouse rests on. The viewer prints what happens (--report); the tests read it.
//
// Without an X display (or without xdotool) the tests skip, and fail under the test command.
#include "tests/support/Display.h"
#include "tests/support/Sandbox.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using kelvra::test::readFile;

constexpr int kStartDeadlineMs = 60000;
constexpr int kEventDeadlineMs = 30000;

// Runs a program with an argument vector (no shell) and waits; its output goes to `out` when
// given. Answers the exit code, -1 when it could not run.
int run(const std::vector<std::string>& args, std::string* out = nullptr)
{
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const std::string outPath = kelvra::test::Sandbox::current()->path("run.out");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = -1;
    const int spawned = posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0)
        return -1;
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return -1;
    if (out)
        *out = readFile(outPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int xdotool(std::vector<std::string> args, std::string* out = nullptr)
{
    args.insert(args.begin(), "xdotool");
    return run(args, out);
}

// The viewer as a child process whose output lands in a file of the test's sandbox.
class Viewer {
public:
    Viewer()
    {
        m_outPath = kelvra::test::Sandbox::current()->path("viewer.out");
        const std::string program = KELVRA_SCENE_VIEWER;
        std::vector<std::string> args { program, "--records", "20", "--report" };
        std::vector<char*> argv;
        for (const std::string& a : args)
            argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 1, m_outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        if (posix_spawn(&m_pid, program.c_str(), &actions, nullptr, argv.data(), environ) != 0)
            m_pid = -1;
        posix_spawn_file_actions_destroy(&actions);
    }
    ~Viewer()
    {
        if (m_pid > 0 && !m_reaped) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }

    bool started() const { return m_pid > 0; }
    std::string output() const { return readFile(m_outPath); }

    // The first output line starting with `prefix`, waiting for it until the deadline.
    std::optional<std::string> waitForLine(const std::string& prefix, int timeoutMs = kEventDeadlineMs) const
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            std::istringstream lines(output());
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(prefix, 0) == 0)
                    return line;
            if (Clock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    bool hasLine(const std::string& prefix) const { return waitForLine(prefix, 0).has_value(); }

    // The viewer's X window, once it shows.
    std::string waitForWindow() const
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kStartDeadlineMs);
        while (Clock::now() < deadline) {
            std::string found;
            if (xdotool({ "search", "--onlyvisible", "--pid", std::to_string(m_pid) }, &found) == 0) {
                std::istringstream in(found);
                std::string id;
                if (in >> id)
                    return id;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    // Ends the viewer as the desktop would (a terminate signal closes it); its exit code.
    int stop()
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        const auto deadline = Clock::now() + std::chrono::milliseconds(kEventDeadlineMs);
        while (Clock::now() < deadline) {
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_reaped = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return -1;
    }

private:
    pid_t m_pid { -1 };
    bool m_reaped { false };
    std::string m_outPath;
};

// The numbers after the words of a report line, in order.
std::vector<double> numbers(const std::string& line)
{
    std::vector<double> out;
    std::istringstream in(line);
    for (std::string word; in >> word;) {
        char* end = nullptr;
        const double v = std::strtod(word.c_str(), &end);
        if (end && *end == '\0' && end != word.c_str())
            out.push_back(v);
    }
    return out;
}

class SceneViewerE2E : public testing::Test {
protected:
    void SetUp() override
    {
        if (!std::getenv("DISPLAY"))
            KELVRA_NO_DISPLAY("no DISPLAY for the end-to-end tests (run them under Xvfb)");
        std::string geometry;
        if (xdotool({ "getdisplaygeometry" }, &geometry) != 0)
            KELVRA_NO_DISPLAY("xdotool cannot reach the X display (is xdotool installed?)");
        m_viewer = std::make_unique<Viewer>();
        ASSERT_TRUE(m_viewer->started());
        m_window = m_viewer->waitForWindow();
        ASSERT_FALSE(m_window.empty()) << "the viewer's window did not show:\n" << m_viewer->output();
        // The first frame is drawn when the cards are reported.
        ASSERT_TRUE(m_viewer->waitForLine("mouse-look none yet", kStartDeadlineMs)) << m_viewer->output();
        // Without a window manager nobody gives the new window the keyboard focus.
        ASSERT_EQ(xdotool({ "windowfocus", "--sync", m_window }), 0);
    }
    void TearDown() override
    {
        if (m_viewer && m_viewer->started() && !HasFatalFailure()) {
            EXPECT_EQ(m_viewer->stop(), 0) << m_viewer->output();
        }
        m_viewer.reset();
    }

    // Where the card in `slot` shows, in window pixels.
    void cardAt(int slot, int& x, int& y)
    {
        const auto line = m_viewer->waitForLine("card " + std::to_string(slot) + " ");
        ASSERT_TRUE(line);
        const std::vector<double> n = numbers(*line);
        ASSERT_EQ(n.size(), 4u) << *line;   // slot, record, x, y
        x = int(n[2]);
        y = int(n[3]);
    }
    size_t countLines(const std::string& prefix) const
    {
        size_t n = 0;
        std::istringstream lines(m_viewer->output());
        for (std::string line; std::getline(lines, line);)
            n += line.rfind(prefix, 0) == 0 ? 1 : 0;
        return n;
    }
    // The n-th line (from 1) starting with `prefix`, waiting for it until the deadline.
    std::optional<std::string> waitForNth(const std::string& prefix, size_t n) const
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(kEventDeadlineMs);
        for (;;) {
            size_t seen = 0;
            std::istringstream lines(m_viewer->output());
            for (std::string line; std::getline(lines, line);)
                if (line.rfind(prefix, 0) == 0 && ++seen == n)
                    return line;
            if (Clock::now() >= deadline)
                return std::nullopt;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
    }
    int moveTo(int x, int y) { return xdotool({ "mousemove", "--window", m_window, std::to_string(x), std::to_string(y) }); }

    std::unique_ptr<Viewer> m_viewer;
    std::string m_window;
};

} // namespace

TEST_F(SceneViewerE2E, AClickOnACardFliesTheCameraThereAndTheArrivalFollows)
{
    const auto start = m_viewer->waitForLine("mouse-look none yet");
    ASSERT_TRUE(start);
    int x = 0, y = 0;
    cardAt(4, x, y);
    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_EQ(xdotool({ "click", "1" }), 0);
    const auto flying = m_viewer->waitForLine("scene action 100 ");
    ASSERT_TRUE(flying) << m_viewer->output();
    EXPECT_EQ(numbers(*flying)[1], 4.0) << *flying;   // the record of slot 4
    const auto arrived = m_viewer->waitForLine("scene action 101 ");
    ASSERT_TRUE(arrived) << m_viewer->output();
    const std::vector<double> at = numbers(*arrived);   // 101, record, x, y, z, yaw, pitch
    ASSERT_EQ(at.size(), 7u) << *arrived;
    EXPECT_EQ(at[1], 4.0);
    // The camera left the overview for the card's view.
    const std::vector<double> before = numbers(*start);   // yaw, pitch
    ASSERT_EQ(before.size(), 2u);
    const double moved = std::abs(at[5] - before[0]) + std::abs(at[6] - before[1]) + std::abs(at[4] - 1.0);
    EXPECT_GT(moved, 1.0) << *start << "\n" << *arrived;
    // One flight, one arrival.
    const std::string out = m_viewer->output();
    EXPECT_EQ(out.find("scene action 100 ", out.find("scene action 100 ") + 1), std::string::npos) << out;
    EXPECT_EQ(out.find("scene action 101 ", out.find("scene action 101 ") + 1), std::string::npos) << out;
}

TEST_F(SceneViewerE2E, ARightDragTurnsTheCameraAndLeavesThePointerWhereItBegan)
{
    // Beside the cards near the left edge, then at the right edge, where the hidden pointer
    // cannot go further: the drag turns the camera all the same.
    for (int startX : { 60, 795 }) {
        SCOPED_TRACE(testing::Message() << "drag from x " << startX);
        ASSERT_EQ(moveTo(startX, 60), 0);
        std::string before;
        ASSERT_EQ(xdotool({ "getmouselocation" }, &before), 0);
        const size_t beganSoFar = countLines("mouse-look began");
        ASSERT_EQ(xdotool({ "mousedown", "3" }), 0);
        const auto began = waitForNth("mouse-look began", beganSoFar + 1);
        ASSERT_TRUE(began) << m_viewer->output();
        // Twelve steps to the right, more than a right click allows.
        for (int i = 0; i < 12; ++i) {
            ASSERT_EQ(xdotool({ "mousemove_relative", "--", "15", "0" }), 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
        }
        ASSERT_EQ(xdotool({ "mouseup", "3" }), 0);
        const auto ended = waitForNth("mouse-look ended", beganSoFar + 1);
        ASSERT_TRUE(ended) << m_viewer->output();
        const std::vector<double> a = numbers(*began), b = numbers(*ended);
        ASSERT_EQ(a.size(), 2u);
        ASSERT_EQ(b.size(), 2u);
        // Dragging to the right turns the camera's yaw up. How far depends on the frames drawn
        // during the drag: each frame turns by the motion it got, up to a speed limit per frame,
        // so a machine that draws few frames turns less for the same drag. The direction is what
        // a drag must give.
        EXPECT_GT(b[0] - a[0], 0.2) << *began << "\n" << *ended;
        std::string after;
        ASSERT_EQ(xdotool({ "getmouselocation" }, &after), 0);
        // "x:.. y:.. screen:.. window:.." - the pointer is back where the drag began.
        EXPECT_EQ(after.substr(0, after.find(" screen")), before.substr(0, before.find(" screen")));
    }
    EXPECT_FALSE(m_viewer->hasLine("scene action 105")) << m_viewer->output();
}

TEST_F(SceneViewerE2E, ARightClickWithoutADragNamesTheCard)
{
    int x = 0, y = 0;
    cardAt(2, x, y);
    ASSERT_EQ(moveTo(x, y), 0);
    ASSERT_EQ(xdotool({ "click", "3" }), 0);
    const auto clicked = m_viewer->waitForLine("scene action 105 ");
    ASSERT_TRUE(clicked) << m_viewer->output();
    EXPECT_EQ(numbers(*clicked)[1], 2.0) << *clicked;
}

TEST_F(SceneViewerE2E, TheCursorFliesToTheCardTheMouseRestsOn)
{
    int x = 0, y = 0;
    cardAt(3, x, y);
    ASSERT_EQ(moveTo(x, y), 0);
    // About a second of rest, then the flight.
    const auto settled = m_viewer->waitForLine("cursor settled on card ");
    ASSERT_TRUE(settled) << m_viewer->output();
    EXPECT_EQ(numbers(*settled)[0], 3.0) << *settled;
    // Off the cards it flies back and the card's panel closes.
    ASSERT_EQ(moveTo(5, 590), 0);
    ASSERT_TRUE(m_viewer->waitForLine("cursor left card 3")) << m_viewer->output();
}
