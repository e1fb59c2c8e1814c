#pragma once
// The real pieces the record scene is handed: the scene scroll bar with the toolkit's scroll bar
// as its page bar, the scene pack's box models (loaded through the media layer's ObjectN) and a
// card painter that draws them, the card burst and the trace circles as frame effects, the ten
// positional sounds through the sound layer, the music started on the first frame, and mouse-look
// through the platform's relative mouse mode.
//
// Making them also points the camera at the card views (frame/CameraViews) and the frame's slot
// pose source at the record scene registered under its id, both process-wide: the pieces that
// need the scene itself (the painter, the burst, the poses) look it up when they run, because
// they are made before it.
//
// A pack that lacks a model or a sound is not an error here: the scene leaves that entry empty
// and draws or plays nothing for it, and the media layer writes which file failed to the debug
// log.
#include "scene/RecordScene.h"

namespace kelvra {

struct RecordSceneServiceOptions {
    // The ten positional sounds through the sound layer (off: the scene has no voices).
    bool sounds { true };
    // The music starts on the scene's first frame.
    bool music { true };
};

RecordScene::Services makeRecordSceneServices(const RecordSceneServiceOptions& options = {});

// The record scene registered under RecordScene::kSceneId, or null.
RecordScene* registeredRecordScene();

} // namespace kelvra
