/*
 * Chains the fields of one message on a temporary MessageWriter and returns its bytes, so the
 * order of the calls is the wire order. That order and the transforms differ between the messages,
 * even for the same fade field.
 */
#include "testworld/world_messages/sound_messages.h"

#include "testworld/world_messages/message_writer.h"

namespace tvk::testworld::sound {

Bytes MidiSong(int32_t song) { return MessageWriter().P2(song).GetBytes(); }

Bytes MidiSongFade(int32_t song, const Fades& f) {
    return MessageWriter()
        .P2Alt2(f.inDuration)
        .P2Alt1(f.outDuration)
        .P2Alt1(f.inDelay)
        .P2Alt3(song)
        .P2Alt3(f.outDelay)
        .GetBytes();
}

// outDuration goes out as Alt2 here but as Alt1 in MidiSongFade, and second is written before
// first.
Bytes MidiSongTwin(int32_t first, int32_t second, const Fades& f) {
    return MessageWriter()
        .P2Alt2(f.outDuration)
        .P2Alt3(second)
        .P2Alt3(f.inDelay)
        .P2Alt1(f.outDelay)
        .P2Alt1(f.inDuration)
        .P2Alt2(first)
        .GetBytes();
}

Bytes MidiSwap(const Fades& f) {
    return MessageWriter().P2Alt2(f.outDelay).P2Alt3(f.outDuration).P2Alt3(f.inDuration).P2Alt1(f.inDelay).GetBytes();
}

Bytes MidiSongStop(int32_t fadeOutDelay, int32_t fadeOutDuration) {
    return MessageWriter().P2(fadeOutDuration).P2Alt1(fadeOutDelay).GetBytes();
}

// Three bytes carry lengths up to 16777215 ms; two would end at 65535.
Bytes MidiJingle(int32_t jingle, int32_t lengthMs) { return MessageWriter().P2Alt3(jingle).P3Alt3(lengthMs).GetBytes(); }

Bytes SynthSound(int32_t sound, int32_t loops, int32_t delay) {
    return MessageWriter().P2(sound).P1(loops).P2(delay).GetBytes();
}

}  // namespace tvk::testworld::sound
