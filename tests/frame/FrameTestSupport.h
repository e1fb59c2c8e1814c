/*
 * Lets a test run the frame step without a real window and read back afterwards what happened.
 * Calls are appended to plain text logs in the order they arrive, so a test can compare a whole
 * run with a list of strings. The answers the fakes give are public fields that a test sets
 * beforehand.
 */
#pragma once
// Fakes shared by the frame tests: an application object that records what reaches it, a
// window manager with scripted answers, and a scene that records its calls.

#include "frame/AppFrame.h"
#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "frame/WindowManagerPort.h"

#include <string>
#include <vector>

namespace kelvra::test {

class RecordingApp : public AppFrame {
public:
    // Headless from the constructor on, before a test can run its first frame.
    RecordingApp() : AppFrame("KelvraTest", "KelvraTestClass") { setHeadless(true); }

    int onMessage(const Message& m) override
    {
        // Recorded whatever the answer is, so a test can change messageAnswer without losing
        // entries.
        messages.push_back(m);
        return messageAnswer;
    }
    int onKeyDownHook(int key, intptr_t) override
    {
        log.push_back("hook-keydown " + std::to_string(key));
        return 0;
    }
    int onCharHook(uint32_t ch, intptr_t) override
    {
        log.push_back("hook-char " + std::to_string(ch));
        return 0;
    }
    int afterCreate() override { return 1; }

    std::vector<Message> messages;
    std::vector<std::string> log;
    int messageAnswer { 0 };
};

// Puts itself in place as the window manager while it lives. Keep one at a time: the destructor
// clears the registration even if another instance has taken it over since.
class FakeWindowManager : public WindowManagerPort {
public:
    FakeWindowManager() { setWindowManager(this); }
    ~FakeWindowManager() override { setWindowManager(nullptr); }

    void drawAll() override { log.push_back("drawAll"); }
    void onFrame() override { log.push_back("onFrame"); }
    bool modalFormAbove() override { return modal; }
    bool animating() override { return windowsAnimating; }
    bool popupMenuLoopRunning() override { return menus; }
    void closeMenus() override { log.push_back("closeMenus"); }
    int onLButtonDown(const MouseInput&) override { return record("lbuttondown", mouseAnswer); }
    int onLButtonUp(const MouseInput&) override { return record("lbuttonup", mouseAnswer); }
    int onMouseMove(const MouseInput&) override { return record("mousemove", mouseAnswer); }
    int onChar(const KeyInput& in) override { return record("char " + std::to_string(in.code), keyAnswer); }
    int onKeyDown(const KeyInput& in) override { return record("keydown " + std::to_string(in.code), keyAnswer); }
    int onKeyUp(const KeyInput& in) override { return record("keyup " + std::to_string(in.code), keyAnswer); }

    // Logs first and then gives the scripted answer. The three mouse handlers share mouseAnswer
    // and the three key handlers keyAnswer; a key's code is part of its entry, as in "keydown 13".
    int record(const std::string& what, int answer)
    {
        log.push_back(what);
        return answer;
    }

    std::vector<std::string> log;
    bool modal { false };
    bool menus { false };
    bool windowsAnimating { false };
    int mouseAnswer { 0 };
    int keyAnswer { 0 };
};

class RecordingScene : public Scene {
public:
    // Several scenes can write to one shared log, which shows the order of calls between them.
    // That log must outlive the scene; without one the scene uses its own.
    explicit RecordingScene(std::vector<std::string>* sharedLog = nullptr) : m_log(sharedLog ? sharedLog : &ownLog) { }

    void animate() override
    {
        // Read during the step, because the factor is back at its base of 100 once the step is
        // over.
        factors.push_back(GlobalParam::frameFactor());
        m_log->push_back("animate");
    }
    void render() override { m_log->push_back("render"); }
    // A scene that records its steps moves: every due frame step is drawn.
    Motion motion() const override { return moving; }
    Motion moving { Motion::Busy };
    int setProjection() override
    {
        m_log->push_back("projection");
        return 1;
    }
    // The entry starts with the scene's own id, so that scenes sharing a log can be told apart:
    // "104.onActivate 103".
    void onActivate(int32_t previous) override { m_log->push_back(std::to_string(id()) + ".onActivate " + std::to_string(previous)); }
    void onDeactivate(int32_t next) override { m_log->push_back(std::to_string(id()) + ".onDeactivate " + std::to_string(next)); }
    int onLButtonDown(const MouseInput&) override
    {
        m_log->push_back("scene lbuttondown");
        // Differs from the 0 that the other fakes answer by default, so a 7 can be traced back to
        // the scene.
        return 7;
    }
    int onMouseMove(const MouseInput&) override
    {
        m_log->push_back("scene mousemove");
        return 7;
    }
    int onKeyDown(const KeyInput& in) override
    {
        m_log->push_back("scene keydown " + std::to_string(in.code));
        return 0;
    }
    int onChar(const KeyInput& in) override
    {
        m_log->push_back("scene char " + std::to_string(in.code));
        return 0;
    }

    // One entry per animate call, so its size is also the number of steps the scene was moved.
    std::vector<double> factors;
    std::vector<std::string> ownLog;

private:
    // Points at ownLog or at the caller's log. A copied scene would go on writing to the log of
    // the original.
    std::vector<std::string>* m_log;
};

} // namespace kelvra::test
