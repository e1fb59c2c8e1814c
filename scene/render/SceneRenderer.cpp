/*
 * Draws the record scene in a fixed order: light, background and floor first, then the table with
 * or without its reflection and shadows, the cards, and at last the cursors. The same render call
 * also serves a selection pass, in which the cards are drawn with their slot numbers as names and
 * the decorative stages are skipped. The reflection path uses the depth buffer as a mask of the
 * table and clears it afterwards, so its inner steps cannot be reordered. Textures and the
 * hidden-pointer flag persist between frames; the remaining GL state is mostly switched and put
 * back around each step.
 */
#include "scene/render/SceneRenderer.h"

#include "core/GlobalParam.h"
#include "core/Rect.h"
#include "frame/AppFrame.h"
#include "frame/Scene.h"
#include "frame/SceneState.h"
#include "media/GLDraw.h"
#include "media/GlState.h"
#include "media/LensFlare.h"
#include "media/Overlay2D.h"
#include "media/TextureImage.h"
#include "platform/gui/GlWindow.h"
#include "platform/gui/InputState.h"
#include "scene/RecordScene.h"
#include "scene/background/SceneBackground.h"
#include "scene/render/SceneCursorView.h"
#include "widgets/WindowManager.h"

#include <GL/gl.h>

#include <algorithm>

namespace kelvra {

namespace {

// Where the cursor rests (the middle of its circle behind the table) when the scene has none.
constexpr double kRestX = 1.8, kRestY = 1.5, kRestZ = 4.0;
constexpr float kFloorQuadSize = 11.0f;
constexpr float kGlowSide = 0.42f;
constexpr int kArrowCursor = 1000;
constexpr int kWaitCursor = 1003;

} // namespace

SceneRenderer::SceneRenderer(RecordScene& scene) : m_scene(scene) { }

// If delete mode was showing its crosshair, the pointer is still hidden and nobody else would know
// to bring it back.
SceneRenderer::~SceneRenderer()
{
    if (m_pointerHidden)
        platform::gui::showPointer(true);
}

bool SceneRenderer::selecting() const
{
    return SceneManager::state().renderMode != GL_RENDER;
}

void SceneRenderer::stageDone(SceneStage stage)
{
    // A selection pass runs through the same stages but draws no picture, so the hook is not told
    // of it.
    if (m_stageHook && !selecting())
        m_stageHook(stage);
}

void SceneRenderer::setFloorLightMapFile(const std::string& path)
{
    // Setting the same path again keeps the loaded picture, and also a failed attempt. A new path
    // clears both, and the next draw loads it.
    if (path == m_floorLightMapFile)
        return;
    m_floorLightMapFile = path;
    m_floorLightMap.reset();
    m_floorLightMapTried = false;
}

void SceneRenderer::cursorPosition(double& x, double& y, double& z) const
{
    if (m_cursor) {
        x = m_cursor->x();
        y = m_cursor->y();
        z = m_cursor->z();
    } else {
        x = kRestX;
        y = kRestY;
        z = kRestZ;
    }
}

int SceneRenderer::drawnRecordEnd() const
{
    // With record 20 first, 10 slots and 25 records in all, the end is 25 and not 30. The end
    // itself is not drawn.
    return std::min(m_scene.firstVisible() + m_scene.drawnSlots(), m_scene.total());
}

void SceneRenderer::render()
{
    const bool normal = !selecting();
    if (normal) {
        // GL transforms a light's position by the modelview matrix current at the call. Placed
        // before the camera's transform, this light stays fixed to the view instead of turning
        // with the table.
        placeLight();
        stageDone(SceneStage::Light);
        drawBackground();
        stageDone(SceneStage::Background);
        drawFloorLightMap();
        stageDone(SceneStage::FloorLightMap);
    }

    // The table, cards and cursor up to the matching pop are drawn in the camera's frame.
    glPushMatrix();
    const CameraTransform& camera = cameraTransform();
    camera.translate();
    camera.rotate();

    if (normal && globalParam.graphicOptions.object_reflection_and_shadow) {
        drawReflectionAndShadows();
    } else if (normal) {
        drawTable();
        stageDone(SceneStage::Table);
    }

    // In a selection pass this is the one step that draws anything.
    drawRecords(kNormalPass);
    stageDone(SceneStage::Cards);

    if (normal) {
        if (globalParam.graphicOptions.cursor_flare)
            drawCursorGlow();
        stageDone(SceneStage::Glow);
        if (m_cursor)
            m_cursor->draw();
        stageDone(SceneStage::Cursor);
    }
    drawDeleteCursor();
    stageDone(SceneStage::DeleteCursor);
    glPopMatrix();
}

void SceneRenderer::placeLight()
{
    if (selecting())
        return;
    // A cursor that carries the light places it in its own draw step; the cursor alone decides.
    if (m_cursor && m_cursor->carriesLight())
        return;
    glPushMatrix();
    glTranslatef(globalParam.lightPos[0], globalParam.lightPos[1], globalParam.lightPos[2]);
    // The light sits at the origin of the matrix just translated; the final 1 makes it a
    // positional light, not a directional one.
    const GLfloat position[4] { 0.0f, 0.0f, 0.0f, 1.0f };
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    glLightfv(GL_LIGHT0, GL_AMBIENT, globalParam.ambientColor);
    glPopMatrix();
}

void SceneRenderer::drawBackground()
{
    if (selecting())
        return;
    drawSceneBackground();
}

void SceneRenderer::drawFloorLightMap()
{
    if (selecting() || !globalParam.graphicOptions.table_shadow || m_floorLightMapFile.empty())
        return;
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    if (!m_floorLightMapTried) {
        // Set before the attempt, so a file that fails to load is not opened again on each frame.
        m_floorLightMapTried = true;
        auto picture = std::make_unique<TextureImage>();
        if (picture->loadFiles({ m_floorLightMapFile }) == 1)
            m_floorLightMap = std::move(picture);
    }
    if (!m_floorLightMap) {
        // The attempt to load may have changed the binding, so it is put back even though nothing
        // is drawn.
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        return;
    }
    const CameraTransform& camera = cameraTransform();
    glDisable(GL_LIGHTING);
    glColor3f(1.0f, 1.0f, 1.0f);
    glPushMatrix();
    // Under the camera, turned with it, before the camera's own transform.
    glTranslated(camera.x, -6.7 - camera.pitch / 12.0 + camera.y, camera.z);
    glRotated(camera.yaw, 0.0, 1.0, 0.0);
    glRotated(-90.0, 1.0, 0.0, 0.0);
    m_floorLightMap->setQuadSize(kFloorQuadSize, 0.0, 0.0);
    glEnable(GL_BLEND);
    // Multiplies what is on the screen by the picture: 0.8 under a texel of 0.5 becomes 0.4, and
    // white leaves it unchanged. The background must therefore be drawn first.
    glBlendFunc(GL_DST_COLOR, GL_ZERO);
    m_floorLightMap->drawQuad3D(0);
    glColor3f(1.0f, 1.0f, 1.0f);
    glDisable(GL_BLEND);
    // The picture stays with the floor: what is drawn next binds its own or none.
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glPopMatrix();
    glEnable(GL_LIGHTING);
}

void SceneRenderer::drawTable()
{
    if (selecting())
        return;
    SceneModel* table = m_scene.tableModel(0);
    if (!table)
        return;
    glPushMatrix();
    table->draw(-1, 1, 1);
    glPopMatrix();
}

void SceneRenderer::drawReflectionAndShadows()
{
    SceneModel* table = m_scene.tableModel(0);
    // The table's own value is kept so it can be put back after the blended draw below.
    const int32_t transparent = table && table->cubeCount() > 0 ? table->transparent(0) : 0;
    const TableOverReflection over = tableOverReflection(transparent, globalParam.object_reflection_transparency);
    if (over.opaque)
        drawTable();
    stageDone(SceneStage::Table);

    // Depth 1 on the table's footprint, 0 everywhere else: what follows shows only over the table.
    glPushMatrix();
    glClearDepth(0.0);
    glDepthMask(GL_TRUE);
    glClear(GL_DEPTH_BUFFER_BIT);
    // Both ends at 1 give each table fragment depth 1 however far away it is.
    glDepthRange(1.0, 1.0);
    glEnable(GL_DEPTH_TEST);
    // Against the cleared 0 a GL_LESS test would reject the table. The test is set to pass and not
    // switched off, because GL writes no depth while it is disabled.
    glDepthFunc(GL_ALWAYS);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDisable(GL_TEXTURE_2D);
    drawTable();
    glEnable(GL_TEXTURE_2D);
    glDepthRange(0.0, 1.0);
    // Nothing is less than 0, so beside the table each fragment fails from here on, while over the
    // table's 1 the nearest card wins.
    glDepthFunc(GL_LESS);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // The cards mirrored in the plane y = -1 (y becomes -y - 2); the mirror turns the winding.
    glPushMatrix();
    glFrontFace(GL_CW);
    // The calls act on a point from last to first: y goes to -z, the scale flips it, 2 is added,
    // and the last turn gives -(y + 2). A point at y = 0.5 lands at -2.5, and one at -1 stays
    // where it is.
    glRotatef(90.0f, 1.0f, 0.0f, 0.0f);
    glTranslatef(0.0f, 0.0f, 2.0f);
    glScalef(1.0f, 1.0f, -1.0f);
    glRotatef(-90.0f, 1.0f, 0.0f, 0.0f);
    drawRecords(kMirroredPass);
    glFrontFace(GL_CCW);
    glPopMatrix();
    stageDone(SceneStage::Reflection);

    // The table over its reflection, lets the reflection through by the configured amount.
    if (table && table->cubeCount() > 0) {
        // The changed transparency lasts for this draw only. Left in place, it would be read as
        // the table's own value at the top of the next frame and the result would be derived from
        // it again.
        table->setTransparent(0, over.transparent);
        drawTable();
        table->setTransparent(0, transparent);
    }

    double cx, cy, cz;
    // Taken anew each frame, so the shadows move with the cursor, or come from the resting place
    // when the scene has none.
    cursorPosition(cx, cy, cz);
    const std::array<float, 4> light = shadowLight(cx, cy, cz);
    const float* p = m_scene.tablePlane();
    m_shadowMatrix = kelvra::shadowMatrix(Plane4 { p[0], p[1], p[2], p[3] }, light.data());
    glPushMatrix();
    glMultMatrixf(m_shadowMatrix.data());
    drawShadows();
    glPopMatrix();

    // Removes the mask and the mirrored cards' depths, so the upright cards that render draws next
    // are tested only against each other. The clear value goes back to 1 for later clears.
    glClearDepth(1.0);
    glClear(GL_DEPTH_BUFFER_BIT);
    glPopMatrix();
    stageDone(SceneStage::Shadows);
}

void SceneRenderer::drawRecords(int passType)
{
    const int first = m_scene.firstVisible();
    const int end = drawnRecordEnd();
    if (end <= first)
        return;
    const bool select = selecting();
    auto one = [&](int record) {
        const int slot = record - first;
        // The name is the slot and not the record: with record 20 first, record 23 is named 3. GL
        // accepts glLoadName only with a name already on the stack, so whoever starts the
        // selection pass must push one. A hidden slot sets its name but draws nothing under it.
        if (select)
            glLoadName(GLuint(slot));
        if (!m_scene.slot(slot).visible)
            return;
        drawRecord(passType, slot, record);
    };
    // Back to front as the camera looks at the page.
    if (drawsLastCardFirst(cameraTransform().yaw)) {
        for (int record = end - 1; record >= first; --record)
            one(record);
    } else {
        for (int record = first; record < end; ++record)
            one(record);
    }
}

void SceneRenderer::drawRecord(int passType, int slotIndex, int record)
{
    const int model = m_scene.modelIndexOf(record);
    SceneModel* card = m_scene.cardModel(model);
    CardPainter* painter = m_scene.cardPainter();
    // With models in use a card whose model did not load is not drawn.
    if (m_scene.usesModels() && !card)
        return;
    if (!painter && !card)
        return;
    const bool normal = !selecting();
    const ObjectSlot& s = m_scene.slot(slotIndex);
    glPushMatrix();
    // The rotations reach the card in the order z, x, y, all about its own origin, before it is
    // moved to its slot. drawShadows repeats this sequence and must stay in step with it, or
    // shadows would part from their cards.
    glTranslated(s.x, s.y, s.z);
    glRotated(s.rotY, 0.0, 1.0, 0.0);
    glRotated(s.rotX, 1.0, 0.0, 0.0);
    glRotated(s.rotZ, 0.0, 0.0, 1.0);
    // An alpha of 0 means that no fade is under way and the card is drawn opaque, not that it is
    // invisible.
    const bool fading = s.alpha != 0.0;
    if (fading) {
        glDisable(GL_LIGHTING);
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        glColor4d(1.0, 1.0, 1.0, s.alpha);
    }
    // The painter draws the card model and, for the selected record outside a pick, its frame.
    if (painter)
        painter->drawCard(record, model, s.alpha);
    else
        card->draw(-1, 1, 1);
    if (fading) {
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
    }
    // Mirrored cards carry text only when the setting asks for it; a selection pass never draws
    // any.
    const bool text = passType == kNormalPass || globalParam.draw_text_in_reflection == 1;
    if (normal && text && globalParam.draw_text && m_scene.hasCardText()) {
        glPushMatrix();
        glTranslated(0.0, -0.02, -0.95);
        glDisable(GL_TEXTURE_2D);
        glDisable(GL_LIGHTING);
        // A fading card needs blending for its text even when both text colours have an alpha of
        // 0.
        const bool blend = globalParam.text_color_l1[3] != 0.0 || globalParam.text_color_l2[3] != 0.0 || fading;
        if (blend) {
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        }
        m_scene.drawCardText(record, RecordScene::textOpacity(1, s.alpha), RecordScene::textOpacity(2, s.alpha),
                             cameraTransform().z + s.z);
        if (blend)
            glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
        glEnable(GL_TEXTURE_2D);
        // The mirrored pass relies on GL_CW until drawReflectionAndShadows resets it, so only the
        // normal pass may set the winding here.
        if (passType == kNormalPass)
            glFrontFace(GL_CCW);
        glPopMatrix();
    }
    glPopMatrix();
}

void SceneRenderer::drawShadows()
{
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDisable(GL_LIGHTING);
    glDisable(GL_TEXTURE_2D);
    GLdouble range[2] { 0.0, 1.0 };
    // Saved because the shadows flatten the depth range, and it has to be put back when they are
    // done.
    glGetDoublev(GL_DEPTH_RANGE, range);
    // Every shadow fragment lies at depth 0.1: it passes only where the punch left the table's
    // 1 (or a mirrored card stands), so shadows never fall beside the table.
    glDepthRange(0.1f, 0.1f);
    const int first = m_scene.firstVisible();
    const int end = drawnRecordEnd();
    for (int record = first; record < end; ++record) {
        const int slotIndex = record - first;
        const ObjectSlot& s = m_scene.slot(slotIndex);
        SceneModel* card = s.visible ? m_scene.cardModel(m_scene.modelIndexOf(record)) : nullptr;
        if (!card)
            continue;
        glPushMatrix();
        glTranslated(s.x, s.y, s.z);
        glRotated(s.rotY, 0.0, 1.0, 0.0);
        glRotated(s.rotX, 1.0, 0.0, 0.0);
        glRotated(s.rotZ, 0.0, 0.0, 1.0);
        // Cube by cube, since transparent and solid cubes cast shadows of different strength.
        for (int cube = 0; cube < card->cubeCount(); ++cube) {
            const bool transparent = card->transparent(cube) != 0;
            double opacity = transparent ? globalParam.blend_object_shadow_transparent_par
                                         : globalParam.blend_object_shadow_normal_par;
            // A fade takes its missing part off the strength: 0.5 at an alpha of 0.7 leaves 0.2,
            // and at 0.5 nothing is left and the cube is skipped.
            if (s.alpha != 0.0)
                opacity -= 1.0 - s.alpha;
            if (opacity <= 0.0)
                continue;
            glColor4f(0.0f, 0.0f, 0.0f, float(opacity));
            card->draw(cube, transparent ? 0 : 1, 1);
        }
        glPopMatrix();
    }
    glDepthRange(range[0], range[1]);
    glDisable(GL_BLEND);
    glEnable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
}

void SceneRenderer::drawCursorGlow()
{
    if (selecting() || !m_cursor || !m_cursor->isVisible())
        return;
    // Loading and binding pictures here leaves the binding as the frame had it.
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // One attempt for the renderer's lifetime, whether or not the pictures load.
    if (!m_flareTexturesTried) {
        m_flareTexturesTried = true;
        lensFlare().loadTextures();
    }
    const double x = m_cursor->x(), y = m_cursor->y(), z = m_cursor->z();
    LensFlare& flare = lensFlare();
    flare.updateFrustum();
    // A covered cursor loses both the flare and the sprite, and the binding is still put back.
    if (flare.isOccluded(x, y, z)) {
        glBindTexture(GL_TEXTURE_2D, GLuint(bound));
        return;
    }
    flare.setLightPosition(x, y, z);
    flare.draw();
    const CameraTransform& camera = cameraTransform();
    glPushMatrix();
    glTranslated(x, y, z);
    // Turned back against the camera, so the sprite faces the viewer.
    glRotated(-camera.yaw, 0.0, 1.0, 0.0);
    glRotated(-camera.pitch, 1.0, 0.0, 0.0);
    if (m_cursor->bindGlowTexture()) {
        glEnable(GL_BLEND);
        // Adds the square of the texture's colour to the screen: a texel of 0.5 adds 0.25, and
        // black adds nothing, so the sprite's dark parts leave no visible square.
        glBlendFunc(GL_SRC_COLOR, GL_ONE);
        glDisable(GL_LIGHTING);
        glColor3f(1.0f, 1.0f, 1.0f);
        GLDraw::texturedSquare(kGlowSide);
        glDisable(GL_BLEND);
        glEnable(GL_LIGHTING);
    }
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    glPopMatrix();
}

// Swaps the system pointer for a crosshair while a record can be picked for deletion.
// m_pointerHidden records whether this method hid the pointer, so showPointer is called once per
// change and not on each frame.
void SceneRenderer::drawDeleteCursor()
{
    if (selecting())
        return;
    AppFrame* app = AppFrame::instance();
    if (!m_scene.deleteMode) {
        // Delete mode ended: the pointer the crosshair stood in for comes back.
        if (m_pointerHidden) {
            // The arrow is set only on this change, so outside delete mode the cursor chosen
            // elsewhere is not overwritten each frame.
            m_pointerHidden = false;
            platform::gui::showPointer(true);
            if (app)
                app->setCurrentCursor(kArrowCursor);
        }
        return;
    }
    int mx = 0, my = 0;
    platform::gui::mousePosition(mx, my);
    // The crosshair gives way while the mouse turns the view, while a deletion is pending, and
    // over a widget window, where the normal pointer is needed.
    if (!SceneManager::state().mouseLook && m_scene.deletionPending == 0 && !WindowManager::windowAt(mx, my)) {
        if (!m_pointerHidden) {
            m_pointerHidden = true;
            platform::gui::showPointer(false);
        }
        if (app)
            app->setCurrentCursor(0);
        // The scene's depths are still in the buffer and would otherwise hide parts of the
        // crosshair.
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        Overlay2D overlay;
        overlay.save();
        overlay.begin();
        // The widget pass's pixel centres, as the frame's 2D mode sets them.
        glTranslatef(0.375f, 0.375f, 0.0f);
        const double w = overlay.viewportWidth(), h = overlay.viewportHeight();
        {
            glstate::Capability texture(GL_TEXTURE_2D, false);
            Rect dot;
            // A black square of 4 x 4 pixels marks the middle, with the lines and the circle drawn
            // over it.
            dot.set(mx - 2, my - 2, mx + 2, my + 2);
            GLDraw::fillRect(dot, 0, 0, 0, -1);
            GLDraw::line(mx, 0, mx, h, 255, 255, 255, 120);
            GLDraw::line(0, my, w, my, 255, 255, 255, 120);
            GLDraw::circle(mx, my, 15, false, 255, 255, 255, 120);
        }
        overlay.end();
        glEnable(GL_LIGHTING);
        glEnable(GL_DEPTH_TEST);
        return;
    }
    // Delete mode is still on here but the crosshair is not wanted. Clearing the flag lets the
    // branch above hide the pointer again once it is.
    if (m_pointerHidden) {
        m_pointerHidden = false;
        platform::gui::showPointer(true);
    }
    if (app)
        app->setCurrentCursor(m_scene.deletionPending == 1 ? kWaitCursor : kArrowCursor);
}

} // namespace kelvra
