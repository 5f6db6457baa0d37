/*
 * Writes big-endian container headers and puts Vorbis bytes behind them, whole or cut into chunks.
 * For a streamed sound the cut positions are worked out first and the chunks copied between
 * neighbouring cuts, so the chunks joined in order, less the header, give back the stream
 * unchanged.
 */
#include "cachegen/sound_container_encoder.h"

#include <algorithm>
#include <cstring>

namespace tvk::cachegen {

namespace {

void Put4(Bytes& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(uint8_t(value >> shift));
}

// The length test comes first, so the compare never reads past the end of the stream.
bool PageStartsAt(const Bytes& vorbis, size_t at) {
    return at + 4 <= vorbis.size() && std::memcmp(vorbis.data() + at, "OggS", 4) == 0;
}

}  // namespace

Bytes EncodeSoundContainerHeader(const SoundContainerInfo& info, const std::vector<uint32_t>& chunkGroups) {
    Bytes out = {'T', 'V', 'K', 'A'};
    Put4(out, 0);
    Put4(out, info.samples);
    Put4(out, info.rate);
    Put4(out, info.channels);
    Put4(out, uint32_t(chunkGroups.size()));
    for (uint32_t group : chunkGroups) {
        // Each table entry is two words, a zero and then the group.
        Put4(out, 0);
        Put4(out, group);
    }
    return out;
}

Bytes EncodeWholeSound(const SoundContainerInfo& info, const Bytes& vorbis) {
    Bytes out = EncodeSoundContainerHeader(info, {});
    out.insert(out.end(), vorbis.begin(), vorbis.end());
    return out;
}

std::vector<Bytes> EncodeStreamedSound(const SoundContainerInfo& info, const Bytes& vorbis, size_t headerBytes,
                                       const std::vector<uint32_t>& chunkGroups) {
    const size_t count = std::max<size_t>(1, chunkGroups.size());
    const size_t start = std::min(headerBytes, vorbis.size());
    std::vector<size_t> cuts = {0};
    for (size_t i = 1; i < count; ++i) {
        // The bytes after the stream's headers are shared out by proportion: with 1000 bytes, 100
        // of them headers, and three chunks, the cuts start out at 400 and 700.
        size_t at = start + (vorbis.size() - start) * i / count;
        // A cut on a page boundary would leave the decoder nothing to carry
        // over, and it would look for a fresh page and drop a frame.
        while (at < vorbis.size() && (PageStartsAt(vorbis, at) || at <= cuts.back())) ++at;
        cuts.push_back(at);
    }
    // The end closes the last chunk, so there is one cut more than chunks. In a very short stream
    // several cuts can meet here, which leaves the later chunks empty.
    cuts.push_back(vorbis.size());
    std::vector<Bytes> chunks;
    for (size_t i = 0; i < count; ++i) {
        Bytes chunk = i == 0 ? EncodeSoundContainerHeader(info, chunkGroups) : Bytes();
        chunk.insert(chunk.end(), vorbis.begin() + long(cuts[i]), vorbis.begin() + long(cuts[i + 1]));
        chunks.push_back(std::move(chunk));
    }
    return chunks;
}

}  // namespace tvk::cachegen
