// The packed-song converter and then the MIDI parser over whatever it built:
// every event of every track is read, in play order, until all tracks end.
// The converted data always keeps the header's track count, and reading
// never runs away.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/midi2/midi_file.h"
#include "quellmark/torvik3/midi2/midi_parser.h"

namespace {

void ReadAll(tvk::quellmark::midi2::MidiParser& parser) {
    using tvk::quellmark::midi2::MidiParser;
    for (int t = 0; t < parser.NumTracks(); ++t) {
        parser.SetTrack(t);
        parser.ProcessDeltaTime(t);
        parser.UnsetTrack(t);
    }
    for (int guard = 0; guard < 1 << 20; ++guard) {
        const int t = parser.NextTrackToPlay();
        if (t < 0) return;
        parser.SetTrack(t);
        if (parser.GetEvent(t) == MidiParser::EVENT_END_OF_TRACK) {
            parser.FinishTrack();
        } else {
            parser.ProcessDeltaTime(t);
        }
        parser.UnsetTrack(t);
        (void)parser.TimeFromTick(parser.TrackTick(t));
    }
    FUZZ_CHECK(false);
}

}  // namespace

TVK_FUZZ_TARGET(midi_song) {
    const tvk::quellmark::midi2::MidiFile song(data, size);
    tvk::ErrorCapture error(true);
    tvk::quellmark::midi2::MidiParser parser(song.GetMidi(), error);
    if (size >= 3 && data[size - 3] > 0 && !error.IsRaised()) FUZZ_CHECK(parser.NumTracks() == data[size - 3]);
    if (parser.GotMidi()) ReadAll(parser);
    return 0;
}
