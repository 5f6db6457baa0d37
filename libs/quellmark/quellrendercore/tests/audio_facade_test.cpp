// The core's audio facades over the engine audio library, on SDL's dummy
// audio driver: no window is needed.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "assert_capture.h"
#include "cachegen/vorbis_tone_encoder.h"
#include "core_test_app.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_buffer.h"
#include "hal/audio/audio_mixer.h"
#include "hal/audio/audio_output.h"
#include "hal/audio/audio_output_retry.h"
#include "hal/audio/audio_renderer.h"
#include "hal/audio/decoders/vorbis/vorbis_decoder.h"
#include "hal/audio/voice_instance.h"
#include "hal/task/task_runner.h"
#include "log_capture.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "wait_for.h"

namespace tvk::quellmark {
namespace {

using hal::audio::AudioBuffer;

class AudioFacadeTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app = std::make_unique<test::CoreTestApp>();
        m_core = std::make_unique<QuellRenderCore_Impl>(*m_app);
    }
    void TearDown() override {
        m_core.reset();
        m_app.reset();
        getTaskRunner().ShutdownTasks();
    }

    // A hand-over buffer as the classic player fills it: full, `value` in
    // every sample of channel c times (c + 1).
    static std::unique_ptr<AudioBuffer> Block(int channels, float value) {
        auto buffer = std::make_unique<AudioBuffer>(256, channels, 22050);
        for (int c = 0; c < channels; ++c) {
            for (int i = 0; i < 256; ++i) buffer->GetData(c)[i] = value * float(c + 1);
        }
        buffer->WroteSamples(256);
        return buffer;
    }

    std::unique_ptr<test::CoreTestApp> m_app;
    std::unique_ptr<QuellRenderCore_Impl> m_core;
};

TEST_F(AudioFacadeTest, InitAudioStartsTheOutputOnce) {
    test::LogCapture log;
    QuellRenderCore_AudioThread& audio = QuellRenderCore_AudioThread::Instance();
    EXPECT_EQ(audio.GetAudioBufferSampleSize(), 0u);
    EXPECT_EQ(audio.GetNumberSamplesInAudioBuffer(), 0);
    audio.WriteAudioSamples(*Block(2, 0.5f));  // no output: nothing happens

    QuellRenderCore_AnyThread& any = QuellRenderCore_AnyThread::Instance();
    ASSERT_TRUE(any.InitAudio());
    EXPECT_TRUE(any.InitAudio());
    EXPECT_EQ(log.Count("Instantiating AudioRenderer"), 1u);
    hal::audio::AudioRenderer* renderer = any.GetAudioAPI().GetRenderer();
    ASSERT_NE(renderer, nullptr);
    EXPECT_EQ(renderer->GetStartParams().m_sampleRate, 22050u);
    EXPECT_EQ(audio.GetAudioBufferSampleSize(), 2048u);

    any.DestroyAudio();
    EXPECT_FALSE(any.GetAudioAPI().IsRendererValid());
    EXPECT_EQ(audio.GetAudioBufferSampleSize(), 0u);
    any.DestroyAudio();
    // And again after a stop.
    ASSERT_TRUE(any.InitAudio());
    EXPECT_EQ(log.Count("Instantiating AudioRenderer"), 2u);
}

// The renderer's decoders each start a Vorbis task as the renderer is made:
// the core declares that task with the mixer's, so a Vorbis sound plays
// through the client's own task runner, with nothing declared by the test.
TEST_F(AudioFacadeTest, AVorbisSoundDecodesOnTheCoresOwnTasks) {
    test::LogCapture log;
    QuellRenderCore_AnyThread& any = QuellRenderCore_AnyThread::Instance();
    ASSERT_TRUE(any.InitAudio());
    EXPECT_FALSE(log.Contains("RUN_TASK"));
    hal::audio::AudioRenderer* renderer = any.GetAudioAPI().GetRenderer();
    ASSERT_NE(renderer, nullptr);
    auto* decoder = static_cast<hal::audio::decoders::vorbis::VorbisDecoder*>(
        renderer->GetDecoder(hal::audio::AudioFormat::VORBIS));
    ASSERT_NE(decoder, nullptr);
    EXPECT_TRUE(decoder->HasWorker());
    renderer->FreeDecoder(decoder);

    cachegen::VorbisTone tone;
    tone.m_channels = 1;
    tone.m_rate = 22050;
    tone.m_frequency = 440.0;
    tone.m_seconds = 0.25;
    cachegen::EncodedVorbisTone encoded;
    ASSERT_TRUE(cachegen::EncodeVorbisTone(tone, encoded));
    auto chunk = std::make_shared<AudioBuffer>(uint32_t(encoded.m_bytes.size()), hal::audio::AudioFormat::VORBIS);
    chunk->WriteByteData(encoded.m_bytes.data(), 0, uint32_t(encoded.m_bytes.size()));
    hal::audio::VoiceInstance* voice = renderer->ClaimVoice(hal::audio::BUSS_MASTER);
    ASSERT_NE(voice, nullptr);
    voice->ConfigureVoice(
        std::make_shared<hal::audio::VoiceInstance::SoundData>(hal::audio::VoiceInstance::SoundData {chunk}),
        hal::audio::AudioFormat::VORBIS);
    voice->Start();
    EXPECT_TRUE(test::WaitFor(
        [&] {
            getTaskRunner().Service();  // the decoders' answers reach the voice here
            return voice->IsFinished();
        },
        std::chrono::seconds(20)));
    EXPECT_EQ(voice->GetEncodedBytesConsumed(), int64_t(encoded.m_bytes.size()));
    voice->Free();
    EXPECT_FALSE(log.Contains("RUN_TASK"));
}

TEST_F(AudioFacadeTest, SamplesGoIntoTheMasterBusAndOnToTheDevice) {
    QuellRenderCore_AudioThread& audio = QuellRenderCore_AudioThread::Instance();
    ASSERT_TRUE(QuellRenderCore_AnyThread::Instance().InitAudio());
    std::unique_ptr<AudioBuffer> mono = Block(1, 0.5f);
    std::unique_ptr<AudioBuffer> stereo = Block(2, 0.25f);
    {
        QuellRenderCore_Impl::LockAudio();
        hal::audio::AudioBuffer& master =
            *m_core->GetAudioAPI().GetRenderer()->GetMixer()->GetMasterBuss()->GetBuffer();
        const int start = master.GetWriteOffsetSamples(0);
        const int before = audio.GetNumberSamplesInAudioBuffer();
        audio.WriteAudioSamples(*mono);
        audio.WriteAudioSamples(*stereo);
        EXPECT_EQ(audio.GetNumberSamplesInAudioBuffer(), before + 512);
        const int max = master.GetMaximumSamples();
        // Centre pan at gain 1: each channel takes 1/sqrt(2) of its source.
        EXPECT_NEAR(master.GetData(0)[start % max], 0.5f * 0.70710677f, 1e-6);
        EXPECT_NEAR(master.GetData(1)[(start + 255) % max], 0.5f * 0.70710677f, 1e-6);
        EXPECT_NEAR(master.GetData(0)[(start + 256) % max], 0.25f * 0.70710677f, 1e-6);
        EXPECT_NEAR(master.GetData(1)[(start + 256) % max], 0.5f * 0.70710677f, 1e-6);
        // The hand-over buffers stay full for the next block.
        EXPECT_EQ(mono->GetNumberSamplesCanBeRead(0), 256);
        QuellRenderCore_Impl::UnlockAudio();
    }
    // The mixer worker moves them on; the device drains the output buffers.
    ASSERT_TRUE(test::WaitFor([&] {
        std::lock_guard<std::mutex> lock(hal::audio::AudioRenderer::m_audioMutex);
        return audio.GetNumberSamplesInAudioBuffer() == 0;
    }));
    m_core->ResumeAudio();
}

// No device: the first failure says so once, with the system's reason, and
// the next try waits for the back-off or for a new device; meanwhile the
// output is given up at once, without a try. Found by the no-device test
// run: the two players' workers both started the output at once, and one
// shut down the renderer the other was starting.
TEST_F(AudioFacadeTest, FailedStartKeepsNoRendererAndTriesAgainLater) {
    const char* previous = std::getenv("SDL_AUDIODRIVER");
    const std::string restore = previous != nullptr ? previous : "dummy";
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    test::LogCapture log;
    // Lines of the level that hold the text.
    auto count = [&log](const char* level, const char* text) {
        size_t n = 0;
        for (const std::string& line : log.Lines())
            if (line.find(level) != std::string::npos && line.find(text) != std::string::npos) ++n;
        return n;
    };
    QuellRenderCore_AnyThread& any = QuellRenderCore_AnyThread::Instance();
    EXPECT_FALSE(any.InitAudio());
    EXPECT_FALSE(any.GetAudioAPI().IsRendererValid());
    EXPECT_EQ(count("[WARN]", "AUDIO ENGINE FAILED TO INITIALISE"), 1u);
    EXPECT_EQ(log.Count("No audio output: "), 1u);
    EXPECT_TRUE(log.Contains("no-such-driver"));
    EXPECT_TRUE(log.Contains("; running without sound"));
    EXPECT_EQ(any.GetAudioRetry().GetDelayMs(), hal::audio::AudioOutputRetry::FIRST_DELAY_MS);
    // Within the back-off nothing is tried.
    for (int i = 0; i < 50; ++i) EXPECT_FALSE(any.InitAudio());
    EXPECT_EQ(log.Count("Instantiating AudioRenderer"), 1u);
    // Many threads at once (the two players' workers, more): no crash, and
    // at most one of them tries at a time.
    any.GetAudioRetry().NoteDeviceAdded();
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&any] {
            for (int i = 0; i < 20; ++i) {
                any.InitAudio();
                any.GetAudioRetry().NoteDeviceAdded();
            }
        });
    }
    for (std::thread& t : threads) t.join();
    EXPECT_FALSE(any.GetAudioAPI().IsRendererValid());
    // Said once: the later failures are for a developer.
    EXPECT_EQ(count("[WARN]", "AUDIO ENGINE FAILED TO INITIALISE"), 1u);
    EXPECT_EQ(log.Count("[WARN]"), 1u);
    EXPECT_EQ(log.Count("No audio output: "), 1u);
    // A device that appears is tried at once.
    setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
    any.GetAudioRetry().NoteDeviceAdded();
    EXPECT_TRUE(any.InitAudio());
    EXPECT_FALSE(any.GetAudioRetry().IsWaiting());
    EXPECT_TRUE(log.Contains("Audio output opened after "));
}

// A machine without a device: the first try says why, as it always has;
// every retry after it is one line, with the reason, and the system's audio
// library (ALSA under SDL's "alsa" driver, asked for a device it does not
// have) prints nothing of its own; the success after them is one line too.
TEST_F(AudioFacadeTest, EachRetryAfterTheFirstSaysOneLine) {
    const char* previousDriver = std::getenv("SDL_AUDIODRIVER");
    const std::string restore = previousDriver != nullptr ? previousDriver : "dummy";
    struct Case {
        const char* driver;
        const char* reason;  // in the first failure's line and each retry's
        bool alsa;
    };
    const Case cases[] = {{"no-such-driver", "no-such-driver", false}, {"alsa", "ALSA", true}};
    const auto joined = [](const std::vector<std::string>& lines) {
        std::string all;
        for (const std::string& line : lines) all += line + "\n";
        return all;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.driver);
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        setenv("AUDIODEV", "no_such_pcm_device", 1);
        m_core.reset();
        m_core = std::make_unique<QuellRenderCore_Impl>(*m_app);
        QuellRenderCore_AnyThread& any = QuellRenderCore_AnyThread::Instance();
        test::LogCapture log;
        testing::internal::CaptureStderr();
        const bool started = any.InitAudio();
        const std::string firstStderr = testing::internal::GetCapturedStderr();
        if (started || (c.alsa && firstStderr.find("ALSA lib") == std::string::npos)) {
            any.DestroyAudio();
            unsetenv("AUDIODEV");
            setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
            GTEST_SKIP() << "no ALSA library to fail through here";
        }
        EXPECT_EQ(log.Count("Instantiating AudioRenderer"), 1u);
        EXPECT_EQ(log.Count("AUDIO ENGINE FAILED TO INITIALISE"), 1u);
        EXPECT_EQ(log.Count("; running without sound"), 1u);
        EXPECT_NE(log.Lines().back().find(c.reason), std::string::npos) << log.Lines().back();
        for (int retry = 1; retry <= 3; ++retry) {
            SCOPED_TRACE(retry);
            log.Clear();
            any.GetAudioRetry().NoteDeviceAdded();
            testing::internal::CaptureStderr();
            EXPECT_FALSE(any.InitAudio());
            const std::string retryStderr = testing::internal::GetCapturedStderr();
            const std::vector<std::string> lines = log.Lines();
            ASSERT_EQ(lines.size(), 1u) << joined(lines);
            EXPECT_NE(lines[0].find("Still no audio output with the new device: "), std::string::npos) << lines[0];
            EXPECT_NE(lines[0].find(c.reason), std::string::npos) << lines[0];
            EXPECT_EQ(retryStderr.find("ALSA lib"), std::string::npos) << retryStderr;
        }
        // ALSA speaks again once the retries are over.
        if (c.alsa) {
            testing::internal::CaptureStderr();
            hal::audio::AudioOutput output;
            EXPECT_FALSE(output.Open(22050, 2));
            EXPECT_NE(testing::internal::GetCapturedStderr().find("ALSA lib"), std::string::npos);
        }
        unsetenv("AUDIODEV");
        setenv("SDL_AUDIODRIVER", restore.c_str(), 1);
        log.Clear();
        any.GetAudioRetry().NoteDeviceAdded();
        ASSERT_TRUE(any.InitAudio());
        // The output open, its mixer may already say a buffer ran short on a
        // loaded machine: the retry's own lines are the calling thread's.
        std::vector<std::string> retryLines;
        for (const std::string& line : log.Lines())
            if (line.find("][MAIN]") != std::string::npos) retryLines.push_back(line);
        ASSERT_EQ(retryLines.size(), 1u) << joined(log.Lines());
        EXPECT_NE(retryLines[0].find("Audio output opened after 4 failed tries"), std::string::npos);
        any.DestroyAudio();
    }
}

TEST_F(AudioFacadeTest, SamplesThatDoNotFitFailTheCheck) {
    ASSERT_TRUE(QuellRenderCore_AnyThread::Instance().InitAudio());
    std::unique_ptr<AudioBuffer> block = Block(2, 0.1f);
    QuellRenderCore_AudioThread& audio = QuellRenderCore_AudioThread::Instance();
    test::AssertCapture asserts;
    QuellRenderCore_Impl::LockAudio();
    // The master bus holds 4096 samples: the 17th block of 256 cannot fit.
    while (audio.GetNumberSamplesInAudioBuffer() + 256 <= 4096) audio.WriteAudioSamples(*block);
    EXPECT_EQ(asserts.Count(), 0u);
    audio.WriteAudioSamples(*block);
    QuellRenderCore_Impl::UnlockAudio();
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.Asserts()[0].expression, "buffer.GetNumberSamplesCanBeRead(0) == numSamplesRead");
}

}  // namespace
}  // namespace tvk::quellmark
