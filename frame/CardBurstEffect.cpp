/*
 * Plays a particle burst at a card's pose. The constructor rolls all particles from the seed and
 * loads the textures, so it needs a current GL context. Each update() moves the clock and turns
 * the frame's time into fixed steps, which release, move and fade the particles; draw() then
 * places the results relative to the card. Particles are never removed: one whose alpha reaches 0
 * is skipped from then on.
 */
#include "frame/CardBurstEffect.h"

#include "core/GlobalParam.h"
#include "frame/Scene.h"
#include "media/GLDraw.h"
#include "media/GlState.h"
#include "media/ImageDecoder.h"
#include "widgets/Message.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>

namespace kelvra {

namespace {

// These values index m_textures and must keep the order of the file list in loadTextures().
enum Texture { CardFace, Xp1, Xp2, Xp9, Xp4, Xp8 };
enum Ring { A, B, C, D };

// The behaviour of each ring's particle step.
struct RingRule {
    // Both values scale the same speed. In ring B (divisor 5, factor 1.25) a speed of 0.1 moves a
    // particle out by 0.02 and grows it by 0.125 per step.
    double distanceDivisor;
    double sizeFactor;
    double slowAt;          // slow down once limit x slowAt < size
    double slowDivisor;
    int32_t decay[3];       // colour decay thresholds (red, green, blue); ring D has none
    Texture texture;
};

// Indexed by Ring, so the rows must stay in the order A, B, C, D.
constexpr RingRule kRules[4] = {
    { 3.0, 0.5, 1.5, 1.1, { 130, 90, 24 }, Xp4 },
    { 5.0, 1.25, 0.75, 1.1, { 130, 90, 24 }, Xp2 },
    { 5.0, 1.2, 0.75, 1.1, { 96, 64, 16 }, Xp1 },
    { 0.9, 1.5, 0.75, 1.5, { 0, 0, 0 }, Xp8 },
};
// Slowing multiplies the speed again at every step; this floor keeps particles drifting and
// growing until they fade.
constexpr double kMinimumSpeed = 0.0125;

void loadClamped(GLSmartTexture& texture)
{
    // A texture that is already loaded is not decoded again.
    if (texture.loaded())
        return;
    GLSmartTexture::countDecode();
    int w = 0, h = 0;
    PixelBuffer pixels = decodeImageRGB(texture.fileName(), w, h);
    // A failed decode leaves the texture marked as not loaded, and the bindIfLoaded() checks in
    // drawing then skip it.
    if (!pixels)
        return;
    texture.setSize(w, h);
    // The parameters below apply to the bound texture, so binding comes first. The mipmap filter
    // also makes the mipmaps built at the end necessary: without a full set the texture would be
    // incomplete.
    texture.bind();
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    texture.setLoaded();
    buildMipmaps(pixels.get(), w, h, false);
}

} // namespace

CardBurstEffect::CardBurstEffect(const SlotPose& card, int32_t recordPosition, uint32_t seed)
    : m_card(card), m_record(recordPosition), m_random(seed)
{
    initParticles();
    loadTextures();
}

// A 15-bit generator (0..32767), so the particle table's "rand" keeps its range.
int CardBurstEffect::nextRandom()
{
    // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. Seed 1
    // gives the state 2745024 and, from its upper bits, the value 41.
    m_random = m_random * 214013u + 2531011u;
    return int((m_random >> 16) & 0x7FFF);
}

void CardBurstEffect::initParticles()
{
    for (int r = 0; r < kRings; ++r) {
        for (Particle& p : m_rings[size_t(r)]) {
            p = Particle {};
            // The order of the draws is part of the result: adding or moving one changes every
            // later particle for the same seed. With seed 1 the first draw is 41, an angle of
            // 14.76 degrees.
            p.angle = float((nextRandom() % 1000) * 0.36);
            p.distance = r == A ? 0.0f : 0.5f;
            p.speed = float((nextRandom() % 1000) * 0.00025 + (r == A ? 0.075 : 0.025));
            // Only ring A spends a draw on its limit, which falls between 0.5 and just under 1.
            p.limit = r == A ? float((nextRandom() % 1000) * 0.0005 + 0.5) : r == B ? 1.025f : 1.0f;
            p.red = 255;
            p.green = r == D ? 255 : 224;
            p.blue = r == D ? 255 : 208;
            switch (r) {
            // The range starts at 0, so some particles of ring A may be dead from the outset; the
            // other rings start at 128 or more.
            case A: p.alpha = nextRandom() % 255; break;
            case B:
            case C: p.alpha = nextRandom() % 127 + 128; break;
            default: p.alpha = nextRandom() % 63 + 192; break;
            }
        }
    }
    for (Particle& p : m_shards) {
        p = Particle {};
        p.size = float((nextRandom() % 1000) * 0.00025 + 0.1);
        p.angle = float((nextRandom() % 1000) * 0.36);
        p.spin = float((nextRandom() % 1000) * 0.5);
        p.speed = float((nextRandom() % 1000) * 0.0005 + 0.05);
        p.alpha = nextRandom() % 127 + 128;
    }
}

void CardBurstEffect::loadTextures()
{
    m_textures[CardFace] = GLSmartTexture::get(GlobalParam::sceneFile("card2_front.bmp"));
    // The null entry stands in for CardFace, which comes from the scene pack, and keeps the list
    // aligned with Texture. The loop starts at Xp1 and never reads it.
    const char* shared[] = { nullptr, "xp1.bmp", "xp2.bmp", "xp9.bmp", "xp4.bmp", "xp8.bmp" };
    for (int i = Xp1; i <= Xp8; ++i)
        m_textures[size_t(i)] = GLSmartTexture::get(GlobalParam::uiShareFile(shared[i]));
    for (auto& texture : m_textures)
        loadClamped(*texture);
}

void CardBurstEffect::update()
{
    if (m_t > 20.0) {
        finish();
        return;
    }
    if (m_t > 5.0 && m_posted == 0) {
        // Set before the scene is looked up, so there is one attempt only, whether or not a scene
        // is active.
        m_posted = 1;
        if (Scene* scene = SceneManager::activeScene())
            postAppCommand(msg::Notify, scene->id(), kDeleteAction, m_record);
    }
    const double f = GlobalParam::frameFactor();
    // At a frame factor of 50 the clock gains 0.2 per update and the accumulator 2 steps.
    m_t += (100.0 / f) * 0.1;
    if (m_t > 0.0) {
        m_accumulator += float(100.0 / f);
        // The remainder carries over to the next update. As the test is strict, a gain of 2 runs
        // one step first and leaves 1; the next gain makes 3 and runs two.
        while (m_accumulator > 1.0f) {
            m_accumulator -= 1.0f;
            stepParticles();
        }
    }
}

void CardBurstEffect::stepParticles()
{
    for (int r = 0; r < kRings; ++r)
        stepRing(r);
    stepShards();
}

void CardBurstEffect::stepRing(int ring)
{
    int32_t& count = m_ringCount[ring];
    // Each step releases one more particle until the ring is full. Ring A waits until ring B has
    // more than 10; since A is stepped before B, its first particle appears in step 12.
    if (count < kRingParticles && (ring != A || m_ringCount[B] > 10))
        ++count;
    const RingRule& rule = kRules[ring];
    for (int i = 0; i < count; ++i) {
        Particle& p = m_rings[size_t(ring)][size_t(i)];
        if (p.alpha <= 0)
            continue;
        p.distance += float(p.speed / rule.distanceDivisor);
        p.size += float(p.speed * rule.sizeFactor);
        p.spin += 0.125f;
        // Past this size the speed shrinks at every step. Ring B slows once its size exceeds 1.025
        // x 0.75, about 0.77, and then keeps 1.025 / 1.1, about 93%, of its speed each time.
        if (p.limit * rule.slowAt < p.size)
            p.speed = float(p.speed * p.limit / rule.slowDivisor);
        p.speed = std::max(p.speed, float(kMinimumSpeed));
        if (ring == D) {
            double s = std::sin(1.5 * double(p.angle));
            p.red = p.green = p.blue = int32_t(255.0 * s * s);
            p.angle += float(i / 20.0 * 0.1);
        } else {
            // Colours cool from white through orange; they stop at 0 rather than wrap round.
            const int32_t r = int32_t(p.distance);
            // Each channel falls until it drops below its threshold, and faster the farther out
            // the particle is. Within distance 1 blue loses 4 a step: from 208 it reaches 24 after
            // 46 steps, falls once more to 20 and stays there.
            if (p.red >= rule.decay[0])
                p.red = std::max(0, p.red - (r + 1));
            if (p.green >= rule.decay[1])
                p.green = std::max(0, p.green - (2 * r + 2));
            if (p.blue >= rule.decay[2])
                p.blue = std::max(0, p.blue - (4 * r + 4));
        }
        // Ring C fades by 2, 3 or 4 a step depending on the index, so neighbours die at different
        // times.
        const int32_t fade = ring == C ? 2 + i % 3 : 2;
        p.alpha = std::max(0, p.alpha - fade);
    }
}

void CardBurstEffect::stepShards()
{
    if (m_shardCount < kShards)
        ++m_shardCount;
    for (int i = 0; i < m_shardCount; ++i) {
        Particle& p = m_shards[size_t(i)];
        if (p.alpha <= 0)
            continue;
        p.distance += p.speed / 3.0f;
        // The spin decays slowly while the distance grows; drawing multiplies the two to get the
        // tumble angle.
        p.spin = p.spin / 1.005f;
        p.alpha = std::max(0, p.alpha - 2);
    }
}

void CardBurstEffect::draw()
{
    glstate::Attributes saved(GL_ENABLE_BIT | GL_COLOR_BUFFER_BIT | GL_POLYGON_BIT | GL_TEXTURE_BIT | GL_CURRENT_BIT);
    glPushMatrix();
    const CameraTransform& camera = cameraTransform();
    camera.translate();
    camera.rotate();
    glTranslated(m_card.x, m_card.y, m_card.z);
    glRotated(m_card.yaw - camera.yaw, 0.0, 1.0, 0.0);
    glRotated(m_card.pitch - camera.pitch, 1.0, 0.0, 0.0);
    glRotated(m_card.roll, 0.0, 0.0, 1.0);

    glEnable(GL_BLEND);
    // Additive blending only brightens what lies beneath, so with the depth test off the glowing
    // squares need no sorting.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_LIGHTING);
    glEnable(GL_TEXTURE_2D);
    glColor4ub(255, 255, 255, 0);

    if (GLSmartTexture::bindIfLoaded(m_textures[Xp9])) {
        glPushMatrix();
        // The core glow fades out by t = 2.5, when its still square has grown to size 16.5 and its
        // turning one to 24. It already shows before t = 0, while the particles wait.
        const double a = 1.0 - m_t / 2.5;
        if (a > 0.0) {
            glColor4d(0.95, 0.9, 0.75, a);
            GLDraw::texturedSquare(float(m_t * 5.0 + 4.0));
        }
        glRotated(m_t * 20.0, 0.0, 0.0, 1.0);
        if (a > 0.0) {
            glColor4d(0.95, 0.9, 0.75, a / 2.0);
            GLDraw::texturedSquare(float(m_t * 8.0 + 4.0));
        }
        glPopMatrix();
    }
    if (m_t > 0.0) {
        // Shrinks the rings and shards but not the core glow, which is already drawn.
        glScaled(0.6, 0.6, 1.0);
        // The rings must come before the shards, because drawShards() leaves texture generation,
        // texturing and culling changed until the saved attributes are restored.
        drawRings();
        drawShards();
    }
    glPopMatrix();
}

void CardBurstEffect::drawRings() const
{
    for (int r = 0; r < kRings; ++r) {
        if (!GLSmartTexture::bindIfLoaded(m_textures[size_t(kRules[r].texture)]))
            continue;
        for (int i = 0; i < m_ringCount[r]; ++i) {
            const Particle& p = m_rings[size_t(r)][size_t(i)];
            if (p.alpha <= 0)
                continue;
            const double k = i / 20.0;
            double angle = p.angle;
            double spin = p.spin;
            switch (r) {
            case B: angle += k * 2.0; spin *= 3.0; break;
            case C: spin *= 5.0; break;
            // Particles on the left half spin the opposite way to those on the right.
            case D: spin = p.angle > 90.0f && p.angle < 270.0f ? k * 3.0 + spin * 5.0 : k * 3.0 - spin * 5.0; break;
            default: break;
            }
            glPushMatrix();
            glColor4ub(GLubyte(std::clamp(p.red, 0, 255)), GLubyte(std::clamp(p.green, 0, 255)),
                       GLubyte(std::clamp(p.blue, 0, 255)), GLubyte(std::clamp(p.alpha, 0, 255)));
            // Turning first and then moving along x places the particle at its angle and distance;
            // the second turn spins it about its own centre.
            glRotated(angle, 0.0, 0.0, 1.0);
            glTranslated(p.distance, 0.0, 0.0);
            glRotated(spin, 0.0, 0.0, 1.0);
            GLDraw::texturedSquare(p.size);
            glPopMatrix();
        }
    }
}

void CardBurstEffect::drawShards()
{
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    const bool face = GLSmartTexture::bindIfLoaded(m_textures[CardFace]);
    if (face) {
        // The card's face reflected in the fragments.
        glTexGeni(GL_S, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glTexGeni(GL_T, GL_TEXTURE_GEN_MODE, GL_SPHERE_MAP);
        glEnable(GL_TEXTURE_GEN_S);
        glEnable(GL_TEXTURE_GEN_T);
    } else {
        // Without the card's picture the shards are drawn in plain colour.
        glDisable(GL_TEXTURE_2D);
    }
    glDisable(GL_CULL_FACE);
    if (m_shardCount < kShards)
        ++m_shardCount;
    for (int i = 0; i < m_shardCount; ++i) {
        const Particle& p = m_shards[size_t(i)];
        if (p.alpha <= 0)
            continue;
        glPushMatrix();
        glColor4ub(255, 224, 208, GLubyte(std::clamp(p.alpha, 0, 255)));
        glRotated(p.angle, 0.0, 0.0, 1.0);
        glTranslated(p.distance / 2.0, 0.0, p.distance);
        // A shard at the centre has distance 0 and so no tumble; it turns further as it flies out.
        const double tumble = double(p.spin) * p.distance;
        // Even shards tumble about x, odd multiples of 3 about y and the rest about both: 0, 2 and
        // 4 about x, 3 and 9 about y, 1, 5 and 7 about both.
        if (i % 2 == 0) {
            glRotated(tumble, 1.0, 0.0, 0.0);
        } else if (i % 3 != 0) {
            glRotated(tumble, 1.0, 0.0, 0.0);
            glRotated(tumble, 0.0, 1.0, 0.0);
        } else {
            glRotated(tumble, 0.0, 1.0, 0.0);
        }
        const double s = p.size;
        // Varies the outline with the index: at k = 0 the last two corners are (s/2, 0) and (0,
        // s/2), and near k = 1 the shard is almost a right triangle.
        const double k = i / 75.0;
        glBegin(GL_TRIANGLES);
        glVertex3d(-s / 2.0, -s / 2.0, 0.0);
        glVertex3d(s / 2.0, -s / 2.0 * k, 0.0);
        glVertex3d(k * s / 2.0, s / 2.0, 0.0);
        glEnd();
        glPopMatrix();
    }
}

} // namespace kelvra
