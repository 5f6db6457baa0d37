#pragma once
// One synthesised voice of a sound effect: an oscillator whose pitch and
// volume follow envelopes, with optional vibrato, tremolo, gating, up to
// five partials, an echo and a pole/zero filter, rendered at 22050 Hz.
// Rendering uses process-wide scratch tables and is not reentrant; the
// effect serialises it.
#include <cstdint>
#include <memory>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/sound/envelope.h"
#include "quellmark/torvik3/sound/filter.h"

namespace tvk::quellmark::sound {

class Tone {
public:
    static constexpr int SAMPLE_RATE = 22050;
    static constexpr int HARMONICS = 5;
    static constexpr int MAX_DURATION_MS = 10000;  // what the scratch buffer holds
    static constexpr int BUFFER_SAMPLES = MAX_DURATION_MS * SAMPLE_RATE / 1000;
    static constexpr double m_deciSemitone = 1.0057929410678534;

    Tone();

    // The stored forms; false for data that is cut short or malformed (a
    // sixth partial, more than four filter pairs, a curve without points, a
    // tone longer than ten seconds).
    bool Load(GamePacket& p);
    bool LoadUncompressed(GamePacket& p, int version);
    // One version byte, then one uncompressed tone of that version; none when
    // it does not decode.
    static std::unique_ptr<Tone> FromUncompressedTone(const std::vector<uint8_t>& bytes);

    static void StaticInit();
    static int WaveFunc(int phase, int amplitude, int form);
    // count samples (durationMs at 22050 Hz), each -32768..32767; valid until
    // the next render.
    const int* Generate(int count, int durationMs);

    bool m_enabled = true;
    int m_duration = 500;
    int m_start = 0;
    std::unique_ptr<Envelope> m_pitch;
    std::unique_ptr<Envelope> m_volume;
    std::unique_ptr<Envelope> m_vibratoRate;
    std::unique_ptr<Envelope> m_vibratoDepth;
    std::unique_ptr<Envelope> m_tremoloRate;
    std::unique_ptr<Envelope> m_tremoloDepth;
    std::unique_ptr<Envelope> m_gateOff;
    std::unique_ptr<Envelope> m_gateOn;
    int m_harmonicVolume[HARMONICS] = {};
    int m_harmonicPitch[HARMONICS] = {};  // tenths of a semitone
    int m_harmonicDelay[HARMONICS] = {};  // ms
    int m_reverbDelay = 0;
    int m_reverbVolume = 100;
    std::unique_ptr<Filter> m_filter;
    std::unique_ptr<Envelope> m_filterEnvelope;

    static std::vector<int> m_noise;
    static std::vector<int> m_sine;
    static std::vector<int> m_buf;
    static bool m_initDone;

private:
    // Reads an optional pair of envelopes: a first byte of 0 means none.
    static bool LoadOptionalPair(GamePacket& p, std::unique_ptr<Envelope>& a, std::unique_ptr<Envelope>& b);
    void ApplyFilter(int count);

    static int m_fPos[HARMONICS];
    static int m_fDel[HARMONICS];
    static int m_fAmp[HARMONICS];
    static int m_fMulti[HARMONICS];
    static int m_fOffset[HARMONICS];
};

}  // namespace tvk::quellmark::sound
