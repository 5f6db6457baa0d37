#pragma once
// Packed compressed sounds for the compressed-sound archive: mono tones
// encoded with libvorbisenc, written as one shared setup record (the block
// size exponents, then the setup header without its type byte and
// signature) and one sound file per tone (rate, sample count, loop range,
// then each audio packet behind its 255-run length). Every tone of a set
// is encoded with the same rate and quality, so one setup serves them all;
// the same packets also come as an Ogg Vorbis stream for a reference decoder.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "cachegen/group_encoder.h"
#include "cachegen/vorbis_packet_encoder.h"

namespace tvk::cachegen {

struct PackedVorbisTone {
    double m_frequency = 440.0;
    double m_frequencyEnd = 0.0;  // 0: a steady tone; else a linear sweep to it
    double m_seconds = 0.5;
    float m_amplitude = 0.5f;
    float m_noise = 0.0f;       // white noise added, of this amplitude
    double m_onset = 0.0;       // seconds of silence before the tone starts at once
    int32_t m_loopStart = 0;
    int32_t m_loopEnd = 0;      // stored as given: negative for a back-and-forth loop
};

struct PackedVorbisSet {
    Bytes m_setupRecord;
    std::vector<Bytes> m_soundFiles;
    std::vector<Bytes> m_oggStreams;
    std::vector<std::vector<Bytes>> m_packets;
    std::vector<std::vector<int64_t>> m_granules;  // per packet
    std::vector<uint32_t> m_sampleCounts;
    // The three Vorbis header packets the set was encoded with (no audio).
    VorbisPackets m_headers;
};

// False when libvorbisenc refuses the settings or the tones do not come out
// with one setup.
bool PackVorbisTones(const std::vector<PackedVorbisTone>& tones, PackedVorbisSet& out, unsigned rate = 22050,
                     float quality = 0.4f);

// The shared record of an encoding's identification and setup headers;
// empty when they are too short to be headers.
Bytes PackedVorbisSetupRecord(const Bytes& identification, const Bytes& setup);

// The sound file's layout alone, for fixtures of hand-made packets.
Bytes EncodePackedVorbisSound(uint32_t rate, uint32_t sampleCount, int32_t loopStart, int32_t loopEnd,
                              const std::vector<Bytes>& packets);
// A packet's length as a run of bytes that add up to it: 255s, then the rest
// (so 255 is 255, 0).
Bytes EncodePacketLength(size_t length);

}  // namespace tvk::cachegen
