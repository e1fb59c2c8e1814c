/*
 * Makes the objects and callbacks a record scene works with, and ties the camera to whichever
 * scene is registered at the time. makeRecordSceneServices hooks up the camera first and then
 * fills the entries. No callback keeps a scene pointer: the lookup through registeredRecordScene
 * happens on every run, so the code has to cope with a null scene, as the pose source and the
 * burst do by giving up.
 */
#include "scene/RecordSceneServices.h"

#include "frame/CameraViews.h"
#include "frame/CardBurstEffect.h"
#include "frame/ClickCircleEffect.h"
#include "frame/Effect.h"
#include "frame/SceneState.h"
#include "media/MusicPlayer.h"
#include "platform/gui/MouseLook.h"
#include "scene/BoxModelCardPainter.h"
#include "scene/BoxSceneModel.h"
#include "scene/CameraController.h"
#include "scene/SceneScrollBar.h"
#include "scene/SoundEffectVoice.h"

#include <memory>

namespace kelvra {

namespace {

// The parameter owns the effect, so one that add does not take over is destroyed on return.
void addAnonymousEffect(std::unique_ptr<Effect> effect)
{
    // A full effect table drops the effect: the scene goes on without it.
    EffectRegistry::add(-1, -1, 0, effect);
}

SlotPose poseOf(const ObjectSlot& slot)
{
    // The Y rotation comes before the X rotation here; swapping them would turn the card about the
    // wrong axes.
    return SlotPose { slot.x, slot.y, slot.z, slot.rotY, slot.rotX, slot.rotZ };
}

void connectCamera()
{
    CameraController::instance().setViewHooks(CameraViews::next, CameraViews::step);
    setSlotPoseSource([](int slot, SlotPose& out) {
        const RecordScene* scene = registeredRecordScene();
        double p[6];
        if (!scene || !scene->slotPose(slot, p))
            return 0;
        // out is written only on success, so the caller's pose stays as it was when the answer is
        // 0.
        out = SlotPose { p[0], p[1], p[2], p[3], p[4], p[5] };
        return 1;
    });
}

} // namespace

RecordScene* registeredRecordScene()
{
    // A scene of another type under this id also gives null, as the cast checks the type.
    return dynamic_cast<RecordScene*>(SceneManager::find(RecordScene::kSceneId));
}

RecordScene::Services makeRecordSceneServices(const RecordSceneServiceOptions& options)
{
    connectCamera();

    RecordScene::Services s;
    s.pageBar = std::make_unique<SceneScrollBar>();
    s.modelLoader = &BoxSceneModel::load;
    s.cardPainter = std::make_unique<BoxModelCardPainter>([]() -> const RecordScene* { return registeredRecordScene(); });
    if (options.sounds)
        s.soundFactory = []() -> std::unique_ptr<SceneSound> { return std::make_unique<SoundEffectVoice>(); };
    if (options.music)
        s.startMusic = [] { MusicPlayer::instance().start(); };
    s.relativeMouse = platform::gui::setMouseLook;
    // The scene has just made the burst slot's record the selected one; the burst asks for that
    // record's deletion half a second in.
    s.burstEffect = [](const ObjectSlot& slot) {
        const RecordScene* scene = registeredRecordScene();
        // Without a scene or a selection the record is -1 and no burst starts.
        const int32_t record = scene ? scene->selected() : -1;
        if (record < 0)
            return;
        // Record 0 passes 1 as the last argument, so that value is never 0.
        addAnonymousEffect(std::make_unique<CardBurstEffect>(poseOf(slot), record, uint32_t(record) + 1));
    };
    s.traceCircle = [](double x, double y, double z) {
        addAnonymousEffect(std::make_unique<ClickCircleEffect>(1, 1, x, y, z, 0.0, 0.0, 0.0, 25.0, 1));
    };
    return s;
}

} // namespace kelvra
