/*
 * Splits the events of all tracks over byte sections by kind of data, joins the sections in index
 * order and closes with a three-byte trailer. Most values are stored as differences from the last
 * one of their sort, so the order of events matters. The accumulators and the current channel are
 * set up once per song and run on from one track into the next.
 */
#include "cachegen/song_encoder.h"

#include <array>
#include <cstddef>

#include "quellmark/torvik3/midi2/song_sections.h"

namespace tvk::cachegen {

using namespace quellmark::midi2::song;

void AppendMidiVarLen(std::vector<uint8_t>& out, uint32_t v) {
    // Leading groups that would be zero are left out: 200 becomes 0x81 0x48, and 0 is the single
    // byte 0x00.
    if (v > 0x0FFFFFFF) out.push_back(uint8_t(0x80 | (v >> 28)));
    if (v > 0x1FFFFF) out.push_back(uint8_t(0x80 | ((v >> 21) & 0x7F)));
    if (v > 0x3FFF) out.push_back(uint8_t(0x80 | ((v >> 14) & 0x7F)));
    if (v > 0x7F) out.push_back(uint8_t(0x80 | ((v >> 7) & 0x7F)));
    out.push_back(uint8_t(v & 0x7F));
}

namespace {

// One delta-coded stream value: the stored entry moves the accumulator to v.
uint8_t Delta(int& acc, int v) {
    // The step is taken modulo 128, so the accumulator only grows and its low seven bits are the
    // value: from 60 to 50 the step is 118 and the accumulator 178, which is 128 + 50.
    const int d = (v - acc) & 0x7F;
    acc += d;
    return uint8_t(d);
}

}  // namespace

std::vector<uint8_t> EncodeSong(const std::vector<SongTrack>& tracks, int division) {
    std::array<std::vector<uint8_t>, SECTION_COUNT> s;
    int channel = 0;
    int keyAcc = 0, onAcc = 0, offAcc = 0, polyAcc = 0, pressureAcc = 0, bendAcc = 0, ctrlAcc = 0;
    std::array<int, 128> valueAcc{};
    for (const SongTrack& track : tracks) {
        for (const SongEvent& e : track.events) {
            AppendMidiVarLen(s[DELTAS], uint32_t(e.delta));
            if (e.kind == SongEvent::TEMPO) {
                // The tempo opcode leaves the current channel alone, so the next channel event is
                // still taken against the one before the tempo.
                s[OPCODES].push_back(0x17);
                for (int shift : {16, 8, 0}) s[TEMPOS].push_back(uint8_t(e.a >> shift));
                continue;
            }
            // The high four bits hold the channel change as an exclusive or: going from channel 0
            // to 9 stores 9, and staying on 9 then stores 0.
            s[OPCODES].push_back(uint8_t((channel ^ e.channel) << 4 | int(e.kind)));
            channel = e.channel;
            switch (e.kind) {
                case SongEvent::NOTE_ON:
                    s[KEYS].push_back(Delta(keyAcc, e.a));
                    s[ON_VELOCITIES].push_back(Delta(onAcc, e.b));
                    break;
                case SongEvent::NOTE_OFF:
                    s[KEYS].push_back(Delta(keyAcc, e.a));
                    s[OFF_VELOCITIES].push_back(Delta(offAcc, e.b));
                    break;
                case SongEvent::POLY_PRESSURE:
                    s[KEYS].push_back(Delta(keyAcc, e.a));
                    s[POLY].push_back(Delta(polyAcc, e.b));
                    break;
                case SongEvent::CHANNEL_PRESSURE: s[CHAN_PRESSURE].push_back(Delta(pressureAcc, e.a)); break;
                case SongEvent::PITCH_BEND: {
                    const int d = (e.a - bendAcc) & 0x3FFF;
                    bendAcc += d;
                    s[BEND_LOW].push_back(uint8_t(d & 0x7F));
                    s[BEND_HIGH].push_back(uint8_t(d >> 7));
                    break;
                }
                case SongEvent::PROGRAM: s[PROGRAMS].push_back(uint8_t(e.a)); break;
                case SongEvent::CONTROLLER:
                    s[CTRL_NUMBERS].push_back(Delta(ctrlAcc, e.a));
                    // Each controller number has its own accumulator, so interleaved controllers
                    // do not disturb each other's differences.
                    s[ControllerSection(e.a & 0x7F)].push_back(Delta(valueAcc[size_t(e.a & 0x7F)], e.b));
                    break;
                case SongEvent::TEMPO: break;
            }
        }
        AppendMidiVarLen(s[DELTAS], uint32_t(track.endDelta));
        s[OPCODES].push_back(0x07);
    }
    std::vector<uint8_t> out;
    // No section lengths are written; how much each section holds follows from the opcodes.
    for (const auto& section : s) out.insert(out.end(), section.begin(), section.end());
    out.push_back(uint8_t(tracks.size()));
    out.push_back(uint8_t(division >> 8));
    out.push_back(uint8_t(division));
    return out;
}

}  // namespace tvk::cachegen
