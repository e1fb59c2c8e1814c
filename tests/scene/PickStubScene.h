#pragma once
// The record scene with its pick answered by the test and the cursor's messages to it kept: the
// input and cursor tests need no GL (the real selection pass runs in the gl tests).
#include "SceneFixture.h"

#include <utility>
#include <vector>

namespace kelvra::test {

class PickStubScene : public RecordScene {
public:
    using RecordScene::RecordScene;
    int pick(int x, int y) override
    {
        picks.push_back({ x, y });
        return answer;
    }
    int onEvent(const Message& message) override
    {
        if (message.category == msg::Notify && message.p1 == 101)
            cursorEvents.push_back({ int(message.p2), int(message.p3) });
        return RecordScene::onEvent(message);
    }
    int answer { -1 };
    std::vector<std::pair<int, int>> picks;
    // {code, slot} of each message from the cursor.
    std::vector<std::pair<int, int>> cursorEvents;
};

class PickStubTest : public SceneTest {
protected:
    PickStubScene& makeStub(int32_t total = 100)
    {
        RecordScene::Services s;
        s.pageBar = std::make_unique<FakePageBar>(&bar);
        s.soundFactory = [this]() -> std::unique_ptr<SceneSound> {
            sounds.enabled.push_back(1);
            sounds.volumes.push_back(0);
            return std::make_unique<FakeSound>(&sounds, sounds.enabled.size() - 1);
        };
        s.relativeMouse = [this](bool on) { relative.push_back(on); };
        auto stub = std::make_unique<PickStubScene>(std::move(s));
        PickStubScene& ref = *stub;
        scene = std::move(stub);
        scene->load();
        scene->setRecordCount(total);
        return ref;
    }
    // Frames until the camera rests again (a flight or a fade has ended).
    void frameUntilCameraIdle()
    {
        for (int i = 0; i < 400 && CameraController::instance().mode() != CameraController::kIdle; ++i)
            frame();
    }
    static MouseInput at(int x, int y, int delta = 0) { return MouseInput { 0, x, y, delta }; }

    std::vector<bool> relative;
};

} // namespace kelvra::test
