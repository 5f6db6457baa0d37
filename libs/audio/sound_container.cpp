/*
 * Checks a sound header field by field and hands back its values only if every check passes. Both
 * kinds of sound share the checks on magic, channels, rate and chunk table; the sample count is
 * tested only for a whole sound. Nothing is written to the caller's header before the last check,
 * so a refusal leaves it as it was.
 */
#include "audio/sound_container.h"

#include <cstring>

namespace tvk::audio {

namespace {

// The first three bytes are widened before shifting, so a top byte of 0x80 or more cannot overflow
// a signed int. Bytes 00 00 56 22 give 22050.
uint32_t Word(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

}  // namespace

SoundContainerError ReadSoundContainerHeader(const uint8_t* data, size_t size, bool streamed,
                                             SoundContainerHeader& out) {
    using H = SoundContainerHeader;
    if (data == nullptr || size < 4 || std::memcmp(data, "TVKA", 4) != 0) return SoundContainerError::NO_MAGIC;
    if (size < H::FIXED_BYTES) return SoundContainerError::TRUNCATED;
    const uint32_t samples = Word(data + 8);
    const uint32_t rate = Word(data + 12);
    const uint32_t channels = Word(data + 16);
    const uint32_t chunks = Word(data + 20);
    if (channels != 1 && channels != 2) return SoundContainerError::BAD_CHANNELS;
    if (rate < H::MIN_RATE || rate > H::MAX_RATE) return SoundContainerError::BAD_RATE;
    if (chunks > H::MAX_CHUNKS || (streamed && chunks == 0)) return SoundContainerError::BAD_CHUNKS;
    // The chunk cap comes first and bounds the table at 65536 * 8 bytes, so this sum cannot wrap.
    const size_t dataOffset = H::FIXED_BYTES + size_t(chunks) * H::CHUNK_ENTRY_BYTES;
    if (dataOffset > size) return SoundContainerError::BAD_CHUNKS;
    if (!streamed) {
        const uint64_t encoded = size - dataOffset;
        // The product is 64-bit. Ten encoded bytes allow 40960 samples, and 40961 is refused.
        if (samples == 0 || samples > H::MAX_SAMPLES || uint64_t(samples) > encoded * H::MAX_SAMPLES_PER_BYTE) {
            return SoundContainerError::BAD_SAMPLES;
        }
    }
    out.m_samples = samples;
    out.m_rate = rate;
    out.m_channels = channels;
    out.m_chunkGroups.resize(chunks);
    // The + 4 steps over the entry's skipped word to its group.
    for (uint32_t i = 0; i < chunks; ++i) out.m_chunkGroups[i] = Word(data + H::FIXED_BYTES + i * H::CHUNK_ENTRY_BYTES + 4);
    out.m_dataOffset = dataOffset;
    return SoundContainerError::NONE;
}

const char* SoundContainerErrorText(SoundContainerError error) {
    switch (error) {
        case SoundContainerError::NONE: return "none";
        case SoundContainerError::NO_MAGIC: return "no TVKA magic";
        case SoundContainerError::TRUNCATED: return "truncated header";
        case SoundContainerError::BAD_CHANNELS: return "channels other than 1 or 2";
        case SoundContainerError::BAD_RATE: return "sample rate out of range";
        case SoundContainerError::BAD_SAMPLES: return "sample count beyond the cap or the bytes present";
        case SoundContainerError::BAD_CHUNKS: return "chunk count beyond the cap or the bytes present";
    }
    return "unknown";
}

}  // namespace tvk::audio
