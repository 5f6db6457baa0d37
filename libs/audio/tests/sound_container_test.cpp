/*
 * Runs the header reader against bytes built by the cachegen encoder, so writer and reader are
 * held to one layout. The first test reads a good header back, the second walks a table of
 * refusals, and the third splits a stream into chunks and joins it again.
 */
#include "audio/sound_container.h"

#include <gtest/gtest.h>

#include <string>

#include "cachegen/sound_container_encoder.h"

namespace tvk::audio {
namespace {

using cachegen::Bytes;

// Encodes a header and appends payload filler bytes. The reader looks only at how many there are,
// so they need not be real Vorbis data.
Bytes Header(uint32_t samples, uint32_t rate, uint32_t channels, std::vector<uint32_t> groups, size_t payload) {
    cachegen::SoundContainerInfo info;
    info.samples = samples;
    info.rate = rate;
    info.channels = channels;
    Bytes bytes = cachegen::EncodeSoundContainerHeader(info, groups);
    bytes.resize(bytes.size() + payload, 0x5A);
    return bytes;
}

TEST(SoundContainer, ReadsTheHeaderAndChunkTable) {
    // Group 70000 does not fit in 16 bits, so it shows that the whole word is read.
    const Bytes bytes = Header(5000, 22050, 2, {9, 70000, 12}, 100);
    SoundContainerHeader header;
    ASSERT_EQ(ReadSoundContainerHeader(bytes.data(), bytes.size(), true, header), SoundContainerError::NONE);
    EXPECT_EQ(header.m_samples, 5000u);
    EXPECT_EQ(header.m_rate, 22050u);
    EXPECT_EQ(header.m_channels, 2u);
    EXPECT_EQ(header.m_chunkGroups, (std::vector<uint32_t>{9, 70000, 12}));
    EXPECT_EQ(header.m_dataOffset, 24u + 3u * 8u);
}

TEST(SoundContainer, RefusesHeadersThatWouldSizeBuffersFromNothing) {
    struct Case {
        const char* what;
        Bytes bytes;
        bool streamed;
        SoundContainerError error;
    };
    Bytes noMagic = Header(100, 44100, 1, {}, 10);
    noMagic[0] = 'X';
    Bytes hugeChunkCount = Header(100, 44100, 1, {}, 10);
    // Byte 20 is the top byte of the big-endian chunk count. The result is over MAX_CHUNKS and is
    // refused before the table size is worked out.
    hugeChunkCount[20] = 0x10;  // 0x10000000 chunks
    // The reader returns its first failure, so each encoded row keeps the fields checked earlier
    // valid. The row beyond the sample cap carries 1 << 20 payload bytes for this reason: they
    // could hold far more samples, which leaves the cap as the only ground for refusal.
    const Case cases[] = {
        {"empty", {}, false, SoundContainerError::NO_MAGIC},
        {"no magic", noMagic, false, SoundContainerError::NO_MAGIC},
        {"cut in the header", Bytes{'T', 'V', 'K', 'A', 0, 0, 0, 0, 0, 0}, false, SoundContainerError::TRUNCATED},
        {"no channels", Header(100, 44100, 0, {}, 10), false, SoundContainerError::BAD_CHANNELS},
        {"three channels", Header(100, 44100, 3, {}, 10), false, SoundContainerError::BAD_CHANNELS},
        {"rate 0", Header(100, 0, 1, {}, 10), false, SoundContainerError::BAD_RATE},
        {"rate beyond the cap", Header(100, 400000, 1, {}, 10), false, SoundContainerError::BAD_RATE},
        {"no samples", Header(0, 44100, 1, {}, 10), false, SoundContainerError::BAD_SAMPLES},
        {"samples beyond the cap", Header(SoundContainerHeader::MAX_SAMPLES + 1, 44100, 1, {}, 1 << 20), false,
         SoundContainerError::BAD_SAMPLES},
        {"samples beyond the bytes", Header(10 * 4096 + 1, 44100, 1, {}, 10), false, SoundContainerError::BAD_SAMPLES},
        {"chunk table beyond the bytes", hugeChunkCount, false, SoundContainerError::BAD_CHUNKS},
        {"a stream without chunks", Header(100, 44100, 1, {}, 10), true, SoundContainerError::BAD_CHUNKS},
    };
    for (const Case& c : cases) {
        SoundContainerHeader header;
        // A marker value that would be overwritten if the reader stored anything before refusing.
        header.m_samples = 77;
        EXPECT_EQ(ReadSoundContainerHeader(c.bytes.data(), c.bytes.size(), c.streamed, header), c.error) << c.what;
        EXPECT_EQ(header.m_samples, 77u) << c.what << ": nothing is kept from a refused header";
    }
    // Samples are not checked for a stream: its voices decode to the end.
    const Bytes stream = Header(0, 44100, 1, {3}, 0);
    // The stream is 24 fixed bytes plus one 8-byte entry, so the data offset equals the size,
    // which the reader accepts.
    SoundContainerHeader header;
    EXPECT_EQ(ReadSoundContainerHeader(stream.data(), stream.size(), true, header), SoundContainerError::NONE);
}

TEST(SoundContainer, StreamedChunksCarryTheWholeStreamCutInsidePages) {
    Bytes stream;
    for (int page = 0; page < 12; ++page) {
        const std::string p = "OggS" + std::string(96, char('a' + page));
        stream.insert(stream.end(), p.begin(), p.end());
    }
    cachegen::SoundContainerInfo info;
    info.samples = 1000;
    const std::vector<uint32_t> groups = {5, 6, 7, 8};  // cuts at 300, 600 and 900 fall on pages
    // Twelve pages of 100 bytes make 1200, so even quarters would start on a page. The loop below
    // demands that no later chunk begins with "OggS", which means the encoder has to move such
    // cuts.
    const std::vector<Bytes> chunks = cachegen::EncodeStreamedSound(info, stream, 0, groups);
    ASSERT_EQ(chunks.size(), 4u);
    SoundContainerHeader header;
    ASSERT_EQ(ReadSoundContainerHeader(chunks[0].data(), chunks[0].size(), true, header), SoundContainerError::NONE);
    EXPECT_EQ(header.m_chunkGroups, groups);
    // Only the first chunk has a header to strip; the later ones are joined whole, and the result
    // must match the stream byte for byte.
    Bytes joined(chunks[0].begin() + long(header.m_dataOffset), chunks[0].end());
    for (size_t i = 1; i < chunks.size(); ++i) {
        EXPECT_NE(std::string(chunks[i].begin(), chunks[i].begin() + 4), "OggS") << "chunk " << i;
        joined.insert(joined.end(), chunks[i].begin(), chunks[i].end());
    }
    EXPECT_EQ(joined, stream);
}

}  // namespace
}  // namespace tvk::audio
