/*
 * Builds MIDI files byte by byte and checks how MidiParser reads them: which headers it refuses,
 * what value and tick it reports per event, how ticks become time and which track comes next.
 * Header, AddChunk and Song assemble the bytes. ReadTrack then drives the parser through one track
 * in a fixed order: select the track, consume the first delta time, then alternate event and delta
 * time until the end of track. The last test gets its bytes from the song encoder by way of
 * MidiFile instead.
 */
#include "quellmark/torvik3/midi2/midi_parser.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "cachegen/song_encoder.h"
#include "quellmark/torvik3/midi2/midi_file.h"

namespace {

using tvk::ErrorCapture;
using tvk::quellmark::midi2::MidiParser;
using Bytes = std::vector<uint8_t>;

// MIDI header numbers are big-endian. The result is 14 bytes, and its length field is 6 because it
// counts only format, track count and division.
Bytes Header(int format, int tracks, int division) {
    return {'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(format), uint8_t(tracks >> 8), uint8_t(tracks),
            uint8_t(division >> 8), uint8_t(division)};
}

// The length field counts the body alone, so a 4-byte track adds 12 bytes to the file.
void AddChunk(Bytes& midi, const char* type, const Bytes& body) {
    midi.insert(midi.end(), type, type + 4);
    const size_t n = body.size();
    midi.insert(midi.end(), {uint8_t(n >> 24), uint8_t(n >> 16), uint8_t(n >> 8), uint8_t(n)});
    midi.insert(midi.end(), body.begin(), body.end());
}

Bytes Song(const std::vector<Bytes>& tracks, int division = 96) {
    // The parser refuses format 0 with more than one track, so the format has to follow the track
    // count.
    Bytes midi = Header(tracks.size() > 1 ? 1 : 0, int(tracks.size()), division);
    for (const Bytes& t : tracks) AddChunk(midi, "MTrk", t);
    return midi;
}

// Every event of one track with its tick: "tick:value".
std::vector<std::string> ReadTrack(MidiParser& parser, int track) {
    std::vector<std::string> out;
    parser.SetTrack(track);
    // A delta time stands before every event, so the first one must be consumed before GetEvent
    // can find a status byte.
    parser.ProcessDeltaTime(track);
    // The bound keeps the test from hanging if the parser never reports an end of track.
    for (int i = 0; i < 100; ++i) {
        const int event = parser.GetEvent(track);
        out.push_back(std::to_string(parser.TrackTick(track)) + ":" + std::to_string(event));
        if (event == MidiParser::EVENT_END_OF_TRACK) {
            // FinishTrack takes no track number, so it is called while the track is still
            // selected. The loop ends here because no delta time follows the last event.
            parser.FinishTrack();
            break;
        }
        parser.ProcessDeltaTime(track);
    }
    parser.UnsetTrack(track);
    return out;
}

TEST(MidiParserTest, BadHeadersAreRejected) {
    struct Case {
        Bytes midi;
        const char* message;
    };
    Bytes twoTracksFormat0 = Header(0, 2, 96);
    AddChunk(twoTracksFormat0, "MTrk", {0, 0xFF, 0x2F, 0});
    AddChunk(twoTracksFormat0, "MTrk", {0, 0xFF, 0x2F, 0});
    Bytes cutChunk = Header(0, 1, 96);
    AddChunk(cutChunk, "MTrk", {0, 0xFF, 0x2F, 0});
    // The file is now 25 bytes long, but the chunk body starts at 14 + 8 = 22 and claims 4 bytes,
    // up to 26. The expected message names the 22.
    cutChunk.pop_back();
    // A header with no chunk after it fails at 14, the first position past the header. The
    // division 0x8019 is 32793, with the top bit set that marks SMPTE timing in place of ticks per
    // quarter.
    const Case cases[] = {
        {{}, "SetMidi, Unexpected data"},
        {Header(2, 1, 96), "SetMidi, Unexpected data"},
        {Header(1, 0, 96), "SetMidi, Unexpected data"},
        {twoTracksFormat0, "SetMidi, Unexpected data"},
        {Header(0, 1, 0x8019), "SetMidi, Invalid division: 32793"},
        {Header(0, 1, 96), "SetMidi, Midi pos is out of range: 14"},
        {cutChunk, "SetMidi, Midi pos is out of range: 22"},
    };
    for (const Case& c : cases) {
        ErrorCapture error(true);
        MidiParser parser(c.midi, error);
        ASSERT_TRUE(error.IsRaised()) << c.message;
        EXPECT_EQ(error.Messages().front(), c.message);
        EXPECT_FALSE(parser.GotMidi());
    }
}

TEST(MidiParserTest, RunningStatusSystemExclusiveAndOtherChunks) {
    Bytes midi = Header(1, 2, 96);
    // The bytes 5, 62, 101 carry no status and reuse 0x90. An 0xF7 escape holding 0xF8 yields that
    // byte, 248, while the one holding 0xF4 and the 0xF0 message yield 0. The text meta event
    // yields 3.
    AddChunk(midi, "MTrk", {0, 0x90, 60, 100, 5, 62, 101, 0, 0xF7, 1, 0xF8, 0, 0xF7, 2, 0xF4, 9, 0, 0xF0, 1, 7,
                            0, 0xFF, 1, 2, 'h', 'i', 0, 0xFF, 0x2F, 0});
    // A chunk of unknown type must be skipped by its length and not counted, or the second track
    // would not be found.
    AddChunk(midi, "Junk", {1, 2, 3});
    AddChunk(midi, "MTrk", {7, 0xFF, 0x51, 3, 0x03, 0xD0, 0x90, 0, 0x2F, 0});
    ErrorCapture error(true);
    MidiParser parser(midi, error);
    ASSERT_FALSE(error.IsRaised());
    ASSERT_EQ(parser.NumTracks(), 2);
    // An event packs its status into the low byte, then the first and second data bytes above it.
    const int on = 0x90 | 60 << 8 | 100 << 16;
    const int on2 = 0x90 | 62 << 8 | 101 << 16;
    EXPECT_EQ(ReadTrack(parser, 0), (std::vector<std::string>{"0:" + std::to_string(on), "5:" + std::to_string(on2),
                                                               "5:248", "5:0", "5:0", "5:3", "5:1"}));
    // The end of track leans on the tempo's 0xFF as running status.
    EXPECT_EQ(ReadTrack(parser, 1), (std::vector<std::string>{"7:2", "7:1"}));
    EXPECT_EQ(parser.GetTempo(), 250000);
    EXPECT_TRUE(parser.AllTracksFinished());
    EXPECT_FALSE(parser.IsBroken());
}

TEST(MidiParserTest, TempoChangesKeepTimeContinuous) {
    // The delta time 0x83 0x60 is 3 * 128 + 96 = 480 ticks, where the tempo changes from the
    // default 500000 to 0x03D090 = 250000.
    Bytes midi = Song({{0x83, 0x60, 0xFF, 0x51, 3, 0x03, 0xD0, 0x90, 0, 0xFF, 0x2F, 0}});
    ErrorCapture error(true);
    MidiParser parser(midi, error);
    ReadTrack(parser, 0);
    // Time is ticks times tempo, not divided by the division: 480 * 500000 + 480 * 250000 =
    // 360000000. At tick 480 itself the old and new tempo must agree.
    EXPECT_EQ(parser.TimeFromTick(960), 360000000);
    EXPECT_EQ(parser.TimeFromTick(480), 480 * 500000);
}

TEST(MidiParserTest, NextTrackIsTheEarliestThenTheLowest) {
    ErrorCapture error(false);
    MidiParser parser(Song({{5, 0xFF, 0x2F, 0}, {3, 0xFF, 0x2F, 0}, {3, 0xFF, 0x2F, 0}}), error);
    for (int t = 0; t < 3; ++t) {
        parser.SetTrack(t);
        parser.ProcessDeltaTime(t);
        parser.UnsetTrack(t);
    }
    EXPECT_EQ(parser.NextTrackToPlay(), 1);
    parser.SetTrack(1);
    parser.FinishTrack();
    parser.UnsetTrack(1);
    EXPECT_EQ(parser.NextTrackToPlay(), 2);
    // Restart brings finished track 1 back with its first delta time already applied, since it is
    // chosen again without another ProcessDeltaTime. Its argument becomes the time of tick 0.
    parser.Restart(1000);
    EXPECT_EQ(parser.NextTrackToPlay(), 1);
    EXPECT_EQ(parser.TimeFromTick(0), 1000);
}

TEST(MidiParserTest, MalformedTracksEndInsteadOfStopping) {
    const std::vector<Bytes> tracks = {
        {0, 60, 100},                 // data before any status
        {0, 0x90, 60},                // event cut by the chunk end
        {0, 0xFF, 0x51, 3, 1},        // meta longer than the chunk
        {0x80},                       // delta time cut
    };
    for (const Bytes& body : tracks) {
        ErrorCapture error(true);
        MidiParser parser(Song({body}), error);
        // The chunk lengths are right, so construction succeeds and the damage shows only while
        // reading.
        ASSERT_FALSE(error.IsRaised());
        const std::vector<std::string> events = ReadTrack(parser, 0);
        // Only the event value is compared, because the tick at which a damaged track ends is not
        // what matters here.
        EXPECT_EQ(events.back().substr(events.back().find(':')), ":1");
        EXPECT_TRUE(parser.IsBroken());
        EXPECT_TRUE(parser.AllTracksFinished());
    }
}

TEST(MidiParserTest, ReadsConvertedSongs) {
    using tvk::cachegen::SongEvent;
    tvk::cachegen::SongTrack a, b;
    // The first number of an event is its delta time. With endDelta left alone, the end of track
    // falls on the tick of the last event, 96 here and 48 in the other track.
    a.events = {{0, SongEvent::NOTE_ON, 1, 60, 100}, {96, SongEvent::NOTE_OFF, 1, 60, 0}};
    b.events = {{48, SongEvent::TEMPO, 0, 250000, 0}};
    const Bytes packed = tvk::cachegen::EncodeSong({a, b}, 96);
    const tvk::quellmark::midi2::MidiFile song(packed.data(), packed.size());
    ErrorCapture error(true);
    MidiParser parser(song.GetMidi(), error);
    ASSERT_FALSE(error.IsRaised());
    EXPECT_EQ(parser.GetDivision(), 96);
    EXPECT_EQ(ReadTrack(parser, 0), (std::vector<std::string>{"0:" + std::to_string(0x91 | 60 << 8 | 100 << 16),
                                                               "96:" + std::to_string(0x81 | 60 << 8), "96:1"}));
    EXPECT_EQ(ReadTrack(parser, 1), (std::vector<std::string>{"48:2", "48:1"}));
}

}  // namespace
