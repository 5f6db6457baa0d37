// Modular systems and their emitters: loop timing with warm-up and the
// split step at a loop's end, what the modules are told, ageing, movement
// and bounds of the particles, loop counts, and the emitter following its
// attachment from the first update on.
#include "graphics/marrow7/particles/modular_particle_system.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>

#include "bytepacking/packet_view.h"
#include "cachegen/vfx_encoder.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/particle_data.h"

namespace tvk::graphics {
namespace {

using Vec3 = math::Vector3T<float>;

// Records what each tick was told.
class Recorder : public particlemodules::Module {
public:
    // The parameters are copied, so each entry keeps the values of its own tick after the emitter
    // has moved on.
    struct Call {
        float step;
        ParticleModuleUpdateParams params;
    };
    // The vector belongs to the test and must outlive the emitter that ticks this module. Tests
    // declare it first for that reason.
    explicit Recorder(std::vector<Call>* calls) : m_calls(calls) {}
    bool LoadFromPacket(uint8_t, PacketView&) override { return true; }
    // Ticking is const, as modules belong to the template and not to one running emitter.
    // Recording still works because the calls go through a pointer to a vector outside the object.
    void ProcessTick(float step, const ParticleModuleUpdateParams& params, ParticleModuleUpdateState&,
                     ParticleData&) const override {
        m_calls->push_back({step, params});
    }

private:
    std::vector<Call>* m_calls;
};

// The timing is set directly, without an encoded record. With a null calls the emitter gets no
// module at all, which suits tests that look at time or add a real module themselves.
ModularParticleEmitterTemplate Timed(float warmup, float lifetime, bool continuous, std::vector<Recorder::Call>* calls) {
    ModularParticleEmitterTemplate emitter;
    emitter.SetTiming(warmup, lifetime, continuous);
    if (calls) emitter.AddModule(std::make_unique<Recorder>(calls));
    return emitter;
}

// The id byte is taken first to create the module, and LoadFromPacket then reads the payload
// behind it as a version 2 record. The check is an EXPECT because ASSERT can't be used in a
// function that returns a value, so after a failure the result may be null.
std::unique_ptr<particlemodules::Module> DecodeModule(const cachegen::VfxModule& record) {
    const cachegen::Bytes bytes = cachegen::EncodeVfxModule(record);
    PacketView packet(bytes.data(), bytes.size());
    std::unique_ptr<particlemodules::Module> module(particlemodules::CreateModule(packet.g1()));
    EXPECT_TRUE(module && module->LoadFromPacket(2, packet));
    return module;
}

// The attachment's record stays at its defaults, so the position comes from the owner's matrix
// alone.
shared_ptr<VFXAttachmentInfo> AttachedAt(const Vec3& position) {
    VFXAttachmentInfo::RawData record;
    math::Matrix44T<float> owner;
    owner.SetPos(position);
    return make_shared<VFXAttachmentInfo>(record, owner);
}

const math::Matrix44T<float> kIdentity;

// Time runs from -0.5 to -0.25 in this update, while the elapsed time counts from the start of the
// warm-up and is 0.25. The normalised time would be -0.125 and is held at 0. Spawning is already
// allowed during warm-up, so the particle limit is the full 1000.
TEST(ModularParticleEmitter, WarmUpStartsBeforeTimeZero) {
    std::vector<Recorder::Call> calls;
    ModularParticleEmitterTemplate t = Timed(0.5f, 2.0f, false, &calls);
    ModularParticleEmitter emitter(t);
    EXPECT_EQ(emitter.GetTime(), -0.5f);
    emitter.Update(0.25f, kIdentity, kIdentity, false);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].params.m_elapsedTime, 0.25f);
    EXPECT_EQ(calls[0].params.m_normalisedTime, 0.0f);
    EXPECT_EQ(calls[0].params.m_maxParticles, 1000u);
}

TEST(ModularParticleEmitter, AContinuousLoopSplitsTheStepAtItsEnd) {
    struct Case {
        float warmup;
        // Elapsed time includes the warm-up. With 0.25 s of it the first loop ends at 1.0 + 0.25 =
        // 1.25, and the new loop's first tick is at 0.2, where the emitter's own time is 0.2 -
        // 0.25 = -0.05.
        std::vector<std::pair<float, float>> ticks;  // (step, elapsed time)
        float timeAfter;
    };
    // From 0.9 by 0.3: the 0.1 s left of the ending loop at its end, then
    // the 0.2 s over it in the new loop, which starts at minus the warm-up.
    const Case kCases[] = {
        {0.0f, {{0.1f, 1.0f}, {0.2f, 0.2f}}, 0.2f},
        {0.25f, {{0.1f, 1.25f}, {0.2f, 0.2f}}, -0.05f},
    };
    for (const Case& c : kCases) {
        std::vector<Recorder::Call> calls;
        ModularParticleEmitterTemplate t = Timed(c.warmup, 1.0f, true, &calls);
        ModularParticleEmitter emitter(t);
        // Time starts at minus the warm-up, so adding the warm-up to the step brings both cases to
        // 0.9.
        emitter.Update(0.9f + c.warmup, kIdentity, kIdentity, false);
        // The run-up has recorded a tick of its own; without clearing, it would stand in front of
        // the two from the split.
        calls.clear();
        EXPECT_TRUE(emitter.Update(0.3f, kIdentity, kIdentity, false));
        ASSERT_EQ(calls.size(), c.ticks.size());
        for (size_t i = 0; i < calls.size(); ++i) {
            EXPECT_NEAR(calls[i].step, c.ticks[i].first, 1e-5f) << c.warmup << " " << i;
            EXPECT_NEAR(calls[i].params.m_elapsedTime, c.ticks[i].second, 1e-5f) << c.warmup << " " << i;
        }
        EXPECT_NEAR(emitter.GetTime(), c.timeAfter, 1e-5f);
    }
}

TEST(ModularParticleEmitter, AnEmitterThatDoesNotLoopStopsAtItsLifetime) {
    std::vector<Recorder::Call> calls;
    ModularParticleEmitterTemplate t = Timed(0.0f, 1.0f, false, &calls);
    ModularParticleEmitter emitter(t);
    EXPECT_TRUE(emitter.Update(0.6f, kIdentity, kIdentity, false));
    // 0.6 + 0.6 passes the lifetime of 1.0. Time is held at 1.0, and the same update already
    // returns false.
    EXPECT_FALSE(emitter.Update(0.6f, kIdentity, kIdentity, false));
    EXPECT_EQ(emitter.GetTime(), 1.0f);
    EXPECT_FALSE(emitter.Update(0.6f, kIdentity, kIdentity, false));
    EXPECT_EQ(emitter.GetTime(), 1.0f);
    ASSERT_EQ(calls.size(), 3u);
    // The reaching update still spawns; later ones only run the modules.
    EXPECT_EQ(calls[1].params.m_maxParticles, 1000u);
    // A limit of 0 stops the flow from spawning, while the modules still run so that particles
    // alive at the end can finish their lives.
    EXPECT_EQ(calls[2].params.m_maxParticles, 0u);
    EXPECT_EQ(calls[2].params.m_normalisedTime, 1.0f);
}

TEST(ModularParticleEmitter, ParticlesAgeMoveAndDieWithinTheirBounds) {
    cachegen::VfxFlow flow;
    flow.spawnCount = 10.0f;
    flow.spawnDuration = 1.0f;
    // Equal limits take the randomness out of the lifetime, so the counts below are exact.
    flow.lifetimeMin = flow.lifetimeMax = 0.5f;
    flow.velocity.offset = {0.0f, 2.0f, 0.0f};
    ModularParticleEmitterTemplate t = Timed(0.0f, 10.0f, true, nullptr);
    t.AddModule(DecodeModule(cachegen::VfxFlowModule(flow)));
    ModularParticleEmitter emitter(t);
    math::Matrix44T<float> parent;
    parent.SetPos({5.0f, 0.0f, 0.0f});
    emitter.Update(0.1f, parent, parent, true);
    ASSERT_EQ(emitter.GetParticleCount(), 1u);
    // Spawned at the parent; moved from the next update on.
    EXPECT_EQ(emitter.GetParticles().m_positionsAndCreationTimes[0].Get().m_position, Vec3(5.0f, 0.0f, 0.0f));
    emitter.Update(0.1f, parent, parent, true);
    ASSERT_EQ(emitter.GetParticleCount(), 2u);
    // The first particle has moved 2 * 0.1 = 0.2 up. Positions are stored once per quad corner,
    // and reading corner 2 instead of the first shows that movement reaches the copies.
    EXPECT_NEAR(emitter.GetParticles().m_positionsAndCreationTimes[0].m_corners[2].m_position.y, 0.2f, 1e-5f);
    EXPECT_NEAR(emitter.GetAABB().GetMax().y, 0.2f, 1e-5f);
    // The lower bound comes from the particle spawned in this update, which still stands at the
    // parent. The bounds must therefore be taken after spawning as well as after movement.
    EXPECT_EQ(emitter.GetAABB().GetMin(), Vec3(5.0f, 0.0f, 0.0f));
    // A lifetime of 0.5 s: five live at once from then on.
    for (int i = 0; i < 20; ++i) emitter.Update(0.1f, parent, parent, true);
    // 10 per second with a life of 0.5 s gives 5. The 20 further updates cover 2 s, long enough
    // for spawning and dying to balance.
    EXPECT_EQ(emitter.GetParticleCount(), 5u);

    emitter.TranslateParticles({0.0f, 0.0f, -3.0f});
    for (const auto& position : emitter.GetParticles().m_positionsAndCreationTimes)
        for (const auto& corner : position.m_corners) EXPECT_EQ(corner.m_position.z, -3.0f);
    const float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    // The plane's normal is +z and the particles lie at z = -3, so the distance is the negated dot
    // product, 3. Their differing heights don't count, which makes nearest and farthest equal.
    const auto [nearest, farthest] = emitter.CalculateViewDistances(plane);
    EXPECT_EQ(nearest, 3.0f);
    EXPECT_EQ(farthest, 3.0f);
}

// A burst of many particles over a vanishing duration has a rate no float
// holds: each tick spawns what the store allows, not an int out of range.
TEST(ModularParticleEmitter, AFlowOfUnboundedRateSpawnsUpToTheLimitEachTick) {
    cachegen::VfxFlow flow;
    flow.spawnCount = 3e38f;
    flow.spawnDuration = 1e-30f;
    const std::unique_ptr<particlemodules::Module> module = DecodeModule(cachegen::VfxFlowModule(flow));
    ASSERT_TRUE(module);
    ParticleData particles;
    ParticleModuleUpdateState state;
    ParticleModuleUpdateParams params;
    // The limit applies to a tick and not to the total, so the store grows to 64, 128 and 192. The
    // rate is infinite here, and converting an infinite count to an integer is undefined in C++,
    // so the limit has to be applied before the conversion.
    params.m_maxParticles = 64;
    for (uint32_t tick = 1; tick <= 3; ++tick) {
        params.m_elapsedTime += 0.05f;
        module->ProcessTick(0.05f, params, state, particles);
        EXPECT_EQ(particles.GetCount(), 64u * tick);
    }
}

TEST(ModularParticleSystem, EmittersWithoutParticlesHaveNoViewDistances) {
    auto effect = make_shared<ModularParticleSystemTemplate>("e", 0);
    effect->AddEmitterTemplate(Timed(0.0f, 1.0f, false, nullptr));
    ModularParticleSystem system(effect, AttachedAt({0, 0, 0}));
    ASSERT_TRUE(system.InitEmitters());
    const float plane[4] = {0.0f, 0.0f, 1.0f, 0.0f};
    const auto range = system.CalculateViewDistances(plane);
    // Largest float first and lowest second are the neutral start of a minimum and maximum search.
    // The range is inverted, which tells a caller it is empty, and merging it with a real range
    // leaves that range unchanged.
    EXPECT_EQ(range.first, std::numeric_limits<float>::max());
    EXPECT_EQ(range.second, std::numeric_limits<float>::lowest());
}

// The count is the number of plays, not of repeats: 2 means one restart. Ten steps of 0.6 s cover
// 6 s, far more than two plays of 1 s, so a further restart would show.
TEST(ModularParticleSystem, LoopCountTwoRestartsOnce) {
    auto effect = make_shared<ModularParticleSystemTemplate>("twice", 2);
    effect->AddEmitterTemplate(Timed(0.0f, 1.0f, false, nullptr));
    ModularParticleSystem system(effect, AttachedAt({0, 0, 0}));
    ASSERT_TRUE(system.InitEmitters());
    int restarts = 0;
    for (int i = 0; i < 10; ++i) {
        const float before = system.GetEmitters()[0].GetTime();
        system.Update(0.6f);
        // A restart shows as time going backwards, since it otherwise rises or stays at the
        // lifetime.
        if (system.GetEmitters()[0].GetTime() < before) ++restarts;
    }
    EXPECT_EQ(restarts, 1);
    EXPECT_EQ(system.GetLoopsRemaining(), 0u);
    EXPECT_TRUE(system.IsFinished());
}

// The first update has no earlier position to compare with, so it must take the current one as its
// start. Otherwise the modules would be told of a jump to x = 3 that did not happen. The real move
// to 4 is then reported once, with 3 as the previous position, and the third update reports none.
TEST(ModularParticleSystem, TheFirstUpdateSeesNoMovement) {
    std::vector<Recorder::Call> calls;
    auto effect = make_shared<ModularParticleSystemTemplate>("moving", 0);
    effect->AddEmitterTemplate(Timed(0.0f, 10.0f, true, &calls));
    VFXAttachmentInfo::RawData record;
    math::Matrix44T<float> owner;
    owner.SetPos({3.0f, 0.0f, 0.0f});
    shared_ptr<VFXAttachmentInfo> attachment = make_shared<VFXAttachmentInfo>(record, owner);
    ModularParticleSystem system(effect, attachment);
    ASSERT_TRUE(system.InitEmitters());
    system.Update(0.1f);
    owner.SetPos({4.0f, 0.0f, 0.0f});
    // The attachment has to be given the changed owner matrix; the system reads its position from
    // the attachment.
    attachment->Update(record, owner);
    system.Update(0.1f);
    system.Update(0.1f);
    ASSERT_EQ(calls.size(), 3u);
    EXPECT_FALSE(calls[0].params.m_transformChanged);
    EXPECT_EQ(calls[0].params.m_position, Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_TRUE(calls[1].params.m_transformChanged);
    EXPECT_EQ(calls[1].params.m_previousPosition, Vec3(3.0f, 0.0f, 0.0f));
    EXPECT_EQ(calls[1].params.m_position, Vec3(4.0f, 0.0f, 0.0f));
    EXPECT_FALSE(calls[2].params.m_transformChanged);
}

}  // namespace
}  // namespace tvk::graphics
