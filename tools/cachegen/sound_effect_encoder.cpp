/*
 * Turns one effect description into either of two byte layouts, both built on the same envelope
 * writer. The packed form leaves out what is absent, marking it with a zero byte, so a reader
 * finds its way by the values it has just read. The uncompressed form writes fixed slots with
 * defaults in place of what is absent, and its version decides which fields appear.
 */
#include "cachegen/sound_effect_encoder.h"

#include "cachegen/byte_writer.h"

namespace tvk::cachegen {

namespace {

using Bytes = std::vector<uint8_t>;

// Unsigned smart: one byte below 128, else two with the top bit set.
void PSmarts(Bytes& out, int v) {
    // 300 is written as 33068, bytes 0x81 0x2C. Values up to 32767 fit.
    if (v >= 0 && v < 128) return P1(out, v);
    P2(out, v + 32768);
}
// Signed smart: one byte for -64..63 (plus 64), else two (plus 49152).
void PSmart(Bytes& out, int v) {
    // -100 is written as 49052, bytes 0xBF 0x9C. The two-byte form reaches from -16384 to 16383
    // and has its top bit set throughout that range.
    if (v >= -64 && v < 64) return P1(out, v + 64);
    P2(out, v + 49152);
}

void Points(Bytes& out, const std::vector<std::pair<int, int>>& points) {
    // The count is a single byte, so a list may have at most 255 points.
    P1(out, int(points.size()));
    for (const auto& [position, level] : points) {
        P2(out, position);
        P2(out, level);
    }
}

void Envelope(Bytes& out, const SynthEnvelope& e) {
    P1(out, e.form);
    P4(out, e.start);
    P4(out, e.end);
    Points(out, e.points);
}

void OptionalPair(Bytes& out, const std::optional<std::pair<SynthEnvelope, SynthEnvelope>>& pair) {
    // A present pair has no marker of its own: it starts with its first envelope's form, which
    // must therefore not be 0.
    if (!pair) return P1(out, 0);
    Envelope(out, pair->first);
    Envelope(out, pair->second);
}

void PackedFilter(Bytes& out, const SynthFilter& f) {
    // Both counts share a byte: 2 and 1 give 0x21. With no pairs at all that zero byte is the
    // whole filter, and the gains are not written.
    const int b = (f.pairs[0] << 4) | f.pairs[1];
    P1(out, b);
    if (b == 0) return;
    P2(out, f.unityGain[0]);
    P2(out, f.unityGain[1]);
    P1(out, f.mask);
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < f.pairs[d]; ++k) {
            // The arrays hold four pairs, so the index is wrapped: a fifth pair repeats the first
            // one's values.
            P2(out, f.pitch[d][0][k & 3]);
            P2(out, f.gain[d][0][k & 3]);
        }
    // End values follow after all the start values of both directions. Direction 1, pair 2 is
    // written if bit 6 of the mask is set.
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < f.pairs[d]; ++k)
            if (f.mask & (1 << (d * 4 + k))) {
                P2(out, f.pitch[d][1][k & 3]);
                P2(out, f.gain[d][1][k & 3]);
            }
    // The envelope matters only if the filter changes over the tone, so it is written when some
    // end value is given or the two gains differ. Just its points are stored, without form, start
    // or end.
    if (f.mask != 0 || f.unityGain[0] != f.unityGain[1]) Points(out, f.envelopePoints);
}

void PackedTone(Bytes& out, const SynthTone& t) {
    Envelope(out, t.pitch);
    Envelope(out, t.volume);
    OptionalPair(out, t.vibrato);
    OptionalPair(out, t.tremolo);
    OptionalPair(out, t.gate);
    for (const SynthHarmonic& h : t.harmonics) {
        PSmarts(out, h.volume);
        PSmart(out, h.pitchOffset);
        PSmarts(out, h.delay);
    }
    // This zero volume closes the harmonics and is needed even when there are none, or the echo
    // delay would be read as a volume.
    PSmarts(out, 0);
    PSmarts(out, t.reverbDelay);
    PSmarts(out, t.reverbVolume);
    P2(out, t.duration);
    P2(out, t.start);
    PackedFilter(out, t.filter);
}

void UncompressedFilter(Bytes& out, const SynthFilter& f) {
    P1(out, f.enabled ? 1 : 0);
    P2(out, f.unityGain[0]);
    P2(out, f.unityGain[1]);
    const int b = (f.pairs[0] << 4) | f.pairs[1];
    P1(out, b);
    if (b == 0) return;
    for (int d = 0; d < 2; ++d)
        for (int phase = 0; phase < 2; ++phase)
            for (int k = 0; k < f.pairs[d]; ++k) {
                P2(out, f.pitch[d][phase][k & 3]);
                P2(out, f.gain[d][phase][k & 3]);
            }
}

void UncompressedTone(Bytes& out, const SynthTone& t, int version) {
    const SynthEnvelope none;
    Envelope(out, t.pitch);
    Envelope(out, t.volume);
    // Nothing marks a missing pair here: two default envelopes of form 0 take its place, so the
    // layout stays fixed.
    for (const auto* pair : {&t.vibrato, &t.tremolo, &t.gate}) {
        Envelope(out, *pair ? (*pair)->first : none);
        Envelope(out, *pair ? (*pair)->second : none);
    }
    // There are exactly five harmonic slots: missing ones are written as zeros and those past the
    // fifth are dropped.
    for (size_t i = 0; i < 5; ++i) {
        const SynthHarmonic h = i < t.harmonics.size() ? t.harmonics[i] : SynthHarmonic {};
        P2(out, h.volume);
        P4(out, h.pitchOffset);
        P2(out, h.delay);
    }
    P2(out, t.reverbDelay);
    P2(out, t.reverbVolume);
    if (version > 1) {
        P2(out, t.duration);
        P2(out, t.start);
    }
    if (version >= 4) {
        UncompressedFilter(out, t.filter);
        // The filter supplies points only; form, start and end go out as zeros.
        SynthEnvelope filterEnvelope;
        filterEnvelope.points = t.filter.envelopePoints;
        Envelope(out, filterEnvelope);
    }
}

}  // namespace

SynthPoints DefaultSynthPoints() { return {{0, 0}, {65535, 65535}}; }

std::vector<uint8_t> EncodeSoundEffect(const SynthEffect& effect) {
    Bytes out;
    for (const std::optional<SynthTone>& tone : effect.tones) {
        if (!tone) {
            P1(out, 0);
            continue;
        }
        PackedTone(out, *tone);  // its first byte is the pitch form, not 0
    }
    P2(out, effect.loopStart);
    P2(out, effect.loopEnd);
    return out;
}

std::vector<uint8_t> EncodeUncompressedSoundEffect(const SynthEffect& effect, int version) {
    Bytes out;
    P1(out, version);
    // Without a first tone the shared duration is 500, the same as a tone's default.
    if (version < 2) P2(out, effect.tones[0] ? effect.tones[0]->duration : 500);
    for (const std::optional<SynthTone>& tone : effect.tones) {
        SynthTone disabled;
        disabled.pitch.form = 0;
        UncompressedTone(out, tone ? *tone : disabled, version);
    }
    if (version == 1 || version == 2) {
        P3(out, 0);
        P3(out, 0);
    }
    if (version >= 3) {
        P2(out, effect.loopStart);
        P2(out, effect.loopEnd);
    }
    return out;
}

}  // namespace tvk::cachegen
