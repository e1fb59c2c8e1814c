#pragma once
// A box model of the scene pack as the record scene holds it: the media layer's ObjectN behind
// the scene's SceneModel, so the scene reads its corners and the card painter draws it.
#include "media/ObjectN.h"
#include "scene/RecordScene.h"

#include <memory>
#include <string>

namespace kelvra {

class BoxSceneModel : public SceneModel {
public:
    int cubeCount() const override { return m_model.count(); }
    int vertices(int cube, double out[24]) const override { return m_model.vertices(cube, out); }
    void draw(int cube, int transparency, int sphere) override { m_model.draw(cube, transparency, sphere); }
    int32_t transparent(int cube) const override { return m_model.transparency(cube); }
    void setTransparent(int cube, int32_t value) override { m_model.setTransparency(cube, value); }
    ObjectN& model() { return m_model; }

    // The section of the file in load mode 1 (face pictures beside the current scene pack);
    // null when the file is missing or damaged (ObjectN writes the reason to the debug log).
    // The face pictures are uploaded at once, so the GL context must be current.
    static std::unique_ptr<SceneModel> load(const std::string& file, const char* section);

private:
    ObjectN m_model;
};

} // namespace kelvra
