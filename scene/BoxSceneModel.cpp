/*
 * Loads one section of a model file and hands out the model only on success.
 */
#include "scene/BoxSceneModel.h"

namespace kelvra {

std::unique_ptr<SceneModel> BoxSceneModel::load(const std::string& file, const char* section)
{
    auto model = std::make_unique<BoxSceneModel>();
    if (model->m_model.Load(file, section ? section : "", 1) != 1)
        return nullptr;
    return model;
}

} // namespace kelvra
