#pragma once
// Reads standard MIDI file data one event at a time, track by track, in time
// order: a read position, running status and next-event tick per track, and
// the conversion of ticks to time across tempo changes. Malformed data never
// stops the program: a track whose events run past its chunk, or that leans
// on a running status it never set, is finished early and the song is
// marked broken.
#include <cstdint>
#include <vector>

#include "tvl/diagnostics/error_capture.h"

namespace tvk::quellmark::midi2 {

class MidiParser {
public:
    static constexpr int EVENT_SYSEX = 0;
    static constexpr int EVENT_END_OF_TRACK = 1;
    static constexpr int EVENT_TEMPO = 2;
    static constexpr int EVENT_META = 3;

    MidiParser() = default;
    MidiParser(std::vector<uint8_t> data, ErrorCapture& error) { SetMidi(std::move(data), error); }

    // Raises "SetMidi, ..." and leaves the parser without a song on a bad header.
    void SetMidi(std::vector<uint8_t> data, ErrorCapture& error);
    bool GotMidi() const { return !m_data.empty(); }
    void DropMidi();
    int NumTracks() const { return int(m_trackStart.size()); }

    void SetTrack(int track);
    void UnsetTrack(int track);
    void FinishTrack() { m_midiPos = -1; }
    bool TrackFinished() const { return m_midiPos < 0; }
    void ProcessDeltaTime(int track);
    // Status | first data << 8 | second data << 16, or one of the EVENT_ kinds.
    int GetEvent(int track);
    int NextTrackToPlay() const;
    bool AllTracksFinished() const;
    int64_t TimeFromTick(int tick) const { return int64_t(tick) * m_tempo + m_timeOffset; }
    void Restart(int64_t time);
    void Reset();
    int TrackTick(int track) const { return m_trackTick[size_t(track)]; }
    int GetDivision() const { return m_division; }
    int GetTempo() const { return m_tempo; }
    // True once a track was cut short because its data was malformed.
    bool IsBroken() const { return m_broken; }

private:
    int Byte();
    uint32_t VarLen();
    bool Fail();

    std::vector<uint8_t> m_data;
    uint16_t m_division = 0;
    std::vector<int> m_trackTick;
    int32_t m_tempo = 500000;
    std::vector<int> m_trackStart;
    std::vector<int> m_trackEnd;
    std::vector<int> m_trackPos;
    std::vector<int> m_runningStatus;
    int64_t m_timeOffset = 0;
    int32_t m_midiPos = -1;
    // The end of the track being read: reads stop there.
    int m_limit = 0;
    bool m_overrun = false;
    bool m_broken = false;
};

}  // namespace tvk::quellmark::midi2
