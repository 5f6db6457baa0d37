#pragma once
// One voice of the MIDI synthesiser: a key of a channel playing one patch
// wave through its own wave stream. The player moves its envelopes on every
// 10 ms of output; only the audio worker touches it.
#include <cstdint>

#include "quellmark/torvik3/midi2/patch.h"
#include "quellmark/torvik3/sound/wave.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "tvl/containers/shared_ptr_list.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::midi2 {

class MidiNote : public Linkable<MidiNote>, public enable_shared_from_this<MidiNote> {
public:
    ~MidiNote() override = default;

    bool IsHeld() const { return m_releasePosition < 0; }

    int32_t m_channel = 0;
    shared_ptr<Patch> m_patch;
    shared_ptr<sound::Wave> m_wave;
    shared_ptr<EnvelopeSet> m_envelopes;
    int32_t m_exclusiveClass = 0;  // -1: none
    int32_t m_key = 0;
    int32_t m_velocity = 0;
    int32_t m_volume = 0;
    int32_t m_pan = 0;    // 0-128, 64 centre
    int32_t m_pitch = 0;  // 1/256 semitone; 0 plays the wave at its own rate
    int32_t m_portamentoOffset = 0;
    int32_t m_portamentoFactor = 0;  // 4096: the whole offset applies
    int32_t m_decayPosition = 0;
    int32_t m_envelopePosition = 0;
    int32_t m_envelopeIndex = 0;
    int32_t m_releasePosition = -1;  // -1 while the key is held
    int32_t m_releaseIndex = 0;
    int32_t m_updateCount = 0;
    int32_t m_vibratoPhase = 0;  // 512 steps a period
    shared_ptr<sound::WaveStream> m_stream;
    int32_t m_samplesToUpdate = 0;
    int32_t m_retriggerPhase = 0;  // 0x100000 a period
};

}  // namespace tvk::quellmark::midi2
