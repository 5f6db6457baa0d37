// A core whose particle manager loads its classic templates from a particle
// archive of our own encoder, and models that register their emitters and
// effectors with classic systems and drive a modular system per VFX point.
#include <gtest/gtest.h>

#include <vector>

#include "bytepacking/packet_view.h"
#include "cachegen/engine_model_encoder.h"
#include "cachegen/particle_record_encoder.h"
#include "graphics/marrow7/materials/material_manager.h"
#include "graphics/marrow7/model/model.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/modular_particle_system_template.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/particles/particle_system.h"
#include "graphics/marrow7/tests/mw7_core_fixture.h"
#include "hal/thread/thread_pool.h"
#include "log_capture.h"

namespace tvk::graphics {
namespace {

using cachegen::U16;
using V3 = math::Vector3T<float>;

// The same id serves twice: Build writes it into the record as 0x8000 | 9 = 0x8009, and the tests
// file the modular template under 9. The two must agree, or the point finds no template.
constexpr uint32_t kVfx = 9;

cachegen::EngineVertexBonePos Point(float x, float y, float z) {
    cachegen::EngineVertexBonePos p;
    p.x = x;
    p.y = y;
    p.z = z;
    return p;
}

class ModelParticlesTest : public tvk::test::MW7CoreFixture {
protected:
    // Fills the particle archive before the base SetUp runs, so its content is in place while the
    // fixture sets itself up.
    void SetUp() override {
        // Template 0 has no material, template 1 the textured one.
        m_particles.groups.resize(1);
        // fileIds and files run in parallel: the entry at position i is the record of file id i,
        // which becomes template i.
        m_particles.groups[0].fileIds = {0, 1};
        m_particles.groups[0].files = {cachegen::EncodeParticleRecord({}),
                                       cachegen::EncodeParticleRecord({{{15, {U16(TEXTURED)}}}})};
        MW7CoreFixture::SetUp();
    }
    ParticleManager& Manager() { return m_core->GetParticleManager(); }
    // Ticks the fixture until the manager reports its templates ready, updating with 0.0f so that
    // no particle time passes. A failed ASSERT here only returns from this helper, so callers wrap
    // it in ASSERT_NO_FATAL_FAILURE to stop as well.
    void LoadTemplates() {
        ASSERT_TRUE(TickUntil([&] {
            Manager().UpdateParticleSystems(0.0f);
            return Manager().ParticlesReady();
        }));
    }

    // A model record's emitters (template ids), one effector of template 0
    // and, when asked, VFX points; named 5 and placed at x + 1000.
    shared_ptr<Model> Build(std::vector<uint16_t> emitters, std::vector<std::array<cachegen::EngineVertexBonePos, 3>> vfxs = {}) {
        cachegen::EngineModelRecord record;
        // Each emitter gets the same triangle, so emitters of one model differ only in their
        // template id.
        for (uint16_t id : emitters)
            record.emitters.push_back({id, {Point(0, 0, 0), Point(10, 0, 0), Point(0, 0, 10)}});
        // The top bit of an emitter's id turns the entry into a VFX point, so these land in the
        // model's VFX attachments and not among its classic emitters.
        for (const auto& points : vfxs) record.emitters.push_back({uint16_t(0x8000 | kVfx), points});
        record.effectors.push_back({0, Point(1, 2, 3)});
        const std::vector<uint8_t> bytes = cachegen::EncodeEngineModel(record);
        shared_ptr<Model> model = make_shared<Model>();
        EXPECT_TRUE(model->LoadDataFromModelRawMW7(PacketView(bytes.data(), bytes.size())));
        // The external id is the key under which the render masks look this model up; the mask
        // cases below rely on it being 5.
        model->SetExternalID(5, true);
        // Changes the fixture's matrix, not the model: a test has to call Build before it passes
        // m_world on. The value is assigned, not added, so a second Build leaves the offset at
        // 1000.
        m_world[3].x = 1000.0f;
        return model;
    }
    // Classic emitters and effectors register only after a model has had this update, so tests of
    // them call it first. The tests of modular systems do without it.
    void Animate(Model& model) { model.UpdateAnimation(m_core->GetImmediateThreadPool(), 1); }

    // World matrix handed to the model's update calls. Row 3 holds the translation, as vectors are
    // rows here.
    math::Matrix44T<float> m_world;
};

TEST_F(ModelParticlesTest, TheManagerLoadsTemplateIFromFileIOnceMaterialsAreIn) {
    // No update has run yet, so nothing can have been loaded.
    EXPECT_FALSE(Manager().ParticlesReady());
    tvk::test::LogCapture log;
    ASSERT_NO_FATAL_FAILURE(LoadTemplates());
    EXPECT_TRUE(log.Contains("ParticleManager: Loaded 2 particle emitter templates from pack!"));
    EXPECT_TRUE(log.Contains("ParticleManager: Loaded 2 particle effector templates from pack!"));
    EXPECT_EQ(Manager().GetNumEmitterTemplates(), 2u);
    // The empty record leaves the material at -1, which stands for none.
    EXPECT_EQ(Manager().GetEmitterTemplate(0).m_materialId, -1);
    EXPECT_EQ(Manager().GetEmitterTemplate(1).m_materialId, int(TEXTURED));
    EXPECT_EQ(Manager().GetEmitterTemplate(1).m_id, 1);
    // Loaded once: later updates do not load again.
    log.Clear();
    // The log was cleared just before, so a load message found now could only come from this
    // update.
    Manager().UpdateParticleSystems(0.0f);
    EXPECT_FALSE(log.Contains("particle emitter templates"));
}

// Registration waits for two things, and each half of the test holds one of them back: first the
// templates are missing, then the animation update.
TEST_F(ModelParticlesTest, NothingRegistersBeforeTheTemplatesOrTheFirstAnimationUpdate) {
    shared_ptr<Model> model = Build({0});
    Model::ParticleSystemList systems;
    Animate(*model);
    // Systems are found but stay empty while the templates are not in.
    model->UpdateParticleEmitters(*m_core, systems, m_world, nullptr, nullptr, false);
    // The system is already made for the emitter's kind, but no emitter enters it until the
    // manager has its templates.
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_TRUE(systems[0]->GetEmitters().empty());

    ASSERT_NO_FATAL_FAILURE(LoadTemplates());
    // A second model is needed because the first has already had its animation update. This one
    // never gets it, so even with templates loaded no system is created.
    shared_ptr<Model> fresh = Build({0});
    Model::ParticleSystemList none;
    fresh->UpdateParticleEmitters(*m_core, none, m_world, nullptr, nullptr, false);
    EXPECT_TRUE(none.empty());
}

TEST_F(ModelParticlesTest, EmittersAndEffectorsArePlacedInTheirSystems) {
    ASSERT_NO_FATAL_FAILURE(LoadTemplates());
    // Templates 0 and 1 differ in material kind: two systems; the second
    // emitter of template 0 joins the first system.
    shared_ptr<Model> model = Build({0, 1, 0});
    Animate(*model);
    Model::ParticleSystemList systems;
    // Runs two frames on the same list: the second has to find the emitters and effector the first
    // one registered. Registering again would double the counts checked below.
    for (int frame = 0; frame < 2; ++frame) model->UpdateParticleEmitters(*m_core, systems, m_world, nullptr, nullptr, false);
    // In record order, template 0 opens system 0, template 1 opens system 1 and the second
    // template 0 goes back to system 0, giving two emitters and one.
    ASSERT_EQ(systems.size(), 2u);
    ASSERT_EQ(systems[0]->GetEmitters().size(), 2u);
    ASSERT_EQ(systems[1]->GetEmitters().size(), 1u);
    const ParticleEmitter& emitter = systems[0]->GetEmitters()[0];
    EXPECT_TRUE(emitter.IsPositioned());
    EXPECT_FALSE(emitter.IsHidden());
    // The second corner (10, 0, 0) moved by the world offset: 10 + 1000 = 1010.
    EXPECT_EQ(emitter.GetVertex(1), V3(1010.0f, 0.0f, 0.0f));
    // Compares addresses: the emitter refers to the manager's own template, not to a copy with
    // equal values.
    EXPECT_EQ(emitter.GetTemplate(), &Manager().GetEmitterTemplate(0));
    EXPECT_EQ(systems[1]->GetEmitters()[0].GetTemplate(), &Manager().GetEmitterTemplate(1));
    // Every system holds the effector, at its world place.
    for (const shared_ptr<ParticleSystem>& system : systems) {
        // The record has one effector, yet each of the two systems gets its own entry for it, at
        // (1 + 1000, 2, 3).
        ASSERT_EQ(system->GetEffectors().size(), 1u);
        EXPECT_EQ(system->GetEffectors()[0].GetPosition(), V3(1001.0f, 2.0f, 3.0f));
    }
}

// A hidden emitter is still registered and keeps its place in the system; only its hidden flag
// changes with the masks.
TEST_F(ModelParticlesTest, AnEmitterTheMasksHideIsRegisteredNotVisible) {
    ASSERT_NO_FATAL_FAILURE(LoadTemplates());
    shared_ptr<Model> model = Build({0});
    Animate(*model);
    struct Case {
        const char* what;
        FaceGroupRenderMasksMap masks;
        bool hidden;
    };
    // The masks are keyed by external id and the model's is 5. An entry for 6 therefore says
    // nothing about it, and a model without an entry counts as visible.
    const Case cases[] = {
        {"hidden", {{5, FaceGroupRenderMasks(false, 0)}}, true},
        {"another source hidden", {{6, FaceGroupRenderMasks(false, 0)}}, false},
        {"visible", {{5, FaceGroupRenderMasks(true, 0)}}, false},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty list, so the emitter is registered anew under that case's
        // masks and no flag carries over.
        Model::ParticleSystemList systems;
        model->UpdateParticleEmitters(*m_core, systems, m_world, nullptr, &c.masks, false);
        ASSERT_EQ(systems.size(), 1u) << c.what;
        ASSERT_EQ(systems[0]->GetEmitters().size(), 1u) << c.what;
        EXPECT_EQ(systems[0]->GetEmitters()[0].IsHidden(), c.hidden) << c.what;
    }
}

TEST_F(ModelParticlesTest, AVfxPointGetsItsModularSystemOnceItsTemplateExists) {
    shared_ptr<Model> model = Build({}, {{Point(0, 0, 0), Point(10, 0, 0), Point(0, 0, 10)}});
    Model::ModularParticleSystemList systems;
    {
        tvk::test::LogCapture log;
        model->UpdateModularParticleSystems(*m_core, systems, m_world, nullptr, nullptr, false);
        // With no template 9 on the manager the update logs the id and adds nothing to the list,
        // not even an empty entry.
        EXPECT_TRUE(log.Contains("Missing particle system template 9"));
        EXPECT_TRUE(systems.empty());
    }
    shared_ptr<ModularParticleSystemTemplate> effect = make_shared<ModularParticleSystemTemplate>("sparks", 0);
    effect->AddEmitterTemplate(ModularParticleEmitterTemplate());
    // Filed under the id that the point carries without its top bit, which is where the next
    // update looks.
    Manager().SetModularParticleSystemTemplate(int(kVfx), effect);
    // Told to stop: a point without a system makes none.
    model->UpdateModularParticleSystems(*m_core, systems, m_world, nullptr, nullptr, true);
    EXPECT_TRUE(systems.empty());
    // The template exists now and the stop flag is off, so this call creates the system.
    model->UpdateModularParticleSystems(*m_core, systems, m_world, nullptr, nullptr, false);
    ASSERT_EQ(systems.size(), 1u);
    // Compares pointers: the system is tied to the model's own attachment object, which is how
    // later updates match it to its point.
    EXPECT_EQ(systems[0]->GetAttachmentInfo(), model->GetVFXAttachments()[0]);
    EXPECT_TRUE(systems[0]->IsEmitting());
    // The new system is in the manager's list as well as in the caller's, so the manager's updates
    // reach it.
    EXPECT_EQ(Manager().GetModularSystems().size(), 1u);
    // The system follows the point; stopping stops its emitters.
    model->UpdateModularParticleSystems(*m_core, systems, m_world, nullptr, nullptr, true);
    // Stopping ends emission but does not take the system out of the list while its point still
    // exists.
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_FALSE(systems[0]->IsEmitting());
    // A point is placed at the centre of its triangle: x is (0 + 10 + 0) / 3, plus the world
    // offset of 1000.
    EXPECT_FLOAT_EQ(model->GetVFXAttachments()[0]->GetWorldTransform()[3].x, 1000.0f + 10.0f / 3.0f);
}

TEST_F(ModelParticlesTest, APointThatCannotBePlacedStopsItsSystem) {
    // Three points in a line span no triangle.
    shared_ptr<Model> model = Build({}, {{Point(0, 0, 0), Point(10, 0, 0), Point(20, 0, 0)}});
    shared_ptr<ModularParticleSystemTemplate> effect = make_shared<ModularParticleSystemTemplate>("sparks", 0);
    effect->AddEmitterTemplate(ModularParticleEmitterTemplate());
    Manager().SetModularParticleSystemTemplate(int(kVfx), effect);
    Model::ModularParticleSystemList systems;
    model->UpdateModularParticleSystems(*m_core, systems, m_world, nullptr, nullptr, false);
    // The template is there and stop is off, so the line of points alone is what keeps a system
    // from being made.
    EXPECT_TRUE(systems.empty());
    // The update refuses to create a system for this point, so one is put in by hand and started,
    // to see what happens to a system whose point can no longer be placed.
    systems.push_back(make_shared<ModularParticleSystem>(effect, model->GetVFXAttachments()[0]));
    ASSERT_TRUE(systems[0]->InitEmitters());
    model->UpdateModularParticleSystems(*m_core, systems, m_world, nullptr, nullptr, false);
    // It is told to stop but stays listed, since its attachment still belongs to the model.
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_FALSE(systems[0]->IsEmitting());
}

TEST_F(ModelParticlesTest, ASystemOfALostPointStopsAndLeavesOnceFinished) {
    shared_ptr<Model> model = Build({}, {{Point(0, 0, 0), Point(10, 0, 0), Point(0, 0, 10)}});
    shared_ptr<ModularParticleSystemTemplate> effect = make_shared<ModularParticleSystemTemplate>("sparks", 0);
    effect->AddEmitterTemplate(ModularParticleEmitterTemplate());
    // Carries the same id as the model's point but is a separate object with other corners, and is
    // not among the model's attachments.
    shared_ptr<VFXAttachmentInfo> lost =
        make_shared<VFXAttachmentInfo>(kVfx, VertexBonePos{}, VertexBonePos{{1, 0, 0}, -1, -1}, VertexBonePos{{0, 0, 1}, -1, -1});
    shared_ptr<ModularParticleSystem> orphan = make_shared<ModularParticleSystem>(effect, lost);
    ASSERT_TRUE(orphan->InitEmitters());

    // No more systems than points: the orphan is left alone.
    Model::ModularParticleSystemList systems{orphan};
    model->UpdateModularParticleSystems(*m_core, systems, m_world, nullptr, nullptr, false);
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_TRUE(orphan->IsEmitting());
    EXPECT_TRUE(orphan->IsLoopingAllowed());

    // Once the model's own point has its system, the orphan is told to stop
    // and, with nothing left to show, leaves.
    Manager().SetModularParticleSystemTemplate(int(kVfx), effect);
    // Now the point's own system is added, making two systems for one point. That surplus is what
    // sets off the clean-up, and the orphan is stopped and removed within this same call.
    model->UpdateModularParticleSystems(*m_core, systems, m_world, nullptr, nullptr, false);
    // The orphan has left the list, but the test's own pointer keeps it alive, so its state can
    // still be read.
    EXPECT_FALSE(orphan->IsEmitting());
    EXPECT_FALSE(orphan->IsLoopingAllowed());
    ASSERT_EQ(systems.size(), 1u);
    EXPECT_EQ(systems[0]->GetAttachmentInfo(), model->GetVFXAttachments()[0]);
}

TEST_F(ModelParticlesTest, TheManagerDropsModularSystemsNobodyHoldsOrThatFinished) {
    // The second argument is the number of plays: 1 here, so this system can finish, while 0 below
    // sets no end.
    shared_ptr<ModularParticleSystemTemplate> once = make_shared<ModularParticleSystemTemplate>("once", 1);
    once->AddEmitterTemplate(ModularParticleEmitterTemplate());
    Manager().SetModularParticleSystemTemplate(1, once);
    Manager().SetModularParticleSystemTemplate(2, make_shared<ModularParticleSystemTemplate>("loops", 0));
    shared_ptr<VFXAttachmentInfo> a = make_shared<VFXAttachmentInfo>(1, VertexBonePos{});
    shared_ptr<VFXAttachmentInfo> b = make_shared<VFXAttachmentInfo>(2, VertexBonePos{});
    shared_ptr<ModularParticleSystem> held = Manager().RegisterSystem(a);
    ASSERT_NE(held, nullptr);
    // The returned pointer is gone at the end of this statement, leaving the manager as the only
    // holder. The system is still counted until the next update, which is why the size is 2.
    ASSERT_NE(Manager().RegisterSystem(b), nullptr);  // let go at once
    EXPECT_EQ(Manager().GetModularSystems().size(), 2u);
    // Half a second is short of the one-second play, so the held system stays and only the one
    // without another holder goes.
    Manager().UpdateParticleSystems(0.5f);
    ASSERT_EQ(Manager().GetModularSystems().size(), 1u);
    EXPECT_EQ(Manager().GetModularSystems()[0], held);
    // One play of one second: finished after it, then dropped.
    Manager().UpdateParticleSystems(0.6f);
    EXPECT_TRUE(held->IsFinished());
    // No time is added here: the system goes because it is already finished, even though the test
    // still holds a pointer to it.
    Manager().UpdateParticleSystems(0.0f);
    EXPECT_TRUE(Manager().GetModularSystems().empty());
}

}  // namespace
}  // namespace tvk::graphics
