// A location's particle effects through the real particle manager, and its
// background and random sounds through the engine sound manager over SDL's
// dummy driver with the test world's store.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "bytepacking/packet.h"
#include "cachegen/vfx_encoder.h"
#include "game/marrow5/assetbuilder/jobs/buildcombinedlocation/combined_location_sections.h"
#include "game/marrow5/assetbuilder/tests/model_build_fixture.h"
#include "game/marrow5/audio/tests/sound_manager_fixture.h"
#include "game/marrow5/engineworld/entities/location.h"
#include "game/marrow5/engineworld/entities/tests/location_sound_fixture.h"
#include "game/marrow5/types/loc_type.h"
#include "graphics/marrow7/model/vfxattachments/vfx_attachment_info.h"
#include "graphics/marrow7/particles/modular_particle_system.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "graphics/marrow7/scenegraph/graph_node.h"
#include "hal/thread/thread_pool.h"
#include "math/random/random.h"

namespace tvk::game {
namespace {

using audio::SoundInstance;
using Vec = math::Vector3T<float>;

// Near the listener, on its level: farther sounds are not claimed.
shared_ptr<Location> PlaceTyped(const shared_ptr<LocType>& type, int level = 0) {
    graphics::GraphNode* node = new graphics::GraphNode(8);
    shared_ptr<Location> location = Location::Pool::MakeShared(
        node, nullptr, level, type->GetMyID(), LocData(LocShape::CENTREPIECE_STRAIGHT, Rotation90::NONE, {}), false,
        false, 3200, 3300, 0, 4, nullptr);
    node->SetEntity(location.get());
    location->SetTranslation(Vec(64.0f, 0.0f, 64.0f));
    location->SetLocType(type);
    return location;
}

// ---- effects ----

class LocationEffectsTest : public ::testing::Test {
protected:
    void AddEffect(int id) {
        const std::vector<uint8_t> bytes = cachegen::EncodeVfxTemplate(cachegen::VfxTemplate{});
        ASSERT_TRUE(m_particles.DecodeModularParticleSystemTemplate(
            uint32_t(id), make_shared<Packet>(bytes.data(), uint64_t(bytes.size()))));
    }
    void TearDown() override { m_particles.FlushModularParticleSystems(); }

    ThreadPool m_pool{1, "LocVfxTP"};
    graphics::ParticleManager m_particles{nullptr, 4, &m_pool};
};

// Records 9, 10 and 11 where the archive has no effect 10: two effects,
// each following its own record.
TEST_F(LocationEffectsTest, ARecordWithoutASystemLeavesNoEntry) {
    AddEffect(9);
    AddEffect(11);
    cachegen::LocRecord record;
    record.effects = {{9, 0, {100, 0, 0}, {0, 0, 0}}, {10, 0, {0, 0, 0}, {0, 0, 0}}, {11, 0, {0, 0, -200}, {0, 0, 0}}};
    const shared_ptr<LocType> type = test::DecodeLoc(500, record);
    ASSERT_EQ(type->GetVFXAttachmentsRawData().size(), 3u);
    const shared_ptr<Location> location = PlaceTyped(type);

    location->BuildVFX(m_particles);
    const std::vector<Location::VFXData>& vfx = location->GetVFX();
    ASSERT_EQ(vfx.size(), 2u);
    EXPECT_EQ(vfx[0].m_rawIndex, 0u);
    EXPECT_EQ(vfx[1].m_rawIndex, 2u);
    EXPECT_EQ(vfx[0].m_attachment->GetID(), 9u);
    EXPECT_EQ(vfx[1].m_attachment->GetID(), 11u);
    EXPECT_EQ(vfx[0].m_system->GetAttachmentInfo(), vfx[0].m_attachment);
    EXPECT_EQ(m_particles.GetModularSystems().size(), 2u);

    // Each attachment follows the location by its own record's offset.
    location->SetTranslation(Vec(1000.0f, 50.0f, 2000.0f));
    location->UpdateVFXAttachments();
    const Vec a = vfx[0].m_attachment->GetWorldTransform().GetPos();
    const Vec b = vfx[1].m_attachment->GetWorldTransform().GetPos();
    EXPECT_NEAR(a.x - b.x, 100.0f, 1e-3f);
    EXPECT_NEAR(a.z - b.z, 200.0f, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);

    // Built once; refilled after Destruct empties the list.
    location->BuildVFX(m_particles);
    EXPECT_EQ(location->GetVFX().size(), 2u);
    location->Destruct();
    EXPECT_TRUE(location->GetVFX().empty());
    location->SetLocType(type);  // Destruct lets the type go; the next build takes it again
    location->BuildVFX(m_particles);
    EXPECT_EQ(location->GetVFX().size(), 2u);
}

TEST_F(LocationEffectsTest, ATypeWithoutEffectsOrWithoutTypeHasNone) {
    AddEffect(9);
    const shared_ptr<Location> plain = PlaceTyped(test::DecodeLoc(501, {}));
    plain->BuildVFX(m_particles);
    EXPECT_TRUE(plain->GetVFX().empty());
    plain->SetLocType(nullptr);
    plain->BuildVFX(m_particles);
    EXPECT_TRUE(plain->GetVFX().empty());
}

// ---- sounds ----

class LocationSoundTest : public LocationSoundFixture {
protected:
    void SetUp() override {
        SoundManagerFixture::SetUp();
        ASSERT_NO_FATAL_FAILURE(StartSounds());
    }
    static shared_ptr<LocType> Sounding(std::vector<uint16_t> randoms, uint16_t minDelay = 0, uint16_t maxDelay = 0) {
        cachegen::LocRecord record;
        record.bgSound = {BACKGROUND, 5};
        record.soundDropoffRange = 2;
        record.soundVolume = 200;
        record.soundRate = {300, 300};
        if (!randoms.empty()) record.randomSounds = cachegen::LocRecord::RandomSounds{minDelay, maxDelay, 5, randoms};
        return test::DecodeLoc(600, record);
    }
};

TEST_F(LocationSoundTest, TheBackgroundSoundLoopsOnTheLocationBusAtItsRange) {
    const shared_ptr<Location> location = PlaceTyped(Sounding({}));
    ASSERT_TRUE(location->UpdateAudio());
    const SoundInstance* background = Find(*location, audio::SOUND_TYPE_LOCATION_BACKGROUND);
    ASSERT_NE(background, nullptr);
    ExpectRecordedBackground(*background);
    EXPECT_EQ(int(hal::audio::BUSS_LOCATION_GENERIC_SUB), 15);
    EXPECT_EQ(background->GetLevel(), 0);
    EXPECT_EQ(background->GetPosition().x, location->GetWorldPosition().x);
    EXPECT_EQ(background->GetPosition().z, location->GetWorldPosition().z);

    // Kept while it plays: no second instance on the next ticks.
    ASSERT_TRUE(location->UpdateAudio());
    Pass();
    ASSERT_TRUE(location->UpdateAudio());
    EXPECT_EQ(Find(*location, audio::SOUND_TYPE_LOCATION_BACKGROUND), background);
    EXPECT_FALSE(background->IsFinished());
    EXPECT_EQ(location->GetSlot(1), nullptr);
}

// Gone quiet on a silent bus it is suspended; once it has gone, the next
// tick starts it again.
TEST_F(LocationSoundTest, AQuietBackgroundSoundIsSuspendedAndStartedAgainOnceGone) {
    struct Case {
        int volume;
        float gain;
        bool suspended;
    } const cases[] = {{255, 0.375f, false}, {0, 0.0f, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        manager->SetVolume(VOLUME_AMBIENT, c.volume);
        ASSERT_TRUE(WaitForBussGain(hal::audio::BUSS_AMBIENT, c.gain));
        const shared_ptr<Location> location = PlaceTyped(Sounding({}));
        ASSERT_TRUE(location->UpdateAudio());
        const SoundInstance* background = Find(*location, audio::SOUND_TYPE_LOCATION_BACKGROUND);
        ASSERT_NE(background, nullptr);
        ASSERT_TRUE(location->UpdateAudio());
        ASSERT_EQ(Find(*location, audio::SOUND_TYPE_LOCATION_BACKGROUND), background);
        EXPECT_EQ(background->IsFinished(), c.suspended);
        if (!c.suspended) continue;
        location->UpdateAudio();  // hands the suspended one back and starts anew
        const SoundInstance* again = Find(*location, audio::SOUND_TYPE_LOCATION_BACKGROUND);
        ASSERT_NE(again, nullptr);
        EXPECT_FALSE(again->IsFinished());
        EXPECT_EQ(again->GetResourceID(), BACKGROUND);
    }
}

TEST_F(LocationSoundTest, ATypeWithoutSoundStopsTheBackgroundAndPlaysNoRandomSound) {
    const shared_ptr<Location> location = PlaceTyped(Sounding({}));
    ASSERT_TRUE(location->UpdateAudio());
    ASSERT_TRUE(location->HasSoundInstance(audio::SOUND_TYPE_LOCATION_BACKGROUND));

    location->SetLocType(test::DecodeLoc(601, {}));
    EXPECT_TRUE(location->UpdateAudio());
    EXPECT_FALSE(location->HasSoundInstance(audio::SOUND_TYPE_LOCATION_BACKGROUND));
    for (int tick = 0; tick < 20; ++tick) {
        location->UpdateRandomSounds(1);
        EXPECT_TRUE(location->UpdateAudio());
    }
    for (int i = 0; i < MiniSoundManager::MAX_SOUNDS; ++i) EXPECT_EQ(location->GetSlot(i), nullptr) << i;

    location->SetLocType(nullptr);
    EXPECT_FALSE(location->UpdateAudio());
}

// Every entry is chosen, the last one too; a list of one always gives it.
TEST_F(LocationSoundTest, RandomSoundsComeFromTheWholeList) {
    ExpectEveryRandomEntryDrawn(
        [](const std::vector<int>& list) {
            return PlaceTyped(Sounding(std::vector<uint16_t>(list.begin(), list.end())));
        },
        [](const audio::SoundInstance&) {});
}

TEST_F(LocationSoundTest, RandomSoundsAreSpacedByTheDelayAndNeverOverlap) {
    const shared_ptr<Location> location = PlaceTyped(Sounding({RANDOM_A}, 7, 7));
    location->UpdateRandomSounds(0);  // the first tick plays at once
    const SoundInstance* first = Find(*location, audio::SOUND_TYPE_LOCATION_RANDOM);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetSoundShape(), audio::SOUND_SHAPE_SPHERE);
    EXPECT_EQ(first->GetSpatialSizeMin(), 2.0f * 128.0f);
    EXPECT_EQ(first->GetSpatialSizeMax(), (2.0f + 5.0f) * 128.0f);
    EXPECT_EQ(first->GetLoopCount(), 0);
    EXPECT_EQ(first->GetBussID(), hal::audio::BUSS_LOCATION_RANDOM_SUB);
    EXPECT_EQ(int(hal::audio::BUSS_LOCATION_RANDOM_SUB), 14);
    EXPECT_EQ(first->GetRate(), 300u);
    EXPECT_EQ(location->GetRandomSoundCountdown(), 7);

    // Past the delay while it still plays: nothing new.
    location->UpdateRandomSounds(10);
    EXPECT_EQ(Find(*location, audio::SOUND_TYPE_LOCATION_RANDOM), first);
    EXPECT_EQ(location->GetSlot(1), nullptr);
    // Once it has stopped, the next tick starts the next.
    location->StopSounds(audio::SOUND_TYPE_LOCATION_RANDOM, 0.0f);
    location->UpdateRandomSounds(1);
    ASSERT_NE(Find(*location, audio::SOUND_TYPE_LOCATION_RANDOM), nullptr);
    EXPECT_EQ(location->GetRandomSoundCountdown(), 7);

    // Stopped at once: exactly seven ticks to the next.
    location->StopSounds(audio::SOUND_TYPE_LOCATION_RANDOM, 0.0f);
    location->UpdateRandomSounds(6);
    EXPECT_EQ(Find(*location, audio::SOUND_TYPE_LOCATION_RANDOM), nullptr);
    location->UpdateRandomSounds(1);
    EXPECT_NE(Find(*location, audio::SOUND_TYPE_LOCATION_RANDOM), nullptr);
}

TEST_F(LocationSoundTest, ARandomSoundsRateAndDelayComeFromTheirRanges) {
    const shared_ptr<Location> location = PlaceTyped(Sounding({}));
    math::g_Rand.SetSeed(99);
    std::set<int> delays;
    for (int i = 0; i < 40; ++i) {
        const int delay = location->AddRandomSound(RANDOM_A, 255, 0, 1, 1, 256, 260, 10, 13, Vec(), 0);
        EXPECT_GE(delay, 10);
        EXPECT_LT(delay, 13);
        delays.insert(delay);
        const SoundInstance* random = Find(*location, audio::SOUND_TYPE_LOCATION_RANDOM);
        ASSERT_NE(random, nullptr);
        EXPECT_GE(random->GetRate(), 256u);
        EXPECT_LT(random->GetRate(), 260u);
        location->StopSounds(audio::SOUND_TYPE_LOCATION_RANDOM, 0.0f);
        Pass();
    }
    EXPECT_EQ(delays.size(), 3u);
    EXPECT_EQ(location->AddRandomSound(RANDOM_A, 255, 0, 1, 1, 256, 256, 4, 4, Vec(), 0), 4);
}

TEST(LocationTicks, TheFirstCallCountsNothing) {
    const shared_ptr<Location> location = PlaceTyped(test::DecodeLoc(602, {}));
    struct Step {
        unsigned tick, elapsed;
    } const steps[] = {{500, 0}, {503, 3}, {503, 0}, {510, 7}};
    for (const Step& s : steps) EXPECT_EQ(location->TicksSinceLastCall(s.tick), s.elapsed) << s.tick;
}

TEST(LocationAudioProperties, TheRateIsDrawnFromMinimumToBelowMaximum) {
    LocationAudioProperties sound;
    EXPECT_EQ(sound.GenerateBackgroundSoundRandomRate(), 256);
    sound.rateMin = 200;
    sound.rateMax = 204;
    std::set<int> rates;
    for (int i = 0; i < 100; ++i) rates.insert(sound.GenerateBackgroundSoundRandomRate());
    EXPECT_EQ(rates, (std::set<int>{200, 201, 202, 203}));
}

}  // namespace
}  // namespace tvk::game
