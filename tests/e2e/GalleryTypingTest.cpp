// Typing as a person types: xdotool sends real X key events to the toolkit gallery, SDL turns
// them into key and text events, and the gallery's text box ends up holding the typed text. The
// keys come faster than the edit box takes them (40 a second), so the ones it defers must wait in
// the window's key queue and come back in order.

#include "tests/support/Display.h"
#include "tests/support/Sandbox.h"
#include "tests/support/gl/GlContext.h"

#include "platform/Spawn.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

using namespace kelvra;

namespace {

// Runs a short helper program; answers its exit code (-2 when it hung).
int run(const std::vector<std::string>& argv) { return platform::spawnAndWaitFor(argv, 20'000); }

bool waitFor(const std::function<bool()>& done, int seconds)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    while (!done()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

TEST(GalleryTyping, XdotoolTypingEndsWithTheTypedTextInTheBox)
{
    {
        kelvra::test::GlContext probe(16, 16);
        if (!probe.ok())
            KELVRA_NO_DISPLAY(probe.error());
    }
    if (run({ "xdotool", "version" }) != 0)
        GTEST_SKIP() << "xdotool is not installed";

    const std::string typed = kelvra::test::Sandbox::current()->path("typed.txt");
    std::string error;
    const pid_t gallery = platform::spawnDetached({ KELVRA_TOOLKIT_GALLERY, "--type-into", typed }, &error);
    ASSERT_GT(gallery, 0) << error;
    struct Stop {
        pid_t pid;
        ~Stop() { ::kill(pid, SIGTERM); }
    } stop { gallery };

    // The box, emptied with the focus, writes its first (empty) text once the form is up.
    ASSERT_TRUE(waitFor([&] { return kelvra::test::fileExists(typed); }, 30));
    const std::string title = "Kelvra toolkit gallery";
    // Only a mapped window can take the focus: the search waits for the visible one.
    ASSERT_EQ(run({ "xdotool", "search", "--sync", "--onlyvisible", "--name", title, "windowfocus", "--sync" }), 0);

    // Letters, capitals, digits and punctuation, 12 ms apart: three keys a paced box defers for
    // every one it takes.
    const std::string text = "Hello, World 42 (typed: fast!)";
    ASSERT_EQ(run({ "xdotool", "type", "--delay", "12", text }), 0);
    EXPECT_TRUE(waitFor([&] { return kelvra::test::readFile(typed) == text; }, 20)) << "[" << kelvra::test::readFile(typed) << "]";
}

} // namespace
