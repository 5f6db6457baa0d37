#pragma once
// Writes synthesised sound effects in the sound-effects archive's packed
// form (ten tone slots of envelopes, partials, echo and filter, then the
// loop range) and in the uncompressed editing form with its version byte,
// for synthesiser fixtures and fuzz seeds.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

namespace tvk::cachegen {

using SynthPoints = std::vector<std::pair<int, int>>;
// A straight line from level 0 to 65535 over the whole tone.
SynthPoints DefaultSynthPoints();

struct SynthEnvelope {
    int form = 0;   // 0 none, 1 square, 2 sine, 3 saw, 4 noise
    int start = 0;  // value at level 0
    int end = 0;    // value at level 65535
    // (position, level) breakpoints, both 0..65535.
    SynthPoints points = DefaultSynthPoints();
};

struct SynthHarmonic {
    int volume = 0;       // percent; 0 ends the list
    int pitchOffset = 0;  // tenths of a semitone
    int delay = 0;        // ms
};

struct SynthFilter {
    int pairs[2] = {0, 0};  // zeros, poles; 0..4 (up to 15 can be written)
    int unityGain[2] = {0, 0};
    int pitch[2][2][4] = {};  // [direction][start, end][pair]
    int gain[2][2][4] = {};
    // Which end values are written (bit direction * 4 + pair); the others
    // repeat the start values.
    int mask = 0;
    SynthPoints envelopePoints = DefaultSynthPoints();
    bool enabled = true;  // the uncompressed form only
};

struct SynthTone {
    SynthEnvelope pitch;
    SynthEnvelope volume;
    std::optional<std::pair<SynthEnvelope, SynthEnvelope>> vibrato;  // rate, depth
    std::optional<std::pair<SynthEnvelope, SynthEnvelope>> tremolo;  // rate, depth
    std::optional<std::pair<SynthEnvelope, SynthEnvelope>> gate;     // off, on
    std::vector<SynthHarmonic> harmonics;  // written as given, then a 0 volume
    int reverbDelay = 0;
    int reverbVolume = 100;
    int duration = 500;  // ms
    int start = 0;       // ms
    SynthFilter filter;
};

struct SynthEffect {
    std::array<std::optional<SynthTone>, 10> tones;
    int loopStart = 0;  // ms
    int loopEnd = 0;
};

std::vector<uint8_t> EncodeSoundEffect(const SynthEffect& effect);
// Version 0 to 4: below 2 every tone takes the first tone's duration and
// start 0; versions 1 and 2 carry six skipped bytes; from 3 the loop range;
// from 4 each tone's filter and filter envelope. Empty slots are written as
// default tones with a pitch envelope of form 0.
std::vector<uint8_t> EncodeUncompressedSoundEffect(const SynthEffect& effect, int version);

}  // namespace tvk::cachegen
