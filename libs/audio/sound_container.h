#pragma once
// The engine's sound container: the magic "TVKA", a word the reader skips,
// the samples per channel, the sample rate, the channel count and the chunk
// count N (big-endian 32-bit words), then N chunk entries of a skipped word
// and the audio-streams group of that chunk, then the encoded Vorbis bytes.
// The container is downloaded data that sizes buffers: nothing is believed
// until the whole header has been checked against caps and the bytes present.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk::audio {

struct SoundContainerHeader {
    static constexpr size_t FIXED_BYTES = 24;
    static constexpr size_t CHUNK_ENTRY_BYTES = 8;
    // Ten minutes at 48 kHz: more than any sound decoded whole.
    static constexpr uint32_t MAX_SAMPLES = 48000u * 600u;
    // A Vorbis packet of at least one byte yields at most 4096 samples.
    static constexpr uint32_t MAX_SAMPLES_PER_BYTE = 4096;
    static constexpr uint32_t MAX_CHUNKS = 65536;
    static constexpr uint32_t MIN_RATE = 1000;
    static constexpr uint32_t MAX_RATE = 192000;

    uint32_t m_samples = 0;
    uint32_t m_rate = 0;
    uint32_t m_channels = 0;
    std::vector<uint32_t> m_chunkGroups;
    // Where the encoded bytes start.
    size_t m_dataOffset = 0;
};

enum class SoundContainerError {
    NONE,
    NO_MAGIC,
    TRUNCATED,
    BAD_CHANNELS,
    BAD_RATE,
    BAD_SAMPLES,
    BAD_CHUNKS,
};

// Reads and checks the header of `size` bytes at `data`. A whole sound must
// declare samples that the encoded bytes after the header could hold; a
// streamed sound's first chunk needs at least one chunk entry (its own).
SoundContainerError ReadSoundContainerHeader(const uint8_t* data, size_t size, bool streamed,
                                             SoundContainerHeader& out);
const char* SoundContainerErrorText(SoundContainerError error);

}  // namespace tvk::audio
