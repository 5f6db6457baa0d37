#pragma once
// A synthesised sound effect: up to ten tones and a loop range in
// milliseconds, read from the sound-effects archive (packed form) or from
// the uncompressed editing form, and rendered into a 22050 Hz 8-bit wave.
// Stored effects are outside data: a file that is cut short or malformed
// gives no effect.
#include <array>
#include <memory>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/core/bytepacking/packet.h"
#include "quellmark/torvik3/sound/tone.h"
#include "quellmark/torvik3/sound/wave.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::sound {

class TvkFX {
public:
    static constexpr int TONES = 10;

    // Empty while the file is not downloaded, missing or does not decode;
    // refused, when given, is set when the file is there but does not decode
    // (asking again gives the same answer).
    static shared_ptr<TvkFX> Load(torvik3::Cask& archive, int group, int file, bool* refused = nullptr);
    static shared_ptr<TvkFX> Load(torvik3::Cask& archive, int id);
    static shared_ptr<TvkFX> Load(torvik3::Cask& archive, const char* name);
    static shared_ptr<TvkFX> Load(torvik3::Cask& archive, const char* group, const char* file);
    // The packed form from the packet's position; false when it does not
    // decode (the effect is then unusable).
    bool Decode(GamePacket& p);
    static shared_ptr<TvkFX> FromPacked(const std::vector<uint8_t>& bytes);
    static shared_ptr<TvkFX> FromUncompressedSynth(const std::vector<uint8_t>& bytes);

    // Every enabled tone mixed into 8-bit samples (empty when none sounds).
    void MakeSound(std::vector<int8_t>& out);
    shared_ptr<Wave> ToWave();
    // Moves the effect earlier by whole 20 ms steps of leading silence and
    // returns how many.
    int OptimiseStart();

    std::array<std::unique_ptr<Tone>, TONES> m_tones;
    int m_loopStart = 0;  // ms
    int m_loopEnd = 0;    // ms; no loop unless above the start
};

}  // namespace tvk::quellmark::sound
