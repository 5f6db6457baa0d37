// Any bytes as an engine sound container, whole or as a stream's first
// chunk (the first byte chooses). A header that is taken must describe
// buffers the bytes present can fill: its chunk table inside the input,
// one or two channels, a sane rate, and a whole sound's samples within what
// its encoded bytes could hold.
#include "fuzz_registry.h"
#include <cstdint>

#include "audio/sound_container.h"
#include "fuzz_input.h"

TVK_FUZZ_TARGET(sound_container) {
    if (size == 0) return 0;
    using tvk::audio::SoundContainerHeader;
    const bool streamed = (data[0] & 1) != 0;
    const uint8_t* bytes = data + 1;
    const size_t length = size - 1;
    SoundContainerHeader header;
    if (tvk::audio::ReadSoundContainerHeader(bytes, length, streamed, header) != tvk::audio::SoundContainerError::NONE) {
        FUZZ_CHECK(header.m_chunkGroups.empty());
        return 0;
    }
    FUZZ_CHECK(header.m_dataOffset == SoundContainerHeader::FIXED_BYTES +
                                          header.m_chunkGroups.size() * SoundContainerHeader::CHUNK_ENTRY_BYTES);
    FUZZ_CHECK(header.m_dataOffset <= length);
    FUZZ_CHECK(header.m_channels == 1 || header.m_channels == 2);
    FUZZ_CHECK(header.m_rate >= SoundContainerHeader::MIN_RATE && header.m_rate <= SoundContainerHeader::MAX_RATE);
    FUZZ_CHECK(header.m_chunkGroups.size() <= SoundContainerHeader::MAX_CHUNKS);
    if (streamed) {
        FUZZ_CHECK(!header.m_chunkGroups.empty());
    } else {
        FUZZ_CHECK(header.m_samples > 0 && header.m_samples <= SoundContainerHeader::MAX_SAMPLES);
        FUZZ_CHECK(uint64_t(header.m_samples) <=
                   uint64_t(length - header.m_dataOffset) * SoundContainerHeader::MAX_SAMPLES_PER_BYTE);
    }
    return 0;
}
