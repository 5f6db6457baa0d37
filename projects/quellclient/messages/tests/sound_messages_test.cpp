// The sound and music messages: encoded as the test world's game server
// sends them, decoded field by field, and applied to a real client object
// with its sound-effect mixer, MIDI players and music manager; sound
// effects and songs come from archives built by the fixture encoders.
#include "client_home.h"
#include "quellclient/messages/sound_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <vector>

#include "cachegen/song_encoder.h"
#include "file_test_folder.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "cachegen/sound_effect_encoder.h"
#include "in_game_client.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"
#include "quellmark/torvik3/shared/zone_message.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/tests/effect_archive.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "world_login.h"
#include "testworld/world_messages/sound_messages.h"
#include "testworld/world_messages/zone_messages.h"

namespace tvk::quellmark {

using shared::ServerProt;
namespace {

namespace snd = testworld::sound;
namespace zone = testworld::zone;
using Bytes = std::vector<uint8_t>;
using midi2::MidiManager;

// Takes pointer and size from a vector the caller owns. The decode tests keep that vector in a
// named local until the packet has been read, so they depend in no way on who holds the bytes
// afterwards.
core::SuperPacket Packet(const Bytes& bytes) { return core::SuperPacket(bytes.data(), bytes.size()); }

// Ties together, for one message type, the length the test encoder writes, the entry in the size
// table and the registered handler. The framed-stream test at the end needs this agreement: a
// wrong length would shift the start of the message that follows.
TEST(SoundMessageDecode, EveryTypeHasItsHandlerAndReadsItsFixedSize) {
    const snd::Fades fades {1, 2, 3, 4};
    const std::pair<int32_t, Bytes> cases[] = {
        {ServerProt::MIDI_SONG, snd::MidiSong(5)},
        {ServerProt::MIDI_SONG_FADE, snd::MidiSongFade(5, fades)},
        {ServerProt::MIDI_SONG_TWIN, snd::MidiSongTwin(5, 6, fades)},
        {ServerProt::MIDI_SWAP, snd::MidiSwap(fades)},
        {ServerProt::MIDI_SONG_STOP, snd::MidiSongStop(1, 2)},
        {ServerProt::MIDI_JINGLE, snd::MidiJingle(5, 3000)},
        {ServerProt::SYNTH_SOUND, snd::SynthSound(5, 1, 0)},
    };
    for (const auto& [type, payload] : cases) {
        EXPECT_EQ(int32_t(payload.size()), shared::ServerProt::SIZES[type]) << type;
        EXPECT_TRUE(messages::HasServerMessageHandler(type)) << type;
        EXPECT_STREQ(messages::ServerMessageMissing(type), "") << type;
    }
}

// Wrong reads show up in these values: 300 is 0x012C and would come back as 11265 with its bytes
// swapped, 65000 would turn into -536 if read as signed 16 bits, and 129 and 255 lie above the
// signed byte range.
TEST(SoundMessageDecode, FieldsComeBackInTheirTransforms) {
    const snd::Fades fades {300, 65000, 129, 255};
    {
        Bytes b = snd::MidiSongFade(40000, fades);
        core::SuperPacket p = Packet(b);
        messages::MidiSongs m;
        ASSERT_TRUE(messages::DecodeSongFade(p, m));
        // 40000 is above 32767, so the song id has to be read unsigned.
        EXPECT_EQ(m.first, 40000);
        // A fade message names a single song, so the second id reads -1, the value for no song.
        EXPECT_EQ(m.second, -1);
        EXPECT_EQ(m.fades.outDelay, 300);
        EXPECT_EQ(m.fades.outDuration, 65000);
        EXPECT_EQ(m.fades.inDelay, 129);
        EXPECT_EQ(m.fades.inDuration, 255);
    }
    {
        // The two ids lie next to each other at the top of the 16-bit range: -1 means no song
        // while 65534 is still an ordinary id, so just one value is given up as the marker.
        Bytes b = snd::MidiSongTwin(-1, 65534, fades);
        core::SuperPacket p = Packet(b);
        messages::MidiSongs m;
        ASSERT_TRUE(messages::DecodeSongTwin(p, m));
        EXPECT_EQ(m.first, -1);
        EXPECT_EQ(m.second, 65534);
        EXPECT_EQ(m.fades.outDelay, 300);
        EXPECT_EQ(m.fades.outDuration, 65000);
        EXPECT_EQ(m.fades.inDelay, 129);
        EXPECT_EQ(m.fades.inDuration, 255);
    }
    {
        Bytes b = snd::MidiSwap(fades);
        core::SuperPacket p = Packet(b);
        messages::MusicFades f;
        ASSERT_TRUE(messages::DecodeSwap(p, f));
        EXPECT_EQ(f.outDelay, 300);
        EXPECT_EQ(f.outDuration, 65000);
        EXPECT_EQ(f.inDelay, 129);
        EXPECT_EQ(f.inDuration, 255);
    }
    {
        // A stop carries only the two fade-out values. 513 is 0x0201 and would read as 258 with
        // its bytes swapped.
        Bytes b = snd::MidiSongStop(513, 70);
        core::SuperPacket p = Packet(b);
        messages::MusicFades f;
        ASSERT_TRUE(messages::DecodeStop(p, f));
        EXPECT_EQ(f.outDelay, 513);
        EXPECT_EQ(f.outDuration, 70);
    }
    {
        // The three bytes of 0x123456 all differ, so a misplaced byte changes the length, and a
        // 16-bit read would lose the top one.
        Bytes b = snd::MidiJingle(-1, 0x123456);
        core::SuperPacket p = Packet(b);
        messages::MidiJingle m;
        ASSERT_TRUE(messages::Decode(p, m));
        EXPECT_EQ(m.jingle, -1);
        EXPECT_EQ(m.lengthMs, 0x123456);
    }
    {
        Bytes b = snd::SynthSound(65535, 255, 1000);
        core::SuperPacket p = Packet(b);
        messages::SynthSound m;
        ASSERT_TRUE(messages::Decode(p, m));
        EXPECT_EQ(m.sound, 65535) << "a sound id is no song: 65535 stays";
        EXPECT_EQ(m.loops, 255);
        EXPECT_EQ(m.delay, 1000);
    }
    // One byte cannot hold a song id. The decoder reports this through its return value, so a
    // caller has to check that before using the fields.
    Bytes shortSong {1};
    core::SuperPacket p = Packet(shortSong);
    messages::MidiSong song;
    EXPECT_FALSE(messages::Decode(p, song));
}

// A tone that starts after 45 ms of silence: trimming it adds two ticks.
Bytes LateBeep() {
    cachegen::SynthEffect e;
    cachegen::SynthTone t;
    t.pitch = {1, 440, 440, {{0, 0}, {65535, 65535}}};
    t.volume.points = {{0, 65535}, {65535, 65535}};
    t.harmonics = {{100, 0, 0}};
    // The whole effect lasts 45 + 50 = 95 ms. Two ticks of 20 ms fit into the silence, so 40 ms
    // are cut, 5 ms of silence stay in front of the tone and 55 ms of samples remain.
    t.start = 45;
    t.duration = 50;
    e.tones[0] = t;
    // Loop points are given relative to the untrimmed start. Cutting 40 ms moves the loop start
    // from 50 ms to 10 ms, which the delay test checks in samples.
    e.loopStart = 50;
    e.loopEnd = 90;
    return cachegen::EncodeSoundEffect(e);
}

// One note is switched on and never off, and the track end lies 96000 ticks later. The song
// therefore does not run out while a test ticks, and a player that stops has been told to. The key
// only makes the songs differ.
Bytes ASong(int key) {
    cachegen::SongTrack t;
    t.events = {{0, cachegen::SongEvent::NOTE_ON, 0, key, 100}};
    t.endDelta = 96000;
    return cachegen::EncodeSong({t}, 96);
}

// Runs the handlers against a real client whose effect, song and jingle archives are replaced by
// small encoded ones. Tests send messages with Dispatch, advance the sound queue with
// GlDoSoundsQueue and the music with MusicTicks; the two clocks are separate, so a test has to
// drive whichever one it is checking.
class SoundMessagesTest : public tvk::test::InGameClientTest {
protected:
    // Id 8 is encoded into the effect archive and also named in that archive's second list, which
    // gives the tests an effect that is known but has not been downloaded.
    static constexpr int32_t MISSING_EFFECT = 8;

    void SetUp() override {
        // The fixture's members, m_folder included, are constructed before SetUp runs. The folders
        // are created ahead of the base set-up, so they exist by the time it starts.
        VovoVodur3Cache::GetRootStorage().CreateDirectories();
        InGameClientTest::SetUp();
        // The master volume in these options scales the wave and music volumes, and several tests
        // change it through the computer settings, so the options have to be present first.
        client().SetDeviceOptions(std::make_unique<option::DeviceOptions>());
        client().GetSoundSystem().InitTreeForTesting();
        client().GetAssetLoader().GetAssets().SetArchiveForTesting(4, m_effects.cask);
        // The numbers 6 and 11 must equal the ones m_songs and m_jingles are built with below.
        // Songs and jingles are looked up in different archives, so an id means something only
        // together with its kind.
        client().GetAssetLoader().GetAssets().SetArchiveForTesting(6, m_songs.cask);
        client().GetAssetLoader().GetAssets().SetArchiveForTesting(11, m_jingles.cask);
        // The callback reads m_place when it is called, so PlaceAt moves the player without
        // registering again. Returning true says that there is a local player. It captures the
        // fixture itself and must not be called after the fixture is gone.
        client().GetPlayerTable().SetLocalPlayerSource([this](PlayerTable::LocalPlayerPlace& place) {
            place = m_place;
            return true;
        });
    }
    void TearDown() override {
        // The manager is reached through static calls, so songs left in it would carry over into
        // the next test. It is shut down before the base fixture takes its own state apart.
        MidiManager::Shutdown();
        InGameClientTest::TearDown();
    }
    // A tile is 128 fine units wide and the player stands at its centre: tile 20 gives 20 * 128 +
    // 64 = 2624. The offset moves only the fine x, so with 129 the fine position is 2753, inside
    // tile 21, while the route tile stays 20.
    void PlaceAt(int32_t tileX, int32_t tileZ, int32_t fineOffset = 0) {
        m_place.routeX = tileX;
        m_place.routeZ = tileZ;
        m_place.fineX = tileX * 128 + 64 + fineOffset;
        m_place.fineZ = tileZ * 128 + 64;
    }
    // The wave streams the sound queue handed to the sound-effect mixer.
    std::vector<sound::WaveStream*> Streams() {
        sound::Mixer& mixer = *client().GetSoundSystem().GetSoundEffectMixer();
        mixer.PretendToMix(0);  // applies what was queued, as the audio worker does
        // Plain pointers are collected and own nothing, so a result should be used before the
        // mixer drops its streams.
        std::vector<sound::WaveStream*> out;
        // Follows the list links until null. The cast below is unchecked and relies on this mixer
        // holding wave streams alone.
        for (sound::PCMStream* s = mixer.GetStreams().Front().get(); s != nullptr;
             s = sound::PCMStreamList::Next(*s).get())
            out.push_back(static_cast<sound::WaveStream*>(s));
        return out;
    }
    // Logic ticks of the music manager, with the players mixed as the audio
    // worker mixes them.
    void MusicTicks(int n) {
        std::vector<int> buffer(256, 0);
        for (int i = 0; i < n; ++i) {
            // The order within a round matters: the manager acts on its requests first, then
            // mixing lets the players carry out what they were told. Tests count in such rounds.
            MidiManager::Service();
            client().GetSoundSystem().GetMasterMixer()->DoMix(buffer.data(), 0, 256);
        }
    }
    // Lists group ids in the manager's own order, which the twin and swap test relies on. A jingle
    // appears here too, under its id in the jingle archive.
    std::vector<int32_t> ActiveSongs() {
        std::vector<int32_t> out;
        for (const auto& r : MidiManager::GetCurrentActiveRequests()) out.push_back(r->m_group);
        return out;
    }

    sound::test::EffectArchive m_effects {{{7, LateBeep()}, {MISSING_EFFECT, LateBeep()}, {9, LateBeep()}},
                                          {MISSING_EFFECT}};
    sound::test::EffectArchive m_songs {{{3, ASong(60)}, {4, ASong(64)}}, {}, 6};
    sound::test::EffectArchive m_jingles {{{5, ASong(72)}}, {}, 11};
    // The player's place as the callback from SetUp hands it out; PlaceAt rewrites it.
    PlayerTable::LocalPlayerPlace m_place;
    tvk::test::ClientHome m_folder;
};

TEST_F(SoundMessagesTest, SynthSoundsQueueUpToFiftyWithLoops) {
    EXPECT_TRUE(Dispatch(ServerProt::SYNTH_SOUND, snd::SynthSound(7, 0, 0)));
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 0) << "no loops queue nothing";
    // Ids run from 100 to 150 and delays from 0 to 50. None of these ids is in the effect archive,
    // yet they are queued: the effect is not looked up when the message arrives.
    for (int i = 0; i < 51; ++i) Dispatch(ServerProt::SYNTH_SOUND, snd::SynthSound(100 + i, 1, i));
    ASSERT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 50);
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueue()[49].id, 149) << "the 51st is dropped";
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueue()[49].delay, 49);
    // Position 0 marks a sound without a place in the world. It plays at the plain wave volume,
    // whereas area and animation sounds carry a tile and a range here.
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueue()[49].position, 0);
}

TEST_F(SoundMessagesTest, MutedEffectsQueueNothing) {
    client().GetGameOptions().SetWaveVolume(0);
    Dispatch(ServerProt::SYNTH_SOUND, snd::SynthSound(7, 1, 0));
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 0);
    client().GetGameOptions().SetWaveVolume(100);
    // The option is back at 100 but the master volume is 0, so the check has to use the scaled
    // volume and not the option alone.
    client().GetComputerSettings().GetDeviceOptions()->SetMasterVolume(0);
    Dispatch(ServerProt::SYNTH_SOUND, snd::SynthSound(7, 1, 0));
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 0) << "the master volume scales it to 0";
}

TEST_F(SoundMessagesTest, AnEffectPlaysAfterItsDelayAndTheTrimmedSilence) {
    Dispatch(ServerProt::SYNTH_SOUND, snd::SynthSound(7, 3, 5));
    // Delay 5 plays on the sixth service; the 45 ms of leading silence add two.
    for (int service = 1; service <= 7; ++service) {
        client().GetSoundSystem().GlDoSoundsQueue();
        ASSERT_TRUE(Streams().empty()) << service;
    }
    // The eighth service: five for the delay, two for the trimmed silence and one that starts the
    // sound.
    client().GetSoundSystem().GlDoSoundsQueue();
    const std::vector<sound::WaveStream*> streams = Streams();
    ASSERT_EQ(streams.size(), 1u);
    EXPECT_EQ(streams[0]->GetVolume(), client().GetSoundSystem().GetFinalWaveVolume());
    // Half of 127 is 63.5, and the fraction is dropped.
    EXPECT_EQ(client().GetSoundSystem().GetFinalWaveVolume(), 63);  // 50 % of 127
    EXPECT_EQ(streams[0]->GetLoopCount(), 2) << "three plays: two repeats";
    // Integer division gives 55 * 22050 / 1000 = 1212 samples, and the loop start below comes out
    // as 220.
    EXPECT_EQ(streams[0]->GetWave().m_samples.size(), size_t(55 * 22050 / 1000))
        << "the trimmed effect starts 5 ms before its tone";
    EXPECT_EQ(streams[0]->GetWave().m_loopStart, 10 * 22050 / 1000);
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 1);
    client().GetSoundSystem().GlDoSoundsQueue();
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 0) << "a played entry leaves on the next service";
}

TEST_F(SoundMessagesTest, AnEffectNotDownloadedIsDroppedAfterWaitingTenTicksTooLong) {
    Dispatch(ServerProt::SYNTH_SOUND, snd::SynthSound(MISSING_EFFECT, 1, 0));
    // The delay of 20 keeps this entry waiting beyond the eleventh service, so it is still there
    // to move into the first slot when the missing effect is dropped.
    Dispatch(ServerProt::SYNTH_SOUND, snd::SynthSound(9, 1, 20));
    // With delay 0 the missing effect is due at once. It is held through ten services in case it
    // arrives, and the eleventh gives up on it.
    for (int service = 1; service <= 10; ++service) {
        client().GetSoundSystem().GlDoSoundsQueue();
        ASSERT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 2) << service;
    }
    client().GetSoundSystem().GlDoSoundsQueue();
    ASSERT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 1);
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueue()[0].id, 9) << "the entries after it move down";
    EXPECT_TRUE(Streams().empty());
}

TEST_F(SoundMessagesTest, PositionalSoundsFadeWithDistanceWithinTheirRange) {
    struct Case {
        const char* name;
        // tileX is where the sound is, range is in tiles, and fineOffset shifts the player away
        // from the centre of tile 20.
        int32_t tileX, range, fineOffset;
        bool plays;
        int32_t volume;
    };
    const int32_t ambient = client().GetSoundSystem().GetFinalAmbientVolume();
    ASSERT_EQ(ambient, 63);
    // Distance is in fine units, and the first 128 cost nothing. Range 4 is 512 units and two
    // tiles are 256, so 128 count and the volume is (512 - 128) * 63 / 512 = 47. Range 0 is heard
    // at offset 0 and is silent at 129.
    const Case cases[] = {
        {"range 2, three tiles east", 23, 2, 0, false, 0},
        {"range 2, the player's tile", 20, 2, 0, true, ambient},
        {"range 4, two tiles east", 22, 4, 0, true, (512 - 128) * ambient / 512},
        {"range 0, the player's tile", 20, 0, 0, true, ambient},
        {"range 0, just past the tile's allowance", 20, 0, 129, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        while (client().GetSoundSystem().GetSoundQueueCount() != 0) client().GetSoundSystem().GlDoSoundsQueue();
        // Removes what the previous case left in the mixer, as its stream would be counted with
        // this one's. Streams returns a finished vector, so taking streams out does not disturb
        // the walk over the list.
        for (sound::WaveStream* s : Streams()) s->RemoveFromMixer();
        PlaceAt(20, 20, c.fineOffset);
        // Must come before the sound, whose tile is given relative to this base. With base 16 the
        // offset 4 means tile 20, so the sound shares the player's z tile and only x varies.
        Dispatch(ServerProt::UPDATE_ZONE_PARTIAL_FOLLOWS, zone::ZoneBase(16, 16));
        const shared::ZoneMessage m = zone::SoundArea(c.tileX - 16, 4, 7, c.range, 1, 0);
        Dispatch(shared::ZoneProt::ServerType(m.id), zone::Encode(m));
        // The sound is queued even where it will not be heard, as the distance is judged when it
        // comes to play.
        ASSERT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 1);
        // Delay 0 needs one service to play, and the trimmed silence adds two.
        for (int i = 0; i < 3; ++i) client().GetSoundSystem().GlDoSoundsQueue();
        const std::vector<sound::WaveStream*> streams = Streams();
        ASSERT_EQ(streams.size(), c.plays ? 1u : 0u);
        if (c.plays) {
            EXPECT_EQ(streams[0]->GetVolume(), c.volume);
        }
    }
}

TEST_F(SoundMessagesTest, AnimationFrameSoundsQueueWithTheEntitysTileAndTheirRange) {
    configdecoder::SeqType seq;
    // An entry packs the id from bit 8 upwards, the loops in bits 4 to 6 and the range in the low
    // four bits. A whole value of 0 means no sound.
    seq.m_sounds = Array<int32_t>(3);
    seq.m_sounds[0] = 0;                            // no sound on the first frame
    seq.m_sounds[1] = (0x1234 << 8) | (3 << 4) | 5;  // id, loops, range
    seq.m_sounds[2] = (9 << 8) | (0xF << 4) | 1;    // loops keep three bits
    seq.m_keyFrameSounds[40] = (7 << 8) | (1 << 4) | 2;
    // The extra 20 units stay inside tile 30, since 84 is less than 128, so they must not show in
    // the queued position.
    const int32_t fineX = 30 * 128 + 64 + 20, fineZ = 41 * 128 + 64;
    client().TriggerSeqSound(seq, 0, fineX, fineZ);
    client().TriggerSeqSound(seq, 3, fineX, fineZ);
    client().TriggerSeqSound(seq, -1, fineX, fineZ);
    client().TriggerSeqSoundKeyFramed(seq, 39, fineX, fineZ);
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 0)
        << "no sound, frames outside the list, no key-frame entry";

    client().TriggerSeqSound(seq, 1, fineX, fineZ);
    client().TriggerSeqSound(seq, 2, fineX, fineZ);
    client().TriggerSeqSoundKeyFramed(seq, 40, fineX, fineZ);
    ASSERT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 3);
    // A reference to the live queue and not a copy, so q also reflects the entries added further
    // down.
    const auto& q = client().GetSoundSystem().GetSoundQueue();
    EXPECT_EQ(q[0].id, 0x1234);
    EXPECT_EQ(q[0].loops, 3);
    EXPECT_EQ(q[0].delay, 0);
    // The position holds the x tile from bit 16, the z tile from bit 8 and the range in the low
    // byte: 30, 41 and 5 give 1976581.
    EXPECT_EQ(q[0].position, (30 << 16) | (41 << 8) | 5);
    // 0xF was packed as the loop count, and the lowest three of its bits leave 7.
    EXPECT_EQ(q[1].loops, 7);
    EXPECT_EQ(q[1].position & 0xFF, 1);
    EXPECT_EQ(q[2].id, 7);
    EXPECT_EQ(q[2].position, (30 << 16) | (41 << 8) | 2);

    // Animation sounds obey the ambient volume; the wave volume is left alone here.
    client().GetGameOptions().SetAmbientVolume(0);
    client().TriggerSeqSound(seq, 1, fineX, fineZ);
    client().TriggerSeqSoundKeyFramed(seq, 40, fineX, fineZ);
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), 3) << "muted ambient sounds queue nothing";
    // The volume must be audible again before the next loop. With muted sounds nothing would be
    // queued, and the loop would never reach the queue size.
    client().GetGameOptions().SetAmbientVolume(50);
    while (client().GetSoundSystem().GetSoundQueueCount() < SoundSystem::SOUND_QUEUE_SIZE)
        client().TriggerSeqSound(seq, 1, fineX, fineZ);
    // This overload takes the packed value itself. It is a valid sound with one loop and range 0,
    // so the full queue is the only reason to refuse it.
    client().TriggerSeqSound(q[0].id << 8 | 1 << 4, fineX, fineZ);
    EXPECT_EQ(client().GetSoundSystem().GetSoundQueueCount(), SoundSystem::SOUND_QUEUE_SIZE)
        << "a full queue takes no more";
}

TEST_F(SoundMessagesTest, StoppingSongIsAtOnceExceptDuringAJingle) {
    Dispatch(ServerProt::MIDI_SONG, snd::MidiSong(3));
    MusicTicks(2);
    EXPECT_EQ(ActiveSongs(), std::vector<int32_t> {3});
    // 65535 stands for no song. No music tick runs between this message and the check, so the stop
    // happens inside the handler.
    Dispatch(ServerProt::MIDI_SONG, snd::MidiSong(65535));
    EXPECT_TRUE(ActiveSongs().empty()) << "stopped at once";
    EXPECT_FALSE(MidiManager::CanPlayPreviousSongs());

    Dispatch(ServerProt::MIDI_SONG, snd::MidiSong(3));
    MusicTicks(2);
    Dispatch(ServerProt::MIDI_JINGLE, snd::MidiJingle(5, 3000));
    EXPECT_TRUE(client().GetSoundSystem().IsJinglePlaying());
    MusicTicks(3);
    EXPECT_EQ(ActiveSongs(), std::vector<int32_t> {5}) << "the jingle stopped the song at once";
    Dispatch(ServerProt::MIDI_SONG, snd::MidiSong(65535));
    EXPECT_EQ(ActiveSongs(), std::vector<int32_t> {5}) << "during a jingle nothing changes";
    // The jingle pushed song 3 aside, and the stop request during the jingle did not make the
    // manager forget it.
    EXPECT_TRUE(MidiManager::HasPreviousSong(3));
}

TEST_F(SoundMessagesTest, ASongDuringAJingleWaitsForTheJingleToEnd) {
    Dispatch(ServerProt::MIDI_JINGLE, snd::MidiJingle(5, 1000));
    MusicTicks(6);
    // The player has to be running before the sound queue is serviced below, as that service is
    // what ends the jingle once nothing plays any more.
    ASSERT_TRUE(MidiManager::GetCurrentActiveRequests().front()->m_player->IsPlayingFile());
    Dispatch(ServerProt::MIDI_SONG, snd::MidiSong(4));
    EXPECT_EQ(ActiveSongs(), std::vector<int32_t> {5});
    EXPECT_TRUE(MidiManager::HasPreviousSong(4)) << "kept to resume";
    client().GetSoundSystem().GlDoSoundsQueue();
    EXPECT_TRUE(client().GetSoundSystem().IsJinglePlaying()) << "the jingle still plays";
    // The jingle ends: its player stops.
    MidiManager::GetCurrentActiveRequests().front()->m_player->QueueStopFile();
    // The stop was only queued on the player; this round of mixing carries it out.
    MusicTicks(1);
    ASSERT_FALSE(MidiManager::IsPlaying());
    // Servicing the sound queue notices that the music has ended, clears the jingle state and lets
    // the remembered song return. Music ticks alone would not do this.
    client().GetSoundSystem().GlDoSoundsQueue();
    EXPECT_FALSE(client().GetSoundSystem().IsJinglePlaying());
    MusicTicks(2);
    EXPECT_EQ(ActiveSongs(), (std::vector<int32_t> {5, 4})) << "the song is added beside the ended jingle";
    MusicTicks(1);
    EXPECT_EQ(ActiveSongs(), std::vector<int32_t> {4}) << "the silent jingle is cleared";
}

TEST_F(SoundMessagesTest, TheSongAlreadyPlayingRestartsNothing) {
    Dispatch(ServerProt::MIDI_SONG, snd::MidiSong(3));
    MusicTicks(2);
    const auto before = MidiManager::GetCurrentActiveRequests();
    ASSERT_EQ(before.size(), 1u);
    Dispatch(ServerProt::MIDI_SONG, snd::MidiSong(3));
    // Leaves ample time for a restart or a fade to show, if the second message had begun one.
    MusicTicks(150);
    const auto after = MidiManager::GetCurrentActiveRequests();
    ASSERT_EQ(after.size(), 1u);
    // Compares the requests themselves and not their ids: a restarted song 3 would have the same
    // id but a new request.
    EXPECT_EQ(after[0], before[0]);
    EXPECT_TRUE(after[0]->m_player->IsPlayingFile());
}

TEST_F(SoundMessagesTest, JingleAndSongsNeedAudibleMusic) {
    // Volume 0 covers a jingle, a single song and a pair. The messages still arrive, but no jingle
    // state and no active request comes of them.
    client().GetGameOptions().SetMidiVolume(0);
    Dispatch(ServerProt::MIDI_JINGLE, snd::MidiJingle(5, 1000));
    EXPECT_FALSE(client().GetSoundSystem().IsJinglePlaying());
    Dispatch(ServerProt::MIDI_SONG, snd::MidiSong(3));
    Dispatch(ServerProt::MIDI_SONG_TWIN, snd::MidiSongTwin(3, 4, {}));
    MusicTicks(2);
    EXPECT_TRUE(ActiveSongs().empty());
    EXPECT_FALSE(MidiManager::CanPlayPreviousSongs()) << "nothing remembered for later";
}

TEST_F(SoundMessagesTest, TwinSongsPlayAndSwapAndStopWithTheirFades) {
    // The four fades are out delay, out duration, in delay and in duration. The songs thus wait 2
    // and then come in without a ramp, and the six further ticks below leave time for that.
    Dispatch(ServerProt::MIDI_SONG_TWIN, snd::MidiSongTwin(3, 4, {0, 0, 2, 0}));
    MusicTicks(1);
    EXPECT_EQ(ActiveSongs(), (std::vector<int32_t> {3, 4}));
    MusicTicks(6);
    const auto active = MidiManager::GetCurrentActiveRequests();
    ASSERT_EQ(active.size(), 2u);
    ASSERT_TRUE(active[0]->m_player->IsPlayingFile());
    ASSERT_TRUE(active[1]->m_player->IsPlayingFile());
    EXPECT_EQ(active[0]->m_currentVolume, float(client().GetSoundSystem().GetFinalMidiVolume()))
        << "a fade-in of 0 jumps";

    Dispatch(ServerProt::MIDI_SWAP, snd::MidiSwap({0, 4, 0, 4}));
    MusicTicks(1);
    // The swap reverses the order of the list, so the song that was second now leads.
    EXPECT_EQ(ActiveSongs(), (std::vector<int32_t> {4, 3}));

    // A stop with a fade keeps the songs until the fade has run.
    Dispatch(ServerProt::MIDI_SONG_STOP, snd::MidiSongStop(2, 5));
    // Delay 2 and duration 5 make seven ticks together: after three both songs are still listed,
    // and ten more take them past the end.
    MusicTicks(3);
    EXPECT_EQ(ActiveSongs().size(), 2u);
    MusicTicks(10);
    EXPECT_TRUE(ActiveSongs().empty());
}

TEST_F(SoundMessagesTest, MusicVolumeChangesReachTheMusic) {
    Dispatch(ServerProt::MIDI_SONG_FADE, snd::MidiSongFade(3, {0, 0, 0, 0}));
    MusicTicks(4);
    ASSERT_EQ(ActiveSongs(), std::vector<int32_t> {3});
    client().GetGameOptions().SetMidiVolume(100);
    // Music volume runs to 255, where wave volume runs to 127. No tick lies between the change and
    // the check, so the setter itself has updated the active request.
    EXPECT_EQ(MidiManager::GetCurrentActiveRequests()[0]->m_volume, 255);
    client().GetComputerSettings().GetDeviceOptions()->SetMasterVolume(50);
    EXPECT_EQ(MidiManager::GetCurrentActiveRequests()[0]->m_volume, 128) << "255 × 0.5 rounded";
    client().GetGameOptions().SetMidiVolume(0);
    EXPECT_TRUE(ActiveSongs().empty()) << "muting stops the music";
}

// The messages framed by the test world's game server after a real login:
// each takes exactly its size-table bytes, so the effect behind a song, a
// stop, a swap and a jingle is read whole and queued.
TEST(SoundMessagesFromTheServer, ArriveFramedByTheirSizes) {
    testworld::World world {{}, nullptr};
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    test::StartTestWorldLogin(world, client);
    // The messages are sent before the client has finished logging in, so they wait behind the
    // login data and are handled once the game loop runs.
    testworld::GameServer& game = world.Game();
    game.SendServerMessage(ServerProt::MIDI_SONG, snd::MidiSong(-1));
    game.SendServerMessage(ServerProt::MIDI_SONG_FADE, snd::MidiSongFade(3, {1, 2, 3, 4}));
    game.SendServerMessage(ServerProt::MIDI_SONG_TWIN, snd::MidiSongTwin(3, 4, {1, 2, 3, 4}));
    game.SendServerMessage(ServerProt::MIDI_SWAP, snd::MidiSwap({1, 2, 3, 4}));
    game.SendServerMessage(ServerProt::MIDI_SONG_STOP, snd::MidiSongStop(1, 2));
    game.SendServerMessage(ServerProt::MIDI_JINGLE, snd::MidiJingle(5, 3000));
    game.SendServerMessage(ServerProt::SYNTH_SOUND, snd::SynthSound(8, 0, 0));
    game.SendServerMessage(ServerProt::SYNTH_SOUND, snd::SynthSound(0xABCD, 2, 60000));

    ASSERT_TRUE(test::WaitForTestWorldLogin(client));
    client.GetMainStates().SetMainState(STATE_GAME);
    // Each poll runs one game loop, and the wait ends after the eight messages sent above have
    // been handled.
    ASSERT_TRUE(test::WaitFor([&] {
        client.GameLoop();
        return client.GetGameSession().GetServerMessagesHandled() >= 8;
    }));
    ASSERT_EQ(client.GetSoundSystem().GetSoundQueueCount(), 1) << "the effect without loops queued nothing";
    const SoundSystem::QueuedSound& queued = client.GetSoundSystem().GetSoundQueue()[0];
    EXPECT_EQ(queued.id, 0xABCD);
    EXPECT_EQ(queued.loops, 2);
    // The loops that run while the test waits may already have counted the delay down from 60000,
    // so only a lower bound is checked.
    EXPECT_GT(queued.delay, 59000);
    // The login name is static and would otherwise stay set for tests that run later.
    TitleScreen::m_loginUser.clear();
}

}  // namespace
}  // namespace tvk::quellmark
