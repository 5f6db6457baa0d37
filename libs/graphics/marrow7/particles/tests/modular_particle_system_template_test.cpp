// Modular effect templates as the VFX archive gives them: the two record
// versions, passes and particle kinds, the live estimate, which elements
// an emitter is drawn in, records refused whole, and the particle
// manager's decoder that keeps one template a group.
#include "graphics/marrow7/particles/modular_particle_system_template.h"

#include <gtest/gtest.h>

#include <cmath>

#include "bytepacking/packet.h"
#include "bytepacking/packet_view.h"
#include "cachegen/vfx_encoder.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system_renderer.h"
#include "graphics/marrow7/particles/modules/flow_module.h"
#include "hal/thread/thread_pool.h"
#include "testsupport/log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::Bytes;
using cachegen::VfxEmitter;
using cachegen::VfxFlow;
using cachegen::VfxTemplate;
using Emitter = ModularParticleEmitterTemplate;
using Pass = RenderPassType;

// The flow becomes module 0, and modules a test pushes afterwards follow it in the record. Timing,
// mode and flags stay at the encoder's defaults until the test sets them.
VfxEmitter WithFlow(VfxFlow flow) {
    VfxEmitter emitter;
    emitter.modules.push_back(cachegen::VfxFlowModule(flow));
    return emitter;
}

// The flow spawns count particles over duration seconds, so Flow(10, 0.5f, ...) has a rate of 20
// per second. Without burst the flags are 0, which is what makes an emitter continuous. The
// default lifetime range is exactly one second, so tests that leave it out have no random
// lifetimes.
VfxFlow Flow(float count, float duration, bool burst, float lifetimeMin = 1.0f, float lifetimeMax = 1.0f) {
    VfxFlow flow;
    flow.flags = burst ? particlemodules::Flow::FLAG_SINGLE_BURST : 0;
    flow.spawnCount = count;
    flow.spawnDuration = duration;
    flow.lifetimeMin = lifetimeMin;
    flow.lifetimeMax = lifetimeMax;
    return flow;
}

// The read position is written for failed loads too, so a test can tell how far the decoder got
// before it gave up.
bool Load(ModularParticleSystemTemplate& effect, const Bytes& bytes, size_t* read = nullptr) {
    PacketView packet(bytes.data(), bytes.size());
    const bool ok = effect.LoadFromPacket(packet);
    if (read) *read = packet.GetPos();
    return ok;
}

// One emitter without modules of a render mode and render flags.
bool LoadOneEmitter(ModularParticleSystemTemplate& effect, uint8_t mode, uint8_t flags) {
    VfxEmitter emitter;
    emitter.renderMode = mode;
    emitter.renderFlags = flags;
    // Version 2 is needed here: a version 1 record has no byte for the render flags, and the flags
    // under test would be lost.
    return Load(effect, cachegen::EncodeVfxTemplate(VfxTemplate{2, "e", 0, {emitter}}));
}

TEST(ModularParticleTemplate, VersionTwoEmittersCarryTheirRenderFlags) {
    VfxEmitter emitter = WithFlow(Flow(10, 1, false));
    // The enumerator is a bit number, not a mask, so it has to be shifted before it goes into the
    // flags byte.
    emitter.renderFlags = 1u << Emitter::RENDER_FLAG_ALPHA_EARLY;
    emitter.materialID = 4321;
    emitter.warmupTime = 0.5f;
    emitter.lifetime = 2.0f;
    // The one byte by which version 2 is longer is the render flags. The difference is checked on
    // a bare emitter, so the template's own header plays no part in it.
    EXPECT_EQ(cachegen::EncodeVfxEmitter(2, emitter).size(), cachegen::EncodeVfxEmitter(1, emitter).size() + 1);
    for (uint8_t version : {1, 2}) {
        ModularParticleSystemTemplate effect;
        const Bytes bytes = cachegen::EncodeVfxTemplate(VfxTemplate{version, "sparks", 3, {emitter}});
        size_t read = 0;
        ASSERT_TRUE(Load(effect, bytes, &read)) << int(version);
        // Reading to the exact end shows that the decoder used the right layout for the version.
        // Taking a flags byte from a version 1 record, or missing it in version 2, would shift all
        // fields behind it.
        EXPECT_EQ(read, bytes.size());
        EXPECT_EQ(effect.GetName(), "sparks");
        EXPECT_EQ(effect.GetNumLoops(), 3u);
        ASSERT_EQ(effect.GetEmitterTemplates().size(), 1u);
        const Emitter& loaded = effect.GetEmitterTemplates()[0];
        EXPECT_EQ(loaded.GetMaterialID(), 4321);
        EXPECT_EQ(loaded.GetWarmupTime(), 0.5f);
        EXPECT_EQ(loaded.GetLifetime(), 2.0f);
        EXPECT_EQ(loaded.GetModules().size(), 1u);
        // Both records are encoded from the same emitter with the flag set, but version 1 drops
        // it. Such an emitter must load with the flag clear, and the effect must then report no
        // early alpha.
        EXPECT_EQ(loaded.IsFlagSet(Emitter::RENDER_FLAG_ALPHA_EARLY), version == 2);
        EXPECT_EQ(effect.HasAlphaEarlyParticles(), version == 2);
    }
}

// A flow adds its rate, and a continuous one multiplies it by the longest lifetime: 20 per second
// for up to 3 s gives 60. In the mixed case the first burst adds 10 / 0.5 = 20, the continuous
// flow 60 and the last burst 5 * 2 = 10, together 90.
TEST(ModularParticleTemplate, EstimatesLiveParticlesFromItsFlows) {
    struct Case {
        std::vector<VfxFlow> flows;
        // The estimate is held in 16 bits, so a sum that is too large has to stop at 65535 instead
        // of wrapping. In the last case 3e38 / 1e-30 overflows to infinity before any conversion
        // to an integer.
        uint16_t estimate;
        // One flow without the burst flag is enough to make the whole emitter continuous. An
        // emitter without flows is not continuous.
        bool continuous;
    };
    const Case kCases[] = {
        {{Flow(10, 0.5f, true)}, 20, false},
        {{Flow(20, 1, false, 1, 3)}, 60, true},
        // Once one flow is continuous, later ones count by their lifetime.
        {{Flow(10, 0.5f, true), Flow(20, 1, false, 1, 3), Flow(5, 1, true, 1, 2)}, 90, true},
        {{}, 0, false},
        // Lifetimes below zero pass the flow's checks and estimate nothing;
        // a rate no float holds estimates as many as the count can say.
        {{Flow(10, 1, false, -3, -2)}, 0, true},
        {{Flow(3e38f, 1e-30f, true)}, 65535, false},
    };
    for (const Case& c : kCases) {
        VfxEmitter emitter;
        // The flows are encoded in table order, and that order matters: whether a burst counts by
        // its lifetime depends on the flows before it.
        for (const VfxFlow& flow : c.flows) emitter.modules.push_back(cachegen::VfxFlowModule(flow));
        ModularParticleSystemTemplate effect;
        ASSERT_TRUE(Load(effect, cachegen::EncodeVfxTemplate(VfxTemplate{2, "e", 0, {emitter}})));
        EXPECT_EQ(effect.GetEmitterTemplates()[0].GetMaxActiveParticlesEstimate(), c.estimate);
        EXPECT_EQ(effect.GetEmitterTemplates()[0].IsContinuous(), c.continuous);
    }
}

TEST(ModularParticleTemplate, PassesAndKindsFollowModeAndFlags) {
    struct Case {
        uint8_t mode;
        uint8_t flags;
        // Bit n stands for the pass type of value n. Mode 2 gets bit 4 alone whatever its flags,
        // while modes 0 and 1 also get bit 2, and flag bit 0 adds pass bit 0. Mode 0 with flags 1
        // thus gives 16 + 4 + 1 = 21.
        uint32_t passes;  // bits of pass types
        // An emitter has exactly one kind in these cases. Mode 2 is distortion even with flags 3,
        // where the early bit is set; otherwise flag bit 1 chooses early alpha, and without it the
        // emitter is late alpha.
        uint8_t kinds;    // early 1, late 2, distortion 4
    };
    const Case kCases[] = {
        {2, 0, 1u << 4, 4},
        {2, 3, 1u << 4, 4},
        {0, 1, (1u << 4) | (1u << 2) | 1u, 2},
        {0, 2, (1u << 4) | (1u << 2), 1},
        {1, 1, (1u << 4) | (1u << 2) | 1u, 2},
    };
    for (const Case& c : kCases) {
        ModularParticleSystemTemplate effect;
        ASSERT_TRUE(LoadOneEmitter(effect, c.mode, c.flags));
        EXPECT_EQ(effect.GetEmitterTemplates()[0].GetRenderPassBits().GetBits(), c.passes) << int(c.mode);
        // The effect gathers the bits of its emitters, so with a single emitter both sets must be
        // equal.
        EXPECT_EQ(effect.GetRenderPassBits().GetBits(), c.passes);
        EXPECT_EQ(effect.HasAlphaEarlyParticles(), (c.kinds & 1) != 0);
        EXPECT_EQ(effect.HasAlphaLateParticles(), (c.kinds & 2) != 0);
        EXPECT_EQ(effect.HasDistortionParticles(), (c.kinds & 4) != 0);
    }
    // Early alpha, then a distortion emitter adds its kind and nothing more.
    VfxEmitter early;
    early.renderFlags = 2;
    VfxEmitter distortion;
    distortion.renderMode = 2;
    ModularParticleSystemTemplate both;
    ASSERT_TRUE(Load(both, cachegen::EncodeVfxTemplate(VfxTemplate{2, "e", 0, {early, distortion}})));
    EXPECT_TRUE(both.HasAlphaEarlyParticles() && both.HasDistortionParticles() && !both.HasAlphaLateParticles());
}

// An effect without emitters is valid, not a failed load. Code that uses a loaded template
// therefore can't count on an emitter at index 0, and the gathered pass bits are empty.
TEST(ModularParticleTemplate, ZeroEmittersLoad) {
    ModularParticleSystemTemplate effect;
    ASSERT_TRUE(Load(effect, cachegen::EncodeVfxTemplate(VfxTemplate{2, "empty", 0, {}})));
    EXPECT_TRUE(effect.GetEmitterTemplates().empty());
    EXPECT_TRUE(effect.GetRenderPassBits().IsEmpty());
}

TEST(ModularParticleTemplate, AnUnknownModuleFailsTheTemplateWhereItStands) {
    VfxEmitter emitter = WithFlow(Flow(10, 1, false));
    emitter.modules.push_back(cachegen::VfxModule{11, {}});
    // This module is well formed, so the failure can come only from id 11 in front of it. It also
    // gives the decoder something to run on into if it did not stop.
    emitter.modules.push_back(cachegen::VfxModule{2, {cachegen::VfxConstant(1.0f), cachegen::VfxConstant(1.0f)}});
    const Bytes bytes = cachegen::EncodeVfxTemplate(VfxTemplate{2, "bad", 0, {emitter}});
    // The capture has to exist before the load, since the message is logged while the packet is
    // decoded.
    test::LogCapture log;
    ModularParticleSystemTemplate effect;
    size_t read = 0;
    EXPECT_FALSE(Load(effect, bytes, &read));
    EXPECT_TRUE(log.Contains("Invalid particle module id 11"));
    // The gravity module after the code is never read.
    const Bytes gravity = cachegen::EncodeVfxModule(emitter.modules[2]);
    // An encoded module begins with its id byte, so leaving off the whole gravity record puts the
    // expected position just behind the 11. The decoder can't skip an unknown module, because
    // nothing tells it how long the payload is.
    EXPECT_EQ(read, bytes.size() - gravity.size());
}

// Records the modules or the emitter could not run with are refused whole.
TEST(ModularParticleTemplate, RefusesEmittersThatCannotPlay) {
    struct Case {
        const char* what;
        VfxEmitter emitter;
    };
    std::vector<Case> cases;
    cases.push_back({"loop of 0 s", WithFlow(Flow(10, 1, false))});
    cases.back().emitter.lifetime = 0.0f;
    cases.push_back({"loop of NaN s", WithFlow(Flow(10, 1, false))});
    // NaN compares false with every number, so a test such as lifetime <= 0 would let it through.
    // It needs a case of its own beside the zero.
    cases.back().emitter.lifetime = std::nanf("");
    cases.push_back({"infinite warm-up", WithFlow(Flow(10, 1, false))});
    // An emitter's time starts at minus its warm-up. From minus infinity no step would bring it to
    // zero, and the effect would stay in warm-up for good.
    cases.back().emitter.warmupTime = INFINITY;
    cases.push_back({"16 flip-book frames", WithFlow(Flow(10, 1, false))});
    cases.back().emitter.numTiles = 16;
    // The spawn rate is the count divided by the duration, so a duration of zero has no usable
    // rate.
    cases.push_back({"flow of no duration", WithFlow(Flow(10, 0, false))});
    cases.push_back({"flip-book rate 0", WithFlow(Flow(10, 1, false))});
    // The flow in front of it is valid, so the refusal must come from the zero in this module's
    // one byte of payload.
    cases.back().emitter.modules.push_back(cachegen::VfxModule{8, {uint8_t(0)}});
    for (const Case& c : cases) {
        ModularParticleSystemTemplate effect;
        EXPECT_FALSE(Load(effect, cachegen::EncodeVfxTemplate(VfxTemplate{2, "e", 0, {c.emitter}}))) << c.what;
    }
    const Bytes whole = cachegen::EncodeVfxTemplate(VfxTemplate{2, "e", 0, {WithFlow(Flow(10, 1, false))}});
    // The record is cut at every length from 0 to one byte short of whole. Each cut must be
    // reported as a failure, wherever it falls: in the name, a number or a module. Length 0 also
    // covers an empty buffer, whose data pointer may be null.
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        ModularParticleSystemTemplate effect;
        EXPECT_FALSE(Load(effect, Bytes(whole.begin(), whole.begin() + long(cut)))) << cut;
    }
}

// The last two arguments name the element being drawn, and an emitter must match it as well as the
// pass. An emitter of mode 0 without flags is late alpha, so forward lighting draws it with both
// arguments false and leaves it out of the early and the distortion element. The shadow cascade
// takes mode 0 with flag bit 0 but not mode 1, although both have the same pass bits; those bits
// alone don't settle the answer.
TEST(ModularParticleTemplate, CheckEmitterDrawableByPassAndElement) {
    struct Case {
        uint8_t mode;
        uint8_t flags;
        Pass pass;
        bool distortion;
        bool early;
        bool drawn;
    };
    const Case kCases[] = {
        {2, 0, Pass::FORWARD_LIGHTING, true, false, true},
        {2, 0, Pass::FORWARD_LIGHTING, false, false, false},
        {0, 0, Pass::FORWARD_LIGHTING, true, false, false},
        {0, 0, Pass::FORWARD_LIGHTING, false, false, true},
        {0, 0, Pass::FORWARD_LIGHTING, false, true, false},
        {0, 2, Pass::WATER_REFLECTION, false, true, true},
        {0, 2, Pass::WATER_REFLECTION, false, false, false},
        {0, 1, Pass::SUN_SHADOW_CASCADE, false, false, true},
        {0, 0, Pass::SUN_SHADOW_CASCADE, false, false, false},
        {1, 1, Pass::SUN_SHADOW_CASCADE, false, false, false},
        {0, 1, Pass::GEOMETRY, false, false, false},
    };
    for (const Case& c : kCases) {
        ModularParticleSystemTemplate effect;
        ASSERT_TRUE(LoadOneEmitter(effect, c.mode, c.flags));
        EXPECT_EQ(CheckEmitterDrawable(c.pass, effect.GetEmitterTemplates()[0], c.distortion, c.early), c.drawn)
            << int(c.mode) << " " << int(c.flags) << " pass " << int(c.pass);
    }
    // The alpha switches drop their group.
    ModularParticleSystemTemplate effect;
    ASSERT_TRUE(LoadOneEmitter(effect, 0, 0));
    // The switch is static and shared by all tests in the process, so it has to be set back below.
    // The check in between is an EXPECT because a failing ASSERT would return at once and leave
    // late alpha switched off for later tests.
    ParticleSystemRenderer::m_renderAlphaLateParticles = false;
    EXPECT_FALSE(CheckEmitterDrawable(Pass::FORWARD_LIGHTING, effect.GetEmitterTemplates()[0], false, false));
    ParticleSystemRenderer::m_renderAlphaLateParticles = true;
}

// Callers pass a temporary that lives until the end of the full statement, so the bytes stay valid
// for the whole decode call made in it. Keeping the packet for a later statement would lose that
// guarantee.
shared_ptr<Packet> AsPacket(const Bytes& bytes) {
    return make_shared<Packet>(bytes.data(), uint64_t(bytes.size()));
}

TEST(ModularParticleTemplate, TheManagerKeepsOneDecodedTemplateAGroup) {
    // The pool is declared before the manager that is given its address, so it is destroyed after
    // it.
    ThreadPool pool{1, "VfxTestTP"};
    ParticleManager manager{nullptr, 0, &pool};
    VfxEmitter bad = WithFlow(Flow(10, 1, false));
    bad.modules.push_back(cachegen::VfxModule{11, {}});
    test::LogCapture log;
    EXPECT_FALSE(manager.DecodeModularParticleSystemTemplate(
        7, AsPacket(cachegen::EncodeVfxTemplate(VfxTemplate{2, "broken", 0, {bad}}))));
    // The name comes before the emitters in the record, so it is known by the time a module fails
    // and can go into the message. A null packet gives no name, hence the placeholder further
    // down.
    EXPECT_TRUE(log.Contains("Could not decode VFX 7 (broken)"));
    // A failed decode leaves no half-filled template behind: the group still has none, and a later
    // good record can fill it.
    EXPECT_EQ(manager.GetModularParticleSystemTemplate(7), nullptr);
    EXPECT_FALSE(manager.DecodeModularParticleSystemTemplate(7, nullptr));
    EXPECT_TRUE(log.Contains("Could not decode VFX 7 (<Unknown>)"));

    ASSERT_TRUE(manager.DecodeModularParticleSystemTemplate(
        7, AsPacket(cachegen::EncodeVfxTemplate(VfxTemplate{2, "first", 0, {WithFlow(Flow(10, 1, false))}}))));
    // This shared pointer is a copy and holds its own reference, so the template outlives its
    // replacement in the manager.
    const shared_ptr<ModularParticleSystemTemplate> first = manager.GetModularParticleSystemTemplate(7);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName(), "first");
    ASSERT_TRUE(manager.DecodeModularParticleSystemTemplate(
        7, AsPacket(cachegen::EncodeVfxTemplate(VfxTemplate{1, "second", 0, {}}))));
    EXPECT_EQ(manager.GetModularParticleSystemTemplate(7)->GetName(), "second");
    // A system made earlier keeps the template it was made from.
    EXPECT_EQ(first->GetName(), "first");
    // The second record has no emitters, so finding one here shows that decoding built a new
    // template instead of refilling the old object.
    EXPECT_EQ(first->GetEmitterTemplates().size(), 1u);
}

// A decoded effect plays through the manager: its particles and modules
// are counted in the metrics.
TEST(ModularParticleTemplate, ADecodedEffectPlaysThroughTheManager) {
    ThreadPool pool{2, "VfxTestTP"};
    ParticleManager manager{nullptr, 4, &pool};
    VfxEmitter emitter = WithFlow(Flow(10, 1, false));
    emitter.modules.push_back(cachegen::VfxModule{2, {cachegen::VfxConstant(-1.0f), cachegen::VfxConstant(-1.0f)}});
    ASSERT_TRUE(manager.DecodeModularParticleSystemTemplate(
        9, AsPacket(cachegen::EncodeVfxTemplate(VfxTemplate{2, "fountain", 0, {emitter}}))));
    VFXAttachmentInfo::RawData record;
    // The id has to equal the group decoded above, since registering looks the template up by it.
    // That is also why the decode comes first.
    record.m_id = 9;
    shared_ptr<ModularParticleSystem> system =
        manager.RegisterSystem(make_shared<VFXAttachmentInfo>(record, math::Matrix44T<float>()));
    ASSERT_NE(system, nullptr);
    // The metrics switch is static, so its earlier value is kept and put back after the updates.
    // The counts gathered meanwhile can still be read.
    const bool metrics = ParticleManager::m_enableMetrics;
    ParticleManager::m_enableMetrics = true;
    // Five steps of 0.1 s at 10 particles per second spawn 5. Their lifetime is 1 s, so none has
    // died after 0.5 s and the count is exact.
    for (int i = 0; i < 5; ++i) manager.UpdateParticleSystems(0.1f);
    ParticleManager::m_enableMetrics = metrics;
    EXPECT_EQ(system->GetParticleCount(), 5u);
    // The metrics describe one update and are not summed over the five: one system, one emitter
    // and its two modules, flow and gravity.
    EXPECT_EQ(manager.GetMetrics().m_numModularSystems, 1u);
    EXPECT_EQ(manager.GetMetrics().m_numModularEmitters, 1u);
    EXPECT_EQ(manager.GetMetrics().m_numModules, 2u);
    EXPECT_EQ(manager.GetMetrics().m_numLiveParticles, 5u);
    manager.FlushModularParticleSystems();
}

}  // namespace
}  // namespace tvk::graphics
