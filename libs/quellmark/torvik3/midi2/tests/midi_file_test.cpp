/*
 * Checks that MidiFile turns packed songs into Standard MIDI File bytes and a table of the patches
 * and keys they use. Most tests build events with the small helpers, pack them in Convert through
 * the cachegen encoder and compare track bodies cut out by TrackBody or look up the patch table.
 * The last two feed hand-written packed bytes instead, to reach wrapping and malformed input
 * directly.
 */
#include "quellmark/torvik3/midi2/midi_file.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cachegen/song_encoder.h"

namespace {

using tvk::cachegen::EncodeSong;
using tvk::cachegen::SongEvent;
using tvk::cachegen::SongTrack;
using tvk::quellmark::midi2::MidiFile;
using Bytes = std::vector<uint8_t>;

// The packed bytes are freed on return, so MidiFile must not keep a pointer into them.
MidiFile Convert(const std::vector<SongTrack>& tracks, int division = 96) {
    const Bytes packed = EncodeSong(tracks, division);
    return MidiFile(packed.data(), packed.size());
}

// The bytes of track n's events (after its MTrk header).
Bytes TrackBody(const MidiFile& song, int n) {
    const Bytes& m = song.GetMidi();
    // Skips the 14-byte file header. Each track is a 4-byte tag, a big-endian 32-bit length and
    // that many bytes; n must be below the track count, as nothing stops the walk at the end of
    // the data.
    size_t pos = 14;
    for (;;) {
        const size_t length = size_t(m[pos + 4]) << 24 | size_t(m[pos + 5]) << 16 | size_t(m[pos + 6]) << 8 | m[pos + 7];
        if (n-- == 0) return Bytes(m.begin() + long(pos + 8), m.begin() + long(pos + 8 + length));
        pos += 8 + length;
    }
}

SongEvent On(int delta, int channel, int key, int velocity) {
    return {delta, SongEvent::NOTE_ON, channel, key, velocity};
}
SongEvent Off(int delta, int channel, int key) { return {delta, SongEvent::NOTE_OFF, channel, key, 0}; }
// Delta 0 puts the event at the same time as the one before it.
SongEvent Ctrl(int channel, int number, int value) { return {0, SongEvent::CONTROLLER, channel, number, value}; }
SongEvent Program(int channel, int program) { return {0, SongEvent::PROGRAM, channel, program, 0}; }

TEST(MidiFileTest, HeaderFormatFollowsTrackCount) {
    for (int tracks : {1, 2, 3}) {
        const MidiFile song = Convert(std::vector<SongTrack>(size_t(tracks)), 480);
        const Bytes& m = song.GetMidi();
        ASSERT_GE(m.size(), 14u);
        // Format is 0 for one track and 1 for more; division 480 is 0x01E0, high byte first.
        EXPECT_EQ(Bytes(m.begin(), m.begin() + 14),
                  (Bytes{'M', 'T', 'h', 'd', 0, 0, 0, 6, 0, uint8_t(tracks >= 2), 0, uint8_t(tracks), 0x01, 0xE0}));
        EXPECT_TRUE(song.IsConsistent());
        for (int t = 0; t < tracks; ++t) EXPECT_EQ(TrackBody(song, t), (Bytes{0, 0xFF, 0x2F, 0}));
    }
}

TEST(MidiFileTest, EveryKindRoundTripsWithRunningStatus) {
    SongTrack track;
    track.events = {On(0, 3, 60, 100),   On(10, 3, 64, 90),  Off(200, 3, 60),
                    {0, SongEvent::PITCH_BEND, 3, 0x2345, 0}, {1, SongEvent::CHANNEL_PRESSURE, 3, 77, 0},
                    {1, SongEvent::POLY_PRESSURE, 3, 64, 5},  Ctrl(5, 7, 127), Ctrl(5, 65, 64), Ctrl(5, 81, 1),
                    Program(5, 12), {0, SongEvent::TEMPO, 0, 0x07A120, 0}};
    track.endDelta = 3;
    const MidiFile song = Convert({track});
    EXPECT_TRUE(song.IsConsistent());
    // A status byte appears only when it changes. This covers 0xFF too, so the track end after the
    // tempo leaves it out. Delta 200 becomes 0x81 0x48 (1 * 128 + 72), and bend 0x2345 splits into
    // 7-bit halves, 0x45 then 0x46.
    EXPECT_EQ(TrackBody(song, 0), (Bytes{0, 0x93, 60, 100, 10, 64, 90, 0x81, 0x48, 0x83, 60, 0,
                                          0, 0xE3, 0x45, 0x46, 1, 0xD3, 77, 1, 0xA3, 64, 5,
                                          0, 0xB5, 7, 127, 0, 65, 64, 0, 81, 1, 0, 0xC5, 12,
                                          0, 0xFF, 0x51, 3, 0x07, 0xA1, 0x20, 3, 0x2F, 0}));
}

TEST(MidiFileTest, PatchTableFollowsBanksProgramsAndDrums) {
    SongTrack track;
    // Channel 9 starts at patch 128, so program 5 there is patch 133.
    track.events = {On(0, 9, 36, 100), On(0, 9, 38, 0),   Program(9, 5),   On(4, 9, 40, 1),
                    Ctrl(2, 0, 1),      Ctrl(2, 32, 2),   On(0, 2, 50, 9), Program(2, 7),
                    On(0, 2, 51, 9),    On(0, 2, 52, 9)};
    const MidiFile song = Convert({track});
    const auto& patches = song.GetPatches();
    ASSERT_EQ(patches.size(), 4u);
    EXPECT_EQ(patches.at(128).m_keys.count(), 1u);  // velocity 0 records nothing
    EXPECT_TRUE(patches.at(128).m_keys.test(36));
    EXPECT_TRUE(patches.at(133).m_keys.test(40));
    EXPECT_TRUE(patches.at(0).m_keys.test(50));  // the bank waits for a program change
    const int bankProgram = 1 << 14 | 2 << 7 | 7;
    EXPECT_EQ(patches.at(bankProgram).m_keys.count(), 2u);
    // First use: the track's event start plus the running time of the note.
    EXPECT_EQ(patches.at(128).m_firstUse, 22);
    // The 22 is the 14-byte file header plus the 8-byte track header; key 40 sounds 4 ticks later,
    // hence 26.
    EXPECT_EQ(patches.at(133).m_firstUse, 26);
}

// Velocities add up as keys do: 1, 1 come out as 1 and 2, while key 100 + 30 = 130 comes out as 2.
TEST(MidiFileTest, DeltaCodedKeysWrapAt128) {
    // One note on at key accumulator 130 (entries 100 and 30 over two notes).
    const Bytes packed = {0x00, 0x00, 0x07,  // opcodes
                          0, 0, 0,           // deltas
                          100, 30,           // keys
                          1, 1,              // on velocities
                          1, 0, 96};         // trailer
    const MidiFile song(packed.data(), packed.size());
    EXPECT_TRUE(song.IsConsistent());
    EXPECT_EQ(TrackBody(song, 0), (Bytes{0, 0x90, 100, 1, 0, 2, 2, 0, 0xFF, 0x2F, 0}));
}

TEST(MidiFileTest, MalformedSongsStayInsideTheirData) {
    const std::vector<Bytes> cases = {
        {},
        {1, 0},
        {0x00, 0x00, 5, 0, 96},           // counts reach past the data
        {0x08, 0x07, 0, 0, 1, 0, 96},     // unknown kind
        {0x00, 0x10, 0x02, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 9, 0, 96},
    };
    for (const Bytes& packed : cases) {
        const MidiFile song(packed.data(), packed.size());
        // The cases all differ in size, so the printed size tells which one failed.
        EXPECT_FALSE(song.IsConsistent()) << packed.size();
    }
}

}  // namespace
