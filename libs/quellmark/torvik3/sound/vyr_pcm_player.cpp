/*
 * Feeds mixed sound blocks to the render core's audio output and keeps that output in step with
 * the device. Service works in two stages: Service_Locked, under the renderer's audio mutex, looks
 * at the renderer, tops up the master bus and reports what it found; Service then acts on the
 * report with the mutex released. The public queries take the same mutex, since the core can go
 * away between calls. Blocks come from Generate as integers, become floats in one of two reused
 * buffers, and are written on from there.
 */
#include "quellmark/torvik3/sound/vyr_pcm_player.h"

#include <mutex>

#include "core/assert.h"
#include "hal/audio/audio_api.h"
#include "hal/audio/audio_renderer.h"
#include "quellmark/quellrendercore/quell_render_core.h"
#include "quellmark/torvik3/sound/sound_threads.h"

namespace tvk::quellmark::sound {

namespace {

using hal::audio::AudioFormat;
using hal::audio::AudioRenderer;

bool HaveCore() { return QuellRenderCore_Impl::GetCore() != nullptr; }

}  // namespace

VYRPCMPlayer::VYRPCMPlayer()
    : m_stereoBuffer(BUF_SIZE, 2, 22050, AudioFormat::FLOAT, false),
      m_monoBuffer(BUF_SIZE, 1, 22050, AudioFormat::FLOAT, false) {
    // Marks both buffers full once; Service_Locked then only rewrites the samples through GetData
    // and relies on BUF_SIZE frames staying readable after each write.
    m_stereoBuffer.WroteSamples(BUF_SIZE);
    m_monoBuffer.WroteSamples(BUF_SIZE);
}

VYRPCMPlayer::~VYRPCMPlayer() {
    StopWorker();
}

void VYRPCMPlayer::InitAudio() { QuellRenderCore_AnyThread::InitAudioOfCore(); }

void VYRPCMPlayer::DestroyAudio() { QuellRenderCore_AnyThread::DestroyAudioOfCore(); }

void VYRPCMPlayer::Open(int) {
    InitAudio();
}

void VYRPCMPlayer::Close() {
    DestroyAudio();
}

// Takes no lock, because Service_Locked calls it with the audio mutex held; GetQueuedFrames locks
// that std::mutex itself and must not be called from there.
int VYRPCMPlayer::AlreadyWritten() {
    return HaveCore() ? QuellRenderCore_AudioThread::Instance().GetNumberSamplesInAudioBuffer() : 0;
}

bool VYRPCMPlayer::IsOutputOpen() const {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
    if (!HaveCore()) return false;
    const AudioRenderer* renderer = QuellRenderCore_AnyThread::Instance().GetAudioAPI().GetRenderer();
    return renderer != nullptr && renderer->GetState() == AudioRenderer::STATE_RUNNING;
}

int VYRPCMPlayer::GetQueuedFrames() const {
    std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
    if (!HaveCore()) return 0;
    return QuellRenderCore_AudioThread::Instance().GetNumberSamplesInAudioBuffer();
}

void VYRPCMPlayer::Service() {
    ASSERT_SOUND_WORKER_THREAD();
    // The output is started and stopped after the audio lock is released:
    // stopping waits for the device, which takes that lock.
    const ServiceResult result = Service_Locked();
    if (result == SERVICE_NO_OUTPUT) {
        InitAudio();
    } else if (result == SERVICE_DEVICE_LOST) {
        DestroyAudio();
    }
}

VYRPCMPlayer::ServiceResult VYRPCMPlayer::Service_Locked() {
    // The core lets go of itself under the audio lock.
    std::lock_guard<std::mutex> lock(AudioRenderer::m_audioMutex);
    if (!HaveCore()) return SERVICE_OK;
    hal::audio::AudioAPI& api = QuellRenderCore_AnyThread::Instance().GetAudioAPI();
    // Runs on every 100th service that finds a core, before the renderer is looked at.
    if (++m_serviceCount >= DEVICE_CHECK_INTERVAL) {
        m_serviceCount = 0;
        api.VerifyDefaultAudioDevice();
    }
    const AudioRenderer* renderer = api.GetRenderer();
    // Tested ahead of the muted check, so a lost or missing output is dealt with even while muted.
    if (renderer != nullptr && renderer->GetState() == AudioRenderer::STATE_DEVICE_LOST) return SERVICE_DEVICE_LOST;
    if (renderer == nullptr) return SERVICE_NO_OUTPUT;
    if (renderer->GetState() != AudioRenderer::STATE_RUNNING || m_muted != 0) return SERVICE_OK;

    QuellRenderCore_AudioThread& audio = QuellRenderCore_AudioThread::Instance();
    const int target = int(audio.GetAudioBufferSampleSize());
    hal::audio::AudioBuffer& audioBuffer = m_stereo ? m_stereoBuffer : m_monoBuffer;
    // Blocks are written whole, so the fill level may end above the target.
    while (AlreadyWritten() < target) {
        Generate(m_mixBuffer.data(), BUF_SIZE);
        if (m_stereo) {
            float* left = m_stereoBuffer.GetData(0);
            float* right = m_stereoBuffer.GetData(1);
            for (int i = 0; i < BUF_SIZE; ++i) {
                // Stereo frames arrive interleaved: frame 3 is read from entries 6 and 7.
                left[i] = Pcm24ToFloat(m_mixBuffer[size_t(2 * i)]);
                right[i] = Pcm24ToFloat(m_mixBuffer[size_t(2 * i + 1)]);
            }
        } else {
            float* mono = m_monoBuffer.GetData(0);
            for (int i = 0; i < BUF_SIZE; ++i) mono[i] = Pcm24ToFloat(m_mixBuffer[size_t(i)]);
        }
        TVK_FATAL_IF(audioBuffer.GetNumberSamplesCanBeRead(0) != BUF_SIZE,
                     "audioBuffer.GetNumberSamplesCanBeRead(0) == BUF_SIZE");
        audio.WriteAudioSamples(audioBuffer);
    }
    return SERVICE_OK;
}

}  // namespace tvk::quellmark::sound
