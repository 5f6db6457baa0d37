#pragma once
// The engine's sound containers around Vorbis streams, for the engine sound
// tests and the container reader's fuzz seeds: "TVKA", a spare word, samples
// per channel, rate, channels and the chunk table, then the encoded bytes.
// A whole sound is one file; a streamed one is cut into chunk files, the
// first carrying the header, each cut placed inside an Ogg page so that a
// decoder fed chunk after chunk never restarts at a join.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct SoundContainerInfo {
    uint32_t samples = 0;
    uint32_t rate = 44100;
    uint32_t channels = 1;
};

// The header for these chunk groups (empty for a whole sound).
Bytes EncodeSoundContainerHeader(const SoundContainerInfo& info, const std::vector<uint32_t>& chunkGroups);

// Header with no chunk table, then the stream.
Bytes EncodeWholeSound(const SoundContainerInfo& info, const Bytes& vorbis);

// One file per entry of chunkGroups (at least one): the first is the header
// and the stream's first part, the others its following parts. The first
// part holds the stream's headerBytes whole (a decoder opens a stream from
// its first hand-over) and the rest is shared out evenly.
std::vector<Bytes> EncodeStreamedSound(const SoundContainerInfo& info, const Bytes& vorbis, size_t headerBytes,
                                       const std::vector<uint32_t>& chunkGroups);

}  // namespace tvk::cachegen
