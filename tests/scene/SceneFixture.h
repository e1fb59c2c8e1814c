#pragma once
// What the record scene's tests share: a page bar and sounds that record what the scene asks of
// them, a sink for the scene's action messages, and frames stepped at exactly 14 ms.
#include "core/GlobalParam.h"
#include "frame/Effect.h"
#include "scene/CameraController.h"
#include "scene/RecordScene.h"
#include "widgets/Message.h"
#include "widgets/WindowManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace kelvra::test {

struct BarLog {
    int32_t rangeTotal { -1 };
    int32_t rangeVisible { -1 };
    int32_t position { 0 };
    int active { 1 };
    int resets { 0 };
    int dragging { 0 };
    int ups { 0 };
    int downs { 0 };
};

class FakePageBar : public ScenePageBar {
public:
    explicit FakePageBar(BarLog* log) : m_log(log) { }
    void setRange(int32_t total, int32_t visible) override
    {
        m_log->rangeTotal = total;
        m_log->rangeVisible = visible;
    }
    void setPos(int32_t position) override { m_log->position = position; }
    int32_t pos() const override { return m_log->position; }
    void activate() override { m_log->active = 1; }
    void deactivate() override { m_log->active = 0; }
    void reset() override { ++m_log->resets; }
    int isDragging() const override { return m_log->dragging; }
    void scrollUp() override { ++m_log->ups; }
    void scrollDown() override { ++m_log->downs; }

private:
    BarLog* m_log;
};

struct SoundLog {
    std::vector<std::string> loaded;    // "path id"
    std::vector<int> plays;             // ids played (enabled or not)
    std::vector<int> enabled;           // per created sound, its last enabled flag
    std::vector<int32_t> volumes;       // last volume per created sound
};

class FakeSound : public SceneSound {
public:
    FakeSound(SoundLog* log, size_t index) : m_log(log), m_index(index) { }
    int load(const std::string& path, int32_t id) override
    {
        m_id = id;
        m_log->loaded.push_back(path + " " + std::to_string(id));
        return 1;
    }
    int play(int) override
    {
        if (!m_log->enabled[m_index])
            return 0;
        m_log->plays.push_back(m_id);
        return 1;
    }
    void setEnabled(int flag) override { m_log->enabled[m_index] = flag; }
    int setVolume(int32_t v) override
    {
        m_log->volumes[m_index] = v;
        return 1;
    }

private:
    SoundLog* m_log;
    size_t m_index;
    int32_t m_id { 0 };
};

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        GlobalParam::setDefaults();
        globalParam.generalOptions.object_scrolling = 1;
        globalParam.graphicOptions.object_skroll_trace = 0;
        EffectRegistry::init();
        WindowManager::clearPosted();
        CameraController::instance().resetAll();
        cameraTransform() = CameraTransform();
        SceneManager::state() = SceneInputState();
        setAppMessageHandler([this](const Message& m) {
            messages.push_back(m);
            return 0;
        });
    }
    void TearDown() override
    {
        scene.reset();
        setAppMessageHandler(nullptr);
        EffectRegistry::clear();
        WindowManager::clearPosted();
        CameraController::instance().resetAll();
        GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
    }

    RecordScene& make(int32_t total = 100)
    {
        RecordScene::Services s;
        s.pageBar = std::make_unique<FakePageBar>(&bar);
        s.soundFactory = [this]() -> std::unique_ptr<SceneSound> {
            sounds.enabled.push_back(1);
            sounds.volumes.push_back(0);
            return std::make_unique<FakeSound>(&sounds, sounds.enabled.size() - 1);
        };
        scene = std::make_unique<RecordScene>(std::move(s));
        scene->load();
        scene->setRecordCount(total);
        return *scene;
    }

    // One frame at 14 ms, in the frame's order: the scene, the effects, then the posted messages
    // of that frame reach the application.
    void frame(int count = 1)
    {
        for (int i = 0; i < count; ++i) {
            GlobalParam::setFrameFactor(1000.0 / 14.0);
            scene->animate();
            EffectRegistry::updateAll();
            GlobalParam::setFrameFactor(GlobalParam::baseFrameFactor());
            WindowManager::deliverPosted();
        }
    }
    // Frames until the scene's page and step animations rest; answers how many it took (at most
    // `limit`).
    int frameUntilRest(int limit = 400)
    {
        int n = 0;
        while ((scene->pagingState() || scene->stepRunning()) && n < limit) {
            frame();
            ++n;
        }
        return n;
    }
    // A line step of the bar towards position p, as the bar hands it to the scene.
    void lineStep(int32_t p)
    {
        Message m;
        m.setAll(msg::Notify, 100, p, 0, nullptr);
        scene->onEvent(m);
    }
    int countActions(int32_t action) const
    {
        int n = 0;
        for (const Message& m : messages)
            if (m.category == msg::Notify && m.p1 == RecordScene::kSceneId && m.p2 == action)
                ++n;
        return n;
    }
    std::vector<int32_t> actionCodes() const
    {
        std::vector<int32_t> out;
        for (const Message& m : messages)
            if (m.category == msg::Notify && m.p1 == RecordScene::kSceneId)
                out.push_back(int32_t(m.p2));
        return out;
    }

    BarLog bar;
    SoundLog sounds;
    std::vector<Message> messages;
    std::unique_ptr<RecordScene> scene;
};

} // namespace kelvra::test
