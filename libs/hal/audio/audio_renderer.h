#pragma once
// The audio renderer: owns the mixer, keeps three output buffers of 16-bit
// stereo frames that it refills from the master bus when the mixer worker
// services it, and hands them to the platform's output. The output buffers,
// the audio lock and the debug trace are process-wide.
//
// States: 0 created, 1 running, 2 device lost (its users restart the audio
// system), 3 shut down.
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "hal/audio/audio_buffer.h"
#include "hal/audio/audio_buss.h"
#include "hal/audio/audio_system_params.h"
#include "hal/audio/decoders/vorbis/vorbis_decoder.h"

namespace tvk::hal::audio {

class AudioAPI;
class AudioMixer;
class VoiceInstance;

class AudioRenderer {
public:
    enum State : int { STATE_CREATED = 0, STATE_RUNNING = 1, STATE_DEVICE_LOST = 2, STATE_SHUT_DOWN = 3 };
    static constexpr int OUTPUT_BUFFER_COUNT = 3;
    static constexpr size_t DEBUG_HISTORY = 1920;
    static constexpr int DEBUG_VALUES_PER_ENTRY = 480;

    AudioRenderer();
    virtual ~AudioRenderer();
    AudioRenderer(const AudioRenderer&) = delete;
    AudioRenderer& operator=(const AudioRenderer&) = delete;

    // Copies the parameters, makes the mixer when there is none and empties
    // the master bus and the output buffers.
    virtual bool Init(AudioAPI& api, const AudioSystemStartParams& params);
    // State 3; stops and destroys the mixer. Not under the audio lock.
    virtual void Shutdown();
    virtual void Pause() {}
    virtual void Resume() {}
    // Mixer worker, under the audio lock.
    virtual void Update(float dt);
    // May set state 2 when the output device has gone.
    virtual void VerifyDefaultAudioDevice() {}

    // The mixer's ClaimVoice; null without a mixer.
    VoiceInstance* ClaimVoice(BussType type);

    // Lends the first free decoder, lock-free; null when all are lent. Every
    // decoder decodes Vorbis: the format is not examined.
    virtual decoders::AudioDecoder* GetDecoder(const AudioFormat& format);
    // A decoder this renderer did not lend is a fatal error.
    virtual void FreeDecoder(decoders::AudioDecoder* decoder);
    virtual int ActiveDecoderCount() const { return m_decodersInUse.load(); }

    // Null until Init and after Shutdown.
    AudioMixer* GetMixer() const { return m_mixer.get(); }
    const AudioSystemStartParams& GetStartParams() const { return m_startParams; }
    State GetState() const { return State(m_state.load()); }

    // Copies frames of the current output buffer into `stream` (interleaved
    // 16-bit stereo, `bytes` long), moving on to the next buffer as each is
    // drained; silence and "Audio buffer underflow" when none holds any.
    // Under the audio lock.
    static int BufferMasterOutput(uint8_t* stream, int bytes);

    // Every sample sent to the output, for the audio debug overlay's trace.
    static void RecordDebugValue(int channel, float value);
    // A copy of a channel's trace, newest first.
    static std::vector<float> GetDebugHistory(int channel);
    static void ClearDebugHistory();
    // A diagnostic: adds a 300 Hz sine at 0.9 to every channel while it can
    // take samples (at most `nsamples` when that is not negative), then
    // declares them written.
    static void InjectTestTone(AudioBuffer& buffer, int nsamples);

    // The audio lock: the master bus and the output buffers are touched only
    // under it.
    static std::mutex m_audioMutex;
    static std::mutex m_voiceInstanceGuardMutex;
    static std::unique_ptr<AudioBuffer> m_outputBuffers[OUTPUT_BUFFER_COUNT];
    static int m_outputBuffersIndex;
    static std::atomic<bool> m_debugShowAudio;

protected:
    void SetState(State state) { m_state.store(int(state)); }
    // New output buffers of `period` frames at `rate`, marked full.
    static void MakeOutputBuffers(int period, unsigned rate);
    AudioBuffer* GetFillBuffer() const { return m_outputBuffers[m_fillIndex].get(); }

    std::unique_ptr<AudioMixer> m_mixer;
    AudioSystemStartParams m_startParams;
    int m_fillIndex = 0;
    int m_initialised = 0;
    std::vector<uint8_t> m_scratch;
    static constexpr int DECODER_COUNT = 6;
    decoders::vorbis::VorbisDecoder m_decoders[DECODER_COUNT];
    std::atomic<bool> m_decoderInUse[DECODER_COUNT] = {};
    std::atomic<int> m_decodersInUse{0};

private:
    std::atomic<int> m_state{STATE_CREATED};
};

}  // namespace tvk::hal::audio
