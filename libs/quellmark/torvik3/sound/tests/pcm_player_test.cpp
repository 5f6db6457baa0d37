/*
 * Checks how a player turns a mixer's streams into output: its buffer size and sample scaling,
 * which streams get mixed, and how its worker fills, mutes, stops and restarts the output. The
 * budget and channel tests use a player with an idle worker and call Generate themselves, so frame
 * counts are exact. The worker tests wait on the streams' counters, and most of them run on a real
 * render core. The factory and the Init settings are static state of PCMPlayer, so they must be in
 * place before GetPlayer. SetInput then sets the worker going and QueueQuit ends it.
 */
#include "quellmark/torvik3/sound/pcm_player.h"

#include <gtest/gtest.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

#include "cachegen/sound_effect_encoder.h"
#include "framework/graphicsapp/graphics_app.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_buffer.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_renderer.h"
#include "hal/input/input.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/sound_threads.h"
#include "quellmark/torvik3/sound/tvk_fx.h"
#include "quellmark/torvik3/sound/vyr_pcm_player.h"
#include "master_bus_recorder.h"
#include "test_streams.h"
#include "wait_for.h"

namespace {

using namespace tvk::quellmark::sound;
using test::AudioOnlyApp;
using test::ConstantStream;
using test::MasterBusRecorder;
using test::WaitForSteadyOutput;
using tvk::make_shared;
using tvk::shared_ptr;

// A player whose worker does nothing, so a test drives Generate itself.
class ManualPlayer final : public PCMPlayer {
public:
    // The worker calls the virtual Service, so it is stopped here, while this class's part of the
    // object still exists; in the base destructor the override would already be gone.
    ~ManualPlayer() override { StopWorker(); }
    void Service() override {}
};

// Installed by the fixture as the default; a test that wants a real worker sets another factory
// before GetPlayer.
class ManualFactory final : public PCMPlayerFactory {
public:
    std::unique_ptr<PCMPlayer> CreatePCMPlayer() override { return std::make_unique<ManualPlayer>(); }
};

class DummyFactory final : public PCMPlayerFactory {
public:
    std::unique_ptr<PCMPlayer> CreatePCMPlayer() override { return std::make_unique<DummyPCMPlayer>(); }
};

class PCMPlayerTest : public ::testing::Test {
protected:
    // Factory, frequency and stereo flag outlive a test, so each one starts by setting them again
    // to a stereo player at 22050 Hz.
    void SetUp() override {
        SetMainThread();
        PCMPlayer::SetPCMPlayerFactory(std::make_unique<ManualFactory>());
        PCMPlayer::Init(22050, true);
    }
};

TEST_F(PCMPlayerTest, CapacityIsRoundedToBlocksOf1024) {
    struct Case {
        int bufferSize;
        int capacity;
    };
    // The cases fit rounding down to a multiple of 1024, adding one block and capping at 16384:
    // 100 gives 0 + 1024, 3000 gives 2048 + 1024. An exact multiple also gains a block, so 2048
    // gives 3072.
    for (const Case& c : {Case{100, 1024}, Case{2048, 3072}, Case{3000, 3072}, Case{100000, 16384}}) {
        EXPECT_EQ(PCMPlayer::GetPlayer(0, c.bufferSize)->GetCapacity(), c.capacity) << c.bufferSize;
    }
}

using PCMPlayerDeathTest = PCMPlayerTest;

TEST_F(PCMPlayerDeathTest, BadSettingsStopTheProgram) {
    // This style runs each death statement in a freshly started process, which does not depend on
    // forking while other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(PCMPlayer::Init(7999, true), "invalid frequency");
    EXPECT_DEATH(PCMPlayer::Init(48001, true), "invalid frequency");
    EXPECT_DEATH(PCMPlayer::GetPlayer(2, 2048), "invalid player id: 2");
    // 8000 and 48000 are the ends of the accepted range, next to the refused 7999 and 48001. The
    // refused calls died in child processes, so this process still has usable settings.
    PCMPlayer::Init(8000, false);
    PCMPlayer::Init(48000, true);
    EXPECT_EQ(PCMPlayer::m_frequency, 48000);
    auto player = PCMPlayer::GetPlayer(0, 2048);
    player->SetInput(make_shared<Mixer>());
    // The second SetInput dies in the child, so the player here keeps its first mixer and can be
    // quit normally.
    EXPECT_DEATH(player->SetInput(make_shared<Mixer>()), "SetInput can be called at most once");
    player->QueueQuit();
}

TEST_F(PCMPlayerTest, SamplesClampToFullScale) {
    // The input is clamped to 8388607 before scaling. The scale, bits 0x34000001, is one float
    // step above 1/8388608, and that is just enough for 8388607 to round to exactly 1.0.
    EXPECT_EQ(PCMPlayer::Pcm24ToFloat(9000000), 1.0f);
    // On the negative side the clamp is -8388608, and the slightly larger scale takes the result
    // one float step below -1.0. Code that uses these samples cannot assume a strict range of -1
    // to 1.
    EXPECT_EQ(PCMPlayer::Pcm24ToFloat(-9000000), -8388608.0f * std::bit_cast<float>(uint32_t(0x34000001)));
    EXPECT_LT(PCMPlayer::Pcm24ToFloat(-9000000), -1.0f);
    // An input of 1 returns the scale itself, so comparing bits pins the exact constant.
    EXPECT_EQ(std::bit_cast<uint32_t>(PCMPlayer::Pcm24ToFloat(1)), 0x34000001u);
    EXPECT_EQ(PCMPlayer::Pcm24ToFloat(0), 0.0f);
}

// A sound that several streams may play.
struct Sound final : PCMStreamable {};

TEST_F(PCMPlayerTest, BudgetAdmitsTheFirst32StreamsAndTheRestOnlyAdvance) {
    auto player = PCMPlayer::GetPlayer(0, 2048);
    auto mixer = make_shared<Mixer>();
    std::vector<shared_ptr<ConstantStream>> streams;
    for (int i = 0; i < 40; ++i) {
        streams.push_back(make_shared<ConstantStream>(1));
        // Each stream gets a sound of its own, so the rule for several streams of one sound plays
        // no part and list order alone decides.
        streams.back()->m_sound = make_shared<Sound>();
        streams.back()->m_channels = 2;
        mixer->PlayStream(streams.back());
    }
    player->SetInput(mixer);
    std::vector<int> buffer(2 * 256, 0);
    player->Generate(buffer.data(), 256);
    int admitted = 0;
    for (int i = 39; i >= 0; --i) {  // band order is list order: newest first
        // The stream played last stands first, so 39 has rank 0, 8 has rank 31 and is the last
        // admitted, and 7 has rank 32 and is the first left out.
        const bool expected = 39 - i < 32;
        EXPECT_EQ(streams[size_t(i)]->m_wantMix, expected) << i;
        admitted += streams[size_t(i)]->m_wantMix;
    }
    EXPECT_EQ(admitted, 32);
    // Each mixed stream adds 1 to a sample, so the first sample counts the streams that were
    // really mixed.
    EXPECT_EQ(buffer[0], 32);
    // A stream left out still moves on by the full 256 frames, so it is at the right place if it
    // is admitted later.
    EXPECT_EQ(streams[0]->m_pretended, 256);

    // The decision stands until a sixteenth of a second has passed.
    streams[39]->RemoveFromMixer();
    player->Generate(buffer.data(), 256);
    EXPECT_FALSE(streams[7]->m_wantMix);
    // A sixteenth of a second at 22050 Hz is about 1378 frames. The block above began 256 frames
    // after the decision, too early for a new one; these six take the total past the mark, and
    // stream 7 moves into the freed place.
    for (int i = 0; i < 6; ++i) player->Generate(buffer.data(), 256);
    EXPECT_TRUE(streams[7]->m_wantMix);
}

// There are 33 streams for 32 places. By list order alone the second stream would get in and the
// last of the others would not; the rule puts it behind them, so 1 + 31 fill the budget.
TEST_F(PCMPlayerTest, SecondStreamOfASoundWaitsBehindTheFirstStreamsOfOthers) {
    auto player = PCMPlayer::GetPlayer(0, 2048);
    auto mixer = make_shared<Mixer>();
    auto shared = make_shared<Sound>();
    std::vector<shared_ptr<ConstantStream>> others;
    for (int i = 0; i < 31; ++i) {
        others.push_back(make_shared<ConstantStream>(1));
        others.back()->m_sound = make_shared<Sound>();
        mixer->PlayStream(others.back());
    }
    auto second = make_shared<ConstantStream>(1);
    auto first = make_shared<ConstantStream>(1);
    second->m_sound = shared;
    first->m_sound = shared;
    mixer->PlayStream(second);
    mixer->PlayStream(first);  // list: first, second, then the others
    player->SetInput(mixer);
    std::vector<int> buffer(2 * 256, 0);
    player->Generate(buffer.data(), 256);
    EXPECT_TRUE(first->m_wantMix);
    EXPECT_FALSE(second->m_wantMix);
    for (const auto& s : others) EXPECT_TRUE(s->m_wantMix);
    // The sound counts what its admitted streams cost, here one, and the refused second stream
    // adds nothing.
    EXPECT_EQ(shared->m_claimedCost, 1);

    // With room left, the second stream is admitted at a later level.
    others.back()->RemoveFromMixer();
    // One stream less leaves 32, which fit together. Six more blocks of 256 frames are needed to
    // get past the sixteenth of a second before the choice is made again.
    for (int i = 0; i < 6; ++i) player->Generate(buffer.data(), 256);
    EXPECT_TRUE(second->m_wantMix);
    EXPECT_EQ(shared->m_claimedCost, 2);
}

TEST_F(PCMPlayerTest, MonoPlayerMixesOneChannel) {
    // Must come before GetPlayer, so that the player is made as mono.
    PCMPlayer::Init(22050, false);
    auto player = PCMPlayer::GetPlayer(0, 256);
    auto mixer = make_shared<Mixer>();
    auto stream = make_shared<ConstantStream>(3);
    mixer->PlayStream(stream);
    player->SetInput(mixer);
    // One int more than 256 mono frames need, filled with -1 as a marker: a stereo write would run
    // over it.
    std::vector<int> buffer(256 + 1, -1);
    player->Generate(buffer.data(), 256);
    EXPECT_EQ(buffer[255], 3);
    EXPECT_EQ(buffer[256], -1);  // nothing written past one channel
}

TEST_F(PCMPlayerTest, DummyPlayerGeneratesItsCapacityAndDiscardsIt) {
    PCMPlayer::SetPCMPlayerFactory(std::make_unique<DummyFactory>());
    auto player = PCMPlayer::GetPlayer(0, 100);
    auto mixer = make_shared<Mixer>();
    auto stream = make_shared<ConstantStream>(1);
    stream->m_channels = 2;
    mixer->QueuePlayStream(stream);
    player->SetInput(mixer);
    // A buffer size of 100 gives a capacity of 1024 frames, so this waits for at least two
    // services.
    ASSERT_TRUE(tvk::test::WaitFor([&] { return stream->m_mixed >= 2 * 1024; }, std::chrono::milliseconds(5000)));
    player->QueueQuit();
    // Read after the quit, when the worker no longer moves the count; a service cut short would
    // leave a remainder.
    EXPECT_EQ(stream->m_mixed % 1024, 0);  // whole services of 1024 frames
}

class VYRPCMPlayerTest : public PCMPlayerTest {
protected:
    // The base set-up goes first because it installs the manual factory that this one replaces.
    // The render core must exist before a test calls GetPlayer, since opening the player starts
    // the output through it.
    void SetUp() override {
        PCMPlayerTest::SetUp();
        PCMPlayer::SetPCMPlayerFactory(std::make_unique<VYRPCMPlayerFactory>());
        m_app = std::make_unique<AudioOnlyApp>();
        m_core = std::make_unique<tvk::quellmark::QuellRenderCore_Impl>(*m_app);
    }
    // The core was built on a reference to the app, so it has to go first.
    void TearDown() override {
        m_core.reset();
        m_app.reset();
    }

    std::unique_ptr<AudioOnlyApp> m_app;
    std::unique_ptr<tvk::quellmark::QuellRenderCore_Impl> m_core;
};

TEST_F(VYRPCMPlayerTest, WorkerKeepsTheMasterBusFilledAndStopsWhenMutedOrQuit) {
    auto player = PCMPlayer::GetPlayer(0, 2048);
    // The cast is valid because the fixture's factory makes players of this type.
    auto* vyr = static_cast<VYRPCMPlayer*>(player.get());
    // Opening the player started the output through the render core.
    ASSERT_TRUE(vyr->IsOutputOpen());
    EXPECT_EQ(player->GetCapacity(), 3072);
    const int target = int(tvk::quellmark::QuellRenderCore_AudioThread::Instance().GetAudioBufferSampleSize());
    EXPECT_EQ(target, 2048);

    auto mixer = make_shared<Mixer>();
    // 1 << 20 is an eighth of full scale, so at centre pan about 0.125 * 0.7071 = 0.088 is
    // expected on the bus.
    auto tone = make_shared<ConstantStream>(1 << 20);
    tone->m_channels = 2;
    mixer->QueuePlayStream(tone);
    player->SetInput(mixer);
    ASSERT_TRUE(player->IsRunning());
    // The master bus is topped up to half its size, then more as the device
    // drains it.
    ASSERT_TRUE(tvk::test::WaitFor([&] { return tone->m_mixed > 2 * target; }, std::chrono::milliseconds(5000)));
    // The worker adds whole blocks, so it may pass the target, but by no more than one block.
    EXPECT_LE(vyr->GetQueuedFrames(), target + PCMPlayer::BUF_SIZE);
    {
        // What waits there is the tone, at centre pan.
        std::lock_guard<std::mutex> lock(tvk::hal::audio::AudioRenderer::m_audioMutex);
        const tvk::hal::audio::AudioBuffer& master =
            *m_core->GetAudioAPI().GetRenderer()->GetMixer()->GetMasterBuss()->GetBuffer();
        ASSERT_GT(master.GetNumberSamplesCanBeRead(0), 0);
        const float expected = PCMPlayer::Pcm24ToFloat(1 << 20) * 0.70710677f;
        EXPECT_NEAR(master.GetData(1)[master.GetReadOffsetSamples(1)], expected, 1e-6);
    }

    player->QueueAudioMuted(true);
    int mutedAt = 0;
    {
        // A service mixes under the audio lock and asks for the mute as it
        // begins: once the lock is had, the service that may have begun
        // before the mute is over, and every later one sees it.
        std::lock_guard<std::mutex> lock(tvk::hal::audio::AudioRenderer::m_audioMutex);
        mutedAt = tone->m_mixed;
    }
    // 200 ms is 4410 frames at 22050 Hz, over twice the target, so a worker that was not muted
    // would have had to mix in this time.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(tone->m_mixed, mutedAt);
    // Muting halts the tone where it is: it is not advanced silently, unlike a stream left out by
    // the budget.
    EXPECT_EQ(tone->m_pretended, 0);
    player->QueueAudioMuted(false);
    ASSERT_TRUE(tvk::test::WaitFor([&] { return tone->m_mixed > mutedAt; }, std::chrono::milliseconds(5000)));

    player->QueueQuit();
    // These checks follow without any wait, so the quit must have ended the worker and closed the
    // output by the time it returns.
    EXPECT_FALSE(player->IsRunning());
    EXPECT_FALSE(vyr->IsOutputOpen());
    EXPECT_FALSE(m_core->GetAudioAPI().IsRendererValid());
    const int quitAt = tone->m_mixed;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(tone->m_mixed, quitAt);
}

TEST_F(VYRPCMPlayerTest, StoppedOutputIsStartedAgainByTheNextService) {
    PCMPlayer::Init(22050, false);
    auto player = PCMPlayer::GetPlayer(0, 2048);
    auto* vyr = static_cast<VYRPCMPlayer*>(player.get());
    ASSERT_TRUE(vyr->IsOutputOpen());
    // Someone else stops the output: the player finds no renderer and starts
    // it again.
    tvk::quellmark::QuellRenderCore_AnyThread::Instance().DestroyAudio();
    // The worker does not run until SetInput, so nothing can start the output again between the
    // stop and this check.
    EXPECT_FALSE(vyr->IsOutputOpen());
    auto mixer = make_shared<Mixer>();
    auto tone = make_shared<ConstantStream>(1 << 10);
    mixer->QueuePlayStream(tone);
    player->SetInput(mixer);
    // Both conditions are needed: the output must be open again, and the tone must have been mixed
    // into it.
    ASSERT_TRUE(tvk::test::WaitFor([&] { return vyr->IsOutputOpen() && tone->m_mixed > 2048; },
                                   std::chrono::milliseconds(5000)));
    player->QueueQuit();
}

// Index of the first sample that is not exactly zero, or -1 if there is none. An exact comparison
// will do, as silence is mixed as integer 0 and stays 0.0 when scaled.
int FirstSound(const std::vector<float>& samples) {
    for (size_t i = 0; i < samples.size(); ++i) {
        if (samples[i] != 0.0f) return int(i);
    }
    return -1;
}

TEST_F(VYRPCMPlayerTest, ADelayedEffectReachesTheMasterBusItsDelayLater) {
    // A 200 ms effect, rendered at the player's rate.
    tvk::cachegen::SynthTone tone;
    tone.pitch.form = 1;
    tone.pitch.start = tone.pitch.end = 440;
    tone.volume.points = {{0, 40000}, {65535, 40000}};
    tone.harmonics = {{100, 0, 0}};
    tone.duration = 200;
    tvk::cachegen::SynthEffect effect;
    effect.tones[0] = tone;
    auto fx = TvkFX::FromPacked(tvk::cachegen::EncodeSoundEffect(effect));
    ASSERT_TRUE(fx);
    shared_ptr<Wave> wave = fx->ToWave();
    // 200 ms at 22050 Hz is 22050 * 200 / 1000 = 4410 samples.
    ASSERT_EQ(wave->m_samples.size(), 4410u);

    auto player = PCMPlayer::GetPlayer(0, 2048);
    ASSERT_TRUE(static_cast<VYRPCMPlayer*>(player.get())->IsOutputOpen());
    // The same effect at once on the left only and 100 ms later on the
    // right only. The worker has not started, so this thread may play them.
    auto effects = make_shared<Mixer>();
    // The last argument is the pan, 0 for left and 256 for right, so each channel carries one of
    // the two effects and their starts can be told apart.
    effects->PlayWaveRatePercent(wave, 100, 128, 0);
    effects->PlayWaveRatePercentDelayedMillis(wave, 100, 128, 256, 100);
    auto top = make_shared<Mixer>();
    player->SetInput(top);
    // The output takes its first buffers at once; afterwards the master bus
    // drains at the device's pace and the recorder sees every sample.
    ASSERT_TRUE(WaitForSteadyOutput(*m_core));
    MasterBusRecorder recorder(*m_core);
    // The worker is running by now, so the mixer is queued instead of played directly. Both
    // effects hang on it already and enter in the same mix, which makes their distance exactly the
    // delay.
    top->QueuePlayStream(effects);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The delay and the effect together take 2205 + 4410 = 6615 frames, so 8192 leave room for the
    // lead-in and some silence at the end. The deadline turns a stalled output into a failure
    // instead of an endless loop.
    while (recorder.m_left.size() < 8192 && std::chrono::steady_clock::now() < deadline) {
        ASSERT_TRUE(recorder.Poll());
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    player->QueueQuit();
    ASSERT_GE(recorder.m_left.size(), 8192u);

    const int left = FirstSound(recorder.m_left);
    const int right = FirstSound(recorder.m_right);
    // Without this check two silent channels would both give -1, and the message below would be
    // misleading.
    ASSERT_GE(left, 0);
    // 100 ms at 22050 Hz is 2205 frames, and it must be exact: the delay may not be rounded to a
    // mixing block.
    EXPECT_EQ(right - left, 2205);
    // Frame for frame the right channel is the left one 2205 frames on,
    // through both effects and the silence after them.
    for (size_t i = 2205; i < recorder.m_right.size(); ++i)
        ASSERT_EQ(recorder.m_right[i], recorder.m_left[i - 2205]) << i;
    EXPECT_EQ(effects->GetStreamCountLastMix(), 0);  // both finished and left
}

// Uses the plain fixture, which makes no render core. The player can be created and given an
// input, but has nowhere to put samples, so the stream must not be used up.
TEST_F(PCMPlayerTest, ClientPlayerWithoutARenderCoreMixesNothing) {
    PCMPlayer::SetPCMPlayerFactory(std::make_unique<VYRPCMPlayerFactory>());
    auto player = PCMPlayer::GetPlayer(0, 2048);
    auto* vyr = static_cast<VYRPCMPlayer*>(player.get());
    EXPECT_FALSE(vyr->IsOutputOpen());
    auto mixer = make_shared<Mixer>();
    auto tone = make_shared<ConstantStream>(1);
    mixer->QueuePlayStream(tone);
    player->SetInput(mixer);
    // Gives the worker time for some services, so that the zero counts below mean it declined to
    // mix and not that it had yet to run.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(tone->m_mixed, 0);
    EXPECT_EQ(vyr->GetQueuedFrames(), 0);
    player->QueueQuit();
}

}  // namespace
