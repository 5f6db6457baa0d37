// The instrument patch decoder on a patch file as the store hands it over:
// whatever the bytes, every key keeps a pan within 0-128, and a patch that
// decodes gives every key with a wave an envelope set.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/torvik3/midi2/patch.h"

TVK_FUZZ_TARGET(midi_patch) {
    const tvk::quellmark::midi2::Patch patch(data, size);
    for (int key = 0; key < tvk::quellmark::midi2::Patch::KEYS; ++key) {
        FUZZ_CHECK(patch.m_notePan[size_t(key)] <= 128);
        if (patch.IsValid() && patch.GetWaveCode(key) != 0) FUZZ_CHECK(patch.m_envelopes[size_t(key)] != nullptr);
        (void)patch.NoteWillStop(key);
    }
    return 0;
}
