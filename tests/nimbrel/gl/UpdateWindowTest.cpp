// The update window for real: the toolkit in a window of its own over llvmpipe, an update run
// against the loopback server on its worker thread, and a person played by SDL events pushed into
// the window's queue from inside the window's own loop. Screenshots of what the person saw are
// kept in the build tree (test-artefacts/nimbrel).

#include "tests/nimbrel/UpdaterFixture.h"
#include "tests/support/Display.h"

#include "nimbrel/SetupForm.h"
#include "nimbrel/UpdateWindow.h"
#include "nimbrel/UpdaterTexts.h"
#include "platform/gui/MessagePump.h"
#include "widgets/WindowManager.h"
#include "widgets/controls/MsgBox.h"
#include "widgets/controls/WindowText.h"
#include "widgets/gl/StandaloneToolkit.h"

#include <SDL.h>

#include <chrono>
#include <functional>

using namespace kelvra;
using namespace kelvra::test;

namespace {

// One step of the person's part. ready is asked again and again until it is true, act then runs
// once, and what names the step in the failure message if its turn never came.
struct Stage {
    const char* what;
    std::function<bool()> ready;
    std::function<void()> act;
};

// Adds a real window to the updater's fixture. The run works on its own thread while play() acts
// from inside the window's loop, so the stages touch the controls on the thread that runs them.
class UpdateWindowTest : public UpdaterTest {
protected:
    void SetUp() override
    {
        UpdaterTest::SetUp();
        // A failed ASSERT in the base SetUp returns from that function alone, so the failure has
        // to be asked for here before going on.
        if (HasFatalFailure())
            return;
        StandaloneToolkitSettings settings;
        settings.program = "nimbrel_gl_tests";
        settings.title = kUpdaterCaption;
        settings.width = kUpdateWindowWidth;
        settings.height = kUpdateWindowHeight;
        // The window starts out hidden, so a test can tell whether the run was what showed it.
        settings.startHidden = true;
        toolkit = std::make_unique<StandaloneToolkit>();
        if (!toolkit->open(settings)) {
            // The tests look at this pointer first and return when it is empty.
            toolkit.reset();
            KELVRA_NO_DISPLAY("the toolkit's window could not be opened");
        }
        std::filesystem::create_directories(NIMBREL_ARTEFACTS);
        // A download held back by the server waits for the person, however slow the machine;
        // a test that wants the low-speed limit sets one.
        config.totalTimeoutSeconds = 300;
        config.lowSpeedSeconds = 0;
    }

    void TearDown() override
    {
        // The poller goes first, as its stages refer to the toolkit and to the test's variables.
        // The window is closed next, and the server stops last.
        platform::gui::setPoller({});
        toolkit.reset();
        UpdaterTest::TearDown();
    }

    // Runs `body` while the person plays the stages in order, each once it is ready; the window's
    // loop is ended after 60 s whatever happened (`timedOut`).
    void play(const std::function<void()>& body, std::vector<Stage> stages)
    {
        // Index of the stage whose turn it is. The poller changes it, and the loop at the end
        // reads from it which stages were left over.
        size_t next = 0;
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        platform::gui::setPoller([&] {
            // Checked before any stage, so a stage that never becomes ready cannot keep the loop
            // running.
            if (std::chrono::steady_clock::now() > deadline) {
                timedOut = true;
                platform::gui::requestQuit();
                return;
            }
            // At most one stage is played per call. The events it pushed can then be handled by
            // the loop before the next stage is judged.
            if (next < stages.size() && stages[next].ready()) {
                stages[next].act();
                ++next;
            }
        });
        // Returns when the window's loop has ended, by the run, by the person or by the deadline.
        body();
        // The poller refers to local variables of this function and must not outlive it.
        platform::gui::setPoller({});
        for (size_t i = next; i < stages.size(); ++i)
            ADD_FAILURE() << "never played: " << stages[i].what;
    }

    // Runs the window with the fixture's configuration and returns the state in which the run
    // ended. It blocks until the window has closed, so it has to be called from inside play() when
    // a person is needed.
    int runWindow(bool hidden)
    {
        UpdateWindowOptions options;
        options.startHidden = hidden;
        options.showWindow = [this] { toolkit->showWindow(); };
        options.hideWindow = [this] {
            ++hides;
            // Remembers how many programs had been started at the moment of hiding, which shows
            // the order of the two.
            startedWhenHidden = started.size();
            toolkit->hideWindow();
        };
        options.today = today;
        options.stopRequested = &stopRequested;
        return runUpdateWindow(config, launchers, options);
    }

    // SDL_PushEvent gives 1 when the event was queued, 0 when a filter dropped it and a negative
    // value on an error.
    void push(SDL_Event& e) { ASSERT_EQ(SDL_PushEvent(&e), 1); }
    // Clicks the middle of the control as a mouse would: the pointer moves there, then the button
    // goes down and up. The control must already be laid out, or its rectangle is not yet where it
    // will be seen.
    void click(const Window& target)
    {
        const Rect& r = target.rect();
        const int x = int((r.left + r.right) / 2);
        const int y = int((r.top + r.bottom) / 2);
        SDL_Event move {};
        move.type = SDL_MOUSEMOTION;
        // The events carry the id of the toolkit's window, as real ones from SDL do.
        move.motion.windowID = toolkit->windowId();
        move.motion.x = x;
        move.motion.y = y;
        push(move);
        for (bool down : { true, false }) {
            SDL_Event b {};
            b.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
            b.button.windowID = toolkit->windowId();
            b.button.button = SDL_BUTTON_LEFT;
            b.button.state = down ? SDL_PRESSED : SDL_RELEASED;
            b.button.clicks = 1;
            b.button.x = x;
            b.button.y = y;
            push(b);
        }
    }

    // The box on top once it has opened and come to rest, when its text is `text`.
    // A release whose setup program arrives by half, after which the server holds the rest back.
    std::string publishStalledSetup()
    {
        const std::string program(400 * 1024, 'p');
        publish(release(6, setupSection(program)));
        HttpReply half(200, program);
        // Of the 409600 bytes the first 204800 are sent. The download then hangs until the test
        // ends it, which gives the person time to act.
        half.stallAfter = int64_t(program.size() / 2);
        serve("kvr-update.exe", half);
        return program;
    }

    static MsgBoxForm* boxSaying(const std::string& text)
    {
        // Gives null while another form is on top, while the box is still moving or before its
        // label exists. Stages can therefore use it as their ready test, and then use the box in
        // act, which follows in the same call.
        auto* box = dynamic_cast<MsgBoxForm*>(WindowManager::topForm());
        if (!box || box->isAnimating() || !box->layoutDone() || !box->label())
            return nullptr;
        std::string expected;
        // The label's text is compared without carriage returns: "a\r\nb" is expected as "a\nb".
        for (char c : text)
            if (c != '\r')
                expected.push_back(c);
        return box->label()->text() == expected ? box : nullptr;
    }

    // Saves the next frame as a test artefact; `saved` turns true once it is on disk.
    void shoot(const std::string& name)
    {
        // The picture is taken with a later frame, so shoot() returns before the file exists.
        // Stages that follow wait for shots to rise, or a click could change the window first.
        toolkit->saveNextFrame(std::string(NIMBREL_ARTEFACTS) + "/" + name, [this](bool ok) {
            shots += ok ? 1 : 0;
            EXPECT_TRUE(ok);
        });
    }

    std::unique_ptr<StandaloneToolkit> toolkit;
    bool timedOut { false };
    int shots { 0 };
    int hides { 0 };
    // Handed to the window by address. A stage sets it to play the part of the program's signal
    // handler.
    std::atomic<bool> stopRequested { false };
    size_t startedWhenHidden { 0 };
    // Found anew by the stages that wait for the main form. It belongs to the window and must not
    // be used once runWindow() has returned.
    UpdateForm* form { nullptr };
};

TEST_F(UpdateWindowTest, TheDownloadShowsItsProgressAndStopAsksAndStopsLeavingNoFile)
{
    if (!toolkit)
        return;
    const std::string program = publishStalledSetup();

    int state = -2;
    play([&] { state = runWindow(true); },
        {
            { "the upgrade question shows the window", [&] { return toolkit->windowShown() && boxSaying(messageText(updaterText::UpgradeQuestion)); },
                [&] { click(*boxSaying(messageText(updaterText::UpgradeQuestion))->yesButton()); } },
            { "the bar shows half of the setup program",
                [&] {
                    // The cast gives null while a question is on top. The bar counts the
                    // description and signature too, so its maximum is above 409600. With those
                    // files complete and 204800 bytes of the setup received, the position lies
                    // slightly above the middle; the 4096 leave some room.
                    form = dynamic_cast<UpdateForm*>(WindowManager::topForm());
                    return form && form->bar().maximum() > double(program.size())
                        && form->bar().position() >= form->bar().maximum() / 2 - 4096;
                },
                [&] { shoot("update-window-progress.png"); } },
            { "the shot is taken, Stop is clicked", [&] { return shots == 1; }, [&] { click(form->stopButton()); } },
            { "Stop asks first", [&] { return boxSaying(messageText(updaterText::StopQuestion)) != nullptr; },
                [&] { shoot("update-window-stop-question.png"); } },
            { "the question is answered Yes", [&] { return shots == 2; },
                [&] { click(*boxSaying(messageText(updaterText::StopQuestion))->yesButton()); } },
        });
    EXPECT_FALSE(timedOut);
    // Answering Yes to Stop cancels the run, so it ends as Failed although no download went wrong
    // by itself.
    EXPECT_EQ(state, UpdateRun::Failed);
    EXPECT_TRUE(started.empty()) << "nothing was started";
    EXPECT_EQ(filesLeft(), 0) << "no part of the download stays";
    EXPECT_FALSE(dateRecorded()) << "a stopped run is not a check";
    EXPECT_TRUE(fileExists(std::string(NIMBREL_ARTEFACTS) + "/update-window-progress.png"));
    EXPECT_TRUE(fileExists(std::string(NIMBREL_ARTEFACTS) + "/update-window-stop-question.png"));
}

TEST_F(UpdateWindowTest, AStopFromOutsideEndsTheDownloadLeavingNoFile)
{
    if (!toolkit)
        return;
    // What Ctrl+C or a shutdown does through the program's signal handler.
    const std::string program = publishStalledSetup();
    int state = -2;
    play([&] { state = runWindow(true); },
        {
            { "the upgrade question", [&] { return boxSaying(messageText(updaterText::UpgradeQuestion)) != nullptr; },
                [&] { click(*boxSaying(messageText(updaterText::UpgradeQuestion))->yesButton()); } },
            { "half of it has come",
                [&] {
                    // The position includes the small files that came first, so it passes 204800
                    // once the server has sent its half. From then on the download hangs, and the
                    // stop has to end it.
                    form = dynamic_cast<UpdateForm*>(WindowManager::topForm());
                    return form && form->bar().position() >= double(program.size()) / 2;
                },
                [&] { stopRequested.store(true); } },
        });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(state, UpdateRun::Failed);
    EXPECT_EQ(filesLeft(), 0);
    EXPECT_FALSE(dateRecorded());
}

TEST_F(UpdateWindowTest, StopAnsweredNoLetsTheRunGoOn)
{
    if (!toolkit)
        return;
    // The description is held back after its headers; the low-speed limit ends that download
    // two seconds on, by itself.
    HttpReply held(200, release(5));
    // Not one byte of the body is sent, so the speed is 0 and the limit below applies.
    held.stallAfter = 0;
    serve("update.ini", held);
    config.lowSpeedBytes = 100;
    config.lowSpeedSeconds = 2;

    int state = -2;
    play([&] { state = runWindow(false); },
        {
            { "the window is up", [&] { return (form = dynamic_cast<UpdateForm*>(WindowManager::topForm())) && form->layoutDone(); },
                [&] { click(form->stopButton()); } },
            { "Stop asks", [&] { return boxSaying(messageText(updaterText::StopQuestion)) != nullptr; },
                [&] { click(*boxSaying(messageText(updaterText::StopQuestion))->noButton()); } },
            { "the run went on to its own end, the cause in view",
                [&] {
                    // The Stop button turns into Close when the run is over and its failure stays
                    // in view. Waiting for the caption shows that the No let the run reach its own
                    // end.
                    form = dynamic_cast<UpdateForm*>(WindowManager::topForm());
                    return form && form->stopButton().caption() == std::string("Close");
                },
                [&] { click(form->stopButton()); } },
        });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(state, UpdateRun::Failed);
}

TEST_F(UpdateWindowTest, TheStartedSetupHidesTheWindowAndAMajorVersionOfferShowsItAgain)
{
    if (!toolkit)
        return;
    const std::string program = setupProgram();
    publish(release(6, setupSection(program) + "[PurchaseInfo]\nnew_major_version=3\nnew_major_version_web=https://kelvra.example/v3\n"));
    serve("kvr-update.exe", program);
    // Filled in the same way as the run does it, so the box can be found by its full text.
    std::string offer = messageText(updaterText::MajorVersionOffer);
    offer.replace(offer.find("%d"), 2, "3");

    int state = -2;
    // Replaces the fixture's launcher with one that just notes the start. hideWindow reads the
    // length of this list when it is called.
    launchers.startSetup = [&](const std::string&) {
        started.push_back("setup");
        return true;
    };
    play([&] { state = runWindow(true); },
        {
            { "the upgrade question", [&] { return boxSaying(messageText(updaterText::UpgradeQuestion)) != nullptr; },
                [&] { click(*boxSaying(messageText(updaterText::UpgradeQuestion))->yesButton()); } },
            { "the offer shows the window again after it stepped aside",
                [&] { return hides == 1 && toolkit->windowShown() && boxSaying(offer) != nullptr; },
                [&] { click(*boxSaying(offer)->noButton()); } },
        });
    EXPECT_FALSE(timedOut);
    // The offer's stage already required one hiding. This check adds that the window was not
    // hidden again afterwards.
    EXPECT_EQ(hides, 1);
    EXPECT_EQ(startedWhenHidden, 1u) << "hidden once the setup program was started";
    EXPECT_EQ(state, UpdateRun::Completed);
    EXPECT_TRUE(opened.empty()) << "the offer was declined";
    EXPECT_TRUE(dateRecorded());
}

TEST_F(UpdateWindowTest, TheProgramEndingUnderTheUpgradeQuestionIsAStopNotADecline)
{
    if (!toolkit)
        return;
    publish(release(6, setupSection(setupProgram())));
    serve("kvr-update.exe", setupProgram());
    int state = -2;
    // The loop ends while the worker still waits for its answer. The run has to be stopped before
    // that question returns No, or the worker would take it for a declined upgrade.
    play([&] { state = runWindow(true); },
        { { "the upgrade question", [&] { return boxSaying(messageText(updaterText::UpgradeQuestion)) != nullptr; },
            [&] { platform::gui::requestQuit(); } } });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(state, UpdateRun::Failed);
    EXPECT_FALSE(dateRecorded()) << "a declined upgrade would be recorded as a check";
    EXPECT_FALSE(wasRequested("kvr-update.exe"));
}

TEST_F(UpdateWindowTest, AHiddenStartThatFindsNothingToAskNeverShowsTheWindow)
{
    if (!toolkit)
        return;
    publish(release(5));
    int state = -2;
    // There are no stages, so the window has to end by itself; otherwise the deadline in play()
    // ends it and timedOut is set.
    play([&] { state = runWindow(true); }, {});
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(state, UpdateRun::Completed);
    EXPECT_FALSE(toolkit->windowShown());
    EXPECT_TRUE(dateRecorded());
}

TEST_F(UpdateWindowTest, UpToDateStaysInViewThenCloses)
{
    if (!toolkit)
        return;
    publish(release(5));
    // A stay long enough for any machine; the person ends it with the button.
    config.upToDateStayMilliseconds = 600'000;
    int state = -2;
    play([&] { state = runWindow(false); },
        {
            { "up to date is logged",
                [&] {
                    // Looks for the message inside the whole log, which also holds the lines
                    // written before it.
                    form = dynamic_cast<UpdateForm*>(WindowManager::topForm());
                    return form && form->log().text().find(messageText(updaterText::UpToDate)) != std::string::npos;
                },
                [&] { shoot("update-window-up-to-date.png"); } },
            { "the window is still there; the button closes it without a question", [&] { return shots == 1; },
                [&] { click(form->stopButton()); } },
        });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(state, UpdateRun::Completed);
    EXPECT_TRUE(dateRecorded()) << "closing during the stay keeps the completed check";
}

TEST_F(UpdateWindowTest, AFailureInViewStaysWithItsCauseUntilClosed)
{
    if (!toolkit)
        return;
    // Nothing published: the server answers 404.
    int state = -2;
    std::string cause = messageText(updaterText::DownloadFailed);
    // The two places are filled from left to right, first the file's name and then the cause.
    cause.replace(cause.find("%s"), 2, "update.ini");
    cause.replace(cause.find("%s"), 2, platform::downloadResultText(platform::DownloadResult::HttpError));
    play([&] { state = runWindow(false); },
        { { "the cause is logged and the button closes",
              [&] {
                  form = dynamic_cast<UpdateForm*>(WindowManager::topForm());
                  // Both conditions are needed: the cause in the log tells why the run failed, and
                  // the caption tells that it is over and that a click will close without asking.
                  return form && form->stopButton().caption() == std::string("Close")
                      && form->log().text().find(cause) != std::string::npos;
              },
              [&] { shoot("update-window-failure.png"); } },
            { "closed", [&] { return shots == 1; }, [&] { click(form->stopButton()); } } });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(state, UpdateRun::Failed);
    EXPECT_FALSE(dateRecorded());
}

TEST_F(UpdateWindowTest, TheSetupDialogChangesThePeriodAndChecksInOneStep)
{
    if (!toolkit)
        return;
    // SetUp left the window hidden, and no run is there to show it for the dialog.
    toolkit->showWindow();
    std::string ini = config.settingsPath;
    // Starts with a period other than the one chosen below, so the value read back at the end must
    // have been written by the dialog.
    writeFile(ini, "[Info]\nperiod=1\n");
    int runFollows = -1;
    // Finds a control by its id. Despite the name it serves for the "check now" button as well,
    // and it gives a usable pointer only while the dialog is up.
    auto radio = [](int32_t id) { return WindowManager::findById(id); };
    play([&] {
        // runSetupDialog gets the question as a function, and this one asks it in the real window.
        // It returns after the button was clicked, with the choice already stored.
        runFollows = runSetupDialog(ini, [](int32_t shown) { return askSetupInWindow(shown, kUpdateWindowWidth, kUpdateWindowHeight); });
    },
        {
            { "the dialog is up", [&] { return WindowManager::topForm() && WindowManager::topForm()->layoutDone() && radio(setupFormId::Monthly); },
                [&] { click(*radio(setupFormId::Monthly)); } },
            { "monthly is checked", [&] { return static_cast<Button*>(radio(setupFormId::Monthly))->getCheck() == 1; },
                [&] { shoot("setup-dialog.png"); } },
            { "check now", [&] { return shots == 1; }, [&] { click(*radio(setupFormId::CheckNow)); } },
        });
    EXPECT_FALSE(timedOut);
    EXPECT_EQ(runFollows, 1);
    // Starts at 0, so a read that stored nothing could not pass for the expected 2.
    int32_t period = 0;
    EXPECT_EQ(readIniInt(ini, "Info", "period", period), 1);
    EXPECT_EQ(period, 2) << "the period chosen, not the one shown";
}

} // namespace
