/*
 * Samples one sine wave, gives each channel the same copy, and runs it through the packet encoder
 * and then the Ogg stream writer.
 */
#include "cachegen/vorbis_tone_encoder.h"

#include <cmath>

#include "cachegen/vorbis_packet_encoder.h"

namespace tvk::cachegen {

bool EncodeVorbisTone(const VorbisTone& tone, EncodedVorbisTone& out) {
    out = {};
    // Rounded to whole samples: 0.5 s at 44100 Hz gives 22050 frames.
    const size_t frames = size_t(std::lround(tone.m_seconds * double(tone.m_rate)));
    std::vector<float> samples(frames);
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / double(tone.m_rate);
        samples[i] = float(std::sin(2.0 * M_PI * tone.m_frequency * t)) * tone.m_amplitude;
    }
    VorbisPackets packets;
    if (!EncodeVorbisPackets(std::vector<std::vector<float>>(size_t(tone.m_channels), samples), tone.m_rate, 0.4f,
                             packets))
        return false;
    out.m_bytes = EncodeOggVorbis(packets, 52, &out.m_headerBytes);
    return true;
}

}  // namespace tvk::cachegen
