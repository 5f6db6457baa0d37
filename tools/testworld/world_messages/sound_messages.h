#pragma once
// Payloads of the server's sound and music messages (one song, a song or
// two with fades, the swap and the stop of the playing songs, a jingle and
// a sound effect), written field by field in each field's byte transform.
// Without type or length bytes: the game server frames them. A song or
// jingle of -1 is sent as 65535; fades are in logic ticks.
#include <cstdint>
#include <vector>

namespace tvk::testworld::sound {

using Bytes = std::vector<uint8_t>;

struct Fades {
    int32_t outDelay = 0;
    int32_t outDuration = 0;
    int32_t inDelay = 0;
    int32_t inDuration = 0;
};

Bytes MidiSong(int32_t song);
Bytes MidiSongFade(int32_t song, const Fades& fades);
Bytes MidiSongTwin(int32_t first, int32_t second, const Fades& fades);
Bytes MidiSwap(const Fades& fades);
Bytes MidiSongStop(int32_t fadeOutDelay, int32_t fadeOutDuration);
Bytes MidiJingle(int32_t jingle, int32_t lengthMs);
Bytes SynthSound(int32_t sound, int32_t loops, int32_t delay);

}  // namespace tvk::testworld::sound
