#pragma once
// An instrument patch: for each of the 128 keys, which wave plays it (by
// code: a synthesised effect or a packed Vorbis sample), at which root
// pitch, whether it loops, its volume, pan, exclusive class and envelopes.
// Stored one per file in the patch archive as run-length-coded key ranges.
#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/sound/lazy_wave.h"
#include "quellmark/torvik3/sound/wave_cache.h"
#include "tvl/diagnostics/error_capture.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::midi2 {

struct EnvelopeSet {
    // Point pairs (position, level): positions are unsigned, in units of 256
    // envelope steps; levels are signed, 64 = unity.
    std::vector<int8_t> m_volumeEnvelope;
    // Starts at (0, 64) and ends at level 0 when present.
    std::vector<int8_t> m_releaseEnvelope;
    int32_t m_decay = 0;
    int32_t m_envelopeKeyScale = 0;
    int32_t m_releaseKeyScale = 0;
    int32_t m_decayKeyScale = 0;
    int32_t m_vibratoDepth = 0;
    int32_t m_vibratoRate = 0;
    int32_t m_vibratoDelay = 0;
};

class Patch {
public:
    static constexpr int KEYS = 128;

    // Decodes a stored patch; a truncated one is not valid (IsValid).
    Patch(const unsigned char* data, size_t size);
    // Empty while the file is not available, or when it does not decode.
    static shared_ptr<Patch> Load(torvik3::Cask& archive, int id);

    bool IsValid() const { return m_valid; }
    // Code 0: no wave. Otherwise 1 + (wave id << 2 | loop << 1 | kind), kind
    // 0 a synthesised effect and 1 a Vorbis sample.
    int GetWaveCode(int key) const { return m_waveCodes.empty() ? 0 : m_waveCodes[size_t(key)]; }
    int GetWaveId(int key) const { return (GetWaveCode(key) - 1) >> 2; }
    bool IsTvkFX(int key) const { return (GetWaveCode(key) & 1) != 0; }
    bool IsVorbis(int key) const { return GetWaveCode(key) != 0 && (GetWaveCode(key) & 1) == 0; }
    // Loads the waves of the set keys through the cache, each distinct code
    // once; keys done have code 0, so a later call fetches only what is
    // missing. False while a wave is not downloaded, or when the cache
    // raised error for a broken one.
    bool LoadWaves(sound::WaveCache& cache, const std::bitset<128>& keys, ErrorCapture& error);
    void DropWaveIds() { m_waveCodes.clear(); }
    bool NoteWillStop(int key) const;
    static int CountBitsetTrailingZeros(const std::bitset<128>& bits);

    int32_t m_volume = 0;                  // 1-256
    std::array<sound::LazyWave, KEYS> m_waves{};  // empty until loaded
    std::array<uint16_t, KEYS> m_pitch{};  // bits 0-14 root pitch (1/256 semitone), bit 15 loops
    std::array<uint8_t, KEYS> m_noteVolume{};
    std::array<uint8_t, KEYS> m_notePan{};  // 64 centre, 0-128
    std::array<shared_ptr<EnvelopeSet>, KEYS> m_envelopes{};
    std::array<int8_t, KEYS> m_exclusiveClass{};  // -1: none
    // Every distinct wave obtained, in load order, for the decoding job.
    std::vector<sound::LazyWave> m_loadedWaves;
    std::vector<int> m_waveCodes;

private:
    bool m_valid = false;
};

}  // namespace tvk::quellmark::midi2
