// The bridge between the update run's worker and the update window: what the window picks up,
// and that a closed window never leaves the worker waiting for an answer.

#include "nimbrel/UpdateMailbox.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <thread>

using namespace kelvra;

namespace {

// Takes mail until a question comes, for at most 10 s.
std::optional<UpdateQuestion> waitForQuestion(UpdateMailbox& box, UpdateMail& seen)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < end) {
        UpdateMail mail = box.take();
        seen.log += mail.log;
        seen.showWanted = seen.showWanted || mail.showWanted;
        if (mail.question)
            return mail.question;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return std::nullopt;
}

TEST(UpdateMailbox, AQuestionWaitsForTheWindowsAnswerAndAsksToBeShown)
{
    UpdateMailbox box;
    box.log("Checking...\r\n");
    auto answer = std::async(std::launch::async, [&] { return box.askYesNo("Upgrade?"); });
    UpdateMail seen;
    const auto question = waitForQuestion(box, seen);
    ASSERT_TRUE(question);
    EXPECT_TRUE(question->yesNo);
    EXPECT_EQ(question->text, "Upgrade?");
    EXPECT_EQ(seen.log, "Checking...\r\n");
    EXPECT_TRUE(seen.showWanted);
    EXPECT_FALSE(box.take().question) << "handed over once";
    EXPECT_EQ(answer.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout) << "still waiting";
    box.answer(true);
    EXPECT_TRUE(answer.get());
}

TEST(UpdateMailbox, AClosedWindowAnswersNoAndEndsAStay)
{
    UpdateMailbox box;
    box.setShown();
    auto waiting = std::async(std::launch::async, [&] { return box.askYesNo("Upgrade?"); });
    UpdateMail seen;
    ASSERT_TRUE(waitForQuestion(box, seen));
    box.close();
    EXPECT_FALSE(waiting.get()) << "the question open when the window closed";
    EXPECT_FALSE(box.askYesNo("Another?")) << "a question after the close";
    box.message("A box after the close returns too.");
    // A stay of an hour ends at once once the window has gone.
    auto stay = std::async(std::launch::async, [&] { box.stay(3'600'000); });
    EXPECT_EQ(stay.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(UpdateMailbox, TheCloseActionRunsBeforeAWaitingQuestionReturns)
{
    // The window's end must stop the run before the worker takes a closed question for a No
    // (a declined upgrade is a completed check).
    UpdateMailbox box;
    std::atomic<bool> stopped { false };
    box.setCloseAction([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        stopped.store(true);
    });
    auto waiting = std::async(std::launch::async, [&] {
        const bool yes = box.askYesNo("Upgrade?");
        return !yes && stopped.load();
    });
    UpdateMail seen;
    ASSERT_TRUE(waitForQuestion(box, seen));
    box.close();
    EXPECT_TRUE(waiting.get()) << "the question returned before the run was stopped";
}

TEST(UpdateMailbox, AStayWaitsOnlyForAWindowInView)
{
    UpdateMailbox box;
    auto hidden = std::async(std::launch::async, [&] { box.stay(3'600'000); });
    EXPECT_EQ(hidden.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "nothing to look at";
    box.setShown();
    auto shown = std::async(std::launch::async, [&] { box.stay(3'600'000); });
    EXPECT_EQ(shown.wait_for(std::chrono::milliseconds(100)), std::future_status::timeout);
    box.close();
    EXPECT_EQ(shown.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

TEST(UpdateMailbox, TheStartedSetupHidesTheWindowUntilTheNextQuestion)
{
    UpdateMailbox box;
    box.setupDownloadStarts();
    box.progress(10, 100);
    box.setShown();
    box.setupStarted();
    UpdateMail mail = box.take();
    EXPECT_TRUE(mail.hideWanted);
    EXPECT_FALSE(mail.showWanted) << "the download's wish to be shown came before the hiding";
    EXPECT_TRUE(mail.progressChanged);
    EXPECT_EQ(mail.done, 10);
    EXPECT_EQ(mail.total, 100);
    EXPECT_FALSE(box.shown());
}

} // namespace
