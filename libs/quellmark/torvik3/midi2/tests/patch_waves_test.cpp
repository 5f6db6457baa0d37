// Patch waves through the wave cache over the test world's archives, and the
// player's patch loading that queues them for the background decoding job.
#include <gtest/gtest.h>

#include <bitset>

#include "quellmark/torvik3/midi2/tests/voice_fixture.h"

namespace {

using namespace tvk::quellmark::midi2;
using namespace tvk::quellmark::midi2::test;
using tvk::ErrorCapture;
using tvk::cachegen::PatchFixture;

// Keys 0-59 play the short tone, 60-127 the looped one, as two adjacent
// runs of the short tone's code and one of the looped tone's.
PatchFixture TwoTones() {
    PatchFixture f = OneWavePatch(WaveCode(SHORT_TONE, false, true));
    f.waveRuns = {30, 30};
    f.waveCodes = {WaveCode(SHORT_TONE, false, true), WaveCode(SHORT_TONE, false, true),
                   WaveCode(LOOPED_TONE, true, true)};
    f.waveVolumes = {127, 127, 127};
    return f;
}

std::bitset<128> Keys(std::initializer_list<int> keys) {
    std::bitset<128> set;
    for (int k : keys) set.set(size_t(k));
    return set;
}

tvk::shared_ptr<Patch> LoadPatch(VoicePlayer& v, int id) {
    tvk::shared_ptr<Patch> patch;
    EXPECT_TRUE(v.archives.TickUntil([&] { return bool(patch = Patch::Load(*v.patches, id)); }));
    return patch;
}

TEST(PatchWaves, AdjacentRunsOfOneCodeLoadTheWaveOnceAndShareIt) {
    VoicePlayer v({TwoTones()});
    const auto patch = LoadPatch(v, 0);
    ErrorCapture error(true);
    ASSERT_TRUE(v.archives.TickUntil([&] { return patch->LoadWaves(v.cache, Keys({10, 40, 70}), error); }));
    EXPECT_FALSE(error.IsRaised());
    ASSERT_EQ(patch->m_loadedWaves.size(), 2u);
    EXPECT_EQ(patch->m_waves[10].Get(), patch->m_waves[40].Get());
    EXPECT_NE(patch->m_waves[10].Get(), patch->m_waves[70].Get());
    EXPECT_EQ(patch->m_waves[10].Get(), patch->m_loadedWaves[0].Get());
    EXPECT_TRUE(patch->m_waves[11].Empty());  // not asked for
    for (int key : {10, 40, 70}) EXPECT_EQ(patch->m_waveCodes[size_t(key)], 0) << key;
    EXPECT_NE(patch->m_waveCodes[11], 0);
    // The looped key's pitch carries the loop bit.
    EXPECT_NE(patch->m_pitch[70] & 0x8000, 0);
    patch->DropWaveIds();
    EXPECT_TRUE(patch->m_waveCodes.empty());
    EXPECT_TRUE(patch->LoadWaves(v.cache, Keys({11}), error));
    EXPECT_TRUE(patch->m_waves[11].Empty());
}

TEST(PatchWaves, AWaveNotDownloadedYetIsFetchedByALaterCall) {
    VoicePlayer v({TwoTones()}, ToneArchive(), {LOOPED_TONE});
    const auto patch = LoadPatch(v, 0);
    ErrorCapture error(true);
    // The short tone arrives; the looped one is held back by the test world.
    ASSERT_TRUE(v.archives.TickUntil([&] {
        EXPECT_FALSE(patch->LoadWaves(v.cache, Keys({10, 70}), error));
        return !patch->m_waves[10].Empty();
    }));
    EXPECT_FALSE(error.IsRaised());
    EXPECT_TRUE(patch->m_waves[70].Empty());
    ASSERT_EQ(patch->m_loadedWaves.size(), 1u);
    const auto shortTone = patch->m_waves[10].Get();
    v.archives.server.Release(tvk::quellmark::sound::test::VORBIS_ARCHIVE, LOOPED_TONE);
    ASSERT_TRUE(v.archives.TickUntil([&] { return patch->LoadWaves(v.cache, Keys({10, 70}), error); }));
    ASSERT_EQ(patch->m_loadedWaves.size(), 2u);  // only the missing one was fetched
    EXPECT_EQ(patch->m_waves[10].Get(), shortTone);
    EXPECT_FALSE(patch->m_waves[70].Empty());
}

TEST(PatchWaves, AWaveTheCacheReportsBrokenStopsTheLoad) {
    // Sound 9 is a group of two files: no single sound has that id.
    tvk::quellmark::sound::test::Archive vorbis = ToneArchive();
    tvk::quellmark::sound::test::AddGroup(vorbis, 9, {Tones().m_soundFiles[0], Tones().m_soundFiles[1]});
    PatchFixture f = OneWavePatch(WaveCode(9, false, true));
    VoicePlayer v({f}, vorbis);
    const auto patch = LoadPatch(v, 0);
    ErrorCapture error(true);
    EXPECT_FALSE(patch->LoadWaves(v.cache, Keys({60}), error));
    EXPECT_TRUE(error.IsRaised());
    EXPECT_TRUE(patch->m_loadedWaves.empty());
    // The player stops its load on the same error.
    ErrorCapture again(true);
    const MidiFile song = KeysSong({60});
    bool loaded = false;
    v.archives.TickUntil([&] {
        loaded = v.player->LoadAndQueuePatches(song, *v.patches, v.cache, nullptr, again);
        return loaded || again.IsRaised();
    });
    EXPECT_FALSE(loaded);
    EXPECT_TRUE(again.IsRaised());
}

// Channel 0 plays patch 0 from tick 0, channel 1 patch 1 from tick 96.
MidiFile TwoPatchSong() {
    tvk::cachegen::SongTrack t;
    using E = tvk::cachegen::SongEvent;
    t.events = {{0, E::PROGRAM, 0, 0, 0}, {0, E::PROGRAM, 1, 1, 0}, {0, E::NOTE_ON, 0, 10, 100},
                {0, E::NOTE_ON, 0, 70, 100}, {96, E::NOTE_ON, 1, 60, 100}};
    t.endDelta = 96;
    return Song({t});
}

TEST(PatchWaves, LoadingASongQueuesEachCollectedWaveByItsPatchsFirstUse) {
    VoicePlayer v({TwoTones(), OneWavePatch(WaveCode(SHORT_TONE, false, true))});
    const MidiFile song = TwoPatchSong();
    MidiPlayerMainThread::WaveQueue queue;
    ASSERT_TRUE(v.Load(song, &queue));
    const auto& entries = song.GetPatches();
    ASSERT_EQ(entries.size(), 2u);
    const int first0 = entries.at(0).m_firstUse;
    const int first1 = entries.at(1).m_firstUse;
    ASSERT_LT(first0, first1);
    // Patch 0 collected two waves, patch 1 one (the cache shares it).
    ASSERT_EQ(queue.size(), 3u);
    std::vector<int> order;
    for (; !queue.empty(); queue.pop()) order.push_back(queue.top().m_priority);
    EXPECT_EQ(order, (std::vector<int>{first0, first0, first1}));
    EXPECT_TRUE(v.player->HasPatchesLoaded());
    // A later call (the loader retries until everything is in) queues them all again.
    MidiPlayerMainThread::WaveQueue again;
    ASSERT_TRUE(v.Load(song, &again));
    EXPECT_EQ(again.size(), 3u);
    v.player->QueueDropWaveIds();
    EXPECT_TRUE(v.player->GetPatch(0)->m_waveCodes.empty());
    EXPECT_TRUE(v.player->GetPatch(1)->m_waveCodes.empty());
}

TEST(PatchWaves, ASecondWaveLoadingJobCancelsTheFirst) {
    VoicePlayer v({TwoTones(), OneWavePatch(WaveCode(SHORT_TONE, false, true))});
    auto queue = tvk::make_shared<MidiPlayerMainThread::WaveQueue>();
    ASSERT_TRUE(v.Load(TwoPatchSong(), queue.get()));
    EXPECT_FALSE(v.player->m_waveLoadCancel);
    v.player->SpawnWaveLoadingTask(std::move(queue));
    const auto first = v.player->m_waveLoadCancel;
    ASSERT_TRUE(first);
    EXPECT_FALSE(first->load());
    v.player->SpawnWaveLoadingTask(tvk::make_shared<MidiPlayerMainThread::WaveQueue>());
    EXPECT_TRUE(first->load());
    ASSERT_TRUE(v.player->m_waveLoadCancel);
    EXPECT_FALSE(v.player->m_waveLoadCancel->load());
    // Whatever the job decoded, every wave is whole for the voices.
    v.player->PlayNote2(0, 70, 100);
    EXPECT_EQ(v.Voices(), 1u);
}

}  // namespace
