/*
 * Loads the parameters of one synthesised tone and renders them to 16-bit range samples. Generate
 * adds up to five delayed harmonics, shaped by pitch and volume envelopes and optional vibrato and
 * tremolo, then applies the gate, the echo and the filter in that order, and clamps last. The
 * lookup tables, the sample buffer and the per-harmonic state are static and shared by all tones,
 * so a rendered result lasts only until the next Generate call. An envelope must be reset with
 * GenInit before it is stepped with GenNext.
 */
#include "quellmark/torvik3/sound/tone.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/no_coverage.h"
#include "quellmark/torvik3/sound/noise_bits.h"

namespace tvk::quellmark::sound {

std::vector<int> Tone::m_noise;
std::vector<int> Tone::m_sine;
// Generate returns a pointer into this buffer, so a caller has to copy or mix the samples before
// another tone is rendered.
std::vector<int> Tone::m_buf;
bool Tone::m_initDone = false;
int Tone::m_fPos[HARMONICS] = {};
int Tone::m_fDel[HARMONICS] = {};
int Tone::m_fAmp[HARMONICS] = {};
int Tone::m_fMulti[HARMONICS] = {};
int Tone::m_fOffset[HARMONICS] = {};

namespace {

// The synthesiser's arithmetic is 32-bit two's complement: products and sums
// that overflow wrap. These and the loops below run for every sample of a
// sound (tens of thousands for one effect) on parameters already decoded:
// they are left out of the fuzz build's coverage tracing.
TVK_NO_COVERAGE int Mul(int a, int b) { return int32_t(uint32_t(a) * uint32_t(b)); }
TVK_NO_COVERAGE int Add(int a, int b) { return int32_t(uint32_t(a) + uint32_t(b)); }
TVK_NO_COVERAGE int Sub(int a, int b) { return int32_t(uint32_t(a) - uint32_t(b)); }

// A double truncated toward zero, held inside the int range (stored values
// can make the products huge).
int ToInt(double v) {
    // Only NaN differs from itself. It has to be caught first, because it would pass both range
    // tests below and converting it to int is undefined.
    if (!(v == v)) return 0;
    if (v >= 2147483647.0) return INT32_MAX;
    if (v <= -2147483648.0) return INT32_MIN;
    return int(v);
}

bool Present(const std::unique_ptr<Envelope>& e) { return e && e->m_present; }

// Vibrato or tremolo: an oscillator of the rate envelope's form whose
// frequency follows the rate envelope and whose amplitude the depth one.
struct Modulator {
    Modulator(Envelope* rateEnvelope, Envelope* depthEnvelope, double e)
        : rate(rateEnvelope), depth(depthEnvelope), active(rate && rate->m_present && depth) {
        // An inactive modulator never touches its envelopes, which may be null, so callers test
        // active before calling Next.
        if (!active) return;
        rate->GenInit();
        depth->GenInit();
        // The factor e is milliseconds per sample and 32768 phase units make one cycle, so a
        // frequency times 32.768 times e is the phase step per sample. At 22050 Hz, 440 gives 653.
        // The difference is taken in 64 bits so it cannot overflow.
        multi = ToInt(double(int64_t(rate->m_end) - rate->m_start) * 32.768 * e);
        offset = ToInt(double(rate->m_start) * 32.768 * e);
    }
    // This sample's oscillator value; the phase moves on.
    TVK_NO_COVERAGE int Next(int count) {
        // Both envelopes move one step here, so Next has to be called exactly once per sample to
        // stay in line with the tone.
        const int r = rate->GenNext(count);
        const int a = depth->GenNext(count);
        const int value = Tone::WaveFunc(phase, a, rate->m_form);
        phase = Add(phase, Add(offset, Mul(r, multi) >> 16));
        return value;
    }
    Envelope* rate;
    Envelope* depth;
    bool active;
    int multi = 0;
    int offset = 0;
    int phase = 0;
};

}  // namespace

Tone::Tone() {
    if (!m_initDone) StaticInit();
}

void Tone::StaticInit() {
    m_noise.resize(32768);
    // The signs are packed 32 to a word, lowest bit first: entry 37 is bit 5 of word 1.
    for (int i = 0; i < 32768; ++i) m_noise[size_t(i)] = (noiseBits[size_t(i >> 5)] >> (i & 31)) & 1u ? 1 : -1;
    m_sine.resize(32768);
    // One full cycle with a peak of 16384, which the shift by 14 in WaveFunc divides out again.
    for (int i = 0; i < 32768; ++i) m_sine[size_t(i)] = int(std::sin(double(i) * 2.0 * std::numbers::pi / 32768.0) * 16384.0);
    m_buf.assign(BUFFER_SAMPLES, 0);
    m_initDone = true;
}

// Forms 1 to 3 repeat every 32768 phase units. Masking the phase also keeps the table index in
// range once the phase has wrapped to a negative value. An unknown form is silent.
int Tone::WaveFunc(int phase, int amplitude, int form) {
    switch (form) {
        case 1: return (phase & 0x4000) == 0 ? amplitude : -amplitude;
        case 2: return Mul(amplitude, m_sine[size_t(phase & 0x7FFF)]) >> 14;
        // Rises from -amplitude at phase 0 through zero at 16384 to just under +amplitude, then
        // drops back.
        case 3: return (Mul(phase & 0x7FFF, amplitude) >> 14) - amplitude;
        // The division holds each random sign for 2607 phase units, so the pitch still sets how
        // coarse the noise is.
        case 4: return Mul(amplitude, m_noise[size_t((phase / 2607) & 0x7FFF)]);
        default: return 0;
    }
}

bool Tone::LoadOptionalPair(GamePacket& p, std::unique_ptr<Envelope>& a, std::unique_ptr<Envelope>& b) {
    const uint64_t at = p.GetPos();
    // A zero byte stands for a missing pair and leaves both pointers untouched. Any other value is
    // already the first byte of the first envelope, so the position is put back before loading.
    if (p.g1() == 0) return p.Ok();
    p.SetPos(at);
    a = std::make_unique<Envelope>();
    b = std::make_unique<Envelope>();
    return a->Load(p) && b->Load(p);
}

bool Tone::Load(GamePacket& p) {
    m_pitch = std::make_unique<Envelope>();
    m_volume = std::make_unique<Envelope>();
    if (!m_pitch->Load(p) || !m_volume->Load(p)) return false;
    if (!LoadOptionalPair(p, m_vibratoRate, m_vibratoDepth)) return false;
    if (!LoadOptionalPair(p, m_tremoloRate, m_tremoloDepth)) return false;
    if (!LoadOptionalPair(p, m_gateOff, m_gateOn)) return false;
    for (int i = 0;; ++i) {
        const int volume = p.gSmarts();
        // A zero volume ends the list, and it is needed even after five harmonics. A failed read
        // also leaves the loop here and is reported by the check further down.
        if (volume == 0 || !p.Ok()) break;
        if (i >= HARMONICS) return false;  // only five partials exist
        m_harmonicVolume[i] = volume;
        m_harmonicPitch[i] = p.gSmart();
        m_harmonicDelay[i] = p.gSmarts();
    }
    m_reverbDelay = p.gSmarts();
    m_reverbVolume = p.gSmarts();
    m_duration = p.g2();
    m_start = p.g2();
    m_filter = std::make_unique<Filter>();
    m_filterEnvelope = std::make_unique<Envelope>();
    // Tested before the filter is read, so an exhausted packet or an overlong tone is turned away
    // first.
    if (!p.Ok() || m_duration > MAX_DURATION_MS) return false;
    return m_filter->Load(p, *m_filterEnvelope);
}

bool Tone::LoadUncompressed(GamePacket& p, int version) {
    // All eight envelopes are stored and created in this format. Absence shows in m_present and
    // not in a null pointer, which is why Generate looks at both.
    for (std::unique_ptr<Envelope>* e : {&m_pitch, &m_volume, &m_vibratoRate, &m_vibratoDepth, &m_tremoloRate,
                                         &m_tremoloDepth, &m_gateOff, &m_gateOn}) {
        *e = std::make_unique<Envelope>();
        if (!(*e)->LoadUncompressed(p)) return false;
    }
    for (int i = 0; i < HARMONICS; ++i) {
        m_harmonicVolume[i] = p.g2();
        m_harmonicPitch[i] = int32_t(p.g4());
        m_harmonicDelay[i] = p.g2();
    }
    m_reverbDelay = p.g2();
    m_reverbVolume = p.g2();
    // Version 1 data has neither field, so the tone keeps the values it was constructed with.
    if (version > 1) {
        m_duration = p.g2();
        m_start = p.g2();
    }
    m_filter = std::make_unique<Filter>();
    m_filterEnvelope = std::make_unique<Envelope>();
    // Below version 4 nothing is read, and the filter and its envelope stay as constructed.
    if (version >= 4 && (!m_filter->LoadUncompressed(p) || !m_filterEnvelope->LoadUncompressed(p))) return false;
    // Form 0 renders as silence, so such a tone is marked as disabled.
    m_enabled = m_pitch->m_form != 0;
    return p.Ok() && m_duration <= MAX_DURATION_MS;
}

std::unique_ptr<Tone> Tone::FromUncompressedTone(const std::vector<uint8_t>& bytes) {
    GamePacket p(bytes);
    const int version = p.g1();
    auto tone = std::make_unique<Tone>();
    if (!p.Ok() || !tone->LoadUncompressed(p, version)) return nullptr;
    return tone;
}

TVK_NO_COVERAGE const int* Tone::Generate(int count, int durationMs) {
    // The clamp keeps each write below within the shared buffer, whatever length is asked for.
    count = std::clamp(count, 0, BUFFER_SAMPLES);
    int* buf = m_buf.data();
    std::fill(buf, buf + count, 0);
    if (durationMs < 10 || !m_pitch || !m_volume) return buf;
    const double d = double(count) / double(durationMs);
    // A count of 0 makes this infinite. ToInt turns the resulting infinities and NaN into plain
    // ints, and no sample loop runs.
    const double e = 1.0 / d;
    Envelope& pitch = *m_pitch;
    Envelope& volume = *m_volume;
    pitch.GenInit();
    volume.GenInit();

    Modulator vibrato(m_vibratoRate.get(), m_vibratoDepth.get(), e);
    Modulator tremolo(m_tremoloRate.get(), m_tremoloDepth.get(), e);
    for (int i = 0; i < HARMONICS; ++i) {
        if (m_harmonicVolume[i] == 0) continue;
        m_fPos[i] = 0;
        // Milliseconds to samples: a delay of 10 at 22.05 samples per millisecond is 220.
        m_fDel[i] = ToInt(double(m_harmonicDelay[i]) * d);
        m_fAmp[i] = (m_harmonicVolume[i] << 14) / 100;
        m_fMulti[i] = ToInt(std::pow(m_deciSemitone, double(m_harmonicPitch[i])) * 32.768 *
                            double(int64_t(pitch.m_end) - pitch.m_start) * e);
        m_fOffset[i] = ToInt(double(pitch.m_start) * 32.768 * e);
    }

    for (int u = 0; u < count; ++u) {
        int p = pitch.GenNext(count);
        int v = volume.GenNext(count);
        if (vibrato.active) p = Add(p, vibrato.Next(count) >> 1);
        // A tremolo of zero gives the factor 32768, which the shift by 15 cancels, so the volume
        // is unchanged.
        if (tremolo.active) v = Mul(v, Add(tremolo.Next(count) >> 1, 32768)) >> 15;
        for (int i = 0; i < HARMONICS; ++i) {
            if (m_harmonicVolume[i] == 0) continue;
            // A delayed harmonic is written ahead of the current sample, and whatever falls past
            // the end is dropped. The sum is 64-bit because the delay may be as large as an int
            // can hold.
            const int64_t j = int64_t(u) + m_fDel[i];
            if (j >= count || j < 0) continue;
            // A harmonic at volume 100 has an amplitude of 16384, so the shift halves the
            // envelope: 65534 becomes 32767.
            buf[j] = Add(buf[j], WaveFunc(m_fPos[i], Mul(v, m_fAmp[i]) >> 15, pitch.m_form));
            m_fPos[i] = Add(m_fPos[i], Add(Mul(p, m_fMulti[i]) >> 16, m_fOffset[i]));
        }
    }

    if (Present(m_gateOff) && m_gateOn) {
        Envelope& off = *m_gateOff;
        Envelope& on = *m_gateOn;
        off.GenInit();
        on.GenInit();
        bool silent = true;
        int counter = 0;
        const int range = int32_t(uint32_t(off.m_end) - uint32_t(off.m_start));
        for (int i = 0; i < count; ++i) {
            const int a = off.GenNext(count);
            const int b = on.GenNext(count);
            // The gate starts closed, and the off envelope times the silent stretches while the on
            // envelope times the sounding ones. With a threshold of 2560 the counter gets there on
            // the tenth sample, which already has the new state. Both envelopes advance on each
            // sample, whichever is in use.
            const int threshold = Add(Mul(silent ? a : b, range) >> 8, off.m_start);
            counter += 256;
            if (counter >= threshold) {
                silent = !silent;
                counter = 0;
            }
            if (silent) buf[i] = 0;
        }
    }

    if (m_reverbDelay > 0 && m_reverbVolume > 0) {
        const int n = ToInt(double(m_reverbDelay) * d);
        // The echo is added in place from front to back, so it also echoes itself: at volume 50 a
        // click returns at 50 percent, then 25, and so on.
        if (n < count)
            for (int i = 0; i < count - n; ++i) buf[i + n] = Add(buf[i + n], Mul(buf[i], m_reverbVolume) / 100);
    }

    if (m_filter && m_filterEnvelope && m_filter->m_enabled &&
        (m_filter->m_pairCount[0] > 0 || m_filter->m_pairCount[1] > 0))
        ApplyFilter(count);

    // Comes last because the sums, the echo and the filter can each leave the 16-bit range.
    for (int i = 0; i < count; ++i) buf[i] = buf[i] < -32768 ? -32768 : buf[i] > 32767 ? 32767 : buf[i];
    return buf;
}

TVK_NO_COVERAGE void Tone::ApplyFilter(int count) {
    int* buf = m_buf.data();
    Filter& filter = *m_filter;
    Envelope& envelope = *m_filterEnvelope;
    envelope.GenInit();
    // The envelope supplies the level that the coefficients depend on. It is stepped once per
    // output sample as well as here, hence count + 1 steps.
    int level = envelope.GenNext(count + 1);
    int nz = filter.CalculateCoeffs(0, float(level) / 65536.0f);
    int np = filter.CalculateCoeffs(1, float(level) / 65536.0f);
    // A sound shorter than the filter's reach is left unfiltered.
    if (nz + np > count) return;
    // Products in 64 bits, shifted and truncated to 32 before they are summed.
    auto term = [](int x, int c) TVK_NO_COVERAGE { return int32_t((int64_t(x) * c) >> 16); };
    // Reads results already written behind i, so m must not be larger than i.
    auto feedback = [&](int i, int m) TVK_NO_COVERAGE {
        int sum = 0;
        for (int k = 0; k < m; ++k) sum = Add(sum, term(buf[i - 1 - k], Filter::m_coeffInt[1][k]));
        return sum;
    };
    auto feedForward = [&](int i, int firstK) TVK_NO_COVERAGE {
        int sum = 0;
        // Reads up to nz - 1 samples ahead of i. Those are still unfiltered input, which is what
        // lets the filter work in place.
        for (int k = firstK; k < nz; ++k) sum = Add(sum, term(buf[i + nz - 1 - k], Filter::m_coeffInt[0][k]));
        return sum;
    };
    int i = 0;
    for (; i < std::min(count - nz, np); ++i) {
        // Near the start only i earlier results exist, so the feedback takes i terms and not the
        // full np.
        buf[i] = Sub(Add(term(buf[i + nz], Filter::m_reduceCoeffInt), feedForward(i, 0)), feedback(i, i));
        level = envelope.GenNext(count + 1);
    }
    for (; i < count - nz; ++i) {
        if (i % 128 == 0 && i > 0) {
            // The coefficients follow the envelope in steps of 128 samples, since computing them
            // for each sample would be costly.
            nz = filter.CalculateCoeffs(0, float(level) / 65536.0f);
            np = filter.CalculateCoeffs(1, float(level) / 65536.0f);
            // The new nz may be larger, and reading buf[i + nz] could then run past the end. The
            // rest is left to the tail loop.
            if (i >= count - nz) break;
        }
        buf[i] = Sub(Add(term(buf[i + nz], Filter::m_reduceCoeffInt), feedForward(i, 0)), feedback(i, np));
        level = envelope.GenNext(count + 1);
    }
    for (; i < count; ++i) {
        // Input beyond the end counts as zero: its terms are skipped and the direct term is
        // dropped. With nz = 4, the last sample starts at k = 3 and reads only itself.
        buf[i] = Sub(feedForward(i, std::max(0, i + nz - count)), feedback(i, np));
        level = envelope.GenNext(count + 1);
    }
}

}  // namespace tvk::quellmark::sound
