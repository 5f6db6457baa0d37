#pragma once
// Vorbis tone files for the engine audio tests and the decoder's fuzz seeds:
// a sine of one frequency, mono or stereo, encoded with libvorbisenc into an
// Ogg Vorbis stream. The three header packets come out on pages of their
// own, so a test can hand over the headers alone.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct VorbisTone {
    int m_channels = 1;
    unsigned m_rate = 44100;
    double m_frequency = 440.0;
    double m_seconds = 0.5;
    float m_amplitude = 0.5f;
};

struct EncodedVorbisTone {
    std::vector<uint8_t> m_bytes;
    // Bytes of the header pages at the start of m_bytes.
    size_t m_headerBytes = 0;
};

// False when libvorbisenc refuses the settings.
bool EncodeVorbisTone(const VorbisTone& tone, EncodedVorbisTone& out);

}  // namespace tvk::cachegen
