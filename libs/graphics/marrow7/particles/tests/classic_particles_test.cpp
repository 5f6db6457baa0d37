// Classic particle systems from templates the core loads out of a particle
// archive made by our own encoder: effectors acting on particles, the 20 ms
// steps, emission and its cap, ageing, the unplaced emitter's end, kill
// levels over a height table, hidden emitters, the systems' materials and
// translation, the gather's groups, the manager's update on the core's
// immediate pool, and two emitters simulated and drawn against a golden
// picture.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

#include "assert_capture.h"
#include "cachegen/material_record_encoder.h"
#include "cachegen/particle_record_encoder.h"
#include "golden_image.h"
#include "graphics/marrow7/model/vfxattachments/model_particle_source.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "graphics/marrow7/renderer/drawable_queue.h"
#include "graphics/marrow7/renderer/renderer.h"
#include "graphics/marrow7/renderer/scene_view_data.h"
#include "graphics/marrow7/renderer/view_targets_pass.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/render/targets/render_targets.h"
#include "log_capture.h"
#include "math/matrix/projection.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

using cachegen::S32;
using cachegen::U16;
using cachegen::U8;
using Vec3 = math::Vector3T<float>;

// Emitter templates, file n of group 0 being template n.
enum : uint32_t {
    // The order is part of the contract: enumerator values index the archive's files, and the log
    // test below spells two of them out, KILL_ABOVE as emitter 3 and KILL_CURRENT_AND_BELOW as
    // emitter 12. A new template goes before EMITTER_COUNT and needs its record in SetUp.
    STILL,
    LIFTED,
    SPAWNER,
    KILL_ABOVE,
    LOCAL_RADIAL,
    WORLD_PUSH,
    FLOOD,
    PICTURE_RED,
    PICTURE_GREEN,
    MW7_MATERIAL_EMITTER,
    MW5_MATERIAL_EMITTER,
    ALPHA_EARLY,
    KILL_CURRENT_AND_BELOW,
    EMITTER_COUNT
};
// Effector templates, file n of group 1.
enum : uint32_t { LIFT, RADIAL, PUSH, EFFECTOR_COUNT };
// Id under which SetUp adds an older-format material; MW5_MATERIAL_EMITTER's record refers to it
// by this number.
constexpr int32_t MW5_MATERIAL = 2;

// A record vector unit is 0.0015894572 world units, y pointing down: 6291
// units are 9.99938 up.
constexpr int32_t TEN = 6291;
// Built from the same unit count and scale as the record, so expected displacements follow the
// encoded value rather than a rounded 10.
constexpr float TEN_WORLD = 6291.0f * 0.0015894572f;
// Op 7 holds the lifetime bounds in steps of 0.02 s: 5000 gives 100 s here, and the 500 in SPAWNER
// gives the 10 s its test reads back. Equal bounds leave no spread.
const cachegen::ParticleOp LONG_LIFE{7, {U16(5000), U16(5000)}};  // 100 s

// Ground levels at 0, 100, 200, 300 and the column's top at 400.
class HeightTable final : public ParticleManagerHeightProvider {
public:
    // The position is ignored, so the same column of levels stands under every point of the world,
    // and the call reports success each time.
    bool GetLevelHeights(int (&heights)[5], const float (&)[3]) const override {
        for (int i = 0; i < 5; ++i) heights[i] = m_heights[i];
        return true;
    }
    // An exact comparison: the smallest change in any one coordinate asks for new heights, and an
    // unchanged position does not.
    bool ShouldUpdateLevelHeights(const float (&previous)[3], const float (&current)[3]) const override {
        return previous[0] != current[0] || previous[1] != current[1] || previous[2] != current[2];
    }
    // Public and mutable so that a test can raise the ground under an emitter between systems.
    int m_heights[5] = {0, 100, 200, 300, 400};
};

// Fills the particle archive with the templates named above, lets the base fixture bring up a core
// from it, and waits until the manager has its templates before a test body runs.
class ClassicParticlesTest : public test::MW7CoreFixture {
protected:
    // The archive groups, the group numbers and the extra material have to be in place before the
    // base SetUp runs, since that is where the core is made from them.
    void SetUp() override {
        const auto e = [](std::vector<cachegen::ParticleOp> ops) { return cachegen::EncodeParticleRecord({ops}); };
        // In an emitter record op 3 is a pair of speed bounds. At 0.02 s a step this speed moves a
        // particle 1 unit a step, which the picture test's bounds rely on.
        const cachegen::ParticleOp upward{3, {S32(1 << 18), S32(1 << 18)}};  // 50 units a second
        std::vector<cachegen::Bytes> emitters(EMITTER_COUNT);
        emitters[STILL] = e({LONG_LIFE});
        emitters[LIFTED] = e({LONG_LIFE, {10, {U8(1), U16(LIFT)}}});
        // Op 8 is the emission rate in units of 0.78125 a second, so 77 means 60.15625 a second.
        // Templates without op 8 emit nothing by themselves, which lets tests count just the
        // particles they add by hand.
        emitters[SPAWNER] = e({{8, {U16(77), U16(77)}}, {7, {U16(500), U16(500)}}});
        // Op 13 names the level above which particles are killed, here level 0.
        emitters[KILL_ABOVE] = e({LONG_LIFE, {13, {U8(0)}}});
        // Ops 10, 9 and 25 attach effectors in three ways: globally, locally and in the world.
        // LIFTED needs no placed effector, while this one stays inert until an instance of RADIAL
        // is registered in the system.
        emitters[LOCAL_RADIAL] = e({LONG_LIFE, {9, {U8(1), U16(RADIAL)}}});
        emitters[WORLD_PUSH] = e({LONG_LIFE, {25, {U8(1), U16(PUSH)}}});
        // The largest rate a U16 can carry: 65535 x 0.78125 is about 51199 a second, or roughly
        // 1024 in one step.
        emitters[FLOOD] = e({LONG_LIFE, {8, {U16(65535), U16(65535)}}});
        // 200 a second for a second, moving along the triangle's normal.
        emitters[PICTURE_RED] = e({{8, {U16(256), U16(256)}}, {7, {U16(50), U16(50)}}, upward, {5, {U16(1)}},
                                   {6, {S32(int32_t(0xFFFF2020u)), S32(int32_t(0xFFFF2020u))}}});
        // Matches the red template but for the colour in op 6. Rate, lifetime and speed bounds are
        // equal pairs, so the particle count and extents do not vary between runs.
        emitters[PICTURE_GREEN] = e({{8, {U16(256), U16(256)}}, {7, {U16(50), U16(50)}}, upward, {5, {U16(1)}},
                                     {6, {S32(int32_t(0xFF20FF20u)), S32(int32_t(0xFF20FF20u))}}});
        emitters[MW7_MATERIAL_EMITTER] = e({LONG_LIFE, {15, {U16(TEXTURED)}}});
        emitters[MW5_MATERIAL_EMITTER] = e({LONG_LIFE, {15, {U16(MW5_MATERIAL)}}});
        emitters[ALPHA_EARLY] = e({LONG_LIFE, {37, {}}});
        // In op 13 the value 0xFF stands for the emitter's current level, which the warning prints
        // as "current"; op 12 adds the rule for levels below, here level 2.
        emitters[KILL_CURRENT_AND_BELOW] = e({LONG_LIFE, {13, {U8(0xFF)}}, {12, {U8(2)}}});
        std::vector<cachegen::Bytes> effectors(EFFECTOR_COUNT);
        // Effector records number their ops separately from emitter records: op 3 is a force
        // vector here, not a speed. The y component is negated because record y points down, so
        // -TEN pushes up in the world.
        effectors[LIFT] = e({{3, {S32(0), S32(-TEN), S32(0)}}, {8, {}}});
        // Differs from PUSH by op 9 alone, which turns the fixed direction into one pointing away
        // from the effector.
        effectors[RADIAL] = e({{3, {S32(TEN), S32(0), S32(0)}}, {8, {}}, {9, {}}});
        effectors[PUSH] = e({{3, {S32(TEN), S32(0), S32(0)}}, {8, {}}});
        m_particles.groups.resize(2);
        for (uint32_t group = 0; group < 2; ++group) {
            m_particles.groups[group].id = group;
            const std::vector<cachegen::Bytes>& files = group == 0 ? emitters : effectors;
            // Starts the id list afresh so that it runs parallel to the files assigned below, with
            // id i belonging to file i.
            m_particles.groups[group].fileIds.clear();
            for (uint32_t i = 0; i < files.size(); ++i) m_particles.groups[group].fileIds.push_back(i);
            m_particles.groups[group].files = files;
        }
        m_particleEmitterGroup = 0;
        m_particleEffectorGroup = 1;
        m_moreMaterials.push_back({uint32_t(MW5_MATERIAL), cachegen::EncodeOlderMaterialRecord({})});
        MW7CoreFixture::SetUp();
        // A skip raised in the base SetUp returns from that function only, so this one has to stop
        // by itself before it touches the core.
        if (IsSkipped()) return;
        // Loading finishes over several ticks. Updating with a time of 0 in each try lets the
        // manager go on without simulating a step.
        ASSERT_TRUE(TickUntil([&] {
            Manager().UpdateParticleSystems(0.0f);
            return Manager().ParticlesReady();
        }));
        // Confirms that the whole emitter group arrived, so a template number used below cannot
        // refer to a record that was left out.
        ASSERT_EQ(Manager().GetNumEmitterTemplates(), uint32_t(EMITTER_COUNT));
    }
    // The isolated effector is a static setting and would carry over into later tests. The height
    // provider is a member of this fixture, so the manager has to let go of its pointer while the
    // core still exists; a skipped test may have no core to ask.
    void TearDown() override {
        ParticleEmitter::m_debugIsolatedAffector = -1;
        if (!IsSkipped()) Manager().SetHeightProvider(nullptr);
        MW7CoreFixture::TearDown();
    }

    ParticleManager& Manager() { return m_core->GetParticleManager(); }

    // A triangle of side `side` at `at` facing up.
    static shared_ptr<ModelParticleSource> Source(uint32_t id, const Vec3& at = Vec3(0.0f, 50.0f, 0.0f),
                                                  float side = 10.0f) {
        // The corner order decides the normal: (0, 0, side) x (side, 0, 0) = (0, side x side, 0),
        // which points up. Swapping b and c would turn emission downwards. A side of 0 puts all
        // three corners on one point and makes the emitter degenerate.
        VertexBonePos a, b, c;
        a.m_position = at;
        b.m_position = at + Vec3(0.0f, 0.0f, side);
        c.m_position = at + Vec3(side, 0.0f, 0.0f);
        return make_shared<ModelParticleSource>(id, a, b, c);
    }
    // Places the source's emitter in the system and gives it back.
    static ParticleEmitter& Place(ParticleSystem& system, const shared_ptr<ModelParticleSource>& source,
                                  bool hide = false) {
        // The source's own corners are passed as the placed positions, so no model transform comes
        // between the test's coordinates and the world's.
        system.RegisterModelEmitter(source, source->GetVertex1().m_position, source->GetVertex2().m_position,
                                    source->GetVertex3().m_position, false, hide);
        for (ParticleEmitter& emitter : system.GetEmitters()) {
            if (emitter.GetSource() == source) return emitter;
        }
        // A fatal assertion would need a function returning void, so the failure is recorded and
        // the function goes on to return.
        ADD_FAILURE() << "no emitter";
        return system.GetEmitters()[0];
    }
    // Sets no direction or speed, so any movement seen in a test comes from an effector. The size
    // of 1 is what the bounds grow by around the position.
    static Particle Still(const Vec3& position, float lifetime = 100.0f) {
        Particle p;
        p.m_position = position;
        p.m_lifetime = lifetime;
        p.m_size = 1.0f;
        return p;
    }
    shared_ptr<ParticleSystem> NewSystem() { return ParticleSystem::Create(&Manager()); }

    HeightTable m_heights;
};

// Each case runs a single step on one hand-placed particle and compares how far it moved. The
// emitter itself sits at (0, 50, 0) whatever the particle's position, which keeps the two apart in
// the local and world cases.
TEST_F(ClassicParticlesTest, EffectorsPushTheirEmittersParticles) {
    struct Case {
        const char* name;
        uint32_t emitter;
        Vec3 particle;
        uint32_t effector;  // placed at the origin, unless EFFECTOR_COUNT
        Vec3 moved;
    };
    // One step is 0.02 s, so a force of about 10 that moves positions shifts a particle by about
    // 0.2.
    const float step = ParticleEmitter::STEP;
    const Case cases[] = {
        // A global force of (0, 10, 0) moving positions lifts 0.2 a step.
        {"global lift", LIFTED, {0.0f, 50.0f, 0.0f}, EFFECTOR_COUNT, {0.0f, TEN_WORLD * step, 0.0f}},
        // A particle at a radial effector is pushed along the zero vector.
        {"at the radial centre", LOCAL_RADIAL, {0.0f, 0.0f, 0.0f}, RADIAL, {0.0f, 0.0f, 0.0f}},
        // Beside it: away from it by strength x dt.
        {"beside the radial", LOCAL_RADIAL, {3.0f, 0.0f, 0.0f}, RADIAL, {TEN_WORLD * step, 0.0f, 0.0f}},
        // Falloff 0 reaches any distance.
        {"world push far off", WORLD_PUSH, {0.0f, 0.0f, 100000.0f}, PUSH, {TEN_WORLD * step, 0.0f, 0.0f}},
        // Local entries act only through instances of their template.
        {"no instance", LOCAL_RADIAL, {3.0f, 0.0f, 0.0f}, EFFECTOR_COUNT, {0.0f, 0.0f, 0.0f}},
    };
    for (const Case& c : cases) {
        shared_ptr<ParticleSystem> system = NewSystem();
        // EFFECTOR_COUNT is no valid template and marks the cases that place no effector.
        if (c.effector != EFFECTOR_COUNT) {
            VertexBonePos point;
            system->RegisterModelEffector(make_shared<ModelParticleSource>(c.effector, point), Vec3(0.0f, 0.0f, 0.0f),
                                          math::Matrix33T<float>());
        }
        ParticleEmitter& emitter = Place(*system, Source(c.emitter));
        emitter.AddParticle(Still(c.particle));
        system->Update(step);
        // Must hold before the first particle is read below; these templates have no emission
        // rate, so the added one is the only one expected.
        ASSERT_EQ(emitter.GetParticleCount(), 1u) << c.name;
        const Vec3 delta = emitter.GetParticles()[0].m_position - c.particle;
        EXPECT_NEAR(delta.x, c.moved.x, 1e-3f) << c.name;
        EXPECT_NEAR(delta.y, c.moved.y, 1e-3f) << c.name;
        EXPECT_NEAR(delta.z, c.moved.z, 1e-3f) << c.name;
    }
    // With another template isolated, the lift does not act.
    ParticleEmitter::m_debugIsolatedAffector = int(PUSH);
    shared_ptr<ParticleSystem> system = NewSystem();
    ParticleEmitter& emitter = Place(*system, Source(LIFTED));
    emitter.AddParticle(Still({0.0f, 50.0f, 0.0f}));
    system->Update(step);
    EXPECT_EQ(emitter.GetParticles()[0].m_position.y, 50.0f);
}

// Age and lift both add up linearly, so a frame of 0.05 s has to give the full 0.05 s of each;
// dropping the short last step would leave 0.04. The emitter is updated directly, which lets the
// test hand in its own box.
TEST_F(ClassicParticlesTest, TimeRunsInStepsOfTwentyMilliseconds) {
    struct Case {
        float dt;
        float age;
        float lift;
    };
    // 0.05 runs 0.02, 0.02 and 0.01; 0 runs none.
    for (const Case& c : {Case{0.05f, 0.05f, 0.05f * TEN_WORLD}, Case{0.02f, 0.02f, 0.02f * TEN_WORLD},
                          Case{0.0f, 0.0f, 0.0f}}) {
        shared_ptr<ParticleSystem> system = NewSystem();
        ParticleEmitter& emitter = Place(*system, Source(LIFTED));
        emitter.AddParticle(Still({0.0f, 50.0f, 0.0f}));
        math::AABB box;
        // A marker far from the particle: after a step the minimum x must be 0 - 1 = -1, the
        // particle's position less its size, with nothing left of -7.
        box.AddPoint(Vec3(-7.0f, -7.0f, -7.0f));
        EXPECT_FALSE(emitter.Update(c.dt, box, false));
        EXPECT_NEAR(emitter.GetParticles()[0].m_age, c.age, 1e-6f) << c.dt;
        EXPECT_NEAR(emitter.GetParticles()[0].m_position.y - 50.0f, c.lift, 1e-3f) << c.dt;
        // No step leaves the box as it was; a step makes it the particles'.
        EXPECT_EQ(box.GetMin().x, c.dt == 0.0f ? -7.0f : -1.0f) << c.dt;
    }
}

TEST_F(ClassicParticlesTest, EmissionOwesFractionsAlongTheNormalAndStopsPastTheCap) {
    shared_ptr<ParticleSystem> system = NewSystem();
    ParticleEmitter& spawner = Place(*system, Source(SPAWNER));
    // The accumulator carries the fraction of a particle still owed. Starting it at 0 makes the
    // count after one step exact.
    spawner.SetEmissionAccumulator(0.0f);
    // 77 x 0.78125 = 60.15625 a second owes 1.203 particles in one step.
    system->Update(ParticleEmitter::STEP);
    ASSERT_EQ(spawner.GetParticleCount(), 1u);
    // Of the 1.203125 owed, one whole particle was spawned and the rest waits for the next step.
    EXPECT_NEAR(spawner.GetEmissionAccumulator(), 0.203125f, 1e-4f);
    const Particle& p = spawner.GetParticles()[0];
    // No cone: along the triangle's normal, from a point on it.
    EXPECT_EQ(p.m_direction, Vec3(0.0f, 1.0f, 0.0f));
    EXPECT_EQ(p.m_position.y, 50.0f);
    // The triangle's corners are at x, z = (0, 0), (0, 10) and (10, 0), so a point lies on it when
    // both are at least 0 and their sum is at most 10, give or take rounding.
    EXPECT_GE(p.m_position.x, 0.0f);
    EXPECT_GE(p.m_position.z, 0.0f);
    EXPECT_LE(p.m_position.x + p.m_position.z, 10.0f + 1e-4f);
    // 500 steps of 0.02 s.
    EXPECT_FLOAT_EQ(p.m_lifetime, 10.0f);
    EXPECT_EQ(system->GetParticleCount(), 1u);

    // About a thousand a step: no emitter holds more than 2049.
    ParticleEmitter& flood = Place(*system, Source(FLOOD, Vec3(0.0f, 50.0f, 100.0f)));
    // Five steps would owe about 5120 particles. Two steps bring about 2048 and the third runs
    // into the cap, which lets the count pass MAX_PARTICLES by one.
    system->Update(0.1f);
    EXPECT_EQ(flood.GetParticleCount(), ParticleEmitter::MAX_PARTICLES + 1);

    // A degenerate triangle spawns nothing; a disabled emitter neither.
    shared_ptr<ParticleSystem> other = NewSystem();
    // A side of 0 collapses the triangle to a point, leaving no normal to emit along, so even the
    // highest rate spawns nothing.
    ParticleEmitter& point = Place(*other, Source(FLOOD, Vec3(0.0f, 50.0f, 0.0f), 0.0f));
    ParticleEmitter& off = Place(*other, Source(FLOOD, Vec3(0.0f, 50.0f, 50.0f)));
    off.SetEnabled(false);
    other->Update(0.1f);
    EXPECT_TRUE(point.IsDegenerate());
    EXPECT_EQ(point.GetParticleCount(), 0u);
    EXPECT_EQ(off.GetParticleCount(), 0u);
}

TEST_F(ClassicParticlesTest, AParticleAtItsLifetimeGoesBeforeItMoves) {
    shared_ptr<ParticleSystem> system = NewSystem();
    ParticleEmitter& emitter = Place(*system, Source(LIFTED));
    // Its age reaches the lifetime of 0.02 in the single step run here. It starts at a height of
    // 500 so that it would show in the bounds if it were still counted.
    emitter.AddParticle(Still({0.0f, 500.0f, 0.0f}, 0.02f));
    emitter.AddParticle(Still({0.0f, 50.0f, 0.0f}, 0.03f));
    system->Update(ParticleEmitter::STEP);
    ASSERT_EQ(emitter.GetParticleCount(), 1u);
    EXPECT_NEAR(emitter.GetParticles()[0].m_position.y, 50.0f + 0.02f * TEN_WORLD, 1e-3f);
    // The bounds hold the survivor alone, grown by its size.
    EXPECT_NEAR(system->GetBounds().GetMax().y, 51.2f, 1e-3f);
    EXPECT_EQ(system->GetParticleCount(), 1u);
}

TEST_F(ClassicParticlesTest, AnEmitterTheModelStopsPlacingGoesOnThe51stUpdate) {
    shared_ptr<ParticleSystem> system = NewSystem();
    const shared_ptr<ModelParticleSource> source = Source(STILL);
    Place(*system, source);
    // Placing it twice keeps one emitter.
    Place(*system, source);
    ASSERT_EQ(system->GetEmitters().size(), 1u);
    // Updates with no time in them show that the limit counts updates since the last placing, not
    // seconds.
    for (int update = 1; update <= 50; ++update) {
        system->Update(0.0f);
        ASSERT_EQ(system->GetEmitters().size(), 1u) << update;
    }
    system->Update(0.0f);
    EXPECT_TRUE(system->GetEmitters().empty());
}

TEST_F(ClassicParticlesTest, KillLevelsComeFromTheHeightTable) {
    // Set before the system first updates, so the heights are there when the emitter asks for
    // them.
    Manager().SetHeightProvider(&m_heights);
    shared_ptr<ParticleSystem> system = NewSystem();
    ParticleEmitter& emitter = Place(*system, Source(KILL_ABOVE));
    // The first step places the triangle, the next fetches its heights.
    system->Update(ParticleEmitter::STEP);
    EXPECT_TRUE(emitter.AreLevelHeightsDirty());
    system->Update(ParticleEmitter::STEP);
    // The emitter's height of 50 lies between the entries 0 and 100, hence level 0.
    EXPECT_EQ(emitter.GetCurrentLevel(), 0);
    // Kill above level 0: at or above entry 1 goes.
    for (float y : {99.5f, 100.0f, 150.0f, -20.0f}) emitter.AddParticle(Still({0.0f, y, 0.0f}));
    system->Update(ParticleEmitter::STEP);
    std::vector<float> kept;
    for (const Particle& p : emitter.GetParticles()) kept.push_back(p.m_position.y);
    EXPECT_EQ(kept, (std::vector<float>{99.5f, -20.0f}));

    // An emitter under every level is warned about and kept at level 0.
    m_heights.m_heights[0] = 60;
    // Listening starts before the updates that warn. The floor now lies at 60, above the emitters'
    // height of 50, so no level contains them.
    test::LogCapture log;
    shared_ptr<ParticleSystem> below = NewSystem();
    ParticleEmitter& low = Place(*below, Source(KILL_ABOVE, Vec3(1024.0f, 50.0f, 33280.0f)));
    // Two updates are needed: one places the triangle and the other fetches the heights and finds
    // them out of range.
    for (int i = 0; i < 2; ++i) below->Update(ParticleEmitter::STEP);
    EXPECT_EQ(low.GetCurrentLevel(), 0);
    // The floor and ceiling printed are the first and last entries of the height table, and the
    // leading 3 is the template's number.
    EXPECT_TRUE(log.Contains("Particle Emitter 3 at 0,1,2,1 is out of bounds of all levels - killonabovelevel=0 "
                             "[Floor bottom = 60, Ceiling Top = 400, Emitter height = 50]"));
    // Both rules, the current level named as such.
    shared_ptr<ParticleSystem> both = NewSystem();
    Place(*both, Source(KILL_CURRENT_AND_BELOW, Vec3(1024.0f, 50.0f, 33280.0f)));
    for (int i = 0; i < 2; ++i) both->Update(ParticleEmitter::STEP);
    EXPECT_TRUE(log.Contains("Particle Emitter 12 at 0,1,2,1 is out of bounds of all levels - "
                             "killonabovelevel=current and killonbelowlevel=2 "
                             "[Floor bottom = 60, Ceiling Top = 400, Emitter height = 50]"));
}

TEST_F(ClassicParticlesTest, WithoutHeightsNoLevelKills) {
    shared_ptr<ParticleSystem> system = NewSystem();
    ParticleEmitter& emitter = Place(*system, Source(KILL_ABOVE));
    emitter.AddParticle(Still({0.0f, 150.0f, 0.0f}));
    // One more update than placing and fetching take, so a kill at height 150 would have had its
    // chance.
    for (int i = 0; i < 3; ++i) system->Update(ParticleEmitter::STEP);
    EXPECT_EQ(emitter.GetCurrentLevel(), -1);
    EXPECT_EQ(emitter.GetParticleCount(), 1u);
}

TEST_F(ClassicParticlesTest, AHiddenEmitterStaysOutsideTheBoundsAndCount) {
    shared_ptr<ParticleSystem> system = NewSystem();
    // The third argument hides the emitter. It goes on holding its particle but adds nothing to
    // what the system reports, so the bounds stay empty and invalid.
    ParticleEmitter& hidden = Place(*system, Source(STILL), true);
    hidden.AddParticle(Still({0.0f, 50.0f, 0.0f}));
    system->Update(ParticleEmitter::STEP);
    EXPECT_EQ(system->GetEmitters().size(), 1u);
    EXPECT_EQ(hidden.GetParticleCount(), 1u);
    EXPECT_EQ(system->GetParticleCount(), 0u);
    EXPECT_FALSE(system->GetBounds().IsValid());
    // Hidden ones are not translated either.
    ParticleEmitter& shown = Place(*system, Source(STILL, Vec3(0.0f, 0.0f, 40.0f)));
    shown.AddParticle(Still({0.0f, 50.0f, 40.0f}));
    system->TranslateParticles(Vec3(512.0f, 0.0f, 0.0f));
    // Translation takes effect at once, without an update. The hidden emitter's particle stays at
    // x = 0, while the shown one moves by 512.
    EXPECT_EQ(system->GetEmitters()[0].GetParticles()[0].m_position.x, 0.0f);
    EXPECT_EQ(system->GetEmitters()[1].GetParticles()[0].m_position.x, 512.0f);
    // Corner 2 started at x = 10, so it ends at 522; the corners move together with the particles
    // and the positions are marked as changed.
    EXPECT_EQ(system->GetEmitters()[1].GetVertex(2).x, 522.0f);
    EXPECT_TRUE(system->GetEmitters()[1].ArePositionsDirty());
}

TEST_F(ClassicParticlesTest, KeepActiveDropsTheEmittersOfOtherSources) {
    shared_ptr<ParticleSystem> system = NewSystem();
    const shared_ptr<ModelParticleSource> a = Source(STILL), b = Source(LIFTED), c = Source(SPAWNER);
    for (const auto& source : {a, b, c}) Place(*system, source);
    // The list is given in reverse on purpose to the order of placing; the survivors keep the
    // order in which they were placed, a before c.
    system->KeepActiveParticleEmitters({c, a});
    ASSERT_EQ(system->GetEmitters().size(), 2u);
    EXPECT_EQ(system->GetEmitters()[0].GetSource(), a);
    EXPECT_EQ(system->GetEmitters()[1].GetSource(), c);
    // LIFT is still found although b, the one emitter here that names it, has just been dropped.
    // An id beyond the templates gives null.
    EXPECT_EQ(system->GetGlobalEffectorTemplate(int(LIFT))->m_id, int(LIFT));
    EXPECT_EQ(system->GetGlobalEffectorTemplate(int(EFFECTOR_COUNT)), nullptr);
}

TEST_F(ClassicParticlesTest, MaterialsGiveTheAtlasAndSlotsAndMayNotMixKinds) {
    shared_ptr<ParticleSystem> system = NewSystem();
    Place(*system, Source(MW7_MATERIAL_EMITTER));
    // STILL names no material. It shares the system with a textured emitter without counting as a
    // mix of kinds, and reads slot 0.
    Place(*system, Source(STILL));
    EXPECT_TRUE(system->GetMaterialsDirty());
    TextureAtlasManager& atlases = m_core->GetTextureManager().GetTextureAtlasManager();
    system->UpdateMaterials(m_core->GetMaterialManager(), atlases);
    EXPECT_TRUE(system->GetMaterial().GetOption(ParticleMaterial::OPTION_MW7_MATERIAL));
    ASSERT_NE(system->GetMaterial().GetTextureAtlasReference(), nullptr);
    EXPECT_EQ(system->GetEmitters()[1].GetAtlasMaterialSettingsSlotXY(), 0u);  // no material
    // Device loss drops the atlas reference and marks the material for the
    // next gather.
    system->DestroyRenderingResources();
    EXPECT_EQ(system->GetMaterial().GetTextureAtlasReference(), nullptr);
    EXPECT_TRUE(system->GetMaterialsDirty());

    Place(*system, Source(MW5_MATERIAL_EMITTER));
    // Has to exist before the update, which is expected to raise an assertion: the system now
    // holds one emitter of each material kind.
    test::AssertCapture asserts;
    system->UpdateMaterials(m_core->GetMaterialManager(), atlases);
    EXPECT_EQ(asserts.LastMessage(), "ParticleSystem cannot mix MW5 materials with MW7 materials");
}

TEST_F(ClassicParticlesTest, TheGatherGroupsAlphaEarlyAndLateEmitters) {
    struct Case {
        std::vector<uint32_t> emitters;
        size_t group4;
        size_t group5;
    };
    // A plain emitter is drawn in group 5 and one with op 37 in group 4. A system with both yields
    // one element in each group, not one for each emitter.
    const Case cases[] = {{{STILL}, 0, 1}, {{ALPHA_EARLY}, 1, 0}, {{STILL, ALPHA_EARLY}, 1, 1}};
    for (const Case& c : cases) {
        shared_ptr<ParticleSystem> system = NewSystem();
        for (size_t i = 0; i < c.emitters.size(); ++i) {
            Place(*system, Source(c.emitters[i], Vec3(0.0f, 50.0f, float(i) * 20.0f)))
                .AddParticle(Still({0.0f, 50.0f, 100.0f}));
        }
        system->Update(0.0f);
        DrawableQueue::ConfigList configs;
        Renderer renderer(m_core.get(), configs, 1, 0);
        ViewTargetsPass forward(RenderPassType::FORWARD_LIGHTING);
        SceneViewData view;
        view.RenderPassPushBack(&forward);
        // The passes only opaque surfaces take part in get nothing.
        ViewTargetsPass geometry(RenderPassType::GEOMETRY), query(RenderPassType::QUERY), ssao(RenderPassType::SSAO),
            selection(RenderPassType::SHADOW_CASCADE_SELECTION);
        for (ViewTargetsPass* opaqueOnly : {&geometry, &query, &ssao, &selection}) view.RenderPassPushBack(opaqueOnly);
        DrawableQueue& queue = renderer.GetDrawableQueue();
        system->GatherDrawableElements(queue, *m_core, view, m_core->GetEffectManager());
        for (const RenderPassType pass : {RenderPassType::GEOMETRY, RenderPassType::QUERY}) {
            for (const DrawableGroupType group : {DrawableGroupType::GROUP_4, DrawableGroupType::GROUP_5}) {
                EXPECT_TRUE(queue.GetDrawableGroup(pass, group).GetDrawableElements().empty()) << int(pass);
            }
        }
        const auto count = [&](DrawableGroupType group) {
            return queue.GetDrawableGroup(RenderPassType::FORWARD_LIGHTING, group).GetDrawableElements().size();
        };
        EXPECT_EQ(count(DrawableGroupType::GROUP_4), c.group4) << c.emitters.size();
        EXPECT_EQ(count(DrawableGroupType::GROUP_5), c.group5) << c.emitters.size();
        // The gather brings the materials up to date itself, so a system fresh from placing
        // emitters needs no separate UpdateMaterials call.
        EXPECT_FALSE(system->GetMaterialsDirty());
        queue.ClearAllGroupsInAllPasses();
    }
}

// Many systems spawning on the core's immediate pool: each counts what its
// emitters hold, and the manager's metrics add them up.
TEST_F(ClassicParticlesTest, TheManagerUpdatesEverySystemOnTheImmediatePool) {
    std::vector<shared_ptr<ParticleSystem>> systems;
    for (int i = 0; i < 64; ++i) {
        systems.push_back(NewSystem());
        Place(*systems.back(), Source(SPAWNER, Vec3(float(i) * 20.0f, 50.0f, 0.0f)));
    }
    // Five frames of 0.1 s at 60.15625 a second give about 30.08 particles a system; a lifetime of
    // 10 s means none die meanwhile.
    for (int frame = 0; frame < 5; ++frame) Manager().UpdateParticleSystems(0.1f);
    uint32_t total = 0;
    for (const auto& system : systems) {
        // 60 a second for half a second, give or take the first fraction.
        EXPECT_GE(system->GetParticleCount(), 29u);
        EXPECT_LE(system->GetParticleCount(), 31u);
        total += system->GetParticleCount();
    }
    EXPECT_EQ(Manager().GetMetrics().m_numLiveParticles, total);
    // Frozen, nothing moves on.
    ParticleManager::m_freezeUpdates = true;
    Manager().UpdateParticleSystems(0.1f);
    ParticleManager::m_freezeUpdates = false;
    EXPECT_EQ(Manager().GetMetrics().m_numLiveParticles, total);
}

// Two emitters spawn for a second along their normals, one red and one
// green, and are drawn from 200 units away.
TEST_F(ClassicParticlesTest, TwoEmittersSimulatedAndDrawn) {
    constexpr int SIDE = 64;
    ASSERT_TRUE(m_core->InitRenderers());
    m_core->GetEffectManager().EnableEffect(VIEW_TRANSFORMS, true);
    shared_ptr<ParticleSystem> system = NewSystem();
    // A side of 0.01 is nearly a point but not degenerate, so the particles rise in a thin column
    // whose extents can be worked out.
    ParticleEmitter& red = Place(*system, Source(PICTURE_RED, Vec3(-40.0f, -30.0f, 200.0f), 0.01f));
    ParticleEmitter& green = Place(*system, Source(PICTURE_GREEN, Vec3(30.0f, -30.0f, 200.0f), 0.01f));
    // With no owed fraction to begin with, 200 a second is exactly 4 a step, as the count of 180
    // below needs.
    red.SetEmissionAccumulator(0.0f);
    green.SetEmissionAccumulator(0.0f);
    for (int frame = 0; frame < 9; ++frame) system->Update(0.1f);
    // 4 a step for 45 steps, none old enough to die; the first moved 45
    // times a unit, the last once, each 4 units in half extent.
    EXPECT_EQ(red.GetParticleCount(), 180u);
    EXPECT_EQ(system->GetParticleCount(), 360u);
    const math::AABB& bounds = system->GetBounds();
    // The youngest particle moved once: -30 + 1 - 4 = -33. The oldest moved 45 times: -30 + 45 + 4
    // = 19. In x the columns reach from -40 - 4 to 30 + 0.01 + 4.
    EXPECT_NEAR(bounds.GetMin().y, -33.0f, 0.1f);
    EXPECT_NEAR(bounds.GetMax().y, 19.0f, 0.1f);
    EXPECT_NEAR(bounds.GetMin().x, -44.0f, 0.1f);
    EXPECT_NEAR(bounds.GetMax().x, 34.01f, 0.1f);

    shared_ptr<render::RenderTargets> targets = make_shared<render::RenderTargets>();
    render::Texture::Desc colour;
    colour.m_Width = colour.m_Height = SIDE;
    colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    render::Texture::Desc depth;
    depth.m_Width = depth.m_Height = SIDE;
    depth.m_Format = render::FORMAT_D24_S8_UINT;
    ASSERT_TRUE(targets->Create("ClassicParticles", render::TEXTURE_TYPE_2D, &colour, 1, depth, 0));
    std::vector<uint8_t> pixels;
    const auto draw = [&] {
        DrawForwardAlongZ(targets.get(), SIDE, math::Vector4T<float>(0.0f, 0.0f, 0.25f, 1.0f), {system.get()}, pixels);
    };
    // The particle programs compile on the pool: frames until it is drawn.
    ParticleSystemRenderer& renderer = m_core->GetParticleRenderer();
    // Each try ends the frame before it draws, because the common materials are rebuilt at most
    // once per pass and frame; without that, later draws would not pick up a newly compiled
    // shader.
    EXPECT_TRUE(tvk::test::WaitFor(
        [&] {
            renderer.OnEndFrame();
            draw();
            const shared_ptr<Shader>& shader = renderer.GetCommonMaterial(ParticleMaterial::MW5)
                                                   .GetRenderPassEffect(RenderPassType::FORWARD_LIGHTING)
                                                   .GetShaderPtr();
            return shader && shader->IsReady();
        },
        std::chrono::seconds(60), std::chrono::milliseconds(5)));
    // The shader may have become ready after the last try had already drawn. A fresh frame gives a
    // picture with the particles in it and counts from one draw: 2 x 180 = 360.
    renderer.OnEndFrame();
    draw();
    EXPECT_EQ(renderer.GetMetrics().m_passes[size_t(RenderPassType::FORWARD_LIGHTING)].m_classicDrawn, 360u);
    test::GoldenTolerance tolerance;
    // Allows each colour channel to differ slightly from the stored picture, so small rounding
    // differences do not fail the test.
    tolerance.channelTolerance = 2;
    const std::string failure = test::CompareWithGoldenWithin(pixels, SIDE, SIDE,
                                                              std::string(TVK_GOLDEN_DIR) + "/classic_particles.png",
                                                              tolerance);
    EXPECT_TRUE(failure.empty()) << failure;
    // Releases the targets while the core is still up, before TearDown takes it away.
    render::RenderTargets::SafeReset(targets);
}

}  // namespace
}  // namespace tvk::graphics
