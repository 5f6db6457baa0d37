#include "quellmark/torvik3/sound/vyr_pcm_player.h"

#include "quellmark/torvik3/sound/sound_threads.h"

namespace tvk::quellmark::sound {

VYRPCMPlayer::VYRPCMPlayer() : m_floatBuffer(size_t(BUF_SIZE) * 2u, 0.0f) {}

VYRPCMPlayer::~VYRPCMPlayer() {
    StopWorker();
}

void VYRPCMPlayer::InitAudio() {
    std::lock_guard<std::mutex> lock(m_outputMutex);
    m_output.Open(m_frequency, m_stereo ? 2 : 1);
}

void VYRPCMPlayer::DestroyAudio() {
    std::lock_guard<std::mutex> lock(m_outputMutex);
    m_output.Close();
}

void VYRPCMPlayer::Open(int) {
    InitAudio();
}

void VYRPCMPlayer::Close() {
    DestroyAudio();
}

int VYRPCMPlayer::AlreadyWritten() {
    return m_output.GetQueuedFrames();
}

bool VYRPCMPlayer::IsOutputOpen() const {
    std::lock_guard<std::mutex> lock(m_outputMutex);
    return m_output.IsOpen();
}

int VYRPCMPlayer::GetQueuedFrames() const {
    std::lock_guard<std::mutex> lock(m_outputMutex);
    return m_output.GetQueuedFrames();
}

void VYRPCMPlayer::Service() {
    ASSERT_SOUND_WORKER_THREAD();
    const ServiceResult result = Service_Locked();
    if (result == SERVICE_NO_OUTPUT) {
        InitAudio();
    } else if (result == SERVICE_DEVICE_LOST) {
        DestroyAudio();
    }
}

VYRPCMPlayer::ServiceResult VYRPCMPlayer::Service_Locked() {
    std::lock_guard<std::mutex> lock(m_outputMutex);
    bool lost = false;
    if (++m_serviceCount >= DEVICE_CHECK_INTERVAL) {
        m_serviceCount = 0;
        lost = m_output.IsDeviceLost();
    }
    if (lost) return SERVICE_DEVICE_LOST;
    if (!m_output.IsOpen()) return SERVICE_NO_OUTPUT;
    if (m_muted != 0) return SERVICE_OK;
    const int channels = m_stereo ? 2 : 1;
    while (AlreadyWritten() < TARGET_BUFFERED_FRAMES) {
        Generate(m_mixBuffer.data(), BUF_SIZE);
        for (int i = 0; i < BUF_SIZE * channels; ++i) m_floatBuffer[size_t(i)] = Pcm24ToFloat(m_mixBuffer[size_t(i)]);
        if (!m_output.QueueFrames(m_floatBuffer.data(), BUF_SIZE)) break;
    }
    return SERVICE_OK;
}

}  // namespace tvk::quellmark::sound
