#pragma once
// The sample formats of the engine audio library. Each format is one static
// instance and formats are compared by address, never by value (the signed
// and interleaved variants share their ids).
#include <cstdint>

namespace tvk::hal::audio {

class AudioFormat {
public:
    AudioFormat(int id, const char* name, unsigned sampleSizeInBytes, bool interleaved, bool encoded);
    AudioFormat(const AudioFormat&) = delete;
    AudioFormat& operator=(const AudioFormat&) = delete;

    const char* const m_name;
    const int m_id;
    const unsigned m_SampleSizeInBytes;
    // log2 of the sample size: byte counts become sample counts by a shift.
    const unsigned m_sampleSizeShift;
    const bool m_interleaved;
    // The buffer holds compressed bytes, not samples.
    const bool m_encoded;

    static const AudioFormat INVALID;
    static const AudioFormat PCM8;
    static const AudioFormat PCM8_INTERLEAVED;
    static const AudioFormat UPCM8;
    static const AudioFormat UPCM8_INTERLEAVED;
    static const AudioFormat PCM16;
    static const AudioFormat PCM16_INTERLEAVED;
    static const AudioFormat UPCM16;
    static const AudioFormat UPCM16_INTERLEAVED;
    static const AudioFormat FLOAT;
    static const AudioFormat FLOAT_INTERLEAVED;
    static const AudioFormat VORBIS;
};

}  // namespace tvk::hal::audio
