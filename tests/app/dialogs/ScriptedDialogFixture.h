#pragma once
// A dialog run whole through its opener, headless: clicks and keys go through the window
// manager's real input path inside the dialog's modal loop (a scripted pump), and the result is
// read back. UI text N reads "T<N>", so a test sees which text each control shows.

#include "tests/widgets/ToolkitFixture.h"

#include "core/GlobalParam.h"
#include "platform/Clock.h"
#include "platform/gui/ModalPump.h"
#include "widgets/UiText.h"

#include <functional>
#include <string>
#include <vector>

namespace kelvra {

class ScriptedDialogTest : public ToolkitTest {
protected:
    using Script = std::vector<std::function<void()>>;

    void SetUp() override
    {
        ToolkitTest::SetUp();
        GlobalParam::setDefaults();
        platform::setFakeMonotonicMs(5'000'000);
        setApplicationQuitting(false);
        setUiTextSource([](int id) { return "T" + std::to_string(id); });
        settablePlatform().setClientSize(1000, 800);
    }
    void TearDown() override
    {
        setModalPump(nullptr);
        setApplicationQuitting(false);
        setUiTextSource(nullptr);
        GlobalParam::setDefaults();
        ToolkitTest::TearDown();
    }

    static void frame()
    {
        platform::advanceFakeMonotonicMs(14);
        WindowManager::onFrame();
        // The window timer hands posted reports (a list's clicks) to the dialog.
        WindowManager::onTimer();
        WindowManager::drawAll();
    }
    template <typename T> static T* top() { return dynamic_cast<T*>(WindowManager::topForm()); }
    static void click(int32_t id) { clickId(id); }
    static void key(int k) { pressKey(k); }

    // Runs `open`: frames until the dialog has opened and laid out, then the actions, each
    // followed by a frame, then frames for what they posted. The script's end quits, so a dialog
    // that does not end cannot hang.
    int run(const std::function<int()>& open, const Script& actions)
    {
        ScriptedPump pump;
        for (int i = 0; i < 40; ++i)
            pump.addAction([] { frame(); });
        for (const auto& a : actions) {
            pump.addAction(a);
            pump.addAction([] { frame(); });
        }
        for (int i = 0; i < 5; ++i)
            pump.addAction([] { frame(); });
        setModalPump(&pump);
        const int result = open();
        setModalPump(nullptr);
        // Steps left over: the dialog ended before its script ran out (which quits).
        endedByAction = pump.stepsLeft() > 0;
        return result;
    }

    bool endedByAction { false };
};

} // namespace kelvra
