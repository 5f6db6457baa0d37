#pragma once
// A song of the music archive. Songs are stored with the events of a MIDI
// file split into byte streams by kind, most of them delta-coded; loading
// rebuilds a standard MIDI file in memory for the parser and collects, per
// instrument, the keys the song plays so that only those samples are loaded.
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <map>
#include <vector>

#include "quellmark/torvik3/cask/cask.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::midi2 {

class MidiFile {
public:
    struct PatchNoteSet {
        // Output position of the first note, used to order wave decoding.
        int m_firstUse = 0;
        std::bitset<128> m_keys;
    };

    // Converts a packed song; a malformed one still gives well-formed reads
    // (sections reaching outside the data read as zeros) and logs an error.
    MidiFile(const unsigned char* data, size_t size);
    // Takes finished MIDI data as it is, with no patch table.
    explicit MidiFile(std::vector<uint8_t> midi) : m_midi(std::move(midi)) {}

    // Empty while the file is not available yet.
    static shared_ptr<MidiFile> Load(torvik3::Cask& archive, int group, int file);
    // The same fetches, taking the bytes as finished MIDI data.
    static shared_ptr<MidiFile> Load(torvik3::Cask& archive, int id);
    static shared_ptr<MidiFile> Load(torvik3::Cask& archive, const char* group, const char* file);

    const std::vector<uint8_t>& GetMidi() const { return m_midi; }
    // Program key (bank MSB << 14 | bank LSB << 7, plus program) to keys.
    const std::map<int, PatchNoteSet>& GetPatches() const { return m_patches; }
    // False when the conversion met an inconsistency (logged).
    bool IsConsistent() const { return m_consistent; }

private:
    std::map<int, PatchNoteSet> m_patches;
    std::vector<uint8_t> m_midi;
    bool m_consistent = true;
};

}  // namespace tvk::quellmark::midi2
