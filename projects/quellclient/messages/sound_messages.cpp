/*
 * Turns the server's music and sound packets into calls on the client, in two layers: decoders
 * fill a small struct from the packet, and handlers act on that struct. A handler returns false
 * and plays nothing when its decoder reports a failed read. Songs, jingles and effects go through
 * the client or its sound system, while swap and stop go straight to the static MidiManager, once
 * that is initialised.
 */
#include "quellclient/messages/sound_messages.h"

#include "quellclient/client/client.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"

namespace tvk::quellmark::messages {

namespace {

// 65535 is the largest 16-bit value and marks "no id": it becomes -1, while 65534 stays 65534.
int32_t IdOrNone(uint16_t v) { return v == 65535 ? -1 : int32_t(v); }

}  // namespace

bool Decode(core::SuperPacket& p, MidiSong& out) {
    out.song = IdOrNone(p.g2());
    return p.Ok();
}

// Field order and byte order both differ from DecodeSongTwin. All reads are two bytes wide, so
// exchanging two of them would give wrong values while Ok() still returned true.
bool DecodeSongFade(core::SuperPacket& p, MidiSongs& out) {
    out.fades.inDuration = p.g2_alt2();
    out.fades.outDuration = p.g2_alt1();
    out.fades.inDelay = p.g2_alt1();
    out.first = IdOrNone(p.g2_alt3());
    out.fades.outDelay = p.g2_alt3();
    out.second = -1;
    return p.Ok();
}

bool DecodeSongTwin(core::SuperPacket& p, MidiSongs& out) {
    out.fades.outDuration = p.g2_alt2();
    out.second = IdOrNone(p.g2_alt3());
    out.fades.inDelay = p.g2_alt3();
    out.fades.outDelay = p.g2_alt1();
    out.fades.inDuration = p.g2_alt1();
    out.first = IdOrNone(p.g2_alt2());
    return p.Ok();
}

bool DecodeSwap(core::SuperPacket& p, MusicFades& out) {
    out.outDelay = p.g2_alt2();
    out.outDuration = p.g2_alt3();
    out.inDuration = p.g2_alt3();
    out.inDelay = p.g2_alt1();
    return p.Ok();
}

bool DecodeStop(core::SuperPacket& p, MusicFades& out) {
    out.outDuration = p.g2();
    out.outDelay = p.g2_alt1();
    // The packet carries no fade-in, so both values are cleared in case the caller reuses a
    // struct.
    out.inDelay = out.inDuration = 0;
    return p.Ok();
}

bool Decode(core::SuperPacket& p, MidiJingle& out) {
    out.jingle = IdOrNone(p.g2_alt3());
    // Three bytes hold at most 16777215, so the cast cannot overflow.
    out.lengthMs = int32_t(p.g3_alt3());
    return p.Ok();
}

bool Decode(core::SuperPacket& p, SynthSound& out) {
    out.sound = p.g2();
    out.loops = p.g1();
    out.delay = p.g2();
    return p.Ok();
}

bool OnMidiSong(Client& client, core::SuperPacket& p) {
    MidiSong m;
    if (!Decode(p, m)) return false;
    client.GetSoundSystem().PlaySong(m.song);
    return true;
}

bool OnMidiSongFade(Client& client, core::SuperPacket& p) {
    MidiSongs m;
    if (!DecodeSongFade(p, m)) return false;
    client.PlaySongs({m.first}, m.fades.outDelay, m.fades.outDuration, m.fades.inDelay, m.fades.inDuration);
    return true;
}

bool OnMidiSongTwin(Client& client, core::SuperPacket& p) {
    MidiSongs m;
    if (!DecodeSongTwin(p, m)) return false;
    client.PlaySongs({m.first, m.second}, m.fades.outDelay, m.fades.outDuration, m.fades.inDelay,
                     m.fades.inDuration);
    return true;
}

bool OnMidiSwap(Client&, core::SuperPacket& p) {
    MusicFades f;
    if (!DecodeSwap(p, f)) return false;
    // The message was read whole, so the result is true even when there is no manager to act on
    // it.
    if (midi2::MidiManager::IsInitialised()) midi2::MidiManager::SwapSongs(f.outDelay, f.outDuration, f.inDelay, f.inDuration);
    return true;
}

bool OnMidiSongStop(Client&, core::SuperPacket& p) {
    MusicFades f;
    if (!DecodeStop(p, f)) return false;
    if (midi2::MidiManager::IsInitialised()) midi2::MidiManager::Stop(f.outDelay, f.outDuration);
    return true;
}

bool OnMidiJingle(Client& client, core::SuperPacket& p) {
    MidiJingle m;
    if (!Decode(p, m)) return false;
    client.GetSoundSystem().PlayJingle(m.jingle, m.lengthMs);
    return true;
}

bool OnSynthSound(Client& client, core::SuperPacket& p) {
    SynthSound m;
    if (!Decode(p, m)) return false;
    client.GetSoundSystem().PlaySynth(m.sound, m.loops, m.delay);
    return true;
}

}  // namespace tvk::quellmark::messages
