// The sound and music messages' payloads, one decoder chosen by the first
// byte: a decoder that succeeds read exactly its message's length and gives
// songs and jingles of -1 or 0..65534, fades, loops and delays in their
// fields' ranges.
#include "fuzz_registry.h"
#include <cstdint>
#include <string_view>

#include "fuzz_input.h"
#include "quellclient/messages/sound_messages.h"

using namespace tvk::quellmark;
using namespace tvk::quellmark::messages;

namespace {

// Splits the input into a selector and a message body, wraps the body in a packet and runs the one
// decoder the selector names. Values are checked only after that decoder returns true, so a
// refused body simply ends the run. The range helpers look at the decoded 32-bit values, where a
// wrongly widened field shows as out of range, and each arm's position check pins the message's
// exact length.
bool IdInRange(int32_t id) { return id >= -1 && id < 65535; }
bool U16(int32_t v) { return v >= 0 && v <= 65535; }
bool FadesInRange(const MusicFades& f) {
    return U16(f.outDelay) && U16(f.outDuration) && U16(f.inDelay) && U16(f.inDuration);
}

}  // namespace

TVK_FUZZ_TARGET(sound_messages) {
    tvk::fuzz::FuzzInput in(data, size);
    const uint32_t which = in.Choice(7);
    const std::string_view rest = in.Rest();
    core::SuperPacket p(reinterpret_cast<const unsigned char*>(rest.data()), rest.size());
    switch (which) {
        case 0: {
            MidiSong song;
            if (Decode(p, song)) FUZZ_CHECK(IdInRange(song.song) && p.GetPos() == 2);
            break;
        }
        case 1:
        case 2: {
            MidiSongs songs;
            if (which == 1 ? DecodeSongFade(p, songs) : DecodeSongTwin(p, songs)) {
                FUZZ_CHECK(IdInRange(songs.first) && IdInRange(songs.second) && FadesInRange(songs.fades));
                // The fade form carries no second song, so it must leave -1 there; the twin form
                // may hold any id in range.
                FUZZ_CHECK(which == 2 || songs.second == -1);
                // Two bytes for each song and eight for the four fades: 2 + 8 = 10, or 4 + 8 = 12
                // with the second song.
                FUZZ_CHECK(p.GetPos() == (which == 1 ? 10 : 12));
            }
            break;
        }
        case 3: {
            MusicFades fades;
            if (DecodeSwap(p, fades)) FUZZ_CHECK(FadesInRange(fades) && p.GetPos() == 8);
            break;
        }
        case 4: {
            MusicFades fades;
            if (DecodeStop(p, fades)) {
                // Only the outgoing pair is in this message, hence four bytes; the incoming pair
                // must read 0.
                FUZZ_CHECK(FadesInRange(fades) && fades.inDelay == 0 && fades.inDuration == 0);
                FUZZ_CHECK(p.GetPos() == 4);
            }
            break;
        }
        case 5: {
            MidiJingle jingle;
            if (Decode(p, jingle))
                FUZZ_CHECK(IdInRange(jingle.jingle) && jingle.lengthMs >= 0 && jingle.lengthMs < (1 << 24) &&
                           p.GetPos() == 5);
            break;
        }
        default: {
            SynthSound sound;
            if (Decode(p, sound))
                FUZZ_CHECK(U16(sound.sound) && sound.loops >= 0 && sound.loops <= 255 && U16(sound.delay) &&
                           p.GetPos() == 5);
            break;
        }
    }
    return 0;
}
