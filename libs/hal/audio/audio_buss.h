#pragma once
// A mix bus of the engine audio library: a node of the bus tree carrying a
// gain, a priority and an optional gain function polled once per mixer
// pass. Only the master bus has a sample buffer: everything heard is mixed
// into it, and the renderer turns it into the platform's output.
#include <functional>
#include <memory>

#include "hal/audio/audio_buffer.h"

namespace tvk::hal::audio {

enum BussType : int {
    BUSS_MASTER = 0,
    BUSS_SFX = 1,
    BUSS_MUSIC = 2,
    BUSS_MUSIC_LOGIN = 3,
    BUSS_AMBIENT = 4,
    BUSS_VOICEOVER = 5,
    BUSS_SFX_SUB = 6,
    BUSS_MUSIC_SUB = 7,
    BUSS_DIALOG_SUB = 8,
    BUSS_PLAYER_ANIMATION_SUB = 9,
    BUSS_NPC_ANIMATION_SUB = 10,
    BUSS_LOCATION_ANIMATION_SUB = 11,
    BUSS_GENERAL_ANIMATION_SUB = 12,
    BUSS_LOCATIONS_SUB = 13,
    BUSS_LOCATION_RANDOM_SUB = 14,
    BUSS_LOCATION_GENERIC_SUB = 15,
    BUSS_TYPE_COUNT = 16,
};

// "MASTER", "SFX", ... one name per bus type.
extern const char* const BussTypeStrings[BUSS_TYPE_COUNT];

class AudioBuss {
public:
    using GainFunction = std::function<float()>;

    // Returned wherever a bus is looked up and not found.
    static const std::shared_ptr<AudioBuss> NullAudioBuss;

    AudioBuss(BussType type, unsigned rate, int channels, float priority, int bufferSamples, bool withBuffer);
    virtual ~AudioBuss() = default;

    void AddRouting(const std::shared_ptr<AudioBuss>& parent) { m_parent = parent; }
    void SetUpdateGainFunction(const GainFunction& fn) { m_gainFunction = fn; }
    // Clamped to 0 to 1.
    void SetGain(float gain);
    float GetGain() const { return m_gain; }
    AudioBuffer* GetBuffer() { return m_buffer.get(); }
    const AudioBuffer* GetBuffer() const { return m_buffer.get(); }
    BussType GetBussID() const { return m_type; }
    float GetPriority() const { return m_priority; }
    const char* GetName() const { return m_name; }
    unsigned GetSampleRate() const { return m_sampleRate; }

    // Empties the buffer.
    void ClearSamples();
    void PreMix() { m_mostSamplesMixed = 0; }
    // Declares the most samples any source mixed in this pass written.
    void PostMix();
    // Takes the gain function's value; false when there is none.
    bool Service();
    // This gain times the parent chain's, clamped to 0 to 1.
    float GetTotalGainOfChain() const;
    bool IsMixBussInChain(BussType type) const;

    // Adds the source's readable samples (as many as this buffer can take)
    // at `gain` to every channel, a mono source feeding both; returns the
    // count. Counters are not moved; the most-mixed count is raised.
    int MixFromBuffer(const AudioBuffer& source, bool noMix, float gain);
    // The same through the source's own rate and `pan`; returns the source
    // samples read.
    int MixFromBufferWithResample(const SampleReadable& source, bool noMix, float gain, float pan);

    // Turns the readable samples into a whole output buffer: its first part
    // the master's samples, the rest silence; the master's samples are
    // consumed (and zeroed for the next mix).
    void MixToBuffer(AudioBuffer* output);

private:
    const char* m_name;
    unsigned m_sampleRate;
    std::unique_ptr<AudioBuffer> m_buffer;
    unsigned m_mostSamplesMixed = 0;
    float m_gain = 1.0f;
    std::shared_ptr<AudioBuss> m_parent;
    float m_priority;
    BussType m_type;
    GainFunction m_gainFunction;
};

}  // namespace tvk::hal::audio
