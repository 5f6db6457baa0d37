/*
 * Synthesises each tone, has libvorbisenc encode it and repacks the resulting packets into the
 * archive's own layout. PackVorbisTones drives the whole path: the first tone supplies the set's
 * shared headers and setup record, and each later tone must come out with the same headers. The
 * lists in the set run in parallel, so index i is the same tone in the sound files, Ogg streams,
 * packets, granules and sample counts.
 */
#include "cachegen/packed_vorbis_encoder.h"

#include <algorithm>
#include <cmath>

namespace tvk::cachegen {

namespace {

void Put32(Bytes& out, uint32_t v) {
    out.push_back(uint8_t(v >> 24));
    out.push_back(uint8_t(v >> 16));
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}

// The tone's samples: silence until the onset, then the (swept) sine with
// its noise from a fixed generator, so a set encodes the same on every run.
std::vector<float> Samples(const PackedVorbisTone& tone, unsigned rate) {
    const size_t frames = size_t(std::lround(tone.m_seconds * double(rate)));
    std::vector<float> out(frames, 0.0f);
    const double end = tone.m_frequencyEnd > 0 ? tone.m_frequencyEnd : tone.m_frequency;
    uint32_t seed = 12345;
    double phase = 0;
    for (size_t i = 0; i < frames; ++i) {
        const double t = double(i) / double(rate);
        const double f = tone.m_frequency + (end - tone.m_frequency) * t / std::max(tone.m_seconds, 1e-9);
        // Summing the phase step by step keeps a sweep continuous; taking the sine of f * t would
        // bend the pitch as f changes.
        phase += 2.0 * M_PI * f / double(rate);
        seed = seed * 1664525u + 1013904223u;
        // Phase and seed have already moved on for this frame, so the tone enters at whatever
        // phase it has reached and its first sample can be far from zero.
        if (t < tone.m_onset) continue;
        // The top 24 bits fit a float exactly and scale to -1 up to just under 1.
        const float noise = (float(seed >> 8) / float(1 << 24) * 2.0f - 1.0f) * tone.m_noise;
        out[i] = float(std::sin(phase)) * tone.m_amplitude + noise;
    }
    return out;
}

// The identification header holds both block-size exponents in byte 28; the
// setup header opens with its type byte and "vorbis".
constexpr size_t kExponentsAt = 28;
constexpr size_t kSetupSignature = 7;

}  // namespace

Bytes EncodePacketLength(size_t length) {
    // 600 gives 255, 255, 90, and an empty packet is a single 0.
    Bytes out(length / 255, 255);
    out.push_back(uint8_t(length % 255));
    return out;
}

Bytes EncodePackedVorbisSound(uint32_t rate, uint32_t sampleCount, int32_t loopStart, int32_t loopEnd,
                              const std::vector<Bytes>& packets) {
    Bytes out;
    Put32(out, rate);
    Put32(out, sampleCount);
    Put32(out, uint32_t(loopStart));
    Put32(out, uint32_t(loopEnd));
    Put32(out, uint32_t(packets.size()));
    for (const Bytes& p : packets) {
        const Bytes length = EncodePacketLength(p.size());
        out.insert(out.end(), length.begin(), length.end());
        out.insert(out.end(), p.begin(), p.end());
    }
    return out;
}

Bytes PackedVorbisSetupRecord(const Bytes& identification, const Bytes& setup) {
    // The setup must hold at least one byte past its signature, or the record would carry the
    // exponents alone.
    if (identification.size() <= kExponentsAt || setup.size() <= kSetupSignature) return {};
    Bytes out {identification[kExponentsAt]};
    out.insert(out.end(), setup.begin() + long(kSetupSignature), setup.end());
    return out;
}

bool PackVorbisTones(const std::vector<PackedVorbisTone>& tones, PackedVorbisSet& out, unsigned rate, float quality) {
    // Cleared up front, but a failure at a later tone leaves the earlier ones in place, so out is
    // only complete on true.
    out = {};
    if (tones.empty()) return false;
    for (const PackedVorbisTone& tone : tones) {
        const std::vector<float> samples = Samples(tone, rate);
        VorbisPackets e;
        if (!EncodeVorbisPackets({samples}, rate, quality, e)) return false;
        if (out.m_soundFiles.empty()) {
            out.m_headers = e;
            out.m_headers.packets.clear();
            out.m_headers.granules.clear();
            out.m_setupRecord = PackedVorbisSetupRecord(e.identification, e.setup);
            if (out.m_setupRecord.empty()) return false;
        } else if (e.setup != out.m_headers.setup || e.identification != out.m_headers.identification) {
            return false;
        }
        out.m_soundFiles.push_back(
            EncodePackedVorbisSound(rate, uint32_t(samples.size()), tone.m_loopStart, tone.m_loopEnd, e.packets));
        out.m_oggStreams.push_back(EncodeOggVorbis(e));
        // Both writers above read e.packets, so the move has to come after them.
        out.m_packets.push_back(std::move(e.packets));
        out.m_granules.push_back(std::move(e.granules));
        out.m_sampleCounts.push_back(uint32_t(samples.size()));
    }
    return true;
}

}  // namespace tvk::cachegen
