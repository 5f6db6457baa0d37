// The particle records over the network: an archive made by our own
// encoder, served by the test world's store server on loopback to a real
// resource provider, so every file first reports not loaded; the loader
// fills once each group has arrived and sizes its arrays from the index.
#include <gtest/gtest.h>

#include <map>
#include <memory>

#include "cachegen/particle_record_encoder.h"
#include "cask/store/cask_archive.h"
#include "graphics/marrow7/particles/particle_raw_loader.h"
#include "graphics/marrow7/tests/served_store.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::graphics {
namespace {

using cachegen::S32;
using cachegen::U16;
using cachegen::U8;

constexpr uint32_t EMITTER_GROUP = 0;
constexpr uint32_t EFFECTOR_GROUP = 1;

class ParticleStoreTest : public ::testing::Test {
protected:
    ParticleStoreTest() { m_store.Install(); }

    void Start(const cachegen::CaskFixtureArchive& particles) {
        m_store.Serve({{test::ServedStore::Id(CaskArchive::CASK_CONFIG_PARTICLE), particles}});
    }
    void Frame() { m_store.Frame(); }
    CaskResourceProvider* Provider() { return m_store.Provider(); }

    test::ServedStore m_store;
};

TEST_F(ParticleStoreTest, BothGroupsDecodeOnceTheyHaveArrived) {
    cachegen::CaskFixtureArchive particles;
    particles.groups.resize(2);
    particles.groups[EFFECTOR_GROUP].id = EFFECTOR_GROUP;
    // Emitter files 0, 1, 2 and 4: one past the highest is 5, the array 6.
    particles.groups[EMITTER_GROUP].fileIds = {0, 1, 2, 4};
    particles.groups[EMITTER_GROUP].files = {
        cachegen::EncodeParticleRecord({}),
        cachegen::EncodeParticleRecord({{{5, {U16(300)}}, {31, {U16(400), U16(200)}}}}),
        cachegen::EncodeParticleRecord({{{11, {}}, {5, {U16(300)}}}}),
        cachegen::EncodeParticleRecord({{{3, {S32(500), S32(100)}}}}),
    };
    particles.groups[EFFECTOR_GROUP].fileIds = {0, 2};
    particles.groups[EFFECTOR_GROUP].files = {
        cachegen::EncodeParticleRecord({{{3, {S32(1000), S32(1000), S32(1000)}}}}),
        cachegen::EncodeParticleRecord({{{4, {U8(1), S32(64)}}, {10, {}}}}),
    };
    Start(particles);

    ParticleRawLoader loader;
    loader.Initialise(Provider(), CaskArchive::CASK_CONFIG_PARTICLE, EMITTER_GROUP, EFFECTOR_GROUP);
    EXPECT_FALSE(loader.MainLogic());
    test::LogCapture log;
    ASSERT_TRUE(test::WaitFor([&] {
        Frame();
        return loader.MainLogic();
    }));
    EXPECT_TRUE(log.Contains("ParticleEmitterRaw: Unknown spec definition: 11"));

    EXPECT_EQ(loader.GetMaxEmitterID(), 5u);
    EXPECT_EQ(loader.GetEmitterCount(), 4u);
    const std::vector<ParticleEmitterRaw>& emitters = loader.GetEmitterTypes();
    ASSERT_EQ(emitters.size(), 6u);
    EXPECT_TRUE(emitters[0].IsValid());
    EXPECT_EQ(emitters[1].m_id, 1);
    EXPECT_EQ(emitters[1].m_sizeMin, 200u);
    EXPECT_EQ(emitters[1].m_sizeMax, 400u);
    EXPECT_FALSE(emitters[2].IsValid());
    EXPECT_EQ(emitters[2].m_sizeMax, 0u);
    EXPECT_FALSE(emitters[3].IsValid());  // no file: a default record
    EXPECT_EQ(emitters[3].m_id, -1);
    EXPECT_EQ(emitters[4].m_speedMin, 100);
    EXPECT_EQ(emitters[4].m_speedMax, 500);
    EXPECT_FALSE(emitters[5].IsValid());  // the one past the last id

    EXPECT_EQ(loader.GetMaxEffectorID(), 3u);
    EXPECT_EQ(loader.GetEffectorCount(), 2u);
    const std::vector<ParticleEffectorRaw>& effectors = loader.GetEffectorTypes();
    ASSERT_EQ(effectors.size(), 4u);
    EXPECT_NEAR(effectors[0].m_vector[1], -1.589, 1e-3);
    EXPECT_FALSE(effectors[1].IsValid());
    EXPECT_EQ(effectors[2].m_falloffType, 1u);
    EXPECT_EQ(effectors[2].m_falloffRange, 64);
    EXPECT_TRUE(effectors[2].m_invert);

    // Loaded kinds are not fetched again; Destruct empties both.
    EXPECT_TRUE(loader.MainLogic());
    EXPECT_EQ(loader.GetEmitterCount(), 4u);
    loader.Destruct();
    EXPECT_TRUE(loader.GetEmitterTypes().empty());
    EXPECT_TRUE(loader.GetEffectorTypes().empty());
    EXPECT_EQ(loader.GetMaxEmitterID(), 0u);
    EXPECT_EQ(loader.GetEffectorCount(), 0u);
}

TEST_F(ParticleStoreTest, AGroupTheArchiveLacksKeepsTheLoaderWaiting) {
    cachegen::CaskFixtureArchive particles;
    particles.groups.resize(1);
    particles.groups[EMITTER_GROUP].fileIds = {0};
    particles.groups[EMITTER_GROUP].files = {cachegen::EncodeParticleRecord({})};
    Start(particles);

    ParticleRawLoader loader;
    loader.Initialise(Provider(), CaskArchive::CASK_CONFIG_PARTICLE, EMITTER_GROUP, EFFECTOR_GROUP);
    ASSERT_TRUE(test::WaitFor([&] {
        Frame();
        loader.MainLogic();
        return !loader.GetEmitterTypes().empty();
    }));
    // The emitters are held; only the effectors are still asked for.
    for (int i = 0; i < 20; ++i) {
        Frame();
        EXPECT_FALSE(loader.MainLogic());
    }
    EXPECT_EQ(loader.GetEmitterCount(), 1u);
    EXPECT_TRUE(loader.GetEffectorTypes().empty());
}

}  // namespace
}  // namespace tvk::graphics
