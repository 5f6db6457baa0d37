/*
 * Drives the music manager one Service call at a time against archives built in memory and three
 * real players, then looks at the players, the active requests and the song ends reported to the
 * listener. The step counts are exact on purpose: a delay, a fade or a handover that takes one
 * call more or less makes a test fail. The manager's state is static, so the fixture sets it up
 * and tears it down around each test. Most tests run without patch archives, and those about
 * patches and waves call Init again with their own.
 */
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cachegen/index_encoder.h"
#include "cachegen/patch_encoder.h"
#include "cachegen/sound_effect_encoder.h"
#include "cachegen/song_encoder.h"
#include "logger/logger.h"
#include "quellmark/torvik3/cask/tests/memory_loader.h"
#include "quellmark/torvik3/midi2/midi_player.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"
#include "tvl/string/crc32.h"

namespace {

using namespace tvk::cachegen;
using tvk::make_shared;
using tvk::quellmark::midi2::MidiManager;
using tvk::quellmark::midi2::MidiPlayer;
using tvk::quellmark::midi2::MidiRequest;
using tvk::quellmark::midi2::MidiRequestList;
using tvk::quellmark::torvik3::Cask;

// Groups reported as ended, in order. It is a global because the listener is a plain function
// pointer, so the lambda that fills it cannot capture the fixture.
std::vector<int> g_ended;

// A music archive: group g holds song g in file 0; groups listed in
// `missing` are in the index but not downloaded.
struct MusicArchive {
    tvk::quellmark::torvik3::test::MemoryLoader loader;
    Cask* cask = nullptr;
    explicit MusicArchive(const std::vector<std::vector<uint8_t>>& songs, std::vector<int> missing = {},
                          std::vector<int> ids = {}) {
        auto& c = loader.Open(6);
        cask = &c;
        IndexLayout layout;
        for (size_t g = 0; g < songs.size(); ++g) {
            // Without ids a group is numbered by its position; with ids {0, 130} the second entry
            // becomes group 130.
            const int id = ids.empty() ? int(g) : ids[g];
            const Bytes container = EncodeContainer(Compression::NONE, songs[g]);
            // A missing group skips only the store. Its index entry below is still written, so the
            // archive knows the group but cannot deliver it.
            if (std::find(missing.begin(), missing.end(), id) == missing.end()) loader.m_store[{6, int32_t(id)}] = container;
            IndexGroup entry;
            entry.id = int32_t(id);
            entry.crc = tvk::CRC32(container.data(), container.size());
            entry.files = {{0, 0}};
            layout.groups.push_back(entry);
        }
        EXPECT_TRUE(c.LoadIndex(tvk::quellmark::GamePacket(EncodeContainer(Compression::NONE, EncodeIndex(layout)))));
    }
};

// One note on channel 0 and no program change, which makes patch 0 the one the song needs.
std::vector<uint8_t> ASong() {
    SongTrack t;
    t.events = {{0, SongEvent::NOTE_ON, 0, 60, 100}};
    t.endDelta = 960;
    return EncodeSong({t}, 96);
}

std::vector<uint8_t> APatch() {
    PatchFixture f;
    f.classes = {0};
    f.pans = {0};
    f.sets = {PatchEnvelopeFixture{}};
    // The single wave code goes with the one loaded wave that the wave cache test counts.
    f.waveCodes = {1};
    f.waveVolumes = {0};
    return EncodePatch(f);
}

// The wave of APatch's keys: effect 0, a short square tone.
std::vector<uint8_t> AnEffect() {
    SynthTone t;
    t.pitch.form = 1;
    t.pitch.start = t.pitch.end = 1000;
    t.volume.points = {{0, 40000}, {65535, 40000}};
    t.harmonics = {{100, 0, 0}};
    t.duration = 100;
    SynthEffect e;
    e.tones[0] = t;
    return EncodeSoundEffect(e);
}

// Drums on channel 9 (patch 128 + 2) and a piano on channel 0 (patch 0).
std::vector<uint8_t> ABand() {
    SongTrack t;
    // Program 2 on channel 9 adds to the default of 128 set in SetUp. The song therefore needs
    // patches 130 and 0, and a test can hold back one of the two.
    t.events = {{0, SongEvent::PROGRAM, 9, 2, 0}, {0, SongEvent::NOTE_ON, 9, 36, 100}, {0, SongEvent::NOTE_ON, 0, 60, 100}};
    t.endDelta = 960;
    return EncodeSong({t}, 96);
}

class MidiManagerTest : public ::testing::Test {
protected:
    void SetUp() override {
        tvk::quellmark::sound::SetMainThread();
        tvk::quellmark::sound::PCMPlayer::m_frequency = 22050;
        for (auto& p : m_players) {
            p = make_shared<MidiPlayer>();
            p->QueueSetDefInst(9, 128);
        }
        // With null archives LoadSongTask takes a song as loaded once its file is there, so these
        // tests need no patches.
        MidiManager::Init(nullptr, nullptr, nullptr, {m_players[0], m_players[1], m_players[2]});
        g_ended.clear();
        MidiManager::SetSongEndListener([](int group) { g_ended.push_back(group); });
    }
    void TearDown() override {
        // Without this the next test would start with the requests and tasks of this one.
        MidiManager::Shutdown();
        MidiManager::SetSongEndListener(nullptr);
    }
    MidiRequestList Request(int group, int volume = 256) {
        return {make_shared<MidiRequest>(m_archive.cask, group, 0, volume, false)};
    }
    // Service steps until the task list is empty; returns how many ran.
    int RunToIdle(int limit = 1000) {
        int steps = 0;
        while (!MidiManager::GetCurrentActiveRequests().empty() || steps == 0) {
            MidiManager::Service();
            ++steps;
            if (steps >= limit || !TasksLeft()) break;
        }
        return steps;
    }
    static bool TasksLeft() {
        // IsPlaying is true while tasks remain even when nothing plays.
        return MidiManager::IsPlaying();
    }
    tvk::shared_ptr<MidiPlayer> m_players[3];
    // Groups 0 and 1 can be played, group 2 is in the index but never arrives, and group 3 holds
    // three bytes that the player rejects as a song.
    MusicArchive m_archive{{ASong(), ASong(), ASong(), {0, 0, 0}}, {2}};
};

TEST_F(MidiManagerTest, InitHandsOverThreePlayers) {
    EXPECT_TRUE(MidiManager::IsInitialised());
    MidiManager::Shutdown();
    EXPECT_FALSE(MidiManager::IsInitialised());
    EXPECT_FALSE(MidiManager::Service());
}

TEST_F(MidiManagerTest, FirstSongWaitsItsDelayThenStartsAtFullVolume) {
    MidiManager::Play(Request(0), 0, 100, 100, 0, false);
    EXPECT_FALSE(MidiManager::Service());  // the request gets a player
    const auto active = MidiManager::GetCurrentActiveRequests();
    ASSERT_EQ(active.size(), 1u);
    EXPECT_EQ(active[0]->m_player.get(), m_players[0].get());
    EXPECT_EQ(m_players[0]->m_useCount, 1);
    EXPECT_FALSE(MidiManager::Service());  // loaded
    // The delay of 100 takes 101 calls: 100 that count up and one that finds the count reached.
    for (int i = 0; i < 101; ++i) EXPECT_FALSE(MidiManager::Service()) << i;
    EXPECT_FALSE(m_players[0]->IsPlayingFile());
    // The start hands over to the fade-in within the same call, and a fade of 0 goes from 0 to 256
    // in one step.
    EXPECT_TRUE(MidiManager::Service());  // started, and the fade-in moved the whole way
    EXPECT_TRUE(m_players[0]->IsPlayingFile());
    EXPECT_EQ(m_players[0]->GetGlobalVolume(), 256);
    EXPECT_FALSE(MidiManager::Service());
    EXPECT_FALSE(MidiManager::Service());
    EXPECT_TRUE(MidiManager::IsPlaying());
    EXPECT_TRUE(MidiManager::HasPreviousSong(0));
}

TEST_F(MidiManagerTest, ASongChangeFadesTheOldOutAndTellsTheClient) {
    MidiManager::Play(Request(0), 0, 0, 0, 0, false);
    // With no delays four steps are enough for full volume: add, load, the delay of 0, then the
    // start with its fade-in. The other two let the fade find that it is done.
    for (int i = 0; i < 6; ++i) MidiManager::Service();
    ASSERT_EQ(m_players[0]->GetGlobalVolume(), 256);
    MidiManager::Play(Request(1), 0, 100, 100, 0, false);
    MidiManager::Service();  // add: the second request takes the least used player
    EXPECT_EQ(MidiManager::GetCurrentActiveRequests().at(1)->m_player.get(), m_players[1].get());
    MidiManager::Service();  // load
    float expected = 256;  // the fade moves a float volume by 256 / 100 a step
    // The fade-out delay of 0 ends on its first run and the fade follows in the same step, so step
    // 1 already gives 256 - 2.56 = 253.44, which reaches the player as 253.
    for (int i = 1; i <= 100; ++i) {
        MidiManager::Service();
        expected = std::max(0.0f, expected - 2.56f);
        ASSERT_EQ(m_players[0]->GetGlobalVolume(), int(expected)) << i;
    }
    EXPECT_TRUE(g_ended.empty());
    // The new song starts at full volume. Its start sits one concurrent task
    // deeper than on a first song, so the switch is not reported upwards.
    EXPECT_FALSE(MidiManager::Service());
    // The fade-in delay of 100 has been running beside the fade-out and ends on its 101st run, the
    // step just after the loop.
    EXPECT_TRUE(m_players[1]->IsPlayingFile());
    EXPECT_EQ(m_players[1]->GetGlobalVolume(), 256);
    MidiManager::Service();  // fade-out done, then the old request is cleared
    MidiManager::Service();
    EXPECT_EQ(g_ended, std::vector<int>{0});
    EXPECT_FALSE(m_players[0]->IsPlayingFile());
    // Clearing the old request took the count from 1 to 0, and that is what stopped the player.
    EXPECT_EQ(m_players[0]->m_useCount, 0);
    ASSERT_EQ(MidiManager::GetCurrentActiveRequests().size(), 1u);
    EXPECT_EQ(MidiManager::GetCurrentActiveRequests()[0]->m_group, 1);
}

TEST_F(MidiManagerTest, JinglesStopAtOnceAndThePreviousSongComesBack) {
    MidiManager::Play(Request(0), 0, 0, 0, 0, false);
    for (int i = 0; i < 6; ++i) MidiManager::Service();
    MidiManager::Play(Request(1), 0, 0, 0, 0, true);
    // No Service call has run since Play: a jingle cuts the old song inside Play itself.
    EXPECT_EQ(g_ended, std::vector<int>{0});
    EXPECT_FALSE(m_players[0]->IsPlayingFile());
    // Song 0 is still the one to return to, as the jingle does not take its place.
    EXPECT_TRUE(MidiManager::HasPreviousSong(0));
    for (int i = 0; i < 6; ++i) MidiManager::Service();
    EXPECT_EQ(MidiManager::GetCurrentActiveRequests().at(0)->m_group, 1);
    // A started request no longer has its archive, so the archive is passed in again, along with
    // the volume to come back at.
    MidiManager::PlayPreviousSongs(m_archive.cask, 128);
    for (int i = 0; i < 6; ++i) MidiManager::Service();
    const auto active = MidiManager::GetCurrentActiveRequests();
    ASSERT_EQ(active.size(), 1u);  // the jingle's request was validated once, then cut
    EXPECT_EQ(active[0]->m_group, 0);
    EXPECT_EQ(active[0]->m_player->GetGlobalVolume(), 128);
}

TEST_F(MidiManagerTest, StopNowOrWithAFade) {
    MidiManager::Play(Request(0), 0, 0, 0, 0, false);
    for (int i = 0; i < 6; ++i) MidiManager::Service();
    // With no delay and no fade, Stop clears the requests before it returns, so the checks below
    // need no Service call.
    MidiManager::Stop(0, 0);
    EXPECT_EQ(g_ended, std::vector<int>{0});
    EXPECT_FALSE(MidiManager::IsPlaying());
    EXPECT_FALSE(MidiManager::CanPlayPreviousSongs());

    MidiManager::Play(Request(1), 0, 0, 0, 0, false);
    for (int i = 0; i < 6; ++i) MidiManager::Service();
    // Kept here because the request, and its hold on the player, leaves the active list before the
    // test ends.
    const auto player = MidiManager::GetCurrentActiveRequests().at(0)->m_player;
    MidiManager::Stop(0, 50);
    MidiManager::Service();  // the delay of 0
    int steps = 0;
    // Counts with the same float arithmetic as FadeOutTask. 256 / 50 is 5.12 a step, and rounding
    // may leave a remainder that takes a step beyond the 50.
    for (float v = 256; v > 0; v = std::max(0.0f, v - 256.0f / 50)) ++steps;
    for (int i = 0; i < steps; ++i) MidiManager::Service();
    EXPECT_EQ(player->GetGlobalVolume(), 0);
    // Silence alone is not the end of a song; the listener hears of it when the request is
    // cleared.
    EXPECT_EQ(g_ended, std::vector<int>{0});
    MidiManager::Service();  // the fade is done
    MidiManager::Service();  // and the request cleared
    EXPECT_EQ(g_ended, (std::vector<int>{0, 1}));
    EXPECT_FALSE(MidiManager::IsPlaying());
}

TEST_F(MidiManagerTest, VolumeSwapsAndWaitingForDownloads) {
    MidiManager::Play(Request(0), 0, 0, 0, 100, false);
    // The fourth step starts the song and makes the first move of the fade, 256 / 100 = 2.56, so
    // the player stands at 2 when the volume changes.
    for (int i = 0; i < 4; ++i) MidiManager::Service();
    MidiManager::SetVolume(100);  // fading: only the target moves
    const auto request = MidiManager::GetCurrentActiveRequests().at(0);
    EXPECT_TRUE(request->m_fading);
    EXPECT_EQ(request->m_volume, 100);
    EXPECT_LT(request->m_player->GetGlobalVolume(), 10);
    MidiManager::SwapSongs(0, 0, 0, 0);  // one song: nothing to swap
    EXPECT_EQ(MidiManager::GetCurrentActiveRequests().at(0), request);

    // A song not downloaded keeps the loader waiting, without an error.
    MidiManager::Play(Request(2), 0, 0, 0, 0, true);
    // The first step adds the request. From then on LoadSongTask gets no file, returns false and
    // stays in front, which also keeps IsPlaying true.
    for (int i = 0; i < 20; ++i) EXPECT_FALSE(MidiManager::Service());
    EXPECT_TRUE(MidiManager::IsPlaying());
    EXPECT_FALSE(MidiManager::GetCurrentActiveRequests().at(0)->m_loaded);
}

TEST_F(MidiManagerTest, SongsLoadTheirPatchesBeforeTheyStart) {
    MusicArchive songs({ABand()});
    for (bool drumsThere : {false, true}) {
        // Both groups hold the same patch data; the first pass leaves out 130, the second has
        // both.
        MusicArchive patches({APatch(), APatch()}, drumsThere ? std::vector<int>{} : std::vector<int>{130}, {0, 130});
        MusicArchive effects({AnEffect()});
        MusicArchive vorbis({});
        // Init takes vorbis before the effects, while LoadSongTask takes them the other way round.
        MidiManager::Init(patches.cask, vorbis.cask, effects.cask, {m_players[0], m_players[1], m_players[2]});
        MidiManager::Play({make_shared<MidiRequest>(songs.cask, 0, 0, 256, false)}, 0, 0, 0, 0, true);
        for (int i = 0; i < 4; ++i) MidiManager::Service();
        const auto active = MidiManager::GetCurrentActiveRequests();
        ASSERT_EQ(active.size(), 1u);
        auto& player = static_cast<MidiPlayer&>(*active[0]->m_player);
        // With 130 missing the song has patch 0 but stays in the load step, so it neither counts
        // as loaded nor starts. With both patches the fourth step is the start.
        EXPECT_EQ(active[0]->m_loaded, drumsThere);
        EXPECT_TRUE(player.HasPatchesLoaded());
        EXPECT_TRUE(player.GetPatch(0));
        EXPECT_EQ(bool(player.GetPatch(130)), drumsThere);
        EXPECT_EQ(player.IsPlayingFile(), drumsThere);
        MidiManager::Stop(0, 0);
        EXPECT_FALSE(player.HasPatchesLoaded());  // a released player drops its patches
    }
}

TEST_F(MidiManagerTest, ASongThePlayerRejectsClearsEverything) {
    MidiManager::Play(Request(3), 0, 0, 0, 0, false);
    // Loading passes, since without patch archives the song is not looked into. The error comes
    // from the start in step four, and the manager then clears the request and reports its group
    // as ended.
    for (int i = 0; i < 4; ++i) MidiManager::Service();
    EXPECT_EQ(g_ended, std::vector<int>{3});
    EXPECT_TRUE(MidiManager::GetCurrentActiveRequests().empty());
    EXPECT_FALSE(MidiManager::IsPlaying());
    // Requests without a song id are ignored.
    MidiManager::Play({make_shared<MidiRequest>(m_archive.cask, -1, 0, 256, false)}, 0, 0, 0, 0, false);
    EXPECT_FALSE(MidiManager::IsPlaying());
}

TEST_F(MidiManagerTest, EachRequestLoadsItsWavesThroughItsOwnCacheAndLetsGoWhenItStarts) {
    MusicArchive songs({ASong()});
    MusicArchive patches({APatch()});
    MusicArchive effects({AnEffect()});
    MusicArchive vorbis({});
    MidiManager::Init(patches.cask, vorbis.cask, effects.cask, {m_players[0], m_players[1], m_players[2]});
    MidiManager::Play({make_shared<MidiRequest>(songs.cask, 0, 0, 256, false)}, 0, 0, 10, 0, false);
    MidiManager::Service();  // add
    MidiManager::Service();  // load
    const auto active = MidiManager::GetCurrentActiveRequests();
    ASSERT_EQ(active.size(), 1u);
    // Stays valid through the steps below because `active` is a copy of the list and shares
    // ownership of the request.
    MidiRequest& request = *active[0];
    auto& player = static_cast<MidiPlayer&>(*request.m_player);
    ASSERT_TRUE(request.m_loaded);
    ASSERT_TRUE(request.m_waveCache);
    ASSERT_TRUE(player.m_waveLoadCancel);  // the wave job was started
    EXPECT_FALSE(player.m_waveLoadCancel->load());
    ASSERT_TRUE(player.GetPatch(0));
    // Key 60 is the note that ASong plays.
    EXPECT_FALSE(player.GetPatch(0)->m_waves[60].Empty());
    EXPECT_EQ(player.GetPatch(0)->m_loadedWaves.size(), 1u);
    int steps = 0;
    while (!MidiManager::Service() && steps < 20) ++steps;  // the fade-in delay, then the start
    // The delay of 10 takes 11 calls that return false. The twelfth starts the song and returns
    // true, which ends the loop uncounted.
    EXPECT_EQ(steps, 11);
    EXPECT_FALSE(request.m_waveCache);
    EXPECT_FALSE(request.m_midiFile);
    EXPECT_EQ(request.m_archive, nullptr);
    // The start drops the wave codes, which only loading needs, and leaves the waves themselves in
    // the patch.
    EXPECT_TRUE(player.GetPatch(0)->m_waveCodes.empty());
    EXPECT_FALSE(player.GetPatch(0)->m_waves[60].Empty());  // the voices keep the waves
}

// Collects warnings only, so lines logged at other levels do not disturb the counts.
struct WarningSink : tvk::logger::Sink {
    std::vector<std::string> lines;
    void Write(const tvk::logger::LogString& line, tvk::logger::LogLevel level) override {
        if (level == tvk::logger::LOGLEVEL_WARN) lines.emplace_back(line.c_str());
    }
};

TEST_F(MidiManagerTest, APlayOfMoreThanFourRequestsKeepsFourAndWarns) {
    auto sink = make_shared<WarningSink>();
    tvk::logger::default_logger().AddSink(sink);
    MidiRequestList five;
    for (int i = 0; i < 5; ++i) five.push_back(make_shared<MidiRequest>(m_archive.cask, 0, 0, 256, false));
    MidiManager::Play(five, 0, 0, 0, 0, false);
    // Removed straight after Play, so a warning found in the sink was logged during that call and
    // not by a later step.
    tvk::logger::default_logger().RemoveSink(sink);
    ASSERT_EQ(sink->lines.size(), 1u);
    EXPECT_NE(sink->lines[0].find("music: 5 songs asked at once, playing the first 4"), std::string::npos)
        << sink->lines[0];
    MidiManager::Service();
    // One add step empties the whole queue. Four requests on three players also mean that at least
    // one player serves two of them.
    EXPECT_EQ(MidiManager::GetCurrentActiveRequests().size(), 4u);
    // Four give no warning.
    auto quiet = make_shared<WarningSink>();
    tvk::logger::default_logger().AddSink(quiet);
    five.pop_back();
    MidiManager::Play(five, 0, 0, 0, 0, true);
    tvk::logger::default_logger().RemoveSink(quiet);
    EXPECT_TRUE(quiet->lines.empty());
}

}  // namespace
