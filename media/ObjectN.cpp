/*
 * Loads a model made of eight-cornered cubes with a picture on each face, and draws it through one
 * OpenGL display list per cube. Load() reads the description, then for each cube setUpCube()
 * copies corners, resolves file names and computes normals, and loadFaceTextures() follows because
 * it needs those names. draw() sets blending and sphere mapping around drawCube(), which compiles
 * the list on first use and replays it afterwards. Loading, drawing and dropping cubes make GL
 * calls, so they need the context current.
 */
#include "media/ObjectN.h"

#include "core/DebugLog.h"
#include "core/GlobalParam.h"
#include "core/PathNoCase.h"
#include "core/SceneList.h"
#include "media/ImageDecoder.h"

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// Indices into a cube's eight corners. The order within a row fixes the direction of the normal,
// the winding sent to OpenGL and the match with kFaceTexCoords, so a change here has to be made in
// all three.
constexpr int32_t kFaceCorners[6][4] = {
    { 0, 1, 2, 3 }, { 0, 3, 7, 4 }, { 3, 2, 6, 7 }, { 2, 1, 5, 6 }, { 0, 4, 5, 1 }, { 4, 7, 6, 5 },
};
// Texture coordinates at the four corners of each face, in the order of kFaceCorners.
constexpr float kFaceTexCoords[6][4][2] = {
    { { 0, 0 }, { 1, 0 }, { 1, 1 }, { 0, 1 } },
    { { 1, 1 }, { 0, 1 }, { 0, 0 }, { 1, 0 } },
    { { 1, 1 }, { 0, 1 }, { 0, 0 }, { 1, 0 } },
    { { 1, 1 }, { 0, 1 }, { 0, 0 }, { 1, 0 } },
    { { 0, 1 }, { 0, 0 }, { 1, 0 }, { 1, 1 } },
    { { 0, 0 }, { 0, 1 }, { 1, 1 }, { 1, 0 } },
};

} // namespace

DisplayList::~DisplayList() { reset(); }

// Takes over the list name and leaves 0 behind, so that one object deletes the list. Without the
// self-check, reset() would delete the very list being kept.
DisplayList& DisplayList::operator=(DisplayList&& other) noexcept
{
    if (this != &other) {
        reset();
        m_name = other.m_name;
        other.m_name = 0;
    }
    return *this;
}

// Frees an earlier list first. glGenLists() returns 0 on failure, which name() then reports as
// having no list.
GLuint DisplayList::create()
{
    reset();
    m_name = glGenLists(1);
    return m_name;
}

void DisplayList::reset()
{
    if (m_name != 0)
        glDeleteLists(m_name, 1);
    m_name = 0;
}

int ObjectN::Load(const std::string& file, const std::string& section, int32_t loadMode)
{
    // Stored before the cubes are set up because facePath() reads it. Clearing at this point also
    // means that a failed load leaves an empty model, not the previous one.
    m_loadMode = loadMode;
    clear();

    std::vector<ObjectNCubeSpec> specs;
    switch (objectn::readDescription(file, section, specs)) {
    case objectn::ReadResult::Ok:
        break;
    case objectn::ReadResult::NoCount:
    case objectn::ReadResult::NoCubeName:
        consoleLog("Error: ObjectN-->Load [%s]", file.c_str());
        return 0;
    case objectn::ReadResult::BadCube:
        consoleLog("Error: ObjectN-->Load:");
        return 0;
    }

    m_cubes.resize(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        setUpCube(m_cubes[i], specs[i]);
        loadFaceTextures(m_cubes[i]);
    }
    consoleLog("ObjectN-->Load [%s] = sucess", file.c_str());
    return 1;
}

void ObjectN::clear()
{
    // Each cube's list and texture references go with it.
    m_cubes.clear();
}

// Mode 1 looks in the current scene, or in the default scene when there is no current name; mode 2
// uses the default scene. In other modes the name is kept, and an absolute path is looked up
// without regard to case.
std::string ObjectN::facePath(const std::string& name) const
{
    std::string path = name;
    std::replace(path.begin(), path.end(), '\\', '/');
    if (m_loadMode == 1) {
        std::string scene;
        if (SceneList::currentName(scene) == 1)
            GlobalParam::scenePath(scene, path);
        else
            GlobalParam::defaultScenePath(path);
    } else if (m_loadMode == 2) {
        GlobalParam::defaultScenePath(path);
    } else if (!path.empty() && path[0] == '/') {
        path = resolvePathNoCase(path);
    }
    return path;
}

void ObjectN::setUpCube(ObjectNCube& cube, const ObjectNCubeSpec& description) const
{
    // A compiled list holds the old corners and textures, so it has to go before they change.
    cube.list.reset();
    cube.sphereMap = description.sphereMap;
    cube.transparency = description.transparency;
    // 24 is eight corners of three coordinates, copied as one run.
    std::copy(&description.corners[0][0], &description.corners[0][0] + 24, &cube.corners[0][0]);
    for (int f = 0; f < kFaceCount; ++f) {
        ObjectNFace& face = cube.faces[f];
        std::copy(kFaceCorners[f], kFaceCorners[f] + 4, face.corners);
        face.textured = 0;
        face.fileName = facePath(description.faceFiles[size_t(f)]);
        // Unit vector of (P0 - P2) x (P1 - P2) over the face's first three corners.
        const float* p0 = cube.corners[face.corners[0]];
        const float* p1 = cube.corners[face.corners[1]];
        const float* p2 = cube.corners[face.corners[2]];
        // For corners (0,0,0), (1,0,0), (1,1,0), a is (-1,-1,0) and b is (0,-1,0), which gives the
        // normal (0,0,1): it points to the side from which the corners run counter-clockwise.
        double a[3] = { double(p0[0]) - p2[0], double(p0[1]) - p2[1], double(p0[2]) - p2[2] };
        double b[3] = { double(p1[0]) - p2[0], double(p1[1]) - p2[1], double(p1[2]) - p2[2] };
        double n[3] = { a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0] };
        double length = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        for (int k = 0; k < 3; ++k)
            face.normal[k] = length > 0.0 ? float(n[k] / length) : 0.0f;   // a flat face gets no normal
    }
}

void ObjectN::loadFaceTextures(ObjectNCube& cube)
{
    for (int f = 0; f < kFaceCount; ++f) {
        ObjectNFace& face = cube.faces[f];
        std::shared_ptr<GLSmartTexture>& texture = cube.textures[size_t(f)];
        texture = GLSmartTexture::get(face.fileName);
        // A texture that is already loaded is shared as it is, without decoding its picture again.
        if (texture->loaded()) {
            face.textured = 1;
            continue;
        }
        // A face picture that cannot be read leaves the face untextured; the model still loads.
        GLSmartTexture::countDecode();
        int w = 0, h = 0;
        PixelBuffer pixels = decodeImageRGB(face.fileName, w, h);
        if (!pixels)
            continue;
        texture->setSize(w, h);
        // The parameters and the mipmaps apply to whatever texture is bound, so binding comes
        // first. setLoaded() comes last, once the pixels are in place; after a failed decode it is
        // not reached, and a later load tries again.
        texture->bind();
        applyTextureParams();
        buildMipmaps(pixels.get(), w, h, false);
        texture->setLoaded();
        face.textured = 1;
    }
}

void ObjectN::applyTextureParams()
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // This filter reads the smaller levels too, so a texture without a full set from
    // buildMipmaps() would not be applied.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
}

// The list records corners, normals and texture bindings as they are at the first draw; changing
// them later needs cube.list.reset(). Colour and blending are set outside it, in draw(), so
// setTransparency() takes effect without a rebuild.
void ObjectN::drawCube(ObjectNCube& cube)
{
    if (cube.list.name() != 0) {
        glCallList(cube.list.name());
        return;
    }
    GLuint name = cube.list.create();
    // Compiling also executes, so the cube appears in the first frame. With no list name the same
    // calls simply draw directly, and the next draw tries again.
    if (name != 0)
        glNewList(name, GL_COMPILE_AND_EXECUTE);
    for (int f = 0; f < kFaceCount; ++f) {
        const ObjectNFace& face = cube.faces[f];
        glBindTexture(GL_TEXTURE_2D, cube.textures[size_t(f)] ? cube.textures[size_t(f)]->name() : 0);
        glNormal3fv(face.normal);
        glBegin(GL_QUADS);
        for (int k = 0; k < 4; ++k) {
            glTexCoord2fv(kFaceTexCoords[f][k]);
            glVertex3fv(cube.corners[face.corners[k]]);
        }
        glEnd();
    }
    if (name != 0)
        glEndList();
}

// A key of -1 draws all cubes, another value just the cube with that index, and an index out of
// range draws nothing. The other two arguments switch their effect on only when they are 1.
void ObjectN::draw(int key, int transparency, int sphere)
{
    for (size_t i = 0; i < m_cubes.size(); ++i) {
        if (key != -1 && size_t(key) != i)
            continue;
        ObjectNCube& cube = m_cubes[i];
        const bool sphereMapped = cube.sphereMap == 1 && sphere == 1;
        if (sphereMapped) {
            // Generated coordinates replace the S and T recorded in the list and depend on the
            // face normals, so one list serves both ways of drawing.
            glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
            glEnable(GL_TEXTURE_GEN_S);
            glEnable(GL_TEXTURE_GEN_T);
        }
        // A transparency of 0 means opaque, not invisible; other values act as alpha in 255ths.
        const bool translucent = cube.transparency != 0 && transparency == 1;
        const bool blendWasOn = glIsEnabled(GL_BLEND) == GL_TRUE;
        const bool lightingWasOn = glIsEnabled(GL_LIGHTING) == GL_TRUE;
        GLfloat colour[4] { 1, 1, 1, 1 };
        if (translucent) {
            glGetFloatv(GL_CURRENT_COLOR, colour);
            // For a transparency of 128 and a caller's alpha of 0.75, the result is 0.502 - 0.25,
            // about 0.25. The clamp catches sums below zero, such as 0.2 - 0.5.
            if (blendWasOn) {
                // Already blending (a reflection, a fade): the cube's own transparency lowers the
                // alpha the caller set.
                float a = std::clamp(float(cube.transparency) / 255.0f - (1.0f - colour[3]), 0.0f, 1.0f);
                glColor4f(colour[0], colour[1], colour[2], a);
            } else {
                // Lit vertices normally take their alpha from the material, so the colour set
                // below would have no effect with lighting on.
                glDisable(GL_LIGHTING);
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                glColor4f(1, 1, 1, float(cube.transparency) / 255.0f);
            }
        }
        drawCube(cube);
        if (translucent) {
            glColor4fv(colour);
            // Blending and lighting were changed only if blending was off on entry, so only then
            // are they put back. The blend function stays as set.
            if (!blendWasOn) {
                if (lightingWasOn)
                    glEnable(GL_LIGHTING);
                glDisable(GL_BLEND);
            }
        }
        if (sphereMapped) {
            glDisable(GL_TEXTURE_GEN_S);
            glDisable(GL_TEXTURE_GEN_T);
        }
    }
}

int ObjectN::isTransparent(int index) const
{
    return index >= 0 && index < count() && m_cubes[size_t(index)].transparency != 0 ? 1 : 0;
}

int32_t ObjectN::transparency(int index) const
{
    return index >= 0 && index < count() ? m_cubes[size_t(index)].transparency : 0;
}

void ObjectN::setTransparency(int index, int32_t value)
{
    if (index >= 0 && index < count())
        m_cubes[size_t(index)].transparency = value;
}

int ObjectN::isSphereMapped(int index) const
{
    return index >= 0 && index < count() ? m_cubes[size_t(index)].sphereMap : 0;
}

// The pointer refers to the model's own storage and holds until the next Load() or clear().
const ObjectNCube* ObjectN::cubes(int& n) const
{
    n = count();
    return m_cubes.empty() ? nullptr : m_cubes.data();
}

// Writes x, y, z for corners 0 to 7, 24 values in all. A bad index returns 0 and leaves the output
// untouched.
int ObjectN::vertices(int index, double out[kVertexValues]) const
{
    if (index < 0 || index >= count())
        return 0;
    const ObjectNCube& cube = m_cubes[size_t(index)];
    for (int v = 0; v < 8; ++v)
        for (int k = 0; k < 3; ++k)
            out[3 * v + k] = cube.corners[v][k];
    return 1;
}

// The caller provides room for kVertexValues numbers per cube; cube i starts at i * kVertexValues.
int ObjectN::allVertices(double* out) const
{
    for (int i = 0; i < count(); ++i)
        vertices(i, out + size_t(i) * kVertexValues);
    return vertexValueCount();
}

} // namespace kelvra
