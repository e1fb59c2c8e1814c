#pragma once
// The burst that destroys a deleted record's card: a core glow, four rings of twenty glowing
// particles and seventy-five shards that mirror the card's face, played over about two seconds.
//
// Its clock t starts at -0.5 and counts tenths of a second. When t passes 5 the burst asks the
// application, once, to delete the record it was started for: {5000, active scene id, 103,
// record position}. The position is the one given at construction, so a selection that changes
// while the burst plays deletes nothing else. At t = 20 the burst ends. The particles advance in
// fixed steps of 10 ms of frame time, so the look does not depend on the frame rate.
//
// The pictures ("card2_front.bmp" of the scene pack, "xp1/2/4/8/9.bmp" of the shared folder) may
// be missing: the burst then still runs its clock and asks for the deletion, drawing only what
// it has.
//
// GL state: draw() pushes the attribute groups it changes and the modelview matrix and restores
// them. UI thread only.

#include "frame/Effect.h"
#include "frame/SceneState.h"
#include "media/GLSmartTexture.h"

#include <array>
#include <cstdint>
#include <memory>

namespace kelvra {

class CardBurstEffect : public Effect {
public:
    // One particle; ring particles use every field but 5 and 6, shards neither 7 nor the colour.
    struct Particle {
        float size;
        float angle;      // degrees about the view axis
        float distance;   // from the centre
        float spin;       // shards: the tumble factor
        float speed;
        float unused5;
        float unused6;
        float limit;      // growth limit
        int32_t red, green, blue;
        int32_t alpha;    // 0 = dead
    };
    static_assert(sizeof(Particle) == 48, "twelve 4-byte fields");

    static constexpr int kRingParticles = 20;
    static constexpr int kShards = 75;
    static constexpr int kRings = 4;   // A, B, C, D
    static constexpr int32_t kDeleteAction = 103;

    // seed: the particles' random source (any value; the same seed gives the same burst).
    CardBurstEffect(const SlotPose& card, int32_t recordPosition, uint32_t seed = 1);

    void update() override;
    void draw() override;

    double time() const { return m_t; }
    bool deletionPosted() const { return m_posted != 0; }
    int32_t recordPosition() const { return m_record; }
    int ringCount(int ring) const { return m_ringCount[ring]; }
    int shardCount() const { return m_shardCount; }
    const Particle& ringParticle(int ring, int i) const { return m_rings[size_t(ring)][size_t(i)]; }
    const Particle& shard(int i) const { return m_shards[size_t(i)]; }

private:
    int nextRandom();
    void initParticles();
    void loadTextures();
    void stepParticles();
    void stepRing(int ring);
    void stepShards();
    void drawRings() const;
    void drawShards();

    SlotPose m_card;
    int32_t m_record;
    uint32_t m_random;
    std::array<std::shared_ptr<GLSmartTexture>, 6> m_textures;   // card face, xp1, xp2, xp9, xp4, xp8
    double m_t { -0.5 };
    int32_t m_ringCount[kRings] {};
    int32_t m_shardCount { 0 };
    std::array<std::array<Particle, kRingParticles>, kRings> m_rings {};
    std::array<Particle, kShards> m_shards {};
    float m_accumulator { 0.0f };
    int32_t m_posted { 0 };
};

} // namespace kelvra
