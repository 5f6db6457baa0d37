#pragma once
// The "synth" file description of a fixture: a synthesised sound effect in
// the sound-effects archive's packed form (sound_effect_encoder.h).
// "synth": {"tones": [tone, ...] (1 to 10, in slot order), "loop": [start, end]}
// tone: {"pitch": envelope, "volume": envelope, "harmonics": [[volume,
//   pitchOffset, delay], ...] (up to 5), "reverb": [delay, volume],
//   "duration", "start"} (milliseconds);
// envelope: {"form" (0 none .. 4 noise), "start", "end", "points":
//   [[position, level], ...]} (positions and levels 0..65535; by default a
//   straight line over the whole tone).
#include <cstdint>
#include <string>
#include <vector>

namespace Json {
class Value;
}

namespace tvk::cachegen {

bool ReadSynthFile(const Json::Value& v, const std::string& where, std::vector<uint8_t>& out, std::string& error);

}  // namespace tvk::cachegen
