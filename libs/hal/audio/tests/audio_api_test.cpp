/*
 * Exercises the audio system from start to stop: the start parameters, the mixer worker draining
 * the master bus, the buses made for gain callbacks, the decoder pool, and the renderer's static
 * output, trace and tone functions. Tests that start the system share a fixture, which declares
 * the tasks first and shuts the runner down afterwards. Because the worker runs meanwhile, sample
 * counts are read under the audio lock and its effects are awaited with WaitFor rather than
 * checked at once.
 */
#include "hal/audio/audio_api.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <mutex>
#include <vector>

#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/audio_tasks.h"
#include "hal/audio/sdl_audio_renderer.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "wait_for.h"

namespace {

using namespace tvk::hal::audio;
using tvk::getTaskRunner;

AudioSystemStartParams ClassicParams() {
    AudioSystemStartParams params;
    params.m_sampleRate = 22050;
    params.m_bufferLength = 4096;
    return params;
}

class AudioAPITest : public ::testing::Test {
protected:
    void SetUp() override {
        // Needed before every test of this fixture, since ShutdownTasks in TearDown forgets the
        // declared names.
        DeclareAudioTasks(getTaskRunner());
    }
    void TearDown() override { getTaskRunner().ShutdownTasks(); }

    // Master bus samples still readable, read under the audio lock.
    static int MasterReadable(AudioAPI& api) {
        std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
        AudioMixer* mixer = api.GetRenderer() != nullptr ? api.GetRenderer()->GetMixer() : nullptr;
        // Gives -1 without a renderer or mixer, so that a missing bus is not taken for a drained
        // one.
        return mixer != nullptr ? mixer->GetMasterBuss()->GetBuffer()->GetNumberSamplesCanBeRead(0) : -1;
    }
};

TEST(AudioSystemStartParams, DefaultsAndEmptyCallbacks) {
    const AudioSystemStartParams params;
    EXPECT_EQ(params.m_realVoiceLimit, 56u);
    EXPECT_EQ(params.m_sampleRate, 44100u);
    EXPECT_EQ(params.m_bufferLength, 4096u);
    EXPECT_EQ(params.m_outputPeriod, 1024u);
    const AudioOptionsCallbacks callbacks;
    for (const auto& fn : callbacks.m_callbacks) EXPECT_FALSE(fn);
}

TEST_F(AudioAPITest, MasterBusSamplesReachTheDevice) {
    tvk::test::LogCapture log;
    AudioAPI api;
    EXPECT_FALSE(api.IsRendererValid());
    ASSERT_TRUE(api.StartAudioSystem(ClassicParams(), nullptr));
    EXPECT_TRUE(log.Contains("Instantiating AudioRenderer: SDL"));
    EXPECT_FALSE(log.Contains("RUN_TASK"));  // the mixer and every decoder got their task
    ASSERT_TRUE(api.IsRendererValid());
    AudioRenderer& renderer = *api.GetRenderer();
    EXPECT_EQ(renderer.GetState(), AudioRenderer::STATE_RUNNING);
    ASSERT_NE(renderer.GetMixer(), nullptr);
    EXPECT_TRUE(renderer.GetMixer()->HasWorker());
    // Without callbacks only the master bus exists.
    EXPECT_EQ(renderer.GetMixer()->GetBussCount(), 1u);
    // A bus that was not made reports gain 0 and is in no chain, rather than failing.
    EXPECT_EQ(api.GetMixBussTotalGain(BUSS_SFX), 0.0f);
    EXPECT_FALSE(api.IsMixBussInChain(BUSS_SFX, BUSS_MASTER));
    EXPECT_EQ(api.GetMixBuss(BUSS_MASTER)->GetBuffer()->SampleRate(), 22050u);

    {
        std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
        AudioBuffer& master = *renderer.GetMixer()->GetMasterBuss()->GetBuffer();
        for (int c = 0; c < 2; ++c) {
            for (int i = 0; i < 2048; ++i) master.GetData(c)[i] = 0.5f;
        }
        // Makes the samples written above count as readable. The lock is held over both steps, so
        // the worker cannot service the bus in between.
        master.WroteSamples(2048);
    }
    // The mixer worker turns them into output buffers, which the device drains.
    ASSERT_TRUE(tvk::test::WaitFor([&] { return MasterReadable(api) == 0; }));

    api.StopAudioSystem();
    EXPECT_FALSE(api.IsRendererValid());
    api.StopAudioSystem();  // a second stop does nothing
}

TEST_F(AudioAPITest, CallbacksMakeTheRoutedBuses) {
    AudioAPI api;
    AudioOptionsCallbacks callbacks;
    callbacks.m_callbacks[0] = [] { return 0.25f; };  // SFX
    ASSERT_TRUE(api.StartAudioSystem(ClassicParams(), &callbacks));
    // Passing the callbacks structure is enough to get the full set of buses, though only the SFX
    // function is set.
    EXPECT_EQ(api.GetRenderer()->GetMixer()->GetBussCount(), 16u);
    EXPECT_TRUE(api.IsMixBussInChain(BUSS_LOCATION_RANDOM_SUB, BUSS_AMBIENT));
    EXPECT_FALSE(api.IsMixBussInChain(BUSS_DIALOG_SUB, BUSS_SFX));
    EXPECT_FLOAT_EQ(api.GetMixBuss(BUSS_SFX)->GetPriority(), 0.2f);
    // The worker polls the gain functions.
    ASSERT_TRUE(tvk::test::WaitFor([&] {
        std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
        // Only the SFX function returns 0.25, so the sub-bus must get this gain through its chain.
        return api.GetMixBussTotalGain(BUSS_PLAYER_ANIMATION_SUB) == 0.25f;
    }));
    // Restarting builds a new mixer with the same parameters.
    ASSERT_TRUE(api.RestartAudioSystem(nullptr));
    EXPECT_EQ(api.GetRenderer()->GetMixer()->GetBussCount(), 1u);
    EXPECT_EQ(api.GetRenderer()->GetStartParams().m_sampleRate, 22050u);
}

TEST_F(AudioAPITest, UndeclaredWorkerLeavesTheMasterBusUndrained) {
    getTaskRunner().ShutdownTasks();  // forgets the declared name
    tvk::test::LogCapture log;
    AudioAPI api;
    ASSERT_TRUE(api.StartAudioSystem(ClassicParams(), nullptr));
    EXPECT_FALSE(api.GetRenderer()->GetMixer()->HasWorker());
    {
        std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
        // Marks 100 samples as readable without writing any data, as only the count matters here.
        api.GetRenderer()->GetMixer()->GetMasterBuss()->GetBuffer()->WroteSamples(100);
    }
    // At an interval of one millisecond, a running worker would have had some thirty turns to
    // drain them.
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    EXPECT_EQ(MasterReadable(api), 100);
}

TEST(AudioRenderer, DeviceReadsTheOutputBuffersInTurn) {
    // Makes the protected function callable; no renderer is built, since the buffers are static.
    struct Probe : AudioRenderer {
        using AudioRenderer::MakeOutputBuffers;
    };
    Probe::MakeOutputBuffers(1024, 22050);
    std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
    // The read index is process-wide and may have been left elsewhere by an earlier test.
    AudioRenderer::m_outputBuffersIndex = 0;
    for (auto& buffer : AudioRenderer::m_outputBuffers) buffer->Reset(AudioBuffer::RESET_ALL, false);
    // 600 readable frames in buffer 0, 1024 in buffer 1.
    AudioRenderer::m_outputBuffers[0]->GetDataShort(0)[0] = 11;
    AudioRenderer::m_outputBuffers[0]->WroteSamples(600);
    AudioRenderer::m_outputBuffers[1]->GetDataShort(0)[0] = 22;
    AudioRenderer::m_outputBuffers[1]->WroteSamples(1024);
    std::vector<uint8_t> stream(4096, 0xEE);
    // 4096 bytes are 1024 frames: 600 from buffer 0 fill 2400 bytes, and the remaining 1696 take
    // 424 frames from buffer 1.
    EXPECT_EQ(AudioRenderer::BufferMasterOutput(stream.data(), 4096), 4096);
    int16_t first = 0, second = 0;
    std::memcpy(&first, stream.data(), 2);
    std::memcpy(&second, stream.data() + 2400, 2);
    EXPECT_EQ(first, 11);
    EXPECT_EQ(second, 22);
    EXPECT_EQ(AudioRenderer::m_outputBuffersIndex, 1);
    EXPECT_EQ(AudioRenderer::m_outputBuffers[1]->GetNumberSamplesCanBeRead(0), 1024 - 424);

    // Nothing readable anywhere: silence for the whole period, and a warning.
    for (auto& buffer : AudioRenderer::m_outputBuffers) buffer->Reset(AudioBuffer::RESET_ALL, false);
    tvk::test::LogCapture log;
    // The return value counts copied bytes only, so the silence written is not in it.
    EXPECT_EQ(AudioRenderer::BufferMasterOutput(stream.data(), 4096), 0);
    EXPECT_EQ(stream[0], 0);
    EXPECT_EQ(stream[4095], 0);
    EXPECT_TRUE(log.Contains("Audio buffer underflow"));
}

TEST(AudioRenderer, DebugTraceKeepsThePeakOfEach480Values) {
    // The trace is process-wide, so whatever was gathered before is dropped.
    AudioRenderer::ClearDebugHistory();
    AudioRenderer::RecordDebugValue(0, 1.0f);  // off: nothing kept
    AudioRenderer::m_debugShowAudio = true;
    for (int i = 0; i < 480; ++i) {
        // Channel 0 sums to 479 * -0.1 - 0.9 = -48.8, so its minimum is kept; channel 1 sums to
        // 479 * 0.1 + 0.8 = 48.7, so its maximum is.
        AudioRenderer::RecordDebugValue(0, i == 7 ? -0.9f : -0.1f);
        AudioRenderer::RecordDebugValue(1, i == 9 ? 0.8f : 0.1f);
    }
    AudioRenderer::m_debugShowAudio = false;
    ASSERT_EQ(AudioRenderer::GetDebugHistory(0).size(), 1u);
    EXPECT_EQ(AudioRenderer::GetDebugHistory(0)[0], -0.9f);
    EXPECT_EQ(AudioRenderer::GetDebugHistory(1)[0], 0.8f);
}

}  // namespace

namespace {

TEST_F(AudioAPITest, SixDecodersAreLentAtATime) {
    AudioAPI api;
    // Before the start there is no renderer: the count is -1, no decoder is lent, and freeing null
    // does nothing.
    EXPECT_EQ(api.ActiveDecoderCount(), -1);
    EXPECT_EQ(api.GetDecoder(AudioFormat::VORBIS), nullptr);
    api.FreeDecoder(nullptr);
    ASSERT_TRUE(api.StartAudioSystem(ClassicParams(), nullptr));
    EXPECT_EQ(api.ActiveDecoderCount(), 0);
    std::vector<tvk::hal::audio::decoders::AudioDecoder*> lent;
    for (int i = 0; i < 6; ++i) {
        lent.push_back(api.GetDecoder(AudioFormat::VORBIS));
        ASSERT_NE(lent.back(), nullptr);
        EXPECT_EQ(&lent.back()->GetDecoderTypeEnum(), &AudioFormat::VORBIS);
    }
    EXPECT_EQ(api.ActiveDecoderCount(), 6);
    // Null because six are out already, not because of the format.
    EXPECT_EQ(api.GetDecoder(AudioFormat::FLOAT), nullptr);
    api.FreeDecoder(lent[3]);
    EXPECT_EQ(api.ActiveDecoderCount(), 5);
    // Slot 3 is the one free slot, so the search returns the same decoder.
    EXPECT_EQ(api.GetDecoder(AudioFormat::VORBIS), lent[3]);
    api.StopAudioSystem();
    EXPECT_EQ(api.ActiveDecoderCount(), -1);
}

TEST(AudioRendererDeathTest, FreeingADecoderNotLentStops) {
    // This style starts the test binary afresh for the dying statement instead of continuing from
    // a bare fork, which suits a process with other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    SDLAudioRenderer renderer;
    tvk::hal::audio::decoders::vorbis::VorbisDecoder stranger;
    EXPECT_DEATH(renderer.FreeDecoder(&stranger), "decoder >= &m_decoders\\[0\\]");
}

TEST(AudioRenderer, TestToneIsA300HertzSineAt0Point9) {
    // One second of sound, so 300 turns are expected.
    AudioBuffer buffer(22050, 2, 22050);
    AudioRenderer::InjectTestTone(buffer, -1);
    EXPECT_EQ(buffer.GetNumberSamplesCanBeRead(0), 22050);
    for (int c = 0; c < 2; ++c) {
        const float* s = buffer.GetData(c);
        float peak = 0.0f;
        int rising = 0;
        for (int i = 1; i < 22050; ++i) {
            peak = std::max(peak, std::abs(s[i]));
            // Counts upward zero crossings, one per turn; the tolerance of 1 below covers a
            // crossing that falls at the edge of the window.
            rising += s[i - 1] < 0.0f && s[i] >= 0.0f;
        }
        EXPECT_NEAR(peak, 0.9f, 0.001f);
        EXPECT_NEAR(rising, 300, 1);
    }
    AudioBuffer limited(64, 1, 22050);
    AudioRenderer::InjectTestTone(limited, 10);
    EXPECT_EQ(limited.GetNumberSamplesCanBeRead(0), 10);
    // Sample 10 is the first past the limit and stays untouched.
    EXPECT_EQ(limited.GetData(0)[10], 0.0f);
}

}  // namespace
