/*
 * Turns a compact song, in which each kind of data sits in its own section, into a standard MIDI
 * file. The converting constructor first walks the opcodes, delta times and controller numbers to
 * learn how long each section is and how large the result will be, then walks the opcodes again
 * and draws each event's data from the matching section's cursor. Along the way it notes which
 * keys each patch plays. The loaders fetch packets from an archive and either convert them or take
 * their bytes as they are.
 */
#include "quellmark/torvik3/midi2/midi_file.h"

#include <array>

#include "logger/logger.h"
#include "quellmark/torvik3/midi2/song_sections.h"
#include "quellmark/torvik3/midi2/var_len.h"

namespace tvk::quellmark::midi2 {

namespace {

using namespace song;

// A read cursor confined to the song body: reads past it give 0, so a song
// whose counts point outside the data converts to nonsense but never reads
// out of bounds.
struct Cursor {
    const unsigned char* m_data;
    size_t m_limit;
    size_t m_pos = 0;
    // The position moves on even past the limit, so section sizes worked out from it still add up
    // wrong and are noticed.
    int Byte() { return m_pos < m_limit ? m_data[m_pos++] : (m_pos++, 0); }
    uint32_t VarLen() { return ReadVarLen([this] { return Byte(); }); }
};

class Writer {
public:
    // Keeps a reference, so the vector must outlive the writer.
    explicit Writer(std::vector<uint8_t>& out) : m_out(out) {}
    void P1(int v) { m_out.push_back(uint8_t(v)); }
    void P2(int v) { P1(v >> 8); P1(v); }
    void P4(uint32_t v) { P2(int(v >> 16)); P2(int(v & 0xFFFF)); }
    // Writes groups of seven bits, highest first, with the top bit set on all but the last byte:
    // 200 becomes 0x81 0x48.
    void VarLen(uint32_t v) {
        if (v > 0x0FFFFFFF) P1(0x80 | int(v >> 28));
        if (v > 0x1FFFFF) P1(0x80 | int((v >> 21) & 0x7F));
        if (v > 0x3FFF) P1(0x80 | int((v >> 14) & 0x7F));
        if (v > 0x7F) P1(0x80 | int((v >> 7) & 0x7F));
        P1(int(v & 0x7F));
    }
    size_t Size() const { return m_out.size(); }
    // Overwrites four bytes already written, high byte first; they must exist.
    void Patch4(size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) m_out[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
    }

private:
    std::vector<uint8_t>& m_out;
};

// Indexed by the low four bits of an opcode; the channel is added to give the MIDI status byte.
constexpr int STATUS_OF_KIND[7] = {0x90, 0x80, 0xB0, 0xE0, 0xD0, 0xA0, 0xC0};

}  // namespace

// Bad input does not stop the conversion, apart from data too short for its trailer: problems are
// logged and clear m_consistent.
MidiFile::MidiFile(const unsigned char* data, size_t size) {
    if (size < 3) {
        LOG_ERROR("Chunk lengths added up wrong");
        m_consistent = false;
        return;
    }
    // The last three bytes are a trailer with the track count and the 16-bit time division;
    // everything before them is sections.
    const size_t body = size - 3;
    const int tracks = data[size - 3];
    const int division = data[size - 2] << 8 | data[size - 1];

    // First pass: count the events of every kind and the status bytes.
    Cursor ops{data, body};
    int noteOns = 0, noteOffs = 0, controllers = 0, bends = 0, chanPressures = 0, polys = 0, programs = 0;
    int tempos = 0, statusBytes = 0, events = 0;
    for (int t = 0; t < tracks; ++t) {
        // No opcode equals -1, so the first event of each track is counted with a status byte.
        int previous = -1;
        for (;;) {
            if (ops.m_pos >= body) break;  // a track without its end: stop counting
            const int op = ops.Byte();
            ++events;
            // MIDI may leave out a status byte that repeats the last one. An opcode equals the
            // previous kind only if its upper four bits are 0, meaning the channel is also
            // unchanged.
            if (op != previous) ++statusBytes;
            if (op == 0x07) break;
            if (op == 0x17) {
                ++tempos;
            } else {
                switch (op & 0x0F) {
                    case 0: ++noteOns; break;
                    case 1: ++noteOffs; break;
                    case 2: ++controllers; break;
                    case 3: ++bends; break;
                    case 4: ++chanPressures; break;
                    case 5: ++polys; break;
                    case 6: ++programs; break;
                    default:
                        LOG_ERROR("Unrecognised status %i", op);
                        // Takes the count back, since the writing pass emits no status for this
                        // opcode.
                        if (op != previous) --statusBytes;
                        m_consistent = false;
                        break;
                }
            }
            previous = op & 0x0F;
        }
    }
    // The opcodes come first in the body, so where they end is both their size and the start of
    // the delta times.
    const size_t opcodeCount = ops.m_pos;

    // Skip one delta time per event to find the delta section's size.
    Cursor deltas{data, body, opcodeCount};
    // Delta times vary in length, so the section's size is known only after reading them all;
    // every opcode has one, the end of track included.
    for (int i = 0; i < events; ++i) deltas.VarLen();
    const size_t deltaStart = opcodeCount;
    const size_t deltaSize = deltas.m_pos - deltaStart;

    // Second pass over the controller numbers: sort them into sections.
    std::array<size_t, SECTION_COUNT> count{};
    count[OPCODES] = opcodeCount;
    count[DELTAS] = deltaSize;
    count[CTRL_NUMBERS] = size_t(controllers);
    {
        Cursor numbers{data, body, deltas.m_pos};
        int acc = 0;
        for (int i = 0; i < controllers; ++i) {
            // Numbers are stored as differences modulo 128: after 7, a byte of 3 means controller
            // 10.
            acc = (acc + numbers.Byte()) & 0x7F;
            // A controller's value lies in the section chosen by its number, so each number adds
            // one byte there.
            ++count[ControllerSection(acc)];
        }
    }
    count[POLY] = size_t(polys);
    count[CHAN_PRESSURE] = size_t(chanPressures);
    count[BEND_HIGH] = size_t(bends);
    // Note on, note off and key pressure all draw their key from this one section.
    count[KEYS] = size_t(noteOns + noteOffs + polys);
    count[ON_VELOCITIES] = size_t(noteOns);
    count[OFF_VELOCITIES] = size_t(noteOffs);
    // Added, not assigned, to keep any controller values counted into this section above.
    count[PROGRAMS] += size_t(programs);
    count[BEND_LOW] = size_t(bends);
    count[TEMPOS] = size_t(tempos) * 3;

    std::array<Cursor, SECTION_COUNT> in{};
    size_t start = 0;
    // Sections lie back to back in index order, so each starts where the sizes before it end. Each
    // cursor is limited by the body, not by its own section.
    for (int s = 0; s < SECTION_COUNT; ++s) {
        in[size_t(s)] = Cursor{data, body, start};
        start += count[size_t(s)];
    }
    // The sizes must use up the body exactly; a difference means the counts and the data do not
    // fit together.
    if (start != body) {
        LOG_ERROR("Chunk lengths added up wrong");
        m_consistent = false;
    }

    // The file header takes 14 bytes; each track takes 8 for its header and 2 to finish its end
    // event. Status bytes are counted apart, and a tempo needs 5 more bytes after its own. Delta
    // times are taken to be as long written as read.
    const size_t expected = 14 + 10 * size_t(tracks) + size_t(statusBytes) + deltaSize +
                            2 * size_t(noteOns + noteOffs + polys + bends + controllers) +
                            size_t(chanPressures + programs) + 5 * size_t(tempos);
    m_midi.reserve(expected);
    Writer out(m_midi);
    out.P4(0x4D546864);  // "MThd"
    out.P4(6);
    // Format 1 is for several tracks played together, format 0 for a single one.
    out.P2(tracks >= 2 ? 1 : 0);
    out.P2(tracks);
    out.P2(division);

    // Per channel, controller 0 fills bits 14 to 20 and controller 32 bits 7 to 13; the program is
    // added below them. Values 1 and 2 with program 5 give 16384 + 256 + 5 = 16645.
    std::array<int, 16> bankWord{};
    std::array<int, 16> programKey{};
    // Channel 9, counted from zero, is MIDI's percussion channel; starting it at 128 keeps its
    // patch apart from program 0 of the other channels.
    bankWord[9] = 128;
    programKey[9] = 128;
    // The channel and all the running sums below carry over from one track to the next, so the
    // tracks must be converted in order.
    int channel = 0;
    // Unsigned: long songs may wrap the sums, only their low bits count.
    uint32_t keyAcc = 0, onVelAcc = 0, offVelAcc = 0, polyAcc = 0, pressureAcc = 0, bendAcc = 0;
    int ctrlAcc = 0;
    // One running value per controller number, shared by all channels.
    std::array<int, 128> ctrlValueAcc{};
    Cursor& opcodes = in[OPCODES];

    for (int t = 0; t < tracks; ++t) {
        out.P4(0x4D54726B);  // "MTrk"
        const size_t lengthAt = out.Size();
        // Placeholder for the track length, which is patched in once the track has been written.
        out.P4(0);
        const int firstUseBase = int(out.Size());
        uint32_t runningTime = 0;
        int previous = -1;
        for (;;) {
            if (opcodes.m_pos >= opcodeCount) break;
            const int op = opcodes.Byte();
            // Read before the opcode is looked at, since every event has a delta time; skipping
            // one would shift all later ones.
            const uint32_t delta = in[DELTAS].VarLen();
            out.VarLen(delta);
            runningTime += delta;
            if (op == 0x17) {
                out.P1(0xFF);
                out.P1(0x51);
                out.P1(0x03);
                for (int i = 0; i < 3; ++i) out.P1(in[TEMPOS].Byte());
                previous = 7;
                continue;
            }
            if (op == 0x07) {
                if (previous != 7) out.P1(0xFF);
                out.P1(0x2F);
                out.P1(0x00);
                break;
            }
            const int kind = op & 0x0F;
            // The counting pass has already reported this opcode; only its delta time is written.
            if (kind >= 7) {
                previous = kind;
                continue;
            }
            // The upper four bits hold the exclusive or of the old and new channel: going from 2
            // to 5 is stored as 7, and 0 keeps the channel.
            channel ^= op >> 4;
            // Must use the same test as the counting pass, or the predicted size no longer
            // matches.
            if (op != previous) out.P1(STATUS_OF_KIND[kind] + channel);
            switch (kind) {
                case 0: {
                    keyAcc += uint32_t(in[KEYS].Byte());
                    onVelAcc += uint32_t(in[ON_VELOCITIES].Byte());
                    // Only the low seven bits of the sum count, so a step down is stored as a
                    // wrapped one: from 64 to 55 the byte is 119, as 183 & 0x7F = 55.
                    const int key = int(keyAcc & 0x7F);
                    const int velocity = int(onVelAcc & 0x7F);
                    out.P1(key);
                    out.P1(velocity);
                    // A note on with velocity 0 acts as a note off in MIDI, so it does not mark
                    // the key as used.
                    if (velocity > 0) {
                        auto it = m_patches.find(programKey[size_t(channel)]);
                        if (it == m_patches.end()) {
                            it = m_patches.emplace(programKey[size_t(channel)], PatchNoteSet{}).first;
                            it->second.m_firstUse = int(uint32_t(firstUseBase) + runningTime);
                        }
                        it->second.m_keys.set(size_t(key));
                    }
                    break;
                }
                case 1:
                    keyAcc += uint32_t(in[KEYS].Byte());
                    offVelAcc += uint32_t(in[OFF_VELOCITIES].Byte());
                    out.P1(int(keyAcc & 0x7F));
                    out.P1(int(offVelAcc & 0x7F));
                    break;
                case 5:
                    keyAcc += uint32_t(in[KEYS].Byte());
                    polyAcc += uint32_t(in[POLY].Byte());
                    out.P1(int(keyAcc & 0x7F));
                    out.P1(int(polyAcc & 0x7F));
                    break;
                case 4:
                    pressureAcc += uint32_t(in[CHAN_PRESSURE].Byte());
                    out.P1(int(pressureAcc & 0x7F));
                    break;
                case 3:
                    // The difference is a 14-bit value split over two sections; the sum is written
                    // low seven bits first, as MIDI wants, so 8192 becomes 0x00 0x40.
                    bendAcc += uint32_t(in[BEND_LOW].Byte() + (in[BEND_HIGH].Byte() << 7));
                    out.P1(int(bendAcc & 0x7F));
                    out.P1(int((bendAcc >> 7) & 0x7F));
                    break;
                case 6: {
                    const int program = in[PROGRAMS].Byte();
                    out.P1(program);
                    // A bank change takes effect only here, at the next program change; the bank
                    // controllers alone leave the current patch as it is.
                    programKey[size_t(channel)] = bankWord[size_t(channel)] + program;
                    break;
                }
                case 2: {
                    ctrlAcc = (ctrlAcc + in[CTRL_NUMBERS].Byte()) & 0x7F;
                    const int number = ctrlAcc;
                    int& acc = ctrlValueAcc[size_t(number)];
                    acc = (acc + in[ControllerSection(number)].Byte()) & 0x7F;
                    out.P1(number);
                    out.P1(acc);
                    int& bank = bankWord[size_t(channel)];
                    // Clears just the bits this controller owns, so the half set by the other one
                    // stays.
                    if (number == 0) bank = (bank & ~(0x7F << 14)) | acc << 14;
                    if (number == 32) bank = (bank & ~(0x7F << 7)) | acc << 7;
                    break;
                }
                default: break;
            }
            previous = kind;
        }
        // The length covers what follows the length field, hence the 4 taken off.
        out.Patch4(lengthAt, uint32_t(out.Size() - lengthAt - 4));
    }
    // Checks that the counting pass and the writing pass agreed on every byte.
    if (out.Size() != expected) {
        LOG_ERROR(".mid size calculation was wrong");
        m_consistent = false;
    }
}

// Converts from the packet's current position to its end. The result is empty if the archive does
// not report the file ready.
shared_ptr<MidiFile> MidiFile::Load(torvik3::Cask& archive, int group, int file) {
    torvik3::CaskPacketPtr packet;
    if (archive.GetFile(packet, group, file) != torvik3::StatusReady() || !packet) return {};
    const size_t from = size_t(packet->GetPos());
    return tvk::make_shared<MidiFile>(packet->GetDataPtr() + from, size_t(packet->GetSize()) - from);
}

namespace {
shared_ptr<MidiFile> AsMidi(torvik3::CaskStatus status, const torvik3::CaskPacketPtr& packet) {
    if (status != torvik3::StatusReady() || !packet) return {};
    const unsigned char* p = packet->GetDataPtr();
    // Hands the bytes over through the vector constructor, not the converting one above, so the
    // packet must already hold a MIDI file.
    return tvk::make_shared<MidiFile>(std::vector<uint8_t>(p + packet->GetPos(), p + packet->GetSize()));
}

// A copy of the song the keys name, when the archive has it.
template <class... Keys>
shared_ptr<MidiFile> Fetch(torvik3::Cask& archive, Keys... keys) {
    torvik3::CaskPacketPtr packet;
    const torvik3::CaskStatus status = archive.GetFile(packet, keys...);
    return AsMidi(status, packet);
}
}  // namespace

// Unlike the overload with a group and file number, this one and the one by name convert nothing.
shared_ptr<MidiFile> MidiFile::Load(torvik3::Cask& archive, int id) { return Fetch(archive, id); }

shared_ptr<MidiFile> MidiFile::Load(torvik3::Cask& archive, const char* group, const char* file) {
    return Fetch(archive, group, file);
}

}  // namespace tvk::quellmark::midi2
