#pragma once
// The server's sound and music messages, decoded field by field: one song,
// one or two songs with their fades, the swap and the stop of the playing
// songs, a jingle and a queued sound effect. A decoder reads with the
// packet's fail-soft readers and returns false when they failed; the
// handlers then hand the fields to the client's music and sound queue.
// Logic thread only.
#include <cstdint>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"

namespace tvk::quellmark {

class Client;

namespace messages {

// Fades counted in logic ticks.
struct MusicFades {
    int32_t outDelay = 0;
    int32_t outDuration = 0;
    int32_t inDelay = 0;
    int32_t inDuration = 0;
};

// Type 49; 65535 is -1 (stop).
struct MidiSong {
    int32_t song = 0;
};
bool Decode(core::SuperPacket& p, MidiSong& out);

// Types 46 (one song, second -1 and unused) and 110 (two songs).
struct MidiSongs {
    int32_t first = 0;
    int32_t second = -1;
    MusicFades fades;
};
bool DecodeSongFade(core::SuperPacket& p, MidiSongs& out);
bool DecodeSongTwin(core::SuperPacket& p, MidiSongs& out);

// Type 53.
bool DecodeSwap(core::SuperPacket& p, MusicFades& out);
// Type 95: only the fade-out values.
bool DecodeStop(core::SuperPacket& p, MusicFades& out);

// Type 0; the length (ms) is only traced.
struct MidiJingle {
    int32_t jingle = 0;
    int32_t lengthMs = 0;
};
bool Decode(core::SuperPacket& p, MidiJingle& out);

// Type 109.
struct SynthSound {
    int32_t sound = 0;
    int32_t loops = 0;
    int32_t delay = 0;
};
bool Decode(core::SuperPacket& p, SynthSound& out);

bool OnMidiSong(Client& client, core::SuperPacket& p);
bool OnMidiSongFade(Client& client, core::SuperPacket& p);
bool OnMidiSongTwin(Client& client, core::SuperPacket& p);
bool OnMidiSwap(Client& client, core::SuperPacket& p);
bool OnMidiSongStop(Client& client, core::SuperPacket& p);
bool OnMidiJingle(Client& client, core::SuperPacket& p);
bool OnSynthSound(Client& client, core::SuperPacket& p);

}  // namespace messages
}  // namespace tvk::quellmark
