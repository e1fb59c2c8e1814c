#pragma once
// The message pump as modal loops see it. A dialog's run and a popup menu's loop call
// pumpMessages() step by step; each step lets the frame take one event (or run one frame step
// when none is waiting), which draws everything and delivers input and timer ticks. The frame
// installs its pump (the same pumpOnce its main loop runs); tests install a ScriptedPump.
//
// Once the application is ending, every level of nested loop must end too: the first step that
// sees the quit latches it, and from then on pumpMessages() answers 0 at once.
//
// Implemented: [x] installable pump  [x] sticky quit  [x] scripted pump for tests

#include <functional>
#include <vector>

namespace kelvra {

class ModalPump {
public:
    virtual ~ModalPump() = default;
    // One step of the program's pump; 0 when the application is ending.
    virtual int pumpOnce() = 0;
};

// The modal loops of the running program: each step is one pass of the program's message loop
// (platform/gui/MessagePump); a quit ends every level. Lives in platform_gui, which has SDL.
class GuiModalPump : public ModalPump {
public:
    int pumpOnce() override;
};

void setModalPump(ModalPump* pump);
ModalPump* modalPump();

// 0 when the application is ending (or no pump is installed, so a modal loop cannot hang), else 1.
int pumpMessages();
// The latched end of the application; the frame sets it too when it decides to quit.
void setApplicationQuitting(bool quitting);
bool applicationQuitting();

// Runs one scripted step per pumpOnce(); when the script runs out it answers 0 (quit), so a test
// can never hang in a modal loop.
class ScriptedPump : public ModalPump {
public:
    // A step answers what the pump answers: 1 to go on, 0 for quit.
    using Step = std::function<int()>;

    void add(Step step) { m_steps.push_back(std::move(step)); }
    void addAction(std::function<void()> action)
    {
        add([a = std::move(action)] {
            a();
            return 1;
        });
    }
    int pumpOnce() override;
    size_t stepsRun() const { return m_next; }
    size_t stepsLeft() const { return m_steps.size() - m_next; }

private:
    std::vector<Step> m_steps;
    size_t m_next { 0 };
};

} // namespace kelvra
