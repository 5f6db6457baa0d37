/*
 * Splits MIDI file data into tracks and decodes their events, turning ticks into a running time.
 * SetMidi checks the chunks and leaves the tracks at their first delta time. To read a track, a
 * caller selects it with SetTrack, takes an event and the delta after it, and stores the position
 * with UnsetTrack; NextTrackToPlay then picks the earliest track. A position of -1 marks a
 * finished track, which is also how malformed data ends one.
 */
#include "quellmark/torvik3/midi2/midi_parser.h"

#include "quellmark/torvik3/midi2/var_len.h"

namespace tvk::quellmark::midi2 {

namespace {

// Data bytes after a status byte, indexed by status - 128.
int MessageLength(int status) {
    if (status < 0xC0) return 2;
    if (status < 0xE0) return 1;
    if (status < 0xF0) return 2;
    switch (status) {
        case 0xF1: case 0xF3: return 1;
        case 0xF2: return 2;
        default: return 0;
    }
}

// Reads four bytes, highest first, without a bounds check: callers make sure that they exist.
uint32_t Be32(const std::vector<uint8_t>& d, size_t at) {
    return uint32_t(d[at]) << 24 | uint32_t(d[at + 1]) << 16 | uint32_t(d[at + 2]) << 8 | d[at + 3];
}

}  // namespace

void MidiParser::SetMidi(std::vector<uint8_t> data, ErrorCapture& error) {
    DropMidi();
    m_data = std::move(data);
    const size_t size = m_data.size();
    auto unexpected = [&] {
        error.Raise("%s, Unexpected data", "SetMidi");
        DropMidi();
    };
    if (size < 14 || Be32(m_data, 0) != 0x4D546864u || Be32(m_data, 4) != 6) return unexpected();
    const int format = m_data[8] << 8 | m_data[9];
    const int tracks = m_data[10] << 8 | m_data[11];
    // Format 0 must hold exactly one track and format 1 at least one; higher formats are refused.
    if (format > 1 || tracks < 1 || (format == 0 && tracks != 1)) return unexpected();
    m_division = uint16_t(m_data[12] << 8 | m_data[13]);
    m_tempo = 500000;
    // Bit 15 marks a time-code division instead of ticks per quarter note, which a clock of tick
    // times tempo cannot express.
    if (m_division & 0x8000) {
        error.Raise("%s, Invalid division: %i", "SetMidi", int(m_division));
        DropMidi();
        return;
    }
    size_t pos = 14;
    while (int(m_trackStart.size()) < tracks) {
        // pos stays at or below size throughout, so these subtractions cannot wrap.
        if (size - pos < 8) {
            error.Raise("%s, Midi pos is out of range: %i", "SetMidi", int(pos));
            DropMidi();
            return;
        }
        const uint32_t type = Be32(m_data, pos);
        const uint32_t length = Be32(m_data, pos + 4);
        pos += 8;
        if (length > size - pos) {
            error.Raise("%s, Midi pos is out of range: %i", "SetMidi", int(pos));
            DropMidi();
            return;
        }
        if (type == 0x4D54726Bu) {
            m_trackStart.push_back(int(pos));
            m_trackEnd.push_back(int(pos + length));
        }
        // Chunks of other types are skipped by their length and do not count towards the number of
        // tracks.
        pos += length;
    }
    m_timeOffset = 0;
    // The first delta times are still unread and the ticks are 0, so ProcessDeltaTime must run for
    // the tracks before NextTrackToPlay means anything.
    m_trackPos = m_trackStart;
    m_trackTick.assign(size_t(tracks), 0);
    m_runningStatus.assign(size_t(tracks), 0);
    m_midiPos = -1;
    m_broken = false;
}

// Empty data is what GotMidi tests, and empty track lists make NextTrackToPlay return -1. The
// broken flag and the tempo are left as they are.
void MidiParser::DropMidi() {
    m_data.clear();
    m_data.shrink_to_fit();
    m_trackTick.clear();
    m_trackStart.clear();
    m_trackEnd.clear();
    m_trackPos.clear();
    m_runningStatus.clear();
    m_timeOffset = 0;
    m_midiPos = -1;
}

void MidiParser::SetTrack(int track) {
    m_midiPos = m_trackPos[size_t(track)];
    m_limit = m_trackEnd[size_t(track)];
    m_overrun = false;
}

void MidiParser::UnsetTrack(int track) { m_trackPos[size_t(track)] = m_midiPos < 0 ? -1 : m_midiPos; }

// Past the track's end this returns 0 and sets m_overrun, which stays set until the next SetTrack.
// Callers can therefore read several bytes and check once.
int MidiParser::Byte() {
    if (m_midiPos < 0 || m_midiPos >= m_limit) {
        m_overrun = true;
        return 0;
    }
    return m_data[size_t(m_midiPos++)];
}

uint32_t MidiParser::VarLen() {
    return ReadVarLen([this] { return Byte(); });
}

// A malformed track ends here; the player sees an end of track.
bool MidiParser::Fail() {
    m_broken = true;
    m_midiPos = -1;
    return true;
}

void MidiParser::ProcessDeltaTime(int track) {
    if (m_midiPos < 0) return;
    const uint32_t delta = VarLen();
    if (m_overrun) {
        Fail();
        return;
    }
    // The sum is unsigned so that a huge tick wraps instead of overflowing a signed int. The mask
    // keeps the 28 bits that a four-byte variable length can hold.
    m_trackTick[size_t(track)] = int(uint32_t(m_trackTick[size_t(track)]) + (delta & 0x0FFFFFFF));
}

int MidiParser::GetEvent(int track) {
    // Running into the end of the chunk without an end-of-track event counts as malformed.
    if (m_midiPos < 0 || m_midiPos >= m_limit) {
        Fail();
        return EVENT_END_OF_TRACK;
    }
    int status = m_data[size_t(m_midiPos)];
    if (status & 0x80) {
        m_runningStatus[size_t(track)] = status;
        ++m_midiPos;
    } else {
        // A data byte in place of a status repeats the track's last one. After 90 3C 40, which
        // gives 0x403C90, the bytes 3C 00 give 0x003C90.
        status = m_runningStatus[size_t(track)];
        if (status == 0) {
            Fail();
            return EVENT_END_OF_TRACK;
        }
    }
    int value = 0;
    if (status == 0xF0 || status == 0xF7) {
        const uint32_t length = VarLen();
        const int next = m_midiPos < m_limit ? m_data[size_t(m_midiPos)] : 0;
        // An F7 packet may wrap a system message. Its status is taken over here and its data bytes
        // are read by the code at the end: F7 02 F3 05 gives 0x05F3. Other packets are skipped
        // whole.
        if (status == 0xF7 && length > 0 && next > 0xF0 && next < 0xFF && next != 0xF4 && next != 0xF5 &&
            next != 0xF7 && next != 0xF9 && next != 0xFD) {
            ++m_midiPos;
            m_runningStatus[size_t(track)] = next;
            status = next;
        } else {
            if (length > uint32_t(m_limit - m_midiPos)) m_overrun = true;
            else m_midiPos += int(length);
            if (m_overrun) Fail();
            return m_overrun ? EVENT_END_OF_TRACK : EVENT_SYSEX;
        }
    } else if (status == 0xFF) {
        const int type = Byte();
        const uint32_t length = VarLen();
        if (m_overrun || length > uint32_t(m_limit - m_midiPos)) {
            Fail();
            return EVENT_END_OF_TRACK;
        }
        const int end = m_midiPos + int(length);
        int kind = EVENT_META;
        if (type == 0x51) {
            const int t = Byte() << 16 | Byte() << 8 | Byte();
            if (m_overrun) {
                Fail();
                return EVENT_END_OF_TRACK;
            }
            // Keeps time continuous across a tempo change. At tick 100, going from 500000 to
            // 400000 adds 10000000 to the offset, and both tempos then give 50000000 for that
            // tick.
            m_timeOffset += int64_t(m_trackTick[size_t(track)]) * (m_tempo - t);
            m_tempo = t;
            kind = EVENT_TEMPO;
        } else if (type == 0x2F) {
            kind = EVENT_END_OF_TRACK;
        }
        // Moves to the declared end however many bytes were read, so unknown types and odd lengths
        // keep the track aligned.
        m_midiPos = end;
        return kind;
    }
    value = status;
    const int length = MessageLength(status);
    if (length >= 1) value |= Byte() << 8;
    if (length >= 2) value |= Byte() << 16;
    if (m_overrun) {
        Fail();
        return EVENT_END_OF_TRACK;
    }
    return value;
}

int MidiParser::NextTrackToPlay() const {
    int best = -1;
    for (int t = 0; t < NumTracks(); ++t) {
        if (m_trackPos[size_t(t)] < 0) continue;
        // The strict comparison gives ties to the lowest track number: ticks 96, 48, 48 pick track
        // 1.
        if (best < 0 || m_trackTick[size_t(t)] < m_trackTick[size_t(best)]) best = t;
    }
    return best;
}

bool MidiParser::AllTracksFinished() const {
    for (int pos : m_trackPos)
        if (pos >= 0) return false;
    return true;
}

// Starts a new round whose tick 0 falls at the given time, and reads the first deltas itself. The
// tempo carries over until the song sets it again.
void MidiParser::Restart(int64_t time) {
    m_timeOffset = time;
    for (int t = 0; t < NumTracks(); ++t) {
        m_trackTick[size_t(t)] = 0;
        m_runningStatus[size_t(t)] = 0;
        m_trackPos[size_t(t)] = m_trackStart[size_t(t)];
        SetTrack(t);
        ProcessDeltaTime(t);
        UnsetTrack(t);
    }
}

// Unlike Restart, this leaves the first delta times for the caller to read.
void MidiParser::Reset() {
    m_timeOffset = 0;
    for (int t = 0; t < NumTracks(); ++t) {
        m_trackTick[size_t(t)] = 0;
        m_runningStatus[size_t(t)] = 0;
        m_trackPos[size_t(t)] = m_trackStart[size_t(t)];
    }
}

}  // namespace tvk::quellmark::midi2
