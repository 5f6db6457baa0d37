// The particle modules on a real particle store: Flow's spawn accounting
// and the path of a moving emitter, which particles each module touches,
// the rotation and noise lookups, and module records a VFX file must not
// be allowed to stop the program with.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/vfx_encoder.h"
#include "graphics/marrow7/particles/modules/flow_module.h"
#include "graphics/marrow7/particles/modules/motion_modules.h"
#include "graphics/marrow7/particles/modules/particle_module.h"
#include "graphics/marrow7/particles/particle_data.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"

namespace tvk::graphics::particlemodules {
namespace {

using cachegen::Bytes;
using cachegen::VfxConstant;
using cachegen::VfxFlow;
using cachegen::VfxModule;
using Vec3 = math::Vector3T<float>;

// The module of a record as an emitter template reads it: type code, then
// the module's fields.
std::unique_ptr<Module> Decode(const VfxModule& record) {
    const Bytes bytes = cachegen::EncodeVfxModule(record);
    PacketView packet(bytes.data(), bytes.size());
    std::unique_ptr<Module> module(CreateModule(packet.g1()));
    // A type code without a module and a record that its module refuses both come back as null, so
    // callers cannot tell the two apart.
    if (!module || !module->LoadFromPacket(2, packet)) return nullptr;
    return module;
}

// Spawns count particles per duration seconds, so (10, 1) gives 10 a second and (10, 0.5) gives
// 20. Equal lifetime limits take the chance out of the lifetime, and the offset makes new
// particles move along +z.
VfxFlow Spawning(float count, float duration) {
    VfxFlow flow;
    flow.spawnCount = count;
    flow.spawnDuration = duration;
    flow.lifetimeMin = flow.lifetimeMax = 10.0f;
    flow.velocity.offset = {0.0f, 0.0f, 1.0f};
    return flow;
}

// Parameters of an emitter that may spawn: a particle limit above zero lets Flow add particles,
// and a slot other than 0 lets them render.
ParticleModuleUpdateParams Emitting() {
    ParticleModuleUpdateParams params;
    params.m_maxParticles = 1000;
    params.m_atlasSlot = 1;
    return params;
}

// Ticks a module list `ticks` times by dt as an emitter does.
void Tick(const std::vector<const Module*>& modules, float dt, int ticks, ParticleModuleUpdateParams params,
         ParticleModuleUpdateState& state, ParticleData& data) {
    // The params are a copy, so the advance of elapsed time is lost on return and a caller that
    // ticks in stages must set it again. State and data are references and do carry over.
    for (int i = 0; i < ticks; ++i) {
        params.m_elapsedTime += dt;
        // The count is taken once, before the first module runs. Particles at or above this index
        // are the ones added during the pass, which is how later modules recognise new spawns.
        params.m_particleCount = data.GetCount();
        for (const Module* module : modules) module->ProcessTick(dt, params, state, data);
    }
}

// A fresh store after `ticks` ticks of the modules.
ParticleData Ticked(const std::vector<const Module*>& modules, float dt, int ticks,
                    const ParticleModuleUpdateParams& params = Emitting()) {
    ParticleData data;
    // The state starts empty with the store, so no part of a spawn is carried over from another
    // run.
    ParticleModuleUpdateState state;
    Tick(modules, dt, ticks, params, state, data);
    return data;
}

TEST(FlowModule, SpawnsOnePerTenthOfASecondWhateverTheTick) {
    const auto flow = Decode(cachegen::VfxFlowModule(Spawning(10.0f, 1.0f)));
    ASSERT_TRUE(flow);
    struct Case {
        float dt;
        int ticks;
        uint32_t spawned;
    };
    // At 10 a second the total follows the time passed, rounded down: 27 ticks of 0.02 s make 0.54
    // s and 5 particles, 9 ticks of 0.01 s make 0.09 s and none. A tick of 0.25 s is worth 2.5
    // particles, so two of them reach 5 only if the half is kept between ticks.
    const Case kCases[] = {{0.02f, 27, 5}, {0.05f, 11, 5}, {0.1f, 3, 3}, {0.25f, 2, 5}, {0.3f, 3, 9}, {0.01f, 9, 0}};
    for (const Case& c : kCases) {
        const ParticleData data = Ticked({flow.get()}, c.dt, c.ticks);
        EXPECT_EQ(data.GetCount(), c.spawned) << c.dt << " x " << c.ticks;
    }
}

TEST(FlowModule, CountMultiplierAppliesAboveFiveASecond) {
    struct Case {
        float count;
        uint32_t spawned;
    };
    // Over one second, 4 particles stay 4 because the rate is not above five, while 10 are doubled
    // to 20.
    const Case kCases[] = {{4.0f, 4}, {10.0f, 20}};
    // The multiplier is static and shared by all Flow modules, so it is put back to 1 below;
    // otherwise later tests would spawn twice as many.
    Flow::m_particleCountMultiplier = 2.0f;
    for (const Case& c : kCases) {
        const auto flow = Decode(cachegen::VfxFlowModule(Spawning(c.count, 1.0f)));
        ASSERT_TRUE(flow);
        const ParticleData data = Ticked({flow.get()}, 0.5f, 2);
        EXPECT_EQ(data.GetCount(), c.spawned) << c.count;
    }
    Flow::m_particleCountMultiplier = 1.0f;
}

TEST(FlowModule, SingleBurstSpawnsOnlyUntilItsEnd) {
    VfxFlow record = Spawning(10.0f, 0.5f);
    record.flags = Flow::FLAG_SINGLE_BURST;
    const auto flow = Decode(cachegen::VfxFlowModule(record));
    ASSERT_TRUE(flow);
    ParticleData data;
    ParticleModuleUpdateState state;
    // 20 a second until 0.5 s: the tick to 0.25 s spawns 5, the one from
    // 0.25 to 0.625 s only for its 0.25 s before the end, later ones none.
    Tick({flow.get()}, 0.25f, 1, Emitting(), state, data);
    EXPECT_EQ(data.GetCount(), 5u);
    ParticleModuleUpdateParams later = Emitting();
    // Tick adds dt before the modules run, so this is the time at the start of the tick. The
    // module then sees 0.625 s.
    later.m_elapsedTime = 0.25f;
    Tick({flow.get()}, 0.375f, 1, later, state, data);
    EXPECT_EQ(data.GetCount(), 10u);
    // From here each tick starts after the burst's end at 0.5 s, so the count must stay at 10.
    later.m_elapsedTime = 0.625f;
    Tick({flow.get()}, 0.25f, 3, later, state, data);
    EXPECT_EQ(data.GetCount(), 10u);
}

TEST(FlowModule, NotEmittingSpawnsNothing) {
    const auto flow = Decode(cachegen::VfxFlowModule(Spawning(1000.0f, 1.0f)));
    ParticleModuleUpdateParams params = Emitting();
    // A particle limit of zero is how the params say that the emitter is not emitting, whatever
    // the spawn rate.
    params.m_maxParticles = 0;
    const ParticleData data = Ticked({flow.get()}, 1.0f, 3, params);
    EXPECT_EQ(data.GetCount(), 0u);
}

TEST(FlowModule, MovingEmitterSpreadsSpawnsAlongItsPath) {
    struct Case {
        float lifetime;
        std::vector<float> xs;
    };
    // Pre-aged by 0.25 to 1.25 of the 1 s step: with a lifetime of 0.6
    // only the first two live.
    const Case kCases[] = {{10.0f, {0.0f, 1.0f, 2.0f, 3.0f, 4.0f}}, {0.6f, {0.0f, 1.0f}}};
    for (const Case& c : kCases) {
        VfxFlow record = Spawning(5.0f, 1.0f);
        record.lifetimeMin = record.lifetimeMax = c.lifetime;
        const auto flow = Decode(cachegen::VfxFlowModule(record));
        ParticleModuleUpdateParams params = Emitting();
        // The emitter moves from x = 0 to x = 4 during one step that spawns five particles, so
        // they sit one unit apart with both ends included. The spawn velocity points along z and
        // leaves x alone.
        params.m_transformChanged = true;
        params.m_previousPosition = {0.0f, 0.0f, 0.0f};
        params.m_position = {4.0f, 0.0f, 0.0f};
        const ParticleData data = Ticked({flow.get()}, 1.0f, 1, params);
        ASSERT_EQ(data.GetCount(), c.xs.size()) << c.lifetime;
        for (uint32_t k = 0; k < data.GetCount(); ++k) {
            EXPECT_FLOAT_EQ(data.m_positionsAndCreationTimes[k].Get().m_position.x, c.xs[k]);
            // Normalised age is age divided by lifetime. With a lifetime of 0.6 the first two get
            // 0.25 / 0.6 = 0.42 and 0.5 / 0.6 = 0.83; the third would be at 0.75 / 0.6, past the
            // end of its life, and is not in the store.
            EXPECT_NEAR(data.m_normalisedAges[k], 0.25f * float(k + 1) / c.lifetime, 1e-5f);
        }
    }
}

TEST(FlowModule, SpawnsTakeTheSlotAndRepairEarlierOnes) {
    const auto flow = Decode(cachegen::VfxFlowModule(Spawning(10.0f, 1.0f)));
    ParticleData data;
    ParticleModuleUpdateState state;
    ParticleModuleUpdateParams params = Emitting();
    // Slot 0 stands for a material with no place in the atlas yet. Particles still spawn with it,
    // but the store reports that it cannot render.
    params.m_atlasSlot = 0;
    Tick({flow.get()}, 0.2f, 1, params, state, data);
    ASSERT_EQ(data.GetCount(), 2u);
    EXPECT_FALSE(data.CanRender());
    params.m_atlasSlot = 7;
    params.m_elapsedTime = 0.2f;
    Tick({flow.get()}, 0.2f, 1, params, state, data);
    ASSERT_EQ(data.GetCount(), 4u);
    // Particles 0 and 1 were added with slot 0, so finding 7 on them shows that the second tick
    // also rewrote older particles. The slot is stored per corner and must match on all of them.
    for (uint32_t i = 0; i < 4; ++i)
        for (const auto& corner : data.m_materialSlotsAndRotations[i].m_corners) EXPECT_EQ(corner.m_materialSlot, 7u);
    EXPECT_EQ(data.m_velocities[0].Get(), Vec3(0.0f, 0.0f, 1.0f));
}

// Acceleration acts on the particles the pass began with; Gravity on all.
TEST(ParticleModules, AccelerationSkipsThisTicksSpawnsGravityDoesNot) {
    const auto flow = Decode(cachegen::VfxFlowModule(Spawning(10.0f, 1.0f)));
    const auto acceleration = Decode(VfxModule{9, {0.0f, 0.0f, VfxConstant(5.0f), VfxConstant(5.0f)}});
    const auto gravity = Decode(VfxModule{2, {VfxConstant(5.0f), VfxConstant(5.0f)}});
    ASSERT_TRUE(flow && acceleration && gravity);
    struct Case {
        const Module* module;
        Vec3 velocity;
    };
    // One tick of 0.1 s spawns one particle with velocity (0, 0, 1). Gravity of 5 adds 5 * 0.1 =
    // 0.5 to y at once, while acceleration leaves the new particle as it was.
    const Case kCases[] = {{acceleration.get(), {0.0f, 0.0f, 1.0f}}, {gravity.get(), {0.0f, 0.5f, 1.0f}}};
    for (const Case& c : kCases) {
        const ParticleData data = Ticked({flow.get(), c.module}, 0.1f, 1);
        ASSERT_EQ(data.GetCount(), 1u);
        for (const Vec3& corner : data.m_velocities[0].m_corners) {
            EXPECT_NEAR(corner.y, c.velocity.y, 1e-5f);
            EXPECT_NEAR(corner.z, c.velocity.z, 1e-5f);
        }
    }
    // On the next tick the accelerated particle speeds up along its motion.
    const ParticleData data = Ticked({flow.get(), acceleration.get()}, 0.1f, 2);
    ASSERT_EQ(data.GetCount(), 2u);
    // Particle 0 existed when the second pass began and gains 5 * 0.1 along its +z motion, giving
    // 1.5. Particle 1 was spawned in that pass and keeps 1.
    EXPECT_NEAR(data.m_velocities[0].Get().z, 1.5f, 1e-5f);
    EXPECT_NEAR(data.m_velocities[1].Get().z, 1.0f, 1e-5f);
}

TEST(ParticleModules, RotationTakesTheCurveFromTheOffset) {
    // The leading 0 selects rotation computed on the CPU, followed by two offsets of 0 and two
    // constant curves of 90 degrees. The result is 0 - 90 = -90 degrees, or -pi / 2. As minimum
    // and maximum agree, the three seeds must all give the same angle.
    const auto rotation = Decode(VfxModule{5, {uint8_t(0), 0.0f, 0.0f, VfxConstant(90.0f), VfxConstant(90.0f)}});
    ASSERT_TRUE(rotation);
    ParticleData data;
    for (float seed : {0.0f, 0.5f, 0.99f})
        data.Add(seed, 1.0f, {0, 0, 0}, {0, 0, 0}, {1, 1}, {255u, 255u, 255u, 255u}, 1, 0.0f, {});
    ParticleModuleUpdateState state;
    rotation->ProcessTick(0.1f, Emitting(), state, data);
    for (float r : data.m_rotations) EXPECT_NEAR(r, -1.5707964f, 1e-6f);
}

TEST(ParticleModules, TriggerPlaneKillsWhatIsBehindIt) {
    // Mode 2 (kill), factor 1, plane through the origin facing +y.
    const auto plane = Decode(VfxModule{3, {uint8_t(2), VfxConstant(1.0f), VfxConstant(0, 0, 0), VfxConstant(0, 1, 0)}});
    ASSERT_TRUE(plane);
    ParticleData data;
    for (float y : {-1.0f, 0.0f, 1.0f})
        data.Add(0.5f, 1.0f, {0, y, 0}, {0, 0, 0}, {1, 1}, {255u, 255u, 255u, 255u}, 1, 0.0f, {});
    ParticleModuleUpdateState state;
    plane->ProcessTick(0.1f, Emitting(), state, data);
    // A point on the plane counts as behind it, so y = 0 dies along with y = -1. Killing sets the
    // normalised age to 1; the particle itself stays in the store during this tick.
    EXPECT_EQ(data.m_normalisedAges, (std::vector<float>{1.0f, 1.0f, 0.0f}));
}

// The factor comes from the record: one that would age a particle past its
// death or before its birth leaves the age within [0, 1], where the curves
// that read it are defined.
TEST(ParticleModules, TriggerPlaneFactorsKeepTheAgeWithinItsRange) {
    // The factor moves the age that share of the way to 1. From 0.5, a factor of 0.5 gives 0.75, a
    // factor of 2 would give 1.5 and is held at 1, and -4 would give -1.5 and is held at 0.
    const struct {
        float factor;
        float age;
    } kCases[] = {{0.5f, 0.75f}, {2.0f, 1.0f}, {-4.0f, 0.0f}};
    for (const auto& c : kCases) {
        const auto plane =
            Decode(VfxModule{3, {uint8_t(2), VfxConstant(c.factor), VfxConstant(0, 0, 0), VfxConstant(0, 1, 0)}});
        ASSERT_TRUE(plane) << c.factor;
        ParticleData data;
        data.Add(0.5f, 1.0f, {0, -1, 0}, {0, 0, 0}, {1, 1}, {255u, 255u, 255u, 255u}, 1, 0.0f, {});
        data.m_normalisedAges[0] = 0.5f;
        ParticleModuleUpdateState state;
        plane->ProcessTick(0.1f, Emitting(), state, data);
        EXPECT_EQ(data.m_normalisedAges[0], c.age) << c.factor;
    }
}

// Flip-book and lighting mark only particles spawned earlier in the pass.
TEST(ParticleModules, FlipbookAndLightingMarkOnlyThisPassesSpawns) {
    const auto flow = Decode(cachegen::VfxFlowModule(Spawning(10.0f, 1.0f)));
    const auto flipbook = Decode(VfxModule{8, {uint8_t(12)}});
    const auto lighting = Decode(VfxModule{10, {uint8_t(2), uint8_t(0xA0), uint8_t(0x5F)}});
    ASSERT_TRUE(flow && flipbook && lighting);
    struct Case {
        std::vector<const Module*> order;
        uint32_t marked;
    };
    // Both modules start at the count taken before the pass. Placed after Flow they find its one
    // spawn; placed before it they find no new particle, and the spawn that follows stays
    // unmarked.
    const Case kCases[] = {{{flow.get(), flipbook.get(), lighting.get()}, 1}, {{flipbook.get(), lighting.get(), flow.get()}, 0}};
    for (const Case& c : kCases) {
        const ParticleData data = Ticked(c.order, 0.1f, 1);
        ASSERT_EQ(data.GetCount(), 1u);
        // Corner 3 is the last one, so a write that reached only the first corner would be
        // noticed.
        const UVAnimationData uv = data.m_uvAnimations[0].m_corners[3];
        const uint8_t flags = ParticleData::FLAG_FLIPBOOK_RATE | ParticleData::FLAG_LIGHTING_MODE_2;
        // The comparison is on the whole flag byte, so in the marked case no other flag may be
        // set.
        EXPECT_EQ(uv.m_flags == flags, c.marked == 1);
        if (c.marked) {
            EXPECT_EQ(uv.m_frame, 12u);
            // The byte joins the high halves of the two lighting values: 0x50 from 0x5F and 0x0A
            // from 0xA0.
            EXPECT_EQ(uv.m_lighting, 0x5A);
        }
    }
}

TEST(ParticleModules, NoiseAtScaleZeroReadsTheCentreCell) {
    // The table has to be filled before it is looked at or sampled.
    Noise::PrecalculateNoise();
    const std::vector<double>& table = Noise::GetNoiseTable();
    ASSERT_EQ(table.size(), 64u * 64u * 64u);
    // The table is one flat array with x running fastest, so cell (32, 32, 32) is the middle of
    // the 64-cell cube.
    const float centre = float(table[(32 * 64 + 32) * 64 + 32]);
    // A scale of 0 brings any finite position to the same cell. The 1e30 entry is far beyond what
    // an integer holds, so scaling must come before the conversion to a cell.
    for (const Vec3& p : {Vec3(0, 0, 0), Vec3(1000, -5000, 3), Vec3(1e30f, 0, 0)}) EXPECT_EQ(Noise::GetNoise(0.0f, p), centre);
    // Cell coordinates keep the dividend's sign: -33 is cell -1, 31 of the table.
    EXPECT_EQ(Noise::GetNoise(1.0f, Vec3(-33.5f, 0, 0)), float(table[(32 * 64 + 32) * 64 + 31]));
    // An ASSERT ends the test at the first value out of range, instead of reporting up to 262144
    // of them.
    for (double v : table) {
        ASSERT_GE(v, -0.5);
        ASSERT_LE(v, 1.5);
    }
}

TEST(ParticleModules, RefusesValuesTheyCannotRunWith) {
    // The spawn rate is count over duration, so a duration of 0 has no usable rate.
    VfxFlow noDuration = Spawning(10.0f, 0.0f);
    VfxFlow shape8 = Spawning(10.0f, 1.0f);
    // Types 1 to 7 are the shapes used in the test below. 8 is the first value past them and 200
    // is far outside; one is put in the position and the other in the velocity, as both shapes
    // come from the record.
    shape8.position.type = 8;
    VfxFlow shape200 = Spawning(10.0f, 1.0f);
    shape200.velocity.type = 200;
    VfxFlow nanSpeed = Spawning(10.0f, 1.0f);
    nanSpeed.speedMax = std::nanf("");
    struct Case {
        const char* what;
        VfxModule record;
        bool loads;
    };
    // Several refused values stand beside the nearest accepted one, which pins the limit itself:
    // plane mode 3 loads and 4 does not, lighting mode 2 loads and 3 does not. Gravity needs two
    // curves and gets one, and code 11 has no module at all.
    const Case kCases[] = {
        {"flow", cachegen::VfxFlowModule(Spawning(10.0f, 1.0f)), true},
        {"flow of no duration", cachegen::VfxFlowModule(noDuration), false},
        {"shape type 8", cachegen::VfxFlowModule(shape8), false},
        {"shape type 200", cachegen::VfxFlowModule(shape200), false},
        {"speed not a number", cachegen::VfxFlowModule(nanSpeed), false},
        {"plane mode 0", {3, {uint8_t(0), VfxConstant(1.0f), VfxConstant(0, 0, 0), VfxConstant(0, 1, 0)}}, false},
        {"plane mode 3", {3, {uint8_t(3), VfxConstant(1.0f), VfxConstant(0, 0, 0), VfxConstant(0, 1, 0)}}, true},
        {"plane mode 4", {3, {uint8_t(4), VfxConstant(1.0f), VfxConstant(0, 0, 0), VfxConstant(0, 1, 0)}}, false},
        {"lighting mode 2", {10, {uint8_t(2), uint8_t(255), uint8_t(255)}}, true},
        {"lighting mode 3", {10, {uint8_t(3), uint8_t(255), uint8_t(255)}}, false},
        {"flip-book rate 0", {8, {uint8_t(0)}}, false},
        {"gravity cut short", {2, {VfxConstant(5.0f)}}, false},
        {"code 11", {11, {}}, false},
    };
    for (const Case& c : kCases) EXPECT_EQ(Decode(c.record) != nullptr, c.loads) << c.what;
}

TEST(ParticleModules, ShapesKeepTheirPointsInside) {
    struct Case {
        uint8_t type;
        std::vector<float> extents;
        float bound;  // |coordinate| limit of every point
    };
    // Types 1 to 3 are centred and give full lengths, so the bound is half the largest extent: {2,
    // 4, 6} reaches 3. For types 4 to 7 the bound is the largest extent itself.
    const Case kCases[] = {{1, {4}, 2}, {2, {4, 6}, 3}, {3, {2, 4, 6}, 3}, {4, {3}, 3}, {5, {1, 3, 2}, 3}, {6, {2}, 2}, {7, {2}, 2}};
    for (const Case& c : kCases) {
        for (bool surface : {false, true}) {
            VfxFlow record = Spawning(10.0f, 1.0f);
            record.position.type = c.type;
            record.position.surfaceOnly = surface;
            record.position.extents = c.extents;
            const auto flow = Decode(cachegen::VfxFlowModule(record));
            ASSERT_TRUE(flow) << int(c.type);
            // One tick of 10 s at 10 a second gives 100 random points for each shape, filled and
            // surface only.
            const ParticleData data = Ticked({flow.get()}, 10.0f, 1);
            ASSERT_EQ(data.GetCount(), 100u);
            for (uint32_t i = 0; i < data.GetCount(); ++i) {
                const Vec3 p = data.m_positionsAndCreationTimes[i].Get().m_position;
                for (unsigned a = 0; a < 3; ++a) {
                    EXPECT_LE(std::fabs(p[a]), c.bound + 1e-4f) << int(c.type);
                }
                // Type 7 has a further limit: its points lie in the lower half, at y = 0 or below.
                if (c.type == 7) {
                    EXPECT_LE(p.y, 1e-4f);
                }
            }
        }
    }
}

// With a type's debug switch on, its modules draw what they act with
// through the debug collector, placed by the emitter's world transform;
// with it off, or without a collector, nothing.
TEST(ParticleModules, DebugDrawingShowsShapesPlanesAndValues) {
    using Collector = DebugPrimitiveCollectorBasic;
    VfxFlow flow;
    flow.position = {3, false, {0.0f, 0.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {4.0f, 2.0f, 1.0f}};  // a box
    flow.velocity = {6, false, {0.0f, 5.0f, 0.0f}, {0.0f, 0.0f, 0.0f}, {3.0f}};              // a sphere
    const auto flowModule = Decode(cachegen::VfxFlowModule(flow));
    const auto plane = Decode(VfxModule{3, {uint8_t(3), VfxConstant(1.0f), VfxConstant(0, 2, 0), VfxConstant(0, 1, 0)}});
    const auto attractor = Decode(VfxModule{4, {VfxConstant(1, 0, 0), VfxConstant(7.0f)}});
    const auto acceleration = Decode(VfxModule{9, {0.0f, 0.0f, VfxConstant(2.0f), VfxConstant(3.0f)}});
    // The curves come in the order x minimum, x maximum, y minimum, y maximum. At time 0.5 the
    // first, running from 1 to 3, gives 2, so the label reads 2.00x1.00 for the minimum and
    // 2.00x4.00 for the maximum.
    const auto scale = Decode(VfxModule{6, {uint8_t(0), 1.0f, 1.0f, 1.0f, 1.0f, cachegen::VfxLinear({{0, 1}, {1, 3}}),
                                            VfxConstant(2.0f), VfxConstant(1.0f), VfxConstant(4.0f)}});
    ASSERT_TRUE(flowModule && plane && attractor && acceleration && scale);
    math::Matrix44T<float> world;
    // The shift of 100 along x shows in the drawn centres: the velocity sphere at (0, 5, 0) lands
    // on (100, 5, 0) and the attractor at (1, 0, 0) on (101, 0, 0).
    world.SetPos(Vec3(100.0f, 0.0f, 0.0f));
    const auto drawAll = [&] {
        for (const Module* m : {flowModule.get(), plane.get(), attractor.get(), acceleration.get(), scale.get()})
            m->RenderDebug(world, 0.5f);
    };
    for (bool& on : Module::m_debugRender) on = true;
    drawAll();  // no collector: nothing to draw into
    Collector::Config config;
    Collector* collector = Collector::CreateCollector("", config);
    // Now a collector exists but the switches are off, which is the other way to draw nothing.
    for (bool& on : Module::m_debugRender) on = false;
    drawAll();
    EXPECT_TRUE(collector->GetOBBs().empty() && collector->GetTexts().empty() && collector->GetPlanes().empty());
    for (bool& on : Module::m_debugRender) on = true;
    drawAll();
    // The switches are static, so they are turned off before the checks: a failing ASSERT leaves
    // the test early and would otherwise leave them on for later tests.
    for (bool& on : Module::m_debugRender) on = false;

    ASSERT_EQ(collector->GetOBBs().size(), 1u);
    EXPECT_EQ(collector->GetOBBs()[0].m_Data.m_Colour, 0xff005500u);
    ASSERT_EQ(collector->GetEllipsoids().size(), 2u);  // the velocity sphere and the attractor
    // Primitives are stored in the order drawAll visits the modules, so Flow's sphere comes before
    // the attractor.
    EXPECT_EQ(collector->GetEllipsoids()[0].m_Data.m_Colour, 0xff550000u);
    EXPECT_EQ(collector->GetEllipsoids()[0].m_Centre, Vec3(100.0f, 5.0f, 0.0f));
    EXPECT_EQ(collector->GetEllipsoids()[1].m_Centre, Vec3(101.0f, 0.0f, 0.0f));
    EXPECT_EQ(collector->GetEllipsoids()[1].m_Radii.x, 7.0f);
    ASSERT_EQ(collector->GetPlanes().size(), 1u);
    EXPECT_EQ(collector->GetPlanes()[0].m_Data.m_Colour, 0xffff00ffu);  // bounce and kill
    std::vector<std::string> labels;
    for (const auto& text : collector->GetTexts()) labels.push_back(text.m_Text);
    // Texts keep the drawing order too. Flow and the plane add none, so three labels come from
    // five modules.
    EXPECT_EQ(labels, (std::vector<std::string>{"ATRACTOR", "Acceleration [2.00;3.00]",
                                                "Size (0.50) - 2.00x1.00 to 2.00x4.00"}));
    Collector::DestroyCollector("");
}

}  // namespace
}  // namespace tvk::graphics::particlemodules
