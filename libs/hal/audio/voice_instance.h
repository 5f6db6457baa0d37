#pragma once
// One of the mixer's 64 voices: plays one sound, either decoded samples read
// through a handler over the sound's buffer, or encoded chunks decoded on a
// borrowed decoder into a queue of sample chunks and from there into the
// voice's own output buffer. The mixer ranks voices by priority once a
// second; a virtual voice advances without being heard.
//
// Locks: the renderer's voice lock guards the state; the decoded-chunk queue
// has its own lock, always taken after the voice lock.
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <vector>

#include "bytepacking/packet.h"
#include "hal/audio/audio_buffer.h"
#include "hal/audio/audio_buffer_handler.h"
#include "hal/audio/audio_buss.h"
#include "hal/audio/audio_send.h"
#include "hal/audio/decoders/audio_decoder.h"

namespace tvk::hal::audio {

class AudioRenderer;

enum VoiceState : int {
    VOICE_FREE = 0,
    VOICE_CLAIMED = 1,
    VOICE_READY = 2,
    VOICE_PLAYING = 3,
    VOICE_SUSPENDED = 4,
    VOICE_FINISHED = 5,
};

class VoiceInstance {
public:
    using SoundData = std::vector<std::shared_ptr<AudioBuffer>>;
    static constexpr int SOUND_TYPE_NEUTRAL = 12;
    static constexpr int SOUND_TYPE_SONG = 10;
    static constexpr int SOUND_TYPE_JINGLE = 11;
    // Below this priority a voice is not worth hearing.
    static constexpr float VIRTUAL_PRIORITY = 0.01f;
    // Decoded chunks queued before no more encoded bytes are handed over.
    static constexpr size_t MAX_QUEUED_CHUNKS = 49;

    VoiceInstance();
    // A voice going with its mixer gives back its decoder, so that no late
    // response reaches it.
    ~VoiceInstance();
    VoiceInstance(const VoiceInstance&) = delete;
    VoiceInstance& operator=(const VoiceInstance&) = delete;

    // Makes the output buffer: `samples` of two channels at the renderer's
    // rate.
    void Init(AudioRenderer* renderer, int samples);
    // Free to claimed; a voice that is not free is a fatal error.
    void Claim();
    void SetSend(const std::shared_ptr<AudioBuss>& master, const std::shared_ptr<AudioBuss>& destination);
    // Under the voice lock. A decoded sound is one buffer, read through a
    // handler; an encoded one is a stack of chunks.
    void ConfigureVoice(std::shared_ptr<SoundData> data, const AudioFormat& format);
    // Ready or suspended to playing.
    void Start();
    // The mixer's pass, under the voice lock.
    void Update(float dt);
    void MixSend();
    void WriteToOutputBuffer();
    // Decoder responses, on the task-response thread.
    void DecodeCallback(Packet& packet);
    void UpdateLoopIterations();
    void Free();
    void Pause();
    void Resume();
    void Suspend();
    // The ranking's suspension, under the voice lock already.
    void SuspendLocked();
    void SetRate(int rate);

    void SetPreSendControls(float preSendGain, float pan) {
        m_preSendGain = preSendGain;
        m_pan = pan;
    }
    void SetGain(float gain) { m_gain = gain; }
    void SetPriority(float priority) { m_priority = priority; }
    void SetVirtual(bool isVirtual) { m_virtual = isVirtual; }
    void SetBussID(BussType id) { m_bussID = id; }
    void SetSoundType(int type) { m_soundType = type; }
    // Extra plays after the first; negative loops for ever.
    void SetLoopIterations(int loops) { m_loopIterations = loops; }

    float GetGain() const { return m_gain * m_preSendGain; }
    float GetPan() const { return m_pan; }
    float GetPriority() const { return m_priority; }
    const std::shared_ptr<AudioBufferHandler>& GetAudioBufferHandler() const { return m_handler; }
    VoiceState GetState() const { return m_state; }
    bool IsFree() const { return m_state <= VOICE_FREE; }
    bool IsPlaying() const { return m_state == VOICE_PLAYING; }
    bool IsSuspended() const { return m_state == VOICE_SUSPENDED; }
    bool IsFinished() const { return m_state == VOICE_FINISHED; }
    bool IsVirtual() const { return m_virtual; }
    bool IsEncoded() const { return m_format->m_encoded; }
    bool IsPersistent() const { return m_soundType == SOUND_TYPE_SONG || m_soundType == SOUND_TYPE_JINGLE; }
    AudioBuffer* GetOutputBuffer() const { return m_outputBuffer.get(); }
    size_t QueuedChunks();
    int64_t GetEncodedBytesConsumed() const { return m_encodedBytesConsumed; }

private:
    // Hands chunk m_nextChunk to the decoder: Init for the first of a pass.
    void HandOverChunk(bool first);

    AudioRenderer* m_renderer = nullptr;
    bool m_virtual = false;
    float m_priority = -1.0f;
    bool m_finished = false;
    float m_preSendGain = 1.0f;
    float m_gain = 1.0f;
    float m_pan = 0.0f;
    int m_loopIterations = 0;
    int m_remainingLoops = 0;
    const AudioFormat* m_format = &AudioFormat::INVALID;
    VoiceState m_state = VOICE_FREE;
    std::shared_ptr<AudioBufferHandler> m_handler;
    std::shared_ptr<SoundData> m_data;
    std::deque<std::unique_ptr<AudioBuffer>> m_decodedChunks;
    std::mutex m_decodedChunksLock;
    std::shared_ptr<AudioBuffer> m_outputBuffer;
    int64_t m_encodedBytesConsumed = 0;
    int64_t m_encodedBytesInChunk = 0;
    decoders::AudioDecoder* m_decoder = nullptr;
    int m_nextChunk = 0;
    AudioSend m_send;
    BussType m_bussID = BUSS_MASTER;
    int m_soundType = SOUND_TYPE_NEUTRAL;
};

}  // namespace tvk::hal::audio
