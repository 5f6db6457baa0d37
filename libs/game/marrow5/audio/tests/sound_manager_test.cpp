/*
 * Drives the sound manager through its public calls and checks what its instances, cache, buses
 * and log show afterwards. Tests put tones into the store, call Start, then step frames with Pass;
 * loads, start delays and fades move on in those frames, so a test that needs a result waits with
 * PassUntil. Bus gains arrive on the mixer's thread and are polled with WaitForBussGain instead.
 * Where one step has to be seen alone, Service or MainLogic is called without the rest of the
 * pass. Songs that end or are wanted back show up in the fixture's finished list.
 */
#include "game/marrow5/audio/sound_manager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "audio/tests/device_loss.h"
#include "audio/vorbis_cask_resource.h"
#include "game/marrow5/audio/tests/sound_manager_fixture.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/decoders/vorbis/vorbis_decoder.h"
#include "hal/audio/mixer_worker.h"
#include "hal/audio/workers/vorbis_worker.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

using audio::SoundInstance;
using hal::audio::AudioRenderer;
using Vec = math::Vector3T<float>;

class SoundManagerTest : public test::SoundManagerFixture {};

// A listener whose yaw stays 0 here, so positive x lies to the right and pans positive. The
// manager keeps only the pointer it is given, so an object of this type has to be unset before it
// goes out of scope.
struct Yaw final : SoundListenerOrientation {
    float yaw = 0.0f;
    float GetListenerYaw() const override { return yaw; }
};

// Nothing but the sound manager declares the audio tasks: made on a runner
// that knows neither name, it still starts its mixer and its decoders'
// tasks, and the runner logs no undeclared start.
TEST_F(SoundManagerTest, StartsItsMixerAndDecodersOnARunnerThatDeclaredNothing) {
    getTaskRunner().ShutdownTasks();  // forgets every declared name
    ASSERT_FALSE(getTaskRunner().IsTaskDeclared(hal::audio::MixerWorker::TASK_NAME));
    ASSERT_FALSE(getTaskRunner().IsTaskDeclared(hal::audio::workers::VorbisWorker::TASK_NAME));
    // Capturing begins before Start, so a message logged while the mixer task is launched would be
    // caught. The same capture stays open over the later stop and restart.
    tvk::test::LogCapture log;
    Start();
    EXPECT_FALSE(log.Contains("RUN_TASK"));
    AudioRenderer* renderer = manager->GetAudioAPI().GetRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_TRUE(renderer->GetMixer()->HasWorker());
    // The decoder is taken straight from the audio API, not through a sound instance, so the test
    // itself has to hand it back with FreeDecoder below.
    auto* decoder = static_cast<hal::audio::decoders::vorbis::VorbisDecoder*>(
        manager->GetAudioAPI().GetDecoder(hal::audio::AudioFormat::VORBIS));
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(decoder->HasWorker());
    manager->GetAudioAPI().FreeDecoder(decoder);
    // The gains reach the buses only through the mixer's own task.
    manager->SetVolume(VOLUME_EFFECTS, 51);
    // 65025 is 255 squared: each volume counts as a fraction of 255 and 0.375 is the ceiling. With
    // the master at its initial 255, effects at 51 give 0.2 * 0.375 = 0.075.
    EXPECT_TRUE(WaitForBussGain(hal::audio::BUSS_SFX, 255.0f * 51.0f * 0.375f / 65025.0f));

    // Started again after a stop, it finds its names declared and keeps them.
    manager->StopAudioSystem();
    manager->Restart();
    EXPECT_TRUE(manager->IsReady());
    EXPECT_TRUE(manager->GetAudioAPI().GetRenderer()->GetMixer()->HasWorker());
    EXPECT_FALSE(log.Contains("RUN_TASK"));
}

TEST_F(SoundManagerTest, TheRoutedBusesTakeTheirGainsFromTheVolumes) {
    Start();
    const AudioRenderer* renderer = manager->GetAudioAPI().GetRenderer();
    EXPECT_EQ(renderer->GetMixer()->GetBussCount(), 16u);
    EXPECT_EQ(renderer->GetStartParams().m_sampleRate, 44100u);
    // No volume has been set yet, so this pins the initial ones: master 255 and effects 128 give
    // 128 / 255 * 0.375, about 0.188.
    EXPECT_TRUE(WaitForBussGain(hal::audio::BUSS_SFX, 255.0f * 128.0f * 0.375f / 65025.0f));
    struct Case {
        SoundVolumeClass volume;
        int value;
        hal::audio::BussType bus;
        float gain;
    };
    // The rows build on each other because volumes are not reset between them. Master stays at 255
    // until the last row, and voiceover is already at 255 by then, so the final 0 can come only
    // from the master. Moving that row up would silence the rows after it. Ambient at 51 gives 51
    // / 255 * 0.375 = 0.075.
    const Case cases[] = {
        {VOLUME_MUSIC, 255, hal::audio::BUSS_MUSIC, 0.375f},
        {VOLUME_MUSIC, 255, hal::audio::BUSS_MUSIC_SUB, 0.375f},
        {VOLUME_EFFECTS, 255, hal::audio::BUSS_NPC_ANIMATION_SUB, 0.375f},
        {VOLUME_AMBIENT, 51, hal::audio::BUSS_LOCATION_RANDOM_SUB, 0.075f},
        {VOLUME_LOGIN_MUSIC, 0, hal::audio::BUSS_MUSIC_LOGIN, 0.0f},
        {VOLUME_VOICEOVER, 255, hal::audio::BUSS_DIALOG_SUB, 0.375f},
        {VOLUME_MASTER, 0, hal::audio::BUSS_VOICEOVER, 0.0f},
    };
    for (const Case& c : cases) {
        manager->SetVolume(c.volume, c.value);
        EXPECT_EQ(manager->GetVolume(c.volume), c.value);
        // GetVolume answers at once, but the gain changes only when the mixer next polls its
        // callback, hence the wait.
        EXPECT_TRUE(WaitForBussGain(c.bus, c.gain)) << hal::audio::BussTypeStrings[c.bus];
    }
}

TEST_F(SoundManagerTest, SphereSoundsFadeWithDistanceAndPanTowardsTheirSide) {
    Start();
    Yaw orientation;
    struct Case {
        Vec position;
        audio::SoundShape shape;
        bool oriented;
        float gain;
        float pan;
    };
    // Gain is 0.9 inside the minimum size of 128 and falls in a straight line to 0 at 1024, a span
    // of 896. At 576 the sound is (576 - 128) / 896 = 0.5 of the way out, so 0.45 remains; at 1023
    // one part in 896 is left. Pan needs both an orientation and a panning shape, and it is 0 once
    // the sound is out of range.
    const Case cases[] = {
        {{0, 0, 100}, audio::SOUND_SHAPE_SPHERE, false, 0.9f, 0.0f},
        {{576, 0, 0}, audio::SOUND_SHAPE_SPHERE, false, 0.45f, 0.0f},
        {{576, 0, 0}, audio::SOUND_SHAPE_SPHERE, true, 0.45f, 0.5976f},
        {{-576, 0, 0}, audio::SOUND_SHAPE_SPHERE, true, 0.45f, -0.5976f},
        {{576, 0, 0}, audio::SOUND_SHAPE_SPHERE_NO_PAN, true, 0.45f, 0.0f},
        {{0, 0, 1023}, audio::SOUND_SHAPE_SPHERE, false, 0.9f * (1.0f - 895.0f / 896.0f), 0.0f},
        {{1024, 0, 0}, audio::SOUND_SHAPE_SPHERE, true, 0.0f, 0.0f},
        {{0, 0, -3000}, audio::SOUND_SHAPE_ATTENUATED, true, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        manager->SetListenerOrientation(c.oriented ? &orientation : nullptr);
        // A fresh instance per row keeps the gain and pan of one row from leaking into the next.
        SoundInstance instance;
        instance.SetSoundShape(c.shape);
        instance.SetSoundSpatialSize(128.0f, 1024.0f);
        instance.SetPosition(c.position);
        // The callback is static and receives only the instance, yet it follows the orientation
        // set on the manager, so a manager has to exist when it runs. That is why this test calls
        // Start although it plays nothing.
        SoundManager::UpdateSpatialShapeSphere(instance);
        EXPECT_NEAR(instance.GetGain(), c.gain, 1e-4f) << c.position.x << "," << c.position.z;
        EXPECT_NEAR(instance.GetPan(), c.pan, 1e-3f) << c.position.x << "," << c.position.z;
    }
    // Far off to one side the spread is whole: the pan is at its stop.
    manager->SetListenerOrientation(&orientation);
    SoundInstance far;
    far.SetSoundShape(audio::SOUND_SHAPE_SPHERE);
    far.SetSoundSpatialSize(0.0f, 10000.0f);
    far.SetPosition({5000, 0, 0});
    SoundManager::UpdateSpatialShapeSphere(far);
    EXPECT_EQ(far.GetPan(), 1.0f);
    // The orientation is a local of this test, while the manager lives on until TearDown. Clearing
    // the pointer keeps the manager from holding one to a dead object.
    manager->SetListenerOrientation(nullptr);
}

TEST_F(SoundManagerTest, ClaimedSoundsCarryTheirSettingsAndLoopsCountExtraPlays) {
    AddEffect(11, 0.2);
    Start();
    struct Case {
        int loops;
        int loopCount;
    };
    // The loops argument counts plays in total, the instance's loop count only the repeats: 3
    // plays become 2 repeats and 1 becomes 0. 0 also gives 0, not -1, which matters because -1 is
    // a value of its own and passes through unchanged.
    for (const Case c : {Case{3, 2}, Case{1, 0}, Case{0, 0}, Case{-1, -1}}) {
        // Volume 51 is turned into a gain of 51 / 255 = 0.2, and a rate of 0 is replaced by 256,
        // the rate other tests pass outright. Claiming does not start the sound; PlayVorbis does
        // that.
        SoundInstance* instance = manager->ClaimVorbis(manager.get(), 12, 11, c.loops, 51, hal::audio::BUSS_SFX_SUB,
                                                       audio::SOUND_SHAPE_NONE, 0, 0, Vec(), -1, 0, 0, false);
        ASSERT_NE(instance, nullptr) << c.loops;
        EXPECT_EQ(instance->GetLoopCount(), c.loopCount) << c.loops;
        EXPECT_FALSE(instance->IsStarted());
        EXPECT_FLOAT_EQ(instance->GetOriginalGain(), 0.2f);
        EXPECT_EQ(instance->GetRate(), 256u);
        EXPECT_EQ(instance->GetBussID(), hal::audio::BUSS_SFX_SUB);
        EXPECT_FALSE(instance->GetResource()->IsStreamed());
    }
    // Effects share one resource.
    EXPECT_EQ(manager->GetInstance(0).GetResource().get(), manager->GetInstance(3).GetResource().get());
    // Four claims of the same id led to a single load. It still counts as loading because no pass
    // has run since.
    EXPECT_EQ(manager->GetNumberOfLoadingSoundResources(), 1);
}

TEST_F(SoundManagerTest, SoundsOutOfRangeOrOffTheLevelAreNotClaimed) {
    AddEffect(11, 0.2);
    Start();
    manager->SetListenerPosition({100, 0, 0});
    struct Case {
        audio::SoundShape shape;
        Vec position;
        int level;
        bool claimed;
    };
    // The listener stands at x = 100 and the maximum size is 1024. The first row is 1000 away on
    // the ground but about 1118 with its height of 500, so it is claimed only because height is
    // ignored. At x = 1124 the distance is exactly 1024, which is already out of range. For the
    // last rows the current level is still its initial 0: level -1 matches any level, 0 matches
    // and 1 does not.
    const Case cases[] = {
        {audio::SOUND_SHAPE_SPHERE, {1100, 500, 0}, -1, true},   // height does not count
        {audio::SOUND_SHAPE_SPHERE, {1124, 0, 0}, -1, false},    // at its maximum size
        {audio::SOUND_SHAPE_ATTENUATED, {100, 0, -2000}, -1, false},
        {audio::SOUND_SHAPE_NONE, {100, 0, -2000}, -1, true},  // not positional
        {audio::SOUND_SHAPE_NONE, {}, 0, true},
        {audio::SOUND_SHAPE_NONE, {}, 1, false},
    };
    for (const Case& c : cases) {
        SoundInstance* instance = manager->ClaimVorbis(manager.get(), 12, 11, 1, 255, hal::audio::BUSS_SFX, c.shape,
                                                       128, 1024, c.position, c.level, 256, 0, false);
        EXPECT_EQ(instance != nullptr, c.claimed) << c.position.x << "," << c.position.z << " level " << c.level;
    }
}

TEST_F(SoundManagerTest, AFullPoolYieldsNoSoundAndAnOwnerlessClaimIsReported) {
    AddEffect(11, 0.2);
    Start();
    // No pass runs inside this loop, so nothing is released and the 64 slots fill up exactly; the
    // next request has to return null.
    for (size_t i = 0; i < SoundManager::INSTANCE_POOL_SIZE; ++i) {
        ASSERT_NE(manager->PlayVorbis(12, 11, -1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0, 0, Vec(), -1,
                                      256, 0),
                  nullptr);
    }
    EXPECT_EQ(manager->PlayVorbis(12, 11, -1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0, 0, Vec(), -1, 256,
                                  0),
              nullptr);
    manager->Reset();
    // Reset does not have to empty the pool on the spot, so passes are run until the instances are
    // gone. The claim below needs a free slot.
    ASSERT_TRUE(PassUntil([&] { return manager->GetInstanceCount() == 0; }));
    tvk::test::LogCapture log;
    // A null owner is logged but not refused: the caller still gets an instance.
    SoundInstance* orphan = manager->ClaimSoundInstance(manager->LoadResource(11, false), nullptr);
    EXPECT_NE(orphan, nullptr);
    EXPECT_TRUE(log.Contains("AUDIO: Trying to claim a sound instance with no valid owner specified."));
    manager->TakeOwnershipOfSoundInstance(orphan);
    // After the first call the manager owns the instance, so this repeat is the one that has to be
    // reported.
    manager->TakeOwnershipOfSoundInstance(orphan);
    EXPECT_TRUE(log.Contains("AUDIO: SoundManager trying to take ownership of a sound instance that it already owns."));
}

TEST_F(SoundManagerTest, AnEffectLoadsOncePlaysAndIsCachedUnderItsKey) {
    AddEffect(11, 0.2);
    Start();
    SoundInstance* first = manager->PlayVorbis(12, 11, 1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0, 0,
                                               Vec(), -1, 256, 0);
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->IsStarted());
    // The cache key is twice the id, plus one for a streamed sound. Effect 11 is therefore 22,
    // while 23 would be the streamed form of the same id and must stay absent.
    ASSERT_TRUE(PassUntil([&] { return manager->IsCached(22); }));
    EXPECT_EQ(manager->GetNumberOfLoadingSoundResources(), 0);
    EXPECT_FALSE(manager->IsCached(23));
    // It plays out and the manager lets it go.
    ASSERT_TRUE(PassUntil([&] { return manager->GetInstanceCount() == 0; }));
    // A delayed one waits its passes.
    SoundInstance* delayed = manager->PlayVorbis(12, 11, 1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0, 0,
                                                 Vec(), -1, 256, 3);
    ASSERT_NE(delayed, nullptr);
    EXPECT_EQ(delayed->GetStartDelay(), 3);
    // Each pass takes one off the delay of 3: after two the sound is still waiting, and the third
    // starts it.
    for (int i = 0; i < 2; ++i) Pass();
    EXPECT_FALSE(delayed->IsStarted());
    Pass();
    EXPECT_TRUE(delayed->IsStarted());
}

TEST_F(SoundManagerTest, AResourceThatFailsStopsItsInstancesAndLeavesTheLoadingList) {
    AddEffect(11, 0.2);
    // A container that would size a buffer of three channels is refused.
    tvk::test::ToneSound tone = tvk::test::MakeToneSound(1, 44100, 440.0, 0.2);
    // Only the declared channel count is changed; the Vorbis data stays that of a one-channel
    // tone.
    tone.info.channels = 3;
    store.AddWholeSound(13, cachegen::EncodeWholeSound(tone.info, tone.vorbis));
    Start();
    // 404 was never added to the store, and 13 is the container with the bad channel count. The
    // caller gets an instance in both cases, since the failure shows only during later passes.
    // With loops at -1 the sound cannot leave the pool by reaching its end, so an empty pool means
    // the failure stopped it.
    for (int id : {404, 13}) {
        SoundInstance* instance = manager->PlayVorbis(12, id, -1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE,
                                                      0, 0, Vec(), -1, 256, 0);
        ASSERT_NE(instance, nullptr) << id;
        ASSERT_TRUE(PassUntil([&] { return manager->GetInstanceCount() == 0; })) << id;
        EXPECT_EQ(manager->GetNumberOfLoadingSoundResources(), 0) << id;
        EXPECT_FALSE(manager->IsCached(uint64_t(id) * 2)) << id;
    }
}

TEST_F(SoundManagerTest, ASoundBiggerThanTheWholeCacheIsKeptOutOfIt) {
    // A short tone declaring 42 MB of stereo floats: the rest is silence.
    tvk::test::ToneSound tone = tvk::test::MakeToneSound(2, 44100, 440.0, 0.3);
    // 5300000 samples * 2 channels * 4 bytes is 42400000 bytes, just over the cache's 41943040. At
    // 44100 Hz that is also about 120 seconds, so the sound is still playing when the test checks
    // it.
    tone.info.samples = 5300000;
    store.AddWholeSound(12, cachegen::EncodeWholeSound(tone.info, tone.vorbis));
    Start();
    tvk::test::LogCapture log;
    ASSERT_NE(manager->PlayVorbis(12, 12, 1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0, 0, Vec(), -1, 256,
                                  0),
              nullptr);
    ASSERT_TRUE(PassUntil([&] { return manager->GetNumberOfLoadingSoundResources() == 0; }));
    EXPECT_TRUE(log.Contains("too big to cache"));
    EXPECT_FALSE(manager->IsCached(24));
    // Being refused by the cache does not stop the sound: the instance holds its own share of the
    // resource.
    EXPECT_EQ(manager->GetInstance(0).GetState(), SoundInstance::STATE_PLAYING);
}

TEST_F(SoundManagerTest, ANewSongCrossFadesAfterTheOldOneAndTheSameSongIsLeftPlaying) {
    AddSong(100, 2.0);
    AddSong(200, 2.0);
    Start();
    manager->PlaySong(100, 255, false);
    SoundInstance* first = manager->GetCurrentSongInstance();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(manager->GetCurrentSongId(), 100);
    EXPECT_EQ(first->GetSoundType(), audio::SOUND_TYPE_SONG);
    EXPECT_EQ(first->GetBussID(), hal::audio::BUSS_MUSIC_SUB);
    EXPECT_TRUE(first->GetResource()->IsStreamed());
    ASSERT_TRUE(PassUntil([&] { return first->IsPlaying(); }));
    // Asking for the song that is already current neither restarts it nor claims a second
    // instance.
    manager->PlaySong(100, 255, false);
    EXPECT_EQ(manager->GetCurrentSongInstance(), first);
    EXPECT_EQ(manager->GetInstanceCount(), 1u);

    manager->PlaySong(200, 255, false);
    SoundInstance* second = manager->GetCurrentSongInstance();
    ASSERT_NE(second, first);
    EXPECT_EQ(manager->GetCurrentSongId(), 200);
    // Both songs exist side by side for a while. The old one fades over 1.2 seconds as a neutral
    // sound and no longer counts as the song, while the new one waits out its start delay at the
    // low gain its fade-in begins from.
    EXPECT_EQ(first->GetState(), SoundInstance::STATE_FADING);
    EXPECT_EQ(first->GetSoundType(), audio::SOUND_TYPE_NEUTRAL);
    EXPECT_EQ(second->GetStartDelay(), SoundManager::SONG_START_DELAY);
    EXPECT_FLOAT_EQ(second->GetPreSendGain(), 0.333f);
    Pass();
    // One pass is 0.02 seconds of a 1.2 second fade, so the gain falls by about 0.0167 to 0.9833.
    EXPECT_NEAR(first->GetPreSendGain(), 1.0f - 0.02f / 1.2f, 1e-4f);
    // Together with the pass above this makes 24, one short of the start delay of 25. The next
    // pass starts the song.
    for (int i = 1; i < 24; ++i) Pass();
    EXPECT_FALSE(second->IsStarted());
    Pass();
    EXPECT_TRUE(second->IsStarted());
    ASSERT_TRUE(PassUntil([&] { return second->IsPlaying(); }));
    // How many passes the song needs before it plays depends on loading and decoding, so the
    // fade-in is measured as the change over one pass: 0.667 * 0.02 / 1.5, about 0.0089.
    const float gain = second->GetPreSendGain();
    Pass();
    EXPECT_NEAR(second->GetPreSendGain() - gain, (1.0f - 0.333f) * 0.02f / 1.5f, 1e-4f);
    EXPECT_TRUE(finished.empty());
}

TEST_F(SoundManagerTest, AJinglePausesTheSongWhichResumesAfterIt) {
    AddSong(100, 3.0);
    // A song's chunks take the groups id, id + 1000 and so on. This one uses 300 and 1300, which
    // do not collide with the 100 to 4100 of the song above.
    AddSong(300, 0.4, 2, 880.0);
    Start();
    manager->PlaySong(100, 255, false);
    SoundInstance* song = manager->GetCurrentSongInstance();
    ASSERT_TRUE(PassUntil([&] { return song->IsPlaying(); }));
    manager->PlayJingle(300, 255);
    SoundInstance* jingle = manager->GetCurrentJingleInstance();
    ASSERT_NE(jingle, nullptr);
    EXPECT_TRUE(manager->IsJinglePlaying());
    EXPECT_TRUE(song->IsPaused());
    EXPECT_EQ(jingle->GetLoopCount(), 0);
    // Asking again for the jingle that is playing leaves its instance alone.
    manager->PlayJingle(300, 255);
    EXPECT_EQ(manager->GetCurrentJingleInstance(), jingle);
    ASSERT_TRUE(PassUntil([&] { return !manager->IsJinglePlaying(); }));
    EXPECT_EQ(manager->GetCurrentJingleId(), -1);
    EXPECT_FALSE(song->IsPaused());
    EXPECT_TRUE(song->IsPlaying());
}

TEST_F(SoundManagerTest, MutedMusicRemembersItsSongAndAsksForItBackWhenAudible) {
    AddSong(100, 3.0);
    AddSong(200, 1.0);
    Start();
    manager->PlaySong(100, 255, false);
    ASSERT_TRUE(PassUntil([&] { return manager->GetCurrentSongInstance()->IsPlaying(); }));
    // Muting takes effect inside SetVolume: the song id moves to the deferred one before any pass
    // runs. The instance itself needs passes to go away, and its end is not reported as a finished
    // song.
    manager->SetVolume(VOLUME_MUSIC, 0);
    EXPECT_EQ(manager->GetCurrentSongId(), -1);
    EXPECT_EQ(manager->GetDeferredSongId(), 100);
    EXPECT_FALSE(manager->IsMusicAudible());
    ASSERT_TRUE(PassUntil([&] { return manager->GetInstanceCount() == 0; }));
    EXPECT_TRUE(finished.empty());
    manager->SetVolume(VOLUME_MUSIC, 128);
    // The manager does not start the remembered song itself. It passes the id to the same callback
    // that reports a finished song, inside SetVolume, and leaves it to the receiver to call
    // PlaySong again.
    EXPECT_EQ(finished, std::vector<int>{100});
    EXPECT_EQ(manager->GetDeferredSongId(), -1);
    // A song asked for while its bus is silent is only remembered.
    manager->SetVolume(VOLUME_MASTER, 0);
    // The bus gain trails SetVolume until the mixer polls it, so the silence has to have arrived
    // before the next song is asked for.
    ASSERT_TRUE(WaitForBussGain(hal::audio::BUSS_MUSIC_SUB, 0.0f));
    manager->PlaySong(200, 255, false);
    EXPECT_EQ(manager->GetCurrentSongInstance(), nullptr);
    EXPECT_EQ(manager->GetDeferredSongId(), 200);
    manager->SetVolume(VOLUME_MASTER, 255);
    EXPECT_EQ(finished, (std::vector<int>{100, 200}));
}

TEST_F(SoundManagerTest, ASongThatPlaysToItsEndIsReported) {
    AddSong(100, 0.5, 3);
    Start();
    manager->PlaySong(100, 255, false);
    ASSERT_TRUE(PassUntil([&] { return !finished.empty(); }));
    EXPECT_EQ(finished, std::vector<int>{100});
    EXPECT_EQ(manager->GetCurrentSongId(), -1);
    // The login song is not reported.
    manager->PlaySong(100, 255, true);
    // A login song gives no callback to wait for, so its end is recognised by the pool becoming
    // empty.
    ASSERT_TRUE(PassUntil([&] { return manager->GetInstanceCount() == 0; }));
    EXPECT_EQ(finished.size(), 1u);
}

TEST_F(SoundManagerTest, GroupsStartTogetherAndBussesStopTogether) {
    AddEffect(11, 1.0);
    Start();
    SoundInstance* a = manager->ClaimVorbis(manager.get(), 12, 11, 1, 255, hal::audio::BUSS_SFX_SUB,
                                            audio::SOUND_SHAPE_NONE, 0, 0, Vec(), -1, 256, 0, false);
    SoundInstance* b = manager->ClaimVorbis(manager.get(), 12, 11, 1, 255, hal::audio::BUSS_AMBIENT,
                                            audio::SOUND_SHAPE_NONE, 0, 0, Vec(), -1, 256, 0, false);
    manager->AddSoundToGroup(4, a, 0);
    manager->AddSoundToGroup(4, b, 2);
    // Grouped sounds do not use up their delay before the group starts: after five passes the
    // sound with a delay of 2 still waits, and it needs two more passes once StartSoundGroup is
    // called.
    for (int i = 0; i < 5; ++i) Pass();
    EXPECT_FALSE(a->IsStarted());
    EXPECT_FALSE(b->IsStarted());
    manager->StartSoundGroup(4);
    EXPECT_TRUE(a->IsStarted());
    EXPECT_FALSE(b->IsStarted());
    Pass();
    Pass();
    EXPECT_TRUE(b->IsStarted());
    ASSERT_TRUE(PassUntil([&] { return a->IsPlaying() && b->IsPlaying(); }));
    // The first sound plays on the sub-bus of effects, so stopping the parent bus reaches it too.
    // The second is on the ambient bus and plays on until its group is stopped.
    manager->StopAllSoundsOnBuss(hal::audio::BUSS_SFX);
    EXPECT_EQ(a->GetState(), SoundInstance::STATE_FADING);
    EXPECT_EQ(b->GetState(), SoundInstance::STATE_PLAYING);
    manager->StopSoundGroup(4);
    EXPECT_EQ(b->GetState(), SoundInstance::STATE_FADING);
    EXPECT_EQ(b->GetGroupID(), -1);
    ASSERT_TRUE(PassUntil([&] { return manager->GetInstanceCount() == 0; }));
}

TEST_F(SoundManagerTest, ALostDeviceDrainsAndTheAudioIsRestartedInPlace) {
    AddEffect(11, 0.5);
    Start();
    ASSERT_NE(manager->PlayVorbis(12, 11, -1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0, 0, Vec(), -1, 256,
                                  0),
              nullptr);
    ASSERT_TRUE(PassUntil([&] { return manager->GetInstance(0).IsPlaying(); }));
    const AudioRenderer* renderer = manager->GetAudioAPI().GetRenderer();
    tvk::test::LogCapture log;
    tvk::test::PushAudioDeviceRemoved(manager->GetAudioAPI());
    // Service is called alone, not through Pass, so that draining and restarting can be checked
    // one call apart.
    manager->Service(kPass);
    // The first pass drains what plays; the next restarts the same renderer.
    EXPECT_FALSE(manager->IsReady());
    EXPECT_EQ(manager->GetInstanceCount(), 0u);
    EXPECT_EQ(renderer->GetState(), AudioRenderer::STATE_DEVICE_LOST);
    EXPECT_FALSE(log.Contains("Successfully recovered audio."));
    manager->Service(kPass);
    EXPECT_TRUE(log.Contains("Successfully recovered audio."));
    EXPECT_TRUE(manager->IsReady());
    EXPECT_EQ(manager->GetAudioAPI().GetRenderer(), renderer);
    EXPECT_EQ(renderer->GetState(), AudioRenderer::STATE_RUNNING);
    EXPECT_EQ(renderer->GetMixer()->GetBussCount(), 16u);
    // The cached sound is fetched afresh and plays again.
    SoundInstance* again = manager->PlayVorbis(12, 11, 1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0, 0,
                                               Vec(), -1, 256, 0);
    ASSERT_NE(again, nullptr);
    ASSERT_TRUE(PassUntil([&] { return again->IsPlaying(); }));
    // Arrival of a device while the audio runs changes nothing.
    manager->NotifyAudioDeviceArrival();
    // The count stays at the one recovery made above, so the arrival did not restart audio that
    // was running.
    EXPECT_EQ(log.Count("Successfully recovered audio."), 1u);
}

TEST_F(SoundManagerTest, AFailingRestartResetsAndADeviceArrivalTriesAgain) {
    Start();
    tvk::test::LogCapture log;
    // The value is copied into a string because the pointer from getenv may no longer be valid
    // once setenv changes the variable.
    const std::string driver = std::getenv("SDL_AUDIODRIVER") != nullptr ? std::getenv("SDL_AUDIODRIVER") : "";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    tvk::test::PushAudioDeviceRemoved(manager->GetAudioAPI());
    // Nothing is playing, so there is nothing to drain and this single call already attempts the
    // restart. The unknown driver name makes it fail.
    manager->Service(kPass);
    EXPECT_TRUE(log.Contains("Failed to re-establish audio."));
    EXPECT_FALSE(manager->IsReady());
    EXPECT_EQ(manager->GetAudioAPI().GetRenderer()->GetState(), AudioRenderer::STATE_SHUT_DOWN);
    // The null comes from the manager not being ready, not from the sound being absent from the
    // store: an absent sound would still yield an instance and fail later.
    EXPECT_EQ(manager->ClaimVorbis(manager.get(), 12, 1, 1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0, 0,
                                   Vec(), -1, 256, 0, false),
              nullptr);
    manager->Service(kPass);  // not lost any more: no second attempt
    EXPECT_EQ(log.Count("Failed to re-establish audio."), 1u);
    // The driver setting has to be back before the arrival is announced, or that attempt would
    // fail as well.
    if (driver.empty()) {
        unsetenv("SDL_AUDIODRIVER");
    } else {
        setenv("SDL_AUDIODRIVER", driver.c_str(), 1);
    }
    manager->NotifyAudioDeviceArrival();
    EXPECT_TRUE(log.Contains("Successfully recovered audio."));
    EXPECT_TRUE(manager->IsReady());
    EXPECT_EQ(manager->GetAudioAPI().GetRenderer()->GetState(), AudioRenderer::STATE_RUNNING);
    // Without a renderer an arriving device starts the audio afresh.
    manager->StopAudioSystem();
    // Shutdown only clears the ready flag; the renderer was already released by StopAudioSystem.
    manager->Shutdown();
    EXPECT_FALSE(manager->GetAudioAPI().IsRendererValid());
    manager->NotifyAudioDeviceArrival();
    EXPECT_TRUE(manager->IsReady());
    EXPECT_EQ(manager->GetAudioAPI().GetRenderer()->GetMixer()->GetBussCount(), 16u);
}

TEST_F(SoundManagerTest, AddedBussesTakeTheirGainsInSixtyFourThousandths) {
    Start();
    // The enum's count serves as a free bus type, apart from the routed ones. Priority and gain
    // are given in parts of 65536, so 32768 is 0.5.
    manager->AddMixBuss(hal::audio::BUSS_TYPE_COUNT, hal::audio::BUSS_SFX, 32768);
    const std::shared_ptr<hal::audio::AudioBuss>& added = manager->GetAudioAPI().GetMixBuss(hal::audio::BUSS_TYPE_COUNT);
    ASSERT_TRUE(added);
    EXPECT_FLOAT_EQ(added->GetPriority(), 0.5f);
    EXPECT_TRUE(manager->GetAudioAPI().IsMixBussInChain(hal::audio::BUSS_TYPE_COUNT, hal::audio::BUSS_SFX));
    struct Case {
        int gain;
        float expected;
    };
    // 16384 / 65536 is 0.25; values beyond the range are held to 1 and 0. The gain is set on the
    // bus directly, so it can be read back without waiting for the mixer.
    for (const Case c : {Case{16384, 0.25f}, Case{200000, 1.0f}, Case{-5, 0.0f}}) {
        manager->SetMixBussGain(hal::audio::BUSS_TYPE_COUNT, c.gain);
        EXPECT_FLOAT_EQ(added->GetGain(), c.expected) << c.gain;
    }
}

TEST_F(SoundManagerTest, PreloadingAsksForTheSoundAndTheCacheLetsGoOfWhatIsUnusedForLong) {
    AddEffect(11, 0.1);
    AddSong(100, 1.0, 3);
    Start();
    EXPECT_TRUE(manager->PreLoadResource(11, false));  // only asked for
    EXPECT_EQ(manager->GetNumberOfLoadingSoundResources(), 0);
    EXPECT_FALSE(manager->PreLoadResource(-1, true));
    // A streamed song may need several passes before the preload reports true, whereas the whole
    // sound above did so at once. An id of -1 is refused.
    ASSERT_TRUE(PassUntil([&] { return manager->PreLoadResource(100, true); }));
    ASSERT_TRUE(PassUntil([&] { return manager->IsCached(201); }));
    AudioRenderer::m_debugShowAudio = true;
    manager->UpdateDebugData();
    // The flag is static and would stay on for later tests in the same process.
    AudioRenderer::m_debugShowAudio = false;
    EXPECT_EQ(manager->GetDebugData().m_instanceCount, 0);
    EXPECT_EQ(manager->GetDebugData().m_loadingResources, 0);
    EXPECT_EQ(manager->GetDebugData().m_activeDecoders, 0);
    manager->LoadResource(100, true);  // found in the cache: used now
    // This runs 8999 ticks, one short of the maximum age of 9000, counted from the LoadResource
    // above that renewed the entry. MainLogic alone ages the cache. The resource returned there is
    // not kept, because an entry held elsewhere would not be dropped.
    for (uint64_t i = 0; i + 1 < SoundManager::CACHE_MAX_AGE; ++i) manager->MainLogic();
    EXPECT_TRUE(manager->IsCached(201));
    manager->MainLogic();
    EXPECT_FALSE(manager->IsCached(201));
}

TEST_F(SoundManagerTest, AForgottenSoundIsFetchedAgainWhilePlayingInstancesPlayOn) {
    AddEffect(11, 0.5);
    AddEffect(12, 0.1);
    Start();
    SoundInstance* playing = manager->PlayVorbis(12, 11, -1, 255, hal::audio::BUSS_SFX, audio::SOUND_SHAPE_NONE, 0,
                                                 0, Vec(), -1, 256, 0);
    ASSERT_NE(playing, nullptr);
    ASSERT_TRUE(PassUntil([&] { return manager->IsCached(22); }));
    // Holding this share also keeps the address in use, so the later comparison with the new
    // resource cannot match by a reused allocation.
    const shared_ptr<audio::SoundResource> first = manager->LoadResource(11, false);

    manager->ForgetResource(22);
    EXPECT_FALSE(manager->IsCached(22));
    for (int i = 0; i < 3; ++i) Pass();
    EXPECT_EQ(playing->GetState(), SoundInstance::STATE_PLAYING);
    EXPECT_EQ(playing->GetResource(), first);
    // Asked again, it is a new load that ends in the cache like the first.
    const shared_ptr<audio::SoundResource> again = manager->LoadResource(11, false);
    EXPECT_NE(again, first);
    EXPECT_EQ(manager->GetNumberOfLoadingSoundResources(), 1);
    ASSERT_TRUE(PassUntil([&] { return manager->IsCached(22); }));
    EXPECT_EQ(manager->LoadResource(11, false), again);

    // A sound still loading leaves the loading list and never reaches the
    // cache; a key the manager never held changes nothing.
    manager->LoadResource(12, false);
    EXPECT_EQ(manager->GetNumberOfLoadingSoundResources(), 1);
    // 24 is the key of effect 12, whose load has only just begun. The result of LoadResource was
    // not kept, so no one else holds it.
    manager->ForgetResource(24);
    manager->ForgetResource(999);
    EXPECT_EQ(manager->GetNumberOfLoadingSoundResources(), 0);
    // These passes give the dropped load time to arrive, which would show if it could still slip
    // into the cache.
    for (int i = 0; i < 20; ++i) Pass();
    EXPECT_FALSE(manager->IsCached(24));
    EXPECT_TRUE(manager->IsCached(22));
}

// No fixture is used, so no manager is made here. When fixture tests have run before it in the
// same process, it also shows that destroying their managers cleared the instance pointer.
TEST(SoundManagerSingleton, IsAbsentUntilMadeAndGoneWithIt) {
    EXPECT_EQ(SoundManager::InstancePtr(), nullptr);
}

}  // namespace
}  // namespace tvk::game
