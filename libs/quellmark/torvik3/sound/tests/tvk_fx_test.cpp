// Synthesised sound effects: the stored forms written by the fixture
// encoder, decoded, rendered and loaded from an archive.
#include "quellmark/torvik3/sound/tvk_fx.h"

#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/writer.h>

#include <algorithm>
#include <fstream>
#include <vector>

#include "cachegen/fixture_source.h"
#include "cachegen/sound_effect_encoder.h"
#include "effect_archive.h"

namespace {

using namespace tvk::quellmark::sound;
using tvk::cachegen::SynthEffect;
using tvk::cachegen::SynthEnvelope;
using tvk::cachegen::SynthTone;

// A steady tone at 440 Hz with one partial at volume 100. Start and duration are in milliseconds.
// Form 0 marks the tone as disabled in the uncompressed format, and a level below 65535 makes it
// quieter over its whole length.
SynthTone Beep(int start, int duration, int form = 1, int level = 65535) {
    SynthTone t;
    t.pitch.form = form;
    t.pitch.start = t.pitch.end = 440;
    t.volume.points = {{0, level}, {65535, level}};
    t.harmonics = {{100, 0, 0}};
    t.start = start;
    t.duration = duration;
    return t;
}

TEST(TvkFX, PackedEffectReadsEveryField) {
    SynthEffect e;
    SynthTone t = Beep(60, 300, 2);
    // Each modulator is a pair of envelopes. A default second envelope goes with the first, while
    // a pair left out altogether, as the tremolo is here, must come back as null pointers.
    t.vibrato = {SynthEnvelope {2, 5, 9, {{0, 1}, {65535, 2}}}, SynthEnvelope {}};
    t.gate = {SynthEnvelope {1, 100, 300, {{0, 0}, {65535, 65535}}}, SynthEnvelope {}};
    t.harmonics = {{100, -3, 0}, {50, 70, 5}, {200, -100, 40}, {1, 0, 0}, {30000, 2, 300}};  // five, then the 0
    t.reverbDelay = 200;
    t.reverbVolume = 40;
    t.filter.pairs[0] = 2;
    t.filter.pairs[1] = 1;
    t.filter.unityGain[0] = 10;
    t.filter.unityGain[1] = 20;
    t.filter.pitch[0][0][1] = 1234;
    t.filter.gain[1][0][0] = 777;
    // Bit 4 selects direction 1, pole 0. A pole whose bit is set has its own end values in the
    // file; one whose bit is clear takes its start values for the end too.
    t.filter.mask = 0x10;  // the end values of the first pole
    t.filter.pitch[1][1][0] = 4321;
    t.filter.envelopePoints = {{0, 0}, {30000, 100}, {65535, 65535}};
    // Slot 3 alone is filled, so the reader has to step over empty slots on both sides of it and
    // keep the tone's index.
    e.tones[3] = t;
    e.loopStart = 100;
    e.loopEnd = 200;
    auto fx = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(e));
    ASSERT_TRUE(fx);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(bool(fx->m_tones[size_t(i)]), i == 3) << i;
    const Tone& tone = *fx->m_tones[3];
    EXPECT_TRUE(tone.m_enabled);
    EXPECT_EQ(tone.m_pitch->m_form, 2);
    EXPECT_EQ(tone.m_pitch->m_start, 440);
    ASSERT_TRUE(tone.m_vibratoRate);
    EXPECT_EQ(tone.m_vibratoRate->m_end, 9);
    EXPECT_EQ(tone.m_vibratoRate->m_levels, (std::vector<int> {1, 2}));
    EXPECT_FALSE(tone.m_tremoloRate);
    ASSERT_TRUE(tone.m_gateOff);
    EXPECT_EQ(tone.m_gateOff->m_end, 300);
    EXPECT_EQ(tone.m_harmonicVolume[4], 30000);
    EXPECT_EQ(tone.m_harmonicPitch[2], -100);
    EXPECT_EQ(tone.m_harmonicDelay[4], 300);
    EXPECT_EQ(tone.m_reverbDelay, 200);
    EXPECT_EQ(tone.m_reverbVolume, 40);
    EXPECT_EQ(tone.m_duration, 300);
    EXPECT_EQ(tone.m_start, 60);
    EXPECT_EQ(tone.m_filter->m_pairCount[0], 2);
    EXPECT_EQ(tone.m_filter->m_pitch[0][1][1], 1234) << "unmasked end values repeat the start";
    // The start gain of this pole is 777 but its end gain was left at 0. Reading 0 shows that the
    // masked end value came from the file and was not copied from the start.
    EXPECT_EQ(tone.m_filter->m_gain[1][1][0], 0);
    EXPECT_EQ(tone.m_filter->m_pitch[1][1][0], 4321);
    EXPECT_EQ(tone.m_filterEnvelope->m_pointCount, 3);
    EXPECT_EQ(fx->m_loopStart, 100);
    EXPECT_EQ(fx->m_loopEnd, 200);
}

TEST(TvkFX, FilterEnvelopePointsAreStoredOnlyForAMovingFilter) {
    struct Case {
        int pairs, unityStart, unityEnd, mask;
        bool points;
    };
    // pairs holds the count for direction 0 in the high four bits and for direction 1 in the low
    // four. With no pairs nothing moves, whatever the gains and mask say. With pairs, either a
    // unity gain that changes or a set mask bit is enough to bring the points in.
    const Case cases[] = {{0, 5, 9, 1, false}, {0x11, 5, 5, 0, false}, {0x11, 5, 9, 0, true}, {0x10, 5, 5, 1, true}};
    for (const Case& c : cases) {
        SynthEffect e;
        SynthTone t = Beep(0, 100);
        t.filter.pairs[0] = c.pairs >> 4;
        t.filter.pairs[1] = c.pairs & 15;
        t.filter.unityGain[0] = c.unityStart;
        t.filter.unityGain[1] = c.unityEnd;
        t.filter.mask = c.mask;
        t.filter.envelopePoints = {{0, 1}, {20000, 2}, {40000, 3}, {65535, 4}};
        e.tones[0] = t;
        e.tones[1] = Beep(7, 100);  // read right only when the first filter took its exact bytes
        e.loopEnd = 33;
        auto fx = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(e));
        ASSERT_TRUE(fx) << c.pairs;
        // Without stored points the envelope keeps its two default ones, so the four given here
        // are dropped.
        EXPECT_EQ(fx->m_tones[0]->m_filterEnvelope->m_pointCount, c.points ? 4 : 2) << c.pairs;
        // A filter without pairs carries no gains either: the 9 given for the end is not stored
        // and the field stays 0.
        if (c.pairs == 0) {
            EXPECT_EQ(fx->m_tones[0]->m_filter->m_unityGain[1], 0);
        }
        ASSERT_TRUE(fx->m_tones[1]);
        EXPECT_EQ(fx->m_tones[1]->m_start, 7);
        EXPECT_EQ(fx->m_loopEnd, 33);
    }
}

TEST(TvkFX, MalformedOrShortFilesGiveNoEffect) {
    // Each of these breaks one limit and is otherwise a plain beep: a sixth partial, a fifth pole
    // pair, a duration of 10001 ms, and a volume envelope with no points.
    SynthEffect sixth;
    sixth.tones[0] = Beep(0, 100);
    sixth.tones[0]->harmonics.assign(6, {10, 0, 0});
    SynthEffect pairs;
    pairs.tones[0] = Beep(0, 100);
    pairs.tones[0]->filter.pairs[0] = 5;
    SynthEffect longTone;
    longTone.tones[0] = Beep(0, 10001);
    SynthEffect noPoints;
    noPoints.tones[0] = Beep(0, 100);
    noPoints.tones[0]->volume.points.clear();
    for (const SynthEffect* e : {&sixth, &pairs, &longTone, &noPoints})
        EXPECT_FALSE(TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(*e)));

    SynthEffect good;
    good.tones[0] = Beep(0, 100);
    good.tones[5] = Beep(20, 100, 3);
    const std::vector<uint8_t> bytes = tvk::cachegen::EncodeSoundEffect(good);
    ASSERT_TRUE(TvkFX::FromPacked(bytes));
    // Runs through each proper prefix, from no bytes at all to a single byte short. The last one
    // matters most: it shows that the end of the file is not optional.
    for (size_t n = 0; n < bytes.size(); ++n)
        EXPECT_FALSE(TvkFX::FromPacked(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
}

TEST(TvkFX, RenderingMixesTheTonesAndSaturates) {
    SynthEffect none;
    auto empty = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(none));
    ASSERT_TRUE(empty);
    // Nothing to play still gives a wave, only one with no samples, so the result can be
    // dereferenced. A tone of zero duration ends the same way.
    EXPECT_TRUE(empty->ToWave()->m_samples.empty());
    SynthEffect zero;
    zero.tones[0] = Beep(0, 0);
    EXPECT_TRUE(TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(zero))->ToWave()->m_samples.empty());

    SynthEffect one;
    one.tones[0] = Beep(0, 100);
    one.loopStart = 20;
    one.loopEnd = 60;
    // The copy makes the second tone identical and simultaneous, so each mixed sample is simply
    // twice the single one before the limit is applied.
    SynthEffect two = one;
    two.tones[1] = Beep(0, 100);
    auto single = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(one))->ToWave();
    auto both = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(two))->ToWave();
    ASSERT_EQ(single->m_samples.size(), 2205u);
    EXPECT_EQ(single->m_sampleRate, 22050);
    // Loop points are stored in milliseconds and become sample positions: 20 * 22050 / 1000 = 441
    // and 60 * 22050 / 1000 = 1323.
    EXPECT_EQ(single->m_loopStart, 441);
    EXPECT_EQ(single->m_loopEnd, 1323);
    // The wave holds 8-bit samples: the 16-bit peak 32767 shifted down by 8 is 127.
    EXPECT_EQ(single->m_samples[0], 127);
    ASSERT_EQ(both->m_samples.size(), 2205u);
    for (size_t i = 0; i < both->m_samples.size(); ++i) {
        // Doubling 127 gives 254, which must stay at 127 and not wrap round to -2.
        const int sum = std::clamp(2 * int(single->m_samples[i]), -128, 127);
        ASSERT_EQ(both->m_samples[i], sum) << i;
    }
    // Makes sure the lower limit was really reached, so the comparison above has covered both ends
    // of the range.
    EXPECT_TRUE(std::count(both->m_samples.begin(), both->m_samples.end(), int8_t(-128)) > 0);

    SynthEffect later;
    later.tones[2] = Beep(50, 100);
    auto shifted = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(later))->ToWave();
    // The wave runs to the end of the last tone, 50 + 100 ms, which is 3307 samples after
    // truncation. The start falls at 50 * 22050 / 1000 = 1102.5, cut to 1102, so sample 1101 is
    // still silent.
    ASSERT_EQ(shifted->m_samples.size(), size_t(150 * 22050 / 1000));
    EXPECT_EQ(shifted->m_samples[1101], 0);
    EXPECT_EQ(shifted->m_samples[1102], single->m_samples[0]);
}

TEST(TvkFX, OptimiseStartMovesEveryToneByWholeTicksOfSilence) {
    struct Case {
        int first, second, loopStart, loopEnd, want, firstAfter, loopStartAfter;
    };
    // A tick is 20 ms and the earliest start decides. With 45 first, two whole ticks fit and 5 ms
    // remain. A loop from 30 to 90 lowers the earliest time to 30, so one tick goes and the loop
    // start becomes 10. The range 0 to 0 is no loop either; if it counted, its start of 0 would
    // hold the first case at no ticks.
    const Case cases[] = {
        {45, 100, 0, 0, 2, 5, 0},
        {0, 100, 0, 0, 0, 0, 0},
        {45, 100, 30, 90, 1, 25, 10},  // the loop start counts too
        {45, 100, 90, 30, 2, 5, 90},   // a range that is no loop does not count and stays
    };
    for (const Case& c : cases) {
        SynthEffect e;
        e.tones[0] = Beep(c.first, 100);
        e.tones[4] = Beep(c.second, 100);
        e.loopStart = c.loopStart;
        e.loopEnd = c.loopEnd;
        auto fx = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(e));
        // The call changes the effect in place and returns the ticks removed, so the starts are
        // read only afterwards. Every tone moves by the same amount, which keeps their spacing:
        // 100 becomes 60 when 45 becomes 5.
        EXPECT_EQ(fx->OptimiseStart(), c.want) << c.first;
        EXPECT_EQ(fx->m_tones[0]->m_start, c.firstAfter);
        EXPECT_EQ(fx->m_tones[4]->m_start, c.second - 20 * c.want);
        EXPECT_EQ(fx->m_loopStart, c.loopStartAfter);
    }
    // With no tones and no loop there is no earliest start to work from, and the answer must be 0.
    TvkFX empty;
    EXPECT_EQ(empty.OptimiseStart(), 0);
}

TEST(TvkFX, UncompressedFormsByVersion) {
    SynthEffect e;
    e.tones[0] = Beep(30, 200);
    e.tones[1] = Beep(60, 300, 0);  // pitch form 0: disabled
    e.loopStart = 10;
    e.loopEnd = 90;
    e.tones[0]->filter.pairs[1] = 1;
    e.tones[0]->filter.gain[1][1][0] = 999;
    // Fields arrive with the versions: from 2 each tone has its own start and duration, from 3 the
    // loop is stored, from 4 the filter. Below 2 both tones get the duration 200 and start at 0;
    // fields a version lacks read as 0.
    for (int version = 0; version <= 4; ++version) {
        auto fx = TvkFX::FromUncompressedSynth(tvk::cachegen::EncodeUncompressedSoundEffect(e, version));
        ASSERT_TRUE(fx) << version;
        // Unlike the packed form, this one fills every slot. An absent tone or envelope is an
        // object with its flag cleared, not a null pointer.
        for (const auto& tone : fx->m_tones) ASSERT_TRUE(tone);
        const Tone& first = *fx->m_tones[0];
        EXPECT_TRUE(first.m_enabled);
        EXPECT_FALSE(fx->m_tones[1]->m_enabled) << "form 0 is absent";
        EXPECT_FALSE(first.m_vibratoRate->m_present);
        EXPECT_EQ(first.m_duration, 200) << version;
        EXPECT_EQ(fx->m_tones[1]->m_duration, version < 2 ? 200 : 300) << version;
        EXPECT_EQ(first.m_start, version < 2 ? 0 : 30) << version;
        EXPECT_EQ(fx->m_loopStart, version >= 3 ? 10 : 0) << version;
        EXPECT_EQ(fx->m_loopEnd, version >= 3 ? 90 : 0) << version;
        EXPECT_EQ(first.m_filter->m_pairCount[1], version >= 4 ? 1 : 0) << version;
        EXPECT_EQ(first.m_filter->m_gain[1][1][0], version >= 4 ? 999 : 0) << version;
    }
    const std::vector<uint8_t> bytes = tvk::cachegen::EncodeUncompressedSoundEffect(e, 4);
    for (size_t n = 0; n < bytes.size(); n += 7)
        EXPECT_FALSE(TvkFX::FromUncompressedSynth(std::vector<uint8_t>(bytes.begin(), bytes.begin() + long(n)))) << n;
}

TEST(TvkFX, UncompressedRecordsWriteWhatTheyRead) {
    SynthEffect e;
    e.tones[0] = Beep(0, 100);
    e.tones[0]->filter.pairs[0] = 3;
    e.tones[0]->filter.pairs[1] = 2;
    e.tones[0]->filter.pitch[0][1][2] = 500;
    e.tones[0]->filter.gain[1][0][1] = 600;
    // Switched off but still given pairs and values, so the test also shows that saving keeps the
    // contents of a disabled filter.
    e.tones[0]->filter.enabled = false;
    auto fx = TvkFX::FromUncompressedSynth(tvk::cachegen::EncodeUncompressedSoundEffect(e, 4));
    ASSERT_TRUE(fx);
    const Tone& tone = *fx->m_tones[0];
    std::vector<uint8_t> written;
    // Both records go into one buffer with nothing between them, so they have to be loaded in the
    // order they were saved.
    tone.m_filter->SaveUncompressed(written);
    tone.m_pitch->SaveUncompressed(written);
    tvk::quellmark::GamePacket p(written);
    Filter filter;
    Envelope pitch;
    ASSERT_TRUE(filter.LoadUncompressed(p));
    ASSERT_TRUE(pitch.LoadUncompressed(p));
    EXPECT_FALSE(filter.m_enabled);
    EXPECT_EQ(filter.m_pitch[0][1][2], 500);
    EXPECT_EQ(filter.m_gain[1][0][1], 600);
    EXPECT_EQ(pitch.m_form, tone.m_pitch->m_form);
    EXPECT_EQ(pitch.m_levels, tone.m_pitch->m_levels);
    // Ending exactly at the end shows that the two loads together took as many bytes as the two
    // saves wrote.
    EXPECT_EQ(p.GetPos(), p.GetSize());

    // The whole effect file is passed in, so the bytes that follow the first tone must not make
    // the read fail.
    auto single = Tone::FromUncompressedTone([&] {
        std::vector<uint8_t> bytes = tvk::cachegen::EncodeUncompressedSoundEffect(e, 4);
        return std::vector<uint8_t>(bytes.begin(), bytes.end());  // version byte, then the first tone
    }());
    ASSERT_TRUE(single);
    EXPECT_EQ(single->m_duration, 100);
}

TEST(TvkFX, LoadsFromTheArchiveOnceTheFileIsThere) {
    SynthEffect e;
    e.tones[0] = Beep(0, 50);
    const std::vector<uint8_t> bytes = tvk::cachegen::EncodeSoundEffect(e);
    // Groups 7 and 8 hold the same good effect but 8 is withheld, so only its absence can make it
    // fail. Group 9 is present with two bytes that are no effect, and 10 does not exist.
    test::EffectArchive archive({{7, bytes}, {8, bytes}, {9, {1, 2}}}, {8});
    auto fx = TvkFX::Load(*archive.cask, 7, 0);
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->m_tones[0]->m_duration, 50);
    // Only a file that is there and does not decode is refused: the others
    // may still come.
    const struct {
        int group;
        bool loads, refused;
        const char* what;
    } cases[] = {{7, true, false, "there"}, {8, false, false, "not downloaded"}, {9, false, true, "does not decode"},
                 {10, false, false, "no such group"}};
    for (const auto& c : cases) {
        // Starts as the opposite of what is expected, so the check passes only if Load writes the
        // flag in both outcomes.
        bool refused = !c.refused;
        EXPECT_EQ(bool(TvkFX::Load(*archive.cask, c.group, 0, &refused)), c.loads) << c.what;
        EXPECT_EQ(refused, c.refused) << c.what;
    }
}

// The run command's sound effect (archive 4, group 0, written from its
// "synth" description) is a packed effect as the loader reads it: one tone
// from 2000 to 2600 Hz over 200 ms, which renders to a sounding wave. A
// placeholder text in its place was refused at every frame a tree was near.
TEST(TvkFX, TheRunFixturesEffectDecodesAndSounds) {
    // The effects' archive alone: the others need readers of higher layers.
    std::ifstream file(TVK_RUN_FIXTURE_DESCRIPTION);
    Json::Value whole;
    ASSERT_TRUE(Json::Reader().parse(file, whole));
    Json::Value effects;
    // Builds a second description holding just archive 4, which is then written back to text
    // because the fixture reader takes its input as a string.
    for (const Json::Value& a : whole["archives"])
        if (a["id"].asInt() == 4) effects["archives"].append(a);
    tvk::cachegen::FixtureSource source;
    std::string error;
    ASSERT_TRUE(tvk::cachegen::ReadFixtureSource(Json::FastWriter().write(effects), ".", source, error)) << error;
    ASSERT_EQ(source.archives.size(), 1u);
    ASSERT_FALSE(source.archives[0].groups.empty());
    ASSERT_EQ(source.archives[0].groups[0].id, 0);
    // Points into source, which has to outlive its use. The asserts before it make the indexing
    // valid.
    const std::vector<uint8_t>* bytes = &source.archives[0].groups[0].files.at(0).data;
    const tvk::shared_ptr<TvkFX> fx = TvkFX::FromPacked(*bytes);
    ASSERT_TRUE(fx);
    const Tone* tone = fx->m_tones[0].get();
    ASSERT_NE(tone, nullptr);
    EXPECT_EQ(tone->m_pitch->m_form, 2);
    EXPECT_EQ(tone->m_pitch->m_start, 2000);
    EXPECT_EQ(tone->m_pitch->m_end, 2600);
    EXPECT_EQ(tone->m_volume->m_pointCount, 3);
    EXPECT_EQ(tone->m_duration, 200);
    // The effect is a single tone, so each slot after the first must be empty.
    for (size_t slot = 1; slot < fx->m_tones.size(); ++slot) EXPECT_EQ(fx->m_tones[slot], nullptr) << slot;
    const tvk::shared_ptr<Wave> wave = fx->ToWave();
    ASSERT_TRUE(wave);
    // 200 ms is 4410 samples. Asking for more than 100 of them beyond 20 either way tells a
    // sounding wave from one that decodes but is nearly silent.
    EXPECT_GT(std::count_if(wave->m_samples.begin(), wave->m_samples.end(), [](int8_t v) { return v > 20 || v < -20; }),
              100);
}

}  // namespace
