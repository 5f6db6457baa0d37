// Ambient location sounds against a real mixer, mixed on the test thread as
// the audio worker would: location types written by the fixture's record
// encoder into a config archive, synthesised sounds by its sound-effect
// encoder. Volumes by the sum of the gaps, the edge of the range, turned
// footprints, transforming locations, the muted option, one-shots (drawn
// from a stream of their own) and the reset.
#include "quellclient/sound/bgsound.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/sound_effect_encoder.h"
#include "math/random/random.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/tvk_fx.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark {
namespace {

using configdecoder::LocType;

constexpr int32_t kLoopSound = 7;
constexpr int32_t kOneShotSound = 8;
constexpr int32_t kVarp = 5;
constexpr int32_t kTile = bgsound::FINE_PER_TILE;

// 0: a 2 x 1 tree heard 3 tiles away; 1: a location that turns into 2 (a
// 2-tile loop) or 3 (silent) by variable 5; 4: one-shots every 5 ticks
// heard 2 tiles away.
std::vector<cachegen::Bytes> LocRecords() {
    cachegen::LocRecord tree;
    tree.width = 2;
    tree.length = 1;
    tree.bgSound = {{uint16_t(kLoopSound), uint8_t(3)}};
    cachegen::LocRecord turning;
    turning.variants = cachegen::NpcRecord::Variants {0xFFFF, uint16_t(kVarp), std::nullopt, {2, 3}};
    cachegen::LocRecord sounding;
    sounding.bgSound = {{uint16_t(kLoopSound), uint8_t(2)}};
    cachegen::LocRecord silent;
    silent.name = "quiet";
    cachegen::LocRecord birds;
    birds.randomSounds = cachegen::LocRecord::RandomSounds {5, 5, 2, {uint16_t(kOneShotSound)}};
    return {cachegen::EncodeLoc(tree), cachegen::EncodeLoc(turning), cachegen::EncodeLoc(sounding),
            cachegen::EncodeLoc(silent), cachegen::EncodeLoc(birds)};
}

// A short tone: long enough to keep playing over a few mixes once, short
// enough to finish within a second of mixing.
cachegen::Bytes Tone(int durationMs) {
    cachegen::SynthEffect effect;
    cachegen::SynthTone tone;
    tone.pitch.form = 2;
    tone.pitch.start = 100;
    tone.pitch.end = 100;
    tone.volume.form = 0;
    tone.volume.start = 60000;
    tone.volume.end = 60000;
    tone.harmonics = {{100, 0, 0}};
    tone.duration = durationMs;
    effect.tones[0] = tone;
    return cachegen::EncodeSoundEffect(effect);
}

class TestOutput : public AmbientSoundOutput {
public:
    int32_t GetFinalAmbientVolume() const override { return m_volume; }
    shared_ptr<sound::Wave> LoadWave(int32_t id) override {
        ++m_loads[id];
        if (m_failNext > 0) {
            --m_failNext;
            return {};
        }
        const shared_ptr<sound::TvkFX> effect = sound::TvkFX::FromPacked(Tone(id == kOneShotSound ? 100 : 1000));
        return effect ? effect->ToWave() : nullptr;
    }
    sound::MixerMainThread* GetMixer() override { return &m_mixer; }

    // One block mixed: queued plays, stops and volumes take effect.
    void Mix() {
        std::vector<int> buffer(sound::PCMPlayer::BUF_SIZE, 0);
        m_mixer.DoMix(buffer.data(), 0, sound::PCMPlayer::BUF_SIZE);
    }
    int StreamsInMixer() {
        Mix();
        int n = 0;
        for (auto s = m_mixer.SubstreamStart(); s; s = m_mixer.SubstreamNext()) ++n;
        return n;
    }

    int32_t m_volume = 100;
    int m_failNext = 0;
    std::map<int32_t, int> m_loads;
    sound::Mixer m_mixer;
};

class BgSoundTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_config.ok);
        sound::PCMPlayer::Init(22050, false);
        LocType::ResetCache();
        LocType::Init(m_config.archive, nullptr, false);
        ClientVarCache::m_var.Clear();
        bgsound::SetOutput(&m_output);
    }
    void TearDown() override {
        bgsound::Reset();
        bgsound::SetOutput(nullptr);
        LocType::Init(nullptr, nullptr, false);
        LocType::ResetCache();
        ClientVarCache::m_var.Clear();
    }
    static bgsound& Record(size_t i = 0) { return bgsound::m_soundlist[i]; }
    // The loop's volume once the mixer has taken it.
    int LoopVolume(size_t i = 0) {
        m_output.Mix();
        return Record(i).m_loopStream ? Record(i).m_loopStream->GetVolume() : -1;
    }

    configdecoder::test::ConfigArchive m_config {{{LocType::CONFIG_GROUP, LocRecords()}}};
    TestOutput m_output;
};

TEST_F(BgSoundTest, FootprintsTurnWithTheRotation) {
    struct Case {
        int32_t rotation;
        int32_t width, length;
    };
    for (const Case& c : {Case {0, 2, 1}, Case {1, 1, 2}, Case {2, 2, 1}, Case {3, 1, 2}}) {
        bgsound::Reset();
        bgsound::AddSound(0, 10, 20, LocType::List(0), c.rotation);
        EXPECT_EQ(Record().m_minX, 10 * kTile);
        EXPECT_EQ(Record().m_minZ, 20 * kTile);
        EXPECT_EQ(Record().m_maxX - Record().m_minX, c.width * kTile) << c.rotation;
        EXPECT_EQ(Record().m_maxZ - Record().m_minZ, c.length * kTile) << c.rotation;
        EXPECT_EQ(Record().m_range, 3 * kTile);
        EXPECT_EQ(Record().m_sound, kLoopSound);
        EXPECT_FALSE(Record().m_locType);  // kept only for transforming types
    }
    bgsound::AddSound(0, 1, 1, nullptr, 0);
    EXPECT_EQ(bgsound::m_soundlist.size(), 1u);
}

TEST_F(BgSoundTest, VolumeFallsWithTheSumOfTheGapsToZeroAtTheRangesEdge) {
    bgsound::AddSound(0, 10, 20, LocType::List(0), 0);  // x 1280..1536, z 2560..2688
    const int32_t range = 3 * kTile;
    struct Case {
        const char* what;
        int32_t x, z;
        int volume;  // -1: no stream
    };
    const Case cases[] = {
        {"inside", 1300, 2600, 100},
        {"on the edge", 1536, 2688, 100},
        {"within the allowance", 1536 + 64, 2688, 100},
        // 100 + 100 - 64 of 384: the Euclidean distance would give more.
        {"diagonal", 1536 + 100, 2688 + 100, 100 * (range - 136) / range},
        {"west", 1280 - 200, 2600, 100 * (range - 136) / range},
        {"range + 64 away: silent but running", 1536 + range + 64, 2600, 0},
        {"range + 65 away: stopped", 1536 + range + 65, 2600, -1},
    };
    for (const Case& c : cases) {
        bgsound::DoMix(0, c.x, c.z, 1);
        EXPECT_EQ(LoopVolume(), c.volume) << c.what;
    }
    EXPECT_EQ(m_output.StreamsInMixer(), 0);
    // Back in range a new stream is made from a fresh load.
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_EQ(LoopVolume(), 100);
    EXPECT_EQ(m_output.m_loads[kLoopSound], 2);
    EXPECT_EQ(m_output.StreamsInMixer(), 1);
    // Another level hears nothing.
    bgsound::DoMix(1, 1300, 2600, 1);
    EXPECT_EQ(LoopVolume(), -1);
}

TEST_F(BgSoundTest, TheMutedOptionStopsEveryStreamAtTheNextRedraw) {
    bgsound::AddSound(0, 10, 20, LocType::List(0), 0);
    bgsound::AddSound(0, 12, 20, LocType::List(0), 0);
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_EQ(m_output.StreamsInMixer(), 2);
    m_output.m_volume = 0;
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_FALSE(Record(0).m_loopStream);
    EXPECT_FALSE(Record(1).m_loopStream);
    EXPECT_EQ(m_output.StreamsInMixer(), 0);
    m_output.m_volume = 50;
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_EQ(LoopVolume(0), 50);
}

TEST_F(BgSoundTest, ASoundThatDoesNotLoadIsAskedForAgain) {
    bgsound::AddSound(0, 10, 20, LocType::List(0), 0);
    m_output.m_failNext = 1;
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_FALSE(Record().m_loopStream);
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_TRUE(Record().m_loopStream);
    EXPECT_EQ(m_output.m_loads[kLoopSound], 2);
}

TEST_F(BgSoundTest, ATransformingLocationFollowsItsVariable) {
    bgsound::AddSound(0, 10, 20, LocType::List(1), 0);
    ASSERT_TRUE(Record().m_locType);
    EXPECT_EQ(Record().m_sound, kLoopSound);
    EXPECT_EQ(Record().m_range, 2 * kTile);
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_EQ(m_output.StreamsInMixer(), 1);
    // The form without a sound silences the loop at once.
    ClientVarCache::m_var.Set(kVarp, 1);
    bgsound::RecalculateMultilocs();
    EXPECT_EQ(Record().m_sound, -1);
    EXPECT_EQ(Record().m_range, 0);
    EXPECT_FALSE(Record().m_loopStream);
    EXPECT_EQ(m_output.StreamsInMixer(), 0);
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_EQ(m_output.StreamsInMixer(), 0);
    // And back.
    ClientVarCache::m_var.Set(kVarp, 0);
    bgsound::RecalculateMultilocs();
    bgsound::DoMix(0, 1300, 2600, 1);
    EXPECT_EQ(m_output.StreamsInMixer(), 1);
}

TEST_F(BgSoundTest, OneShotsWaitTheirCountdownPlayOnceAndAreReleasedWhenDone) {
    // The draws come from the ambient sounds' own stream.
    const int sharedSeed = math::g_Rand.GetSeed();
    bgsound::AddSound(0, 10, 20, LocType::List(4), 0);
    EXPECT_EQ(Record().m_countdown, 5);
    bgsound::DoMix(0, 1300, 2600, 3);
    EXPECT_FALSE(Record().m_oneShotStream);
    bgsound::DoMix(0, 1300, 2600, 2);
    ASSERT_TRUE(Record().m_oneShotStream);
    EXPECT_EQ(Record().m_countdown, 5);
    EXPECT_EQ(m_output.m_loads[kOneShotSound], 1);
    // While it plays nothing else starts, however many ticks pass.
    bgsound::DoMix(0, 1300, 2600, 50);
    EXPECT_EQ(m_output.m_loads[kOneShotSound], 1);
    EXPECT_TRUE(Record().m_oneShotStream);
    // Mixed to its end, the mixer lets it go and so does the record.
    for (int i = 0; i < 40; ++i) m_output.Mix();
    EXPECT_EQ(m_output.StreamsInMixer(), 0);
    bgsound::DoMix(0, 1300, 2600, 0);
    EXPECT_FALSE(Record().m_oneShotStream);
    bgsound::DoMix(0, 1300, 2600, 5);
    EXPECT_TRUE(Record().m_oneShotStream);
    EXPECT_EQ(m_output.m_loads[kOneShotSound], 2);
    EXPECT_EQ(math::g_Rand.GetSeed(), sharedSeed);
}

TEST_F(BgSoundTest, ResetStopsEveryStreamAndEmptiesTheList) {
    bgsound::AddSound(0, 10, 20, LocType::List(0), 0);
    bgsound::AddSound(0, 10, 20, LocType::List(4), 0);
    bgsound::DoMix(0, 1300, 2600, 10);
    EXPECT_EQ(m_output.StreamsInMixer(), 2);
    bgsound::Reset();
    EXPECT_TRUE(bgsound::m_soundlist.empty());
    EXPECT_EQ(m_output.StreamsInMixer(), 0);
}

}  // namespace
}  // namespace tvk::quellmark
