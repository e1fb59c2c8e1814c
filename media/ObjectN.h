#pragma once
// ObjectN: a box model, the solid furniture of the 3D scene (record cards, their frames, the
// table). A model is a list of six-sided boxes ("cubes") whose eight corners and six face
// pictures come from a description file (media/ObjectNDescription.h). Load reads the file,
// computes the face normals and fetches the face textures through the texture cache; the first
// draw of a cube compiles it into a display list of its own, which later draws call.
//
// Corners 0..3 form the Top face, 4..7 the Bottom face; corner k + 4 lies below corner k.
// Faces, in order: Top (0 1 2 3), Left (0 3 7 4), Back (3 2 6 7), Right (2 1 5 6),
// Front (0 4 5 1), Bottom (4 7 6 5).
//
// Load modes: 1 face names relative to the current scene pack's folder, 2 relative to the Default
// pack's folder, anything else used as written. A "\" in a face name is read as "/", and a name
// whose letter case differs from the file on disk still finds it.
//
// GL state: draw() puts back what it changes for transparency (blending, lighting or the current
// colour) and sphere mapping (texture generation off afterwards). Each cube's list binds its
// face textures and sets normals. UI thread only, with the GL context current.
//
// Implemented: [x] load, draw, queries, log lines  [x] one list per cube, GL_QUADS only (safe in
// selection passes)

#include "media/GLSmartTexture.h"
#include "media/ObjectNDescription.h"

#include <GL/gl.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace kelvra {

// Owns one GL display list name; deleting the owner deletes the list.
class DisplayList {
public:
    DisplayList() = default;
    ~DisplayList();
    DisplayList(const DisplayList&) = delete;
    DisplayList& operator=(const DisplayList&) = delete;
    DisplayList(DisplayList&& other) noexcept : m_name(other.m_name) { other.m_name = 0; }
    DisplayList& operator=(DisplayList&& other) noexcept;

    GLuint name() const { return m_name; }
    // Generates a name (deleting any previous list); 0 when GL has none to give.
    GLuint create();
    void reset();

private:
    GLuint m_name { 0 };
};

struct ObjectNFace {
    int32_t corners[4] {};
    float normal[3] {};
    int32_t textured { 0 };
    std::string fileName;
};

struct ObjectNCube {
    float corners[8][3] {};
    ObjectNFace faces[6];
    std::array<std::shared_ptr<GLSmartTexture>, 6> textures;
    int32_t sphereMap { 0 };
    int32_t transparency { 0 };
    DisplayList list;
};

class ObjectN {
public:
    static constexpr int kFaceCount = 6;
    static constexpr int kVertexValues = 24;   // 8 corners x 3 coordinates

    ObjectN() = default;
    virtual ~ObjectN() { clear(); }
    ObjectN(const ObjectN&) = delete;
    ObjectN& operator=(const ObjectN&) = delete;

    // 1 when the model was read; 0 (and an empty model, one log line) when not.
    int Load(const std::string& file, const std::string& section, int32_t loadMode);
    void clear();

    // Draws cube `key`, or every cube for -1. transparency / sphere: 1 to honour the cubes'
    // own transparency and sphere-map settings.
    void draw(int key, int transparency, int sphere);
    void drawCube(ObjectNCube& cube);

    int isTransparent(int index) const;
    int isSphereMapped(int index) const;
    // A cube's "Transparent" value (0 opaque, else the opacity x 255); 0 for an invalid index.
    // The scene lowers the table's for a moment while the table covers the cards' reflection.
    int32_t transparency(int index) const;
    void setTransparency(int index, int32_t value);
    const ObjectNCube* cubes(int& count) const;
    int count() const { return int(m_cubes.size()); }
    // Corner v of cube `index` at out[3v .. 3v + 2]; 0 for an invalid index.
    int vertices(int index, double out[kVertexValues]) const;
    int vertexValueCount() const { return kVertexValues * count(); }
    // 24 values per cube in cube order (out holds vertexValueCount()); answers how many.
    int allVertices(double* out) const;
    int32_t loadMode() const { return m_loadMode; }

protected:
    // Texture parameters of the face pictures this model decodes itself.
    virtual void applyTextureParams();

private:
    void setUpCube(ObjectNCube& cube, const ObjectNCubeSpec& description) const;
    std::string facePath(const std::string& name) const;
    void loadFaceTextures(ObjectNCube& cube);

    std::vector<ObjectNCube> m_cubes;
    int32_t m_loadMode { 1 };
};

} // namespace kelvra
