// The wave cache over the sound-effects and compressed-sound archives that
// the test world serves through the classic store: keys, budgets, budgeted
// decoders that carry on between calls, lazy entries, and the id and name
// forms of the accessors.
#include "quellmark/torvik3/sound/wave_cache.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/index_encoder.h"
#include "cachegen/sound_effect_encoder.h"
#include "packed_vorbis_fixture.h"
#include "sound_archives.h"

namespace {

using namespace tvk::quellmark::sound;
using namespace tvk::quellmark::sound::test;
using tvk::shared_ptr;
using tvk::cachegen::Bytes;

// One tone with a single undelayed harmonic, constant pitch and constant volume. The duration is
// in milliseconds, and at 22050 Hz it fixes the rendered length, which the tests use to recognise
// an effect: 200 ms gives 4410 samples.
Bytes Effect(int pitch, int duration) {
    tvk::cachegen::SynthTone t;
    t.pitch.form = 1;
    t.pitch.start = t.pitch.end = pitch;
    t.volume.points = {{0, 40000}, {65535, 40000}};
    t.harmonics = {{100, 0, 0}};
    t.duration = duration;
    tvk::cachegen::SynthEffect e;
    e.tones[0] = t;
    return tvk::cachegen::EncodeSoundEffect(e);
}

// Encoding happens once, on the first call, and each later test reuses the result. Index 0 is the
// long 440 tone and index 1 the short 880 one, so a sample count tells which sound was decoded.
const tvk::cachegen::PackedVorbisSet& Sounds() {
    static const tvk::cachegen::PackedVorbisSet set = Pack({Tone(440, 1.5), Tone(880, 0.2)});
    return set;
}

// Group 0 carries the setup record, which has to arrive along with a sound before that sound can
// be decoded. The sounds are in groups 3 and 5; the gaps between them serve as ids that are not
// there.
Archive VorbisArchive() {
    return OneFileGroups({{0, Sounds().m_setupRecord}, {3, Sounds().m_soundFiles[0]}, {5, Sounds().m_soundFiles[1]}});
}

template <class Get>
shared_ptr<Wave> Arrived(SoundArchives& a, Get get) {
    shared_ptr<Wave> wave;
    // The accessor is called again on each poll, and the wave that ended the wait is the one
    // returned. If the wait ends first the result is null, so callers assert on it before using
    // it.
    a.TickUntil([&] { return bool(wave = get()); });
    return wave;
}

TEST(WaveCache, EffectsAndSoundsOfOneGroupAndFileNeverShareAKey) {
    struct Case {
        int group, file;
        int64_t effect;
    };
    // The keys hold the group in the upper 16 bits and, below it, the group rotated left by four
    // bits, xored with the file. Group 0x1234 rotates to 0x2341, and file 1 turns that into
    // 0x2340.
    const Case cases[] = {{1, 0, 0x10010}, {0, 0, 0}, {0, 5, 5}, {2, 3, 0x20023}, {0x1234, 1, 0x12342340}};
    for (const Case& c : cases) {
        EXPECT_EQ(WaveCache::HashAudioID(c.group, c.file, false), c.effect) << c.group << "/" << c.file;
        // A sound flips bit 32 instead of setting it. A key widened from a negative value already
        // has that bit set, and setting it again would give effect and sound the same key.
        EXPECT_EQ(WaveCache::HashAudioID(c.group, c.file, true), c.effect ^ (int64_t(1) << 32));
    }
    EXPECT_EQ(WaveCache::HashAudioID(1, 0, true), 0x100010010);
    // A group whose top bit reaches the sign is widened as a signed value.
    EXPECT_EQ(WaveCache::HashAudioID(0x8000, 0, false), int64_t(int32_t(0x80000008)));
    // This compares effect against sound for one and the same pair; it says nothing about two
    // different pairs.
    for (int g = 0; g < 64; ++g)
        for (int f = 0; f < 64; ++f) EXPECT_NE(WaveCache::HashAudioID(g, f, false), WaveCache::HashAudioID(g, f, true));
}

TEST(WaveCache, EffectWithNoBudgetLeftLoadsNothingElseIsRenderedOnceAndKept) {
    SoundArchives a(OneFileGroups({{7, Effect(440, 200)}}), VorbisArchive());
    WaveCache cache(*a.effects, *a.vorbis);
    // The first element is the budget left, so this one is used up. An empty vector means no
    // limit.
    std::vector<int> spent {0};
    EXPECT_FALSE(cache.GetTvkFx(7, 0, spent));
    a.TickFor(std::chrono::milliseconds(200));  // anything queued would have gone out
    // The refusal comes before any request: a call without budget must not even fetch the group.
    EXPECT_FALSE(a.Asked(EFFECT_ARCHIVE, 7));

    std::vector<int> unlimited;
    const shared_ptr<Wave> wave = Arrived(a, [&] { return cache.GetTvkFx(7, 0, unlimited); });
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->m_sampleRate, 22050);
    EXPECT_EQ(wave->m_samples.size(), 4410u);
    // The pointers are compared, not the samples, so rendering an equal wave a second time would
    // fail here.
    EXPECT_EQ(cache.GetTvkFx(7, 0, unlimited).get(), wave.get());
    EXPECT_EQ(cache.GetTvkFx(7, 0, spent).get(), wave.get()) << "a kept wave costs no budget";
}

TEST(WaveCache, EffectRenderedUnderABudgetLowersIt) {
    SoundArchives a(OneFileGroups({{7, Effect(440, 100)}}), VorbisArchive());
    WaveCache cache(*a.effects, *a.vorbis);
    std::vector<int> budget {10000};
    ASSERT_TRUE(Arrived(a, [&] { return cache.GetTvkFx(7, 0, budget); }));
    // The charge is the number of samples rendered, 2205 for 100 ms. The polls made while the
    // group was still on its way cost nothing, or the remainder would be lower.
    EXPECT_EQ(budget[0], 10000 - 2205);
    // The budget still holds 7795 here, so it is not what refuses the call.
    EXPECT_FALSE(cache.GetTvkFx(8, 0, budget)) << "not in the archive";
}

TEST(WaveCache, BudgetedSoundCarriesOnOneDecoderAndIsThenKept) {
    SoundArchives a(OneFileGroups({{2, Effect(300, 50)}}), VorbisArchive());
    WaveCache cache(*a.effects, *a.vorbis);
    // Let the setup and the sound arrive: the first call that has both
    // already decodes a step.
    std::vector<int> budget {1};
    // Polls that come before the data leave the budget at 1. It falls only when a packet is
    // decoded, so a drop marks the first call that did work.
    ASSERT_TRUE(a.TickUntil([&] {
        cache.GetTvkVorbis(3, 0, budget);
        return budget[0] <= 0;
    }));
    const size_t packets = Sounds().m_packets[0].size();
    shared_ptr<Wave> wave;
    // Starts at one because the last poll above has already decoded.
    size_t calls = 1;
    // The cap turns a sound that never completes into a failed expectation instead of an endless
    // loop.
    while (!wave && calls < 4 * packets) {
        // Each call uses the budget up, so it is refilled to allow one more step.
        budget = {1};
        wave = cache.GetTvkVorbis(3, 0, budget);
        ++calls;
    }
    // One packet a call after the first (which took the silent first one
    // too): the decoder was not started over.
    EXPECT_EQ(calls, packets - 1);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->m_samples.size(), Sounds().m_sampleCounts[0]);
    // A second decoder run in one go is the reference: cutting the work into steps must not change
    // a sample. It borrows the shared setup, which is in place by now because the cache has
    // already decoded with it.
    const shared_ptr<TvkVorbis> alone = TvkVorbis::FromBytes(Sounds().m_soundFiles[0].data(),
                                                             Sounds().m_soundFiles[0].size(), TvkVorbis::GetSetup());
    EXPECT_EQ(wave->m_samples, alone->ToWave()->m_samples);
    std::vector<int> none {0};
    EXPECT_EQ(cache.GetTvkVorbis(3, 0, none).get(), wave.get());
    // The effect of the same group and file is another entry.
    std::vector<int> unlimited;
    // The effects archive has no group 3, so a wave coming back here could only be the sound,
    // found under a shared key.
    EXPECT_FALSE(cache.GetTvkFx(3, 0, unlimited));
}

TEST(WaveCache, LazySoundIsKeptUndecodedUntilFirstNeeded) {
    SoundArchives a(OneFileGroups({{2, Effect(300, 50)}}), VorbisArchive());
    WaveCache cache(*a.effects, *a.vorbis);
    LazyWave lazy;
    ASSERT_TRUE(a.TickUntil([&] { return !(lazy = cache.GetTvkVorbisLazy(5, 0)).Empty(); }));
    // Taken before anything asks for samples, so both handles refer to the entry while it is still
    // undecoded.
    const LazyWave again = cache.GetTvkVorbisLazy(5, 0);
    const shared_ptr<Wave> wave = again.Get();
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->m_samples.size(), Sounds().m_sampleCounts[1]);
    EXPECT_EQ(lazy.TryGet().get(), wave.get()) << "the two are one entry";
    std::vector<int> none {0};
    // The ordinary accessor finds the wave decoded through the lazy handle, and so needs no
    // budget.
    EXPECT_EQ(cache.GetTvkVorbis(5, 0, none).get(), wave.get());
    EXPECT_TRUE(cache.GetTvkVorbisLazy(9, 0).Empty()) << "not in the archive, and nothing kept";
}

TEST(WaveCache, OneIdIsAFileOfAOneGroupArchiveOrAGroupOfOneFile) {
    // Effects: one group of 13 files, so an id is a file of group 0.
    Archive effects;
    std::vector<Bytes> files;
    // File i lasts 20 + i ms, so the length shows which file an id led to: file 12 gives 32 ms, or
    // 705 samples.
    for (int i = 0; i < 13; ++i) files.push_back(Effect(200 + 50 * i, 20 + i));
    AddGroup(effects, 0, files);
    // Sounds: group 12 holds one file; group 6 two.
    Archive sounds = VorbisArchive();
    // A copy of the short sound, the only file of its group, so id 12 can be read as a group.
    sounds.groups[12] = sounds.groups[5];
    AddGroup(sounds, 6, {Sounds().m_soundFiles[1], Sounds().m_soundFiles[1]});
    SoundArchives a(effects, sounds);
    WaveCache cache(*a.effects, *a.vorbis);

    tvk::ErrorCapture error(true);
    const shared_ptr<Wave> fx = Arrived(a, [&] { return cache.GetTvkFx(12, error); });
    ASSERT_TRUE(fx);
    EXPECT_EQ(fx->m_samples.size(), size_t(32 * 22050 / 1000)) << "file 12 of group 0";
    std::vector<int> unlimited;
    const shared_ptr<Wave> sound = Arrived(a, [&] { return cache.GetTvkVorbis(12, unlimited, error); });
    ASSERT_TRUE(sound);
    EXPECT_EQ(sound->m_samples.size(), Sounds().m_sampleCounts[1]) << "file 0 of group 12";
    EXPECT_FALSE(error.IsRaised());

    // Neither reading fits id 6: the archive has several groups, and group 6 has two files.
    EXPECT_FALSE(cache.GetTvkVorbis(6, unlimited, error));
    ASSERT_TRUE(error.IsRaised());
    EXPECT_EQ(error.Messages().back(), "Unable to determine if id is groupid or fileid");
    // A fresh capture, because the first one is already raised and would prove nothing about the
    // lazy accessor.
    tvk::ErrorCapture lazyError(true);
    EXPECT_TRUE(cache.GetTvkVorbisLazy(6, lazyError).Empty());
    EXPECT_TRUE(lazyError.IsRaised());
}

TEST(WaveCache, NamesAreLookedUpAndANameAloneIsAGroupUnlessAnEmptyNamedGroupExists) {
    using tvk::cachegen::NameHash;
    // Effects: groups named "bell" and "horn", each with its file named "".
    Archive effects = OneFileGroups({{1, Effect(400, 30)}, {2, Effect(400, 60)}});
    effects.groupNames = {{1, NameHash("bell")}, {2, NameHash("horn")}};
    // Sounds: the setup's group named "setup", and a group named "" whose
    // files are named "low" and "high".
    Archive sounds = OneFileGroups({{0, Sounds().m_setupRecord}});
    AddGroup(sounds, 4, {Sounds().m_soundFiles[0], Sounds().m_soundFiles[1]}, {NameHash("low"), NameHash("high")});
    sounds.groupNames = {{0, NameHash("setup")}, {4, NameHash("")}};
    SoundArchives a(effects, sounds);
    WaveCache cache(*a.effects, *a.vorbis);

    std::vector<int> unlimited;
    const shared_ptr<Wave> horn = Arrived(a, [&] { return cache.GetTvkFx("horn", unlimited); });
    ASSERT_TRUE(horn);
    // The lengths tell the two effects apart: 60 ms is 1323 samples, and the 30 ms of the other is
    // 661.5, cut to 661.
    EXPECT_EQ(horn->m_samples.size(), 1323u);
    const shared_ptr<Wave> bell = Arrived(a, [&] { return cache.GetTvkFx("bell", "", unlimited); });
    ASSERT_TRUE(bell);
    EXPECT_EQ(bell->m_samples.size(), 661u);
    EXPECT_FALSE(cache.GetTvkFx("drum", unlimited));
    EXPECT_FALSE(cache.GetTvkFx("bell", "x", unlimited));

    const shared_ptr<Wave> high = Arrived(a, [&] { return cache.GetTvkVorbis("high", unlimited); });
    ASSERT_TRUE(high);
    EXPECT_EQ(high->m_samples.size(), Sounds().m_sampleCounts[1]);
    const shared_ptr<Wave> low = Arrived(a, [&] { return cache.GetTvkVorbis("", "low", unlimited); });
    ASSERT_TRUE(low);
    EXPECT_EQ(low->m_samples.size(), Sounds().m_sampleCounts[0]);
    EXPECT_FALSE(cache.GetTvkVorbis("middle", unlimited));
}

}  // namespace
