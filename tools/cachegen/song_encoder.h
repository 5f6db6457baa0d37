#pragma once
// Writes songs in the music archive's packed form (the events of a MIDI file
// split into delta-coded byte streams by kind, a trailer with the track
// count and division), for song and player fixtures.
#include <cstdint>
#include <vector>

namespace tvk::cachegen {

struct SongEvent {
    enum Kind : int { NOTE_ON = 0, NOTE_OFF = 1, CONTROLLER = 2, PITCH_BEND = 3, CHANNEL_PRESSURE = 4,
                      POLY_PRESSURE = 5, PROGRAM = 6, TEMPO = 7 };
    int delta = 0;  // ticks since the previous event of the track
    Kind kind = NOTE_ON;
    int channel = 0;
    // Note: key, velocity. Controller: number, value. Pitch bend: 14-bit
    // value. Pressure: key (poly only), value. Program: program. Tempo:
    // microseconds per quarter note.
    int a = 0;
    int b = 0;
};

struct SongTrack {
    std::vector<SongEvent> events;
    int endDelta = 0;  // ticks from the last event to the end of the track
};

// A MIDI variable-length quantity: seven bits a byte, most significant first.
void AppendMidiVarLen(std::vector<uint8_t>& out, uint32_t v);

std::vector<uint8_t> EncodeSong(const std::vector<SongTrack>& tracks, int division);

}  // namespace tvk::cachegen
