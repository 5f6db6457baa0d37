// The MIDI parser over raw MIDI data, as songs taken without conversion
// arrive: a header it accepts gives tracks that read to their end, whatever
// their events hold.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "quellmark/torvik3/midi2/midi_parser.h"

TVK_FUZZ_TARGET(midi_data) {
    using tvk::quellmark::midi2::MidiParser;
    tvk::ErrorCapture error(true);
    MidiParser parser(std::vector<uint8_t>(data, data + size), error);
    FUZZ_CHECK(parser.GotMidi() != error.IsRaised());
    for (int t = 0; t < parser.NumTracks(); ++t) {
        parser.SetTrack(t);
        parser.ProcessDeltaTime(t);
        int events = 0;
        while (!parser.TrackFinished()) {
            if (parser.GetEvent(t) == MidiParser::EVENT_END_OF_TRACK) break;
            parser.ProcessDeltaTime(t);
            FUZZ_CHECK(++events <= int(size));
        }
        parser.FinishTrack();
        parser.UnsetTrack(t);
    }
    FUZZ_CHECK(parser.AllTracksFinished());
    return 0;
}
