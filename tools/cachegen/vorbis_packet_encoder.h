#pragma once
// Samples encoded with libvorbisenc into Vorbis I packets: the three header
// packets and the audio packets with their granule positions, kept apart so
// that fixtures can store them in any container; and the Ogg Vorbis stream
// of such packets (the headers on pages of their own), as players and
// reference decoders read it.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct VorbisPackets {
    Bytes identification;
    Bytes comment;
    Bytes setup;
    std::vector<Bytes> packets;
    std::vector<int64_t> granules;  // per audio packet
};

// channels: one array of samples per channel, all of one length. False
// when libvorbisenc refuses the settings.
bool EncodeVorbisPackets(const std::vector<std::vector<float>>& channels, unsigned rate, float quality,
                         VorbisPackets& out);

// headerBytes, when given, gets the length of the header pages at the start.
Bytes EncodeOggVorbis(const VorbisPackets& packets, int serial = 54, size_t* headerBytes = nullptr);

}  // namespace tvk::cachegen
