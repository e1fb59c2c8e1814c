#pragma once
// The one place kelvra gets its record scene's services from.

#include "scene/RecordScene.h"

namespace kelvra {

RecordScene::Services makeSceneServices();

} // namespace kelvra
