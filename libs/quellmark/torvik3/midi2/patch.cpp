/*
 * Decodes a run-length-coded instrument patch into per-key arrays and later fetches the waves
 * those keys need. The constructor makes one forward pass over the bytes with a Reader, so its
 * reads must keep their order: run lists and counts come first and decide how many later bytes
 * exist. The wave codes it fills then decide which keys receive class, pan and envelopes. Load
 * rejects a patch whose reads ran short, and LoadWaves uses the codes up, setting each to 0 as its
 * key gets a wave.
 */
#include "quellmark/torvik3/midi2/patch.h"

#include <algorithm>

#include "logger/logger.h"
#include "quellmark/torvik3/midi2/var_len.h"

namespace tvk::quellmark::midi2 {

namespace {

// Reads stop at the end of the data: past it every byte is 0 and the patch
// is marked short, so a truncated file never reads outside its bytes.
struct Reader {
    const unsigned char* m_data;
    size_t m_size;
    size_t m_pos = 0;
    bool m_short = false;
    int U1() {
        if (m_pos >= m_size) {
            m_short = true;
            return 0;
        }
        return m_data[m_pos++];
    }
    int S1() { return int(int8_t(U1())); }
    uint32_t VarLen() { return ReadVarLen([this] { return U1(); }); }
    // A 0-terminated list of run lengths.
    std::vector<int> Runs() {
        std::vector<int> runs;
        // The ending 0 is consumed but not stored; a negative byte is kept as a length.
        for (int r; (r = S1()) != 0 && !m_short;) runs.push_back(r);
        return runs;
    }
};

int Div(int x, int y) { return x >= 0 ? x / y : (x - 1) / y + 1; }

// Gives each key in order (only keys with a wave when onlyWaves) the index
// of its run; a negative length, or the run after the list, takes the rest.
template <class Fn>
void ForEachRunKey(const std::vector<int>& runs, const std::vector<int>& codes, bool onlyWaves, Fn&& fn) {
    // The run after the list gets -1, which is not counted down, so callers need runs.size() + 1
    // values. With runs {3, 2} keys 0-2 get run 0, keys 3-4 run 1 and the rest run 2.
    size_t run = 0;
    int left = runs.empty() ? -1 : runs[0];
    for (int key = 0; key < Patch::KEYS; ++key) {
        if (onlyWaves && codes[size_t(key)] == 0) continue;
        while (left == 0) {
            ++run;
            left = run < runs.size() ? runs[run] : -1;
        }
        fn(key, int(run));
        if (left > 0) --left;
    }
}

// Key scaling between points (key, level): a factor per key in 64ths.
std::array<int, Patch::KEYS> ScaleFactors(const std::vector<int>& keys, const std::vector<int>& levels) {
    // Needs at least one point, since keys[0] is read unchecked, and as many levels as keys.
    std::array<int, Patch::KEYS> factor{};
    const size_t n = keys.size();
    for (int p = 0; p < Patch::KEYS; ++p) {
        if (p < keys[0]) {
            factor[size_t(p)] = levels[0];
            continue;
        }
        factor[size_t(p)] = levels[n - 1];
        for (size_t i = 0; i + 1 < n; ++i) {
            const int a = keys[i], b = keys[i + 1];
            // Keys wrap in 8 bits; a point that goes backwards ends the ramp.
            if (b <= a) break;
            if (p >= a && p < b) {
                // Half the span is added to round a positive value to the nearest: between (10, 0)
                // and (14, 64), key 11 gives (2 + 0 + 64) / 4 = 16.
                factor[size_t(p)] = Div((b - a) / 2 + levels[i] * (b - a) + (levels[i + 1] - levels[i]) * (p - a), b - a);
                break;
            }
        }
    }
    return factor;
}

// After the first key each byte is the gap less one, so 10 followed by 3 means keys 10 and 14.
std::vector<int> ScaleKeys(Reader& in, int count) {
    std::vector<int> keys;
    if (count <= 0) return keys;
    keys.push_back(in.U1());
    for (int i = 1; i < count; ++i) keys.push_back((keys.back() + in.U1() + 1) & 0xFF);
    return keys;
}

}  // namespace

Patch::Patch(const unsigned char* data, size_t size) {
    Reader in{data, size};
    m_exclusiveClass.fill(-1);
    const std::vector<int> classRuns = in.Runs();
    std::vector<int> classes(classRuns.size() + 1);
    for (int& c : classes) c = in.U1() - 1;
    const std::vector<int> panRuns = in.Runs();
    std::vector<int> pans(panRuns.size() + 1);
    // Steps of 4 around the centre in 8 bits: 0 gives 64, 16 gives 128, and 240 gives 1024, which
    // wraps to 0.
    for (int& p : pans) p = (in.U1() * 4 + 64) & 0xFF;
    const std::vector<int> envRuns = in.Runs();
    const size_t k = envRuns.size();
    std::vector<int> envSet(k + 1, 0);
    int sets = k == 0 ? 1 : 2;
    if (k >= 1) envSet[1] = 1;
    // Runs 0 and 1 have sets 0 and 1. From run 2 on, byte 0 opens a new set and another byte names
    // one, numbered with the previous run's set left out: after set 1, byte 1 means set 0 and byte
    // 2 means set 2.
    for (size_t run = 2; run <= k; ++run) {
        const int b = in.U1();
        if (b == 0) {
            envSet[run] = sets++;
        } else {
            envSet[run] = b > envSet[run - 1] ? b : b - 1;
        }
    }
    std::vector<EnvelopeSet> set(static_cast<size_t>(sets));
    std::vector<int> volPoints(static_cast<size_t>(sets)), relPoints(static_cast<size_t>(sets));
    for (int s = 0; s < sets; ++s) {
        volPoints[size_t(s)] = in.U1();
        relPoints[size_t(s)] = in.U1();
    }
    const int u = in.U1();
    const int v = in.U1();
    const std::vector<int> waveRuns = in.Runs();

    std::vector<int> low(KEYS), high(KEYS);
    for (int& b : low) b = in.U1();
    for (int& b : high) b = in.U1();
    int pitchLow = 0, pitchHigh = 0;
    for (int key = 0; key < KEYS; ++key) {
        // Pitches are running sums of separate low and high bytes. The low sum is not masked, so
        // its carry reaches the high part: 255 + 2 = 257 adds 1 there.
        pitchLow += low[size_t(key)];
        pitchHigh += high[size_t(key)];
        m_pitch[size_t(key)] = uint16_t(pitchLow + 256 * pitchHigh);
    }

    m_waveCodes.assign(KEYS, 0);
    std::vector<int> runCodes(waveRuns.size() + 1);
    for (int& code : runCodes) code = int(in.VarLen() & 0x7FFFFFFF);
    std::vector<int> runFirstKey(runCodes.size(), -1);
    ForEachRunKey(waveRuns, m_waveCodes, false, [&](int key, int run) {
        const int code = runCodes[size_t(run)];
        m_waveCodes[size_t(key)] = code;
        // The loop bit sits in code - 1; code 0 must be excluded first, because -1 has that bit
        // set.
        if (code != 0 && ((code - 1) & 2)) m_pitch[size_t(key)] |= 0x8000;
        if (runFirstKey[size_t(run)] < 0) runFirstKey[size_t(run)] = key;
    });
    std::vector<int> runVolume(runCodes.size(), -1);
    for (size_t run = 0; run < runCodes.size(); ++run) {
        const int first = runFirstKey[run];
        // Only a run that covers a key and has a wave stores a volume byte; reading one for any
        // other would shift all that follows. A stored 255 wraps to 0.
        if (first >= 0 && m_waveCodes[size_t(first)] != 0) runVolume[run] = (in.U1() + 1) & 0xFF;
    }
    int volume = 0;
    ForEachRunKey(waveRuns, m_waveCodes, false, [&](int key, int run) {
        if (runVolume[size_t(run)] >= 0) volume = runVolume[size_t(run)];
        m_noteVolume[size_t(key)] = uint8_t(volume);
    });
    m_volume = in.U1() + 1;

    for (int s = 0; s < sets; ++s) {
        EnvelopeSet& e = set[size_t(s)];
        e.m_volumeEnvelope.assign(size_t(volPoints[size_t(s)]) * 2, 0);
        for (int i = 0; i < volPoints[size_t(s)]; ++i) e.m_volumeEnvelope[size_t(i) * 2 + 1] = int8_t(in.S1());
        const int b = relPoints[size_t(s)];
        if (b > 0) {
            e.m_releaseEnvelope.assign(size_t(b + 1) * 2, 0);
            // The first level, 64, and the last, 0, are implied, so a count of 3 means 2 stored
            // levels and 4 pairs.
            e.m_releaseEnvelope[1] = 64;
            for (int i = 1; i < b; ++i) e.m_releaseEnvelope[size_t(i) * 2 + 1] = int8_t(in.S1());
        }
    }
    std::vector<int> volLevels(static_cast<size_t>(u)), panLevels(static_cast<size_t>(v));
    for (int& l : volLevels) l = in.S1();
    for (int& l : panLevels) l = in.S1();
    for (EnvelopeSet& e : set) {
        // Positions are gaps less one, counted from an implied 0, and the release ones of all sets
        // precede the volume ones. The uint8_t cast undoes the signed storage: position 200 is
        // held as -56.
        for (size_t i = 1; i * 2 < e.m_releaseEnvelope.size(); ++i)
            e.m_releaseEnvelope[i * 2] = int8_t((uint8_t(e.m_releaseEnvelope[i * 2 - 2]) + in.U1() + 1) & 0xFF);
    }
    for (EnvelopeSet& e : set) {
        for (size_t i = 1; i * 2 < e.m_volumeEnvelope.size(); ++i)
            e.m_volumeEnvelope[i * 2] = int8_t((uint8_t(e.m_volumeEnvelope[i * 2 - 2]) + in.U1() + 1) & 0xFF);
    }
    if (u > 0) {
        const std::array<int, KEYS> factor = ScaleFactors(ScaleKeys(in, u), volLevels);
        // Factor 64 leaves the volume alone, and the 32 rounds: volume 101 with factor 32 gives
        // (3232 + 32) >> 6 = 51.
        for (int key = 0; key < KEYS; ++key)
            m_noteVolume[size_t(key)] = uint8_t((m_noteVolume[size_t(key)] * factor[size_t(key)] + 32) >> 6);
    }
    std::array<int, KEYS> panOffset{};
    if (v > 0) {
        std::vector<int> offsets(panLevels.size());
        for (size_t i = 0; i < offsets.size(); ++i) offsets[i] = panLevels[i] * 2;
        panOffset = ScaleFactors(ScaleKeys(in, v), offsets);
    }
    // Fields are stored in groups across all sets, so these loops cannot be merged, and a scale,
    // depth or delay byte exists only where its condition holds.
    for (EnvelopeSet& e : set) e.m_decay = in.U1();
    for (EnvelopeSet& e : set) {
        if (!e.m_volumeEnvelope.empty()) e.m_envelopeKeyScale = in.U1();
        if (!e.m_releaseEnvelope.empty()) e.m_releaseKeyScale = in.U1();
        if (e.m_decay > 0) e.m_decayKeyScale = in.U1();
    }
    for (EnvelopeSet& e : set) e.m_vibratoRate = in.U1();
    for (EnvelopeSet& e : set)
        if (e.m_vibratoRate > 0) e.m_vibratoDepth = in.U1();
    for (EnvelopeSet& e : set)
        if (e.m_vibratoDepth > 0) e.m_vibratoDelay = in.U1();

    std::vector<shared_ptr<EnvelopeSet>> shared(set.size());
    // Runs with the same set number share one object, so a change made through one key shows on
    // the others.
    for (size_t s = 0; s < set.size(); ++s) shared[s] = tvk::make_shared<EnvelopeSet>(std::move(set[s]));
    // These walks skip keys without a wave, so they need the finished wave codes; skipped keys
    // keep class -1, pan 0 and no envelope.
    ForEachRunKey(classRuns, m_waveCodes, true,
                  [&](int key, int run) { m_exclusiveClass[size_t(key)] = int8_t(classes[size_t(run)]); });
    ForEachRunKey(panRuns, m_waveCodes, true, [&](int key, int run) {
        m_notePan[size_t(key)] = uint8_t(std::clamp(pans[size_t(run)] + panOffset[size_t(key)], 0, 128));
    });
    ForEachRunKey(envRuns, m_waveCodes, true, [&](int key, int run) {
        const int s = envSet[size_t(run)];
        // A reference to a set that is never stored falls back to set 0.
        m_envelopes[size_t(key)] = s >= 0 && s < sets ? shared[size_t(s)] : shared[0];
    });
    m_valid = !in.m_short;
}

shared_ptr<Patch> Patch::Load(torvik3::Cask& archive, int id) {
    torvik3::CaskPacketPtr packet;
    // An empty result also covers a file that is not ready, so the caller cannot tell that from a
    // truncated one.
    if (archive.GetFile(packet, id) != torvik3::StatusReady() || !packet) return {};
    const size_t from = size_t(packet->GetPos());
    auto patch = tvk::make_shared<Patch>(packet->GetDataPtr() + from, size_t(packet->GetSize()) - from);
    if (!patch->IsValid()) {
        LOG_ERROR("Patch %i is truncated", id);
        return {};
    }
    return patch;
}

// A note goes on forever only if its wave loops, its volume envelope is absent or ends at a
// non-zero level, and it has no release; a key with an exclusive class counts as having none.
bool Patch::NoteWillStop(int key) const {
    const shared_ptr<EnvelopeSet>& e = m_envelopes[size_t(key)];
    const bool loops = (m_pitch[size_t(key)] & 0x8000) != 0;
    const bool volumeHolds = !e || e->m_volumeEnvelope.empty() || e->m_volumeEnvelope.back() != 0;
    const bool noRelease = !e || e->m_releaseEnvelope.empty() || m_exclusiveClass[size_t(key)] >= 0;
    return !(loops && volumeHolds && noRelease);
}

bool Patch::LoadWaves(sound::WaveCache& cache, const std::bitset<128>& keys, ErrorCapture& error) {
    if (m_waveCodes.empty()) return true;  // the song started: nothing is asked any more
    bool complete = true;
    int previousCode = 0;
    sound::LazyWave previousWave;
    std::bitset<128> left = keys;
    for (int key; (key = CountBitsetTrailingZeros(left)) < KEYS;) {
        left.reset(size_t(key));
        const int code = m_waveCodes[size_t(key)];
        if (code == 0) continue;
        // Only the last code is remembered, so neighbouring keys with one code share a fetch. Code
        // 8 holds 7 = 0b111: wave id 1, looping, kind 1. Adding 1 flips the low bit, so an odd
        // code is an effect.
        if (code != previousCode) {
            previousCode = code;
            const int id = (code - 1) >> 2;
            previousWave = (code & 1) ? sound::LazyWave(cache.GetTvkFx(id, error)) : cache.GetTvkVorbisLazy(id, error);
            if (error.IsRaised()) return false;
            if (previousWave.Empty()) {
                complete = false;  // not downloaded yet
                continue;
            }
            m_loadedWaves.push_back(previousWave);
        } else if (previousWave.Empty()) {
            continue;
        }
        // A key skipped above keeps its code and is tried again by the next call.
        m_waves[size_t(key)] = previousWave;
        m_waveCodes[size_t(key)] = 0;
    }
    return complete;
}

// The 128 for an empty set equals KEYS, which ends the loop in LoadWaves.
int Patch::CountBitsetTrailingZeros(const std::bitset<128>& bits) {
    for (int i = 0; i < 128; ++i)
        if (bits.test(size_t(i))) return i;
    return 128;
}

}  // namespace tvk::quellmark::midi2
