// The voices of the MIDI player: note on and off with portamento, exclusive
// classes and sample offset, the cuts, and the 10 ms update that moves a
// voice's envelopes and ramps its stream to the new rate, volume and pan.
#include <algorithm>
#include <cmath>

#include "quellmark/torvik3/midi2/midi_player.h"
#include "quellmark/torvik3/sound/pcm_player.h"

namespace tvk::quellmark::midi2 {

namespace {

// Bit 15 of a key's pitch entry is the loop flag; the low 15 bits are the tuning that PlayNote2
// subtracts.
bool KeyLoops(const Patch& patch, int key) { return (patch.m_pitch[size_t(key)] & 0x8000) != 0; }

// The level of an envelope of (position, level) pairs at position q, with i
// the index of the current pair.
int EnvelopeLevel(const std::vector<int8_t>& envelope, int q, int i) {
    // Positions are stored as signed bytes but read as 0 to 255, and q counts in 256ths of a
    // position. With the pairs (0, 64) and (10, 32), q = 1280 is halfway: 64 + (-32 * 1280 / 2560)
    // = 48.
    const int l0 = envelope[size_t(i) + 1];
    if (i >= int(envelope.size()) - 2) return l0;
    const int p0 = uint8_t(envelope[size_t(i)]);
    const int p1 = uint8_t(envelope[size_t(i) + 2]);
    const int l1 = envelope[size_t(i) + 3];
    // Two points at one position would divide by zero: hold the level.
    if (p1 == p0) return l0;
    return l0 + int(int64_t(l1 - l0) * (q - p0 * 256) / ((p1 - p0) * 256));
}

// Advances the pair index past every point the position has passed; true
// when it then stands on the last point.
bool AdvanceEnvelope(const std::vector<int8_t>& envelope, int position, int32_t& index) {
    // The comparison is strict, so a position exactly on the next point stays on the current pair,
    // where interpolation already yields that point's level. One step can pass several points.
    const int last = int(envelope.size()) - 2;
    while (index < last && uint8_t(envelope[size_t(index) + 2]) * 256 < position) index += 2;
    return index == last;
}

// Envelope units to add per 10 ms update. The unscaled 128 is half a stored position, so one
// position lasts 20 ms. With scaling, speed 64 at key 72 has scale 3072 / 196608 = 1/64, giving
// 2^1 * 128 = 256, twice as fast; key 60 has scale 0 and stays at 128.
int KeyScaleStep(int speed, double scale) {
    if (speed < 1) return 128;
    return int(std::floor(std::exp2(speed * scale) * 128.0 + 0.5));
}

}  // namespace

// The class is tested first because a negative one means none and must not be used as an index.
// Identity is compared, since a later note of the class may have taken the slot.
bool MidiPlayer::HoldsClassSlot(const MidiNote& note) const {
    return note.m_exclusiveClass >= 0 &&
           m_notesByClass[size_t(note.m_channel)][size_t(note.m_exclusiveClass)].get() == &note;
}

// Leaves the key slot alone: a caller removing a note that is still held has to clear that slot
// first.
void MidiPlayer::RemoveNote(MidiNote& note) {
    if (HoldsClassSlot(note)) m_notesByClass[size_t(note.m_channel)][size_t(note.m_exclusiveClass)].reset();
    // The list may hold the last reference: nothing touches the note after.
    m_mixer->Notes().remove(note);
}

void MidiPlayer::PlayNote2(int channel, int key, int velocity) {
    const size_t c = size_t(channel);
    // Frees the key slot before it is filled again. In portamento mode a lone held note loses its
    // slot here but stays held, so the loop below can still find it.
    StopNote2(channel, key, velocity);
    if (m_channelFlags[c] & PORTAMENTO) {
        for (MidiNote* note = m_mixer->Notes().front(); note; note = SharedPtrList<MidiNote>::next(*note)) {
            if (note->m_channel != channel || !note->IsHeld()) continue;
            // Glide the held note to the new key instead of starting a voice.
            shared_ptr<MidiNote>& oldSlot = m_notesByKey[c][size_t(note->m_key)];
            if (oldSlot.get() == note) oldSlot.reset();
            // Moving by whole keys of 256 units keeps the tuning that is already part of the
            // pitch.
            const int pitch = (key - note->m_key) * 256 + note->m_pitch;
            // Chooses the offset so that the new pitch plus the offset equals the pitch sounding
            // now. Going from key 60 to 64 with no tuning or running glide, the pitch becomes
            // 16384 and the offset -1024, so the sound starts from 15360. The factor 4096 stands
            // for 1.0, and UpdateNote lowers it to 0. Wave, volume and envelope positions carry on
            // unchanged.
            note->m_portamentoOffset =
                note->m_pitch + (note->m_portamentoFactor * note->m_portamentoOffset >> 12) - pitch;
            note->m_portamentoFactor = 4096;
            note->m_pitch = pitch;
            note->m_key = key;
            m_notesByKey[c][size_t(key)] = note->shared_from_this();
            return;
        }
    }
    const auto found = m_patches.find(m_instrument[c]);
    if (found == m_patches.end() || !found->second) return;
    const shared_ptr<Patch>& patch = found->second;
    const sound::LazyWave& lazy = patch->m_waves[size_t(key)];
    // A key without a wave gives no voice, though the earlier note on this key has been stopped by
    // now.
    if (lazy.Empty()) return;
    shared_ptr<sound::Wave> wave = lazy.Get();
    if (!wave) return;

    shared_ptr<MidiNote> note = tvk::make_shared<MidiNote>();
    note->m_channel = channel;
    note->m_patch = patch;
    note->m_wave = wave;
    note->m_envelopes = patch->m_envelopes[size_t(key)];
    note->m_exclusiveClass = patch->m_exclusiveClass[size_t(key)];
    note->m_key = key;
    note->m_velocity = velocity;
    // Velocity counts squared, and adding 1024 rounds the shift. Velocity, patch volume and note
    // volume of 64 each give 16777216 >> 11 = 8192. The product is taken in 64 bits because it can
    // outgrow an int.
    note->m_volume =
        int32_t((int64_t(velocity) * velocity * patch->m_volume * patch->m_noteVolume[size_t(key)] + 1024) >> 11);
    note->m_pan = patch->m_notePan[size_t(key)] & 255;
    // Pitch is in 256ths of a semitone; the mask keeps the loop flag out of the tuning.
    note->m_pitch = key * 256 - (patch->m_pitch[size_t(key)] & 0x7fff);
    // Negative means held. Release sets it to 0, from where UpdateNote can run the release
    // envelope.
    note->m_releasePosition = -1;
    const bool offset = m_sampleOffset[c] != 0;
    // A voice that starts inside its wave begins silent and is ramped up by UpdateNote, as a jump
    // to full level there would click.
    note->m_stream =
        sound::WaveStream::NewRateRawFineVolPan(wave, GetRateRaw(*note), offset ? 0 : GetVolume(*note), GetPan(*note));
    // Returning here is harmless to the slots, as the note has not been entered in any of them or
    // in the voice list.
    if (!note->m_stream) return;  // a wave without samples
    const bool loops = KeyLoops(*patch, key);
    if (offset) SetSampleOffset(*note, loops);
    if (loops) note->m_stream->SetLoopCount(-1);

    // A new note releases the held note of its exclusive class. That note's key slot is cleared
    // only if it still points to it. Replacing the class slot afterwards is what lets the old
    // note's release envelope advance, because UpdateNote holds it back while the note owns the
    // slot.
    if (note->m_exclusiveClass >= 0) {
        shared_ptr<MidiNote>& slot = m_notesByClass[c][size_t(note->m_exclusiveClass)];
        if (slot && slot->IsHeld()) {
            shared_ptr<MidiNote>& keySlot = m_notesByKey[c][size_t(slot->m_key)];
            if (keySlot == slot) keySlot.reset();
            Release(*slot);
        }
        slot = note;
    }
    m_mixer->Notes().push_back(note);
    m_notesByKey[c][size_t(key)] = std::move(note);
}

void MidiPlayer::StopNote2(int channel, int key, int) {
    const size_t c = size_t(channel);
    // The move empties the key slot whatever happens next; a key with no note ends here.
    shared_ptr<MidiNote> note = std::move(m_notesByKey[c][size_t(key)]);
    if (!note) return;
    if ((m_channelFlags[c] & PORTAMENTO) == 0) {
        Release(*note);
        return;
    }
    // The only held note keeps sounding for the next note on to glide from.
    for (MidiNote* other = m_mixer->Notes().front(); other; other = SharedPtrList<MidiNote>::next(*other)) {
        // Another held note on the channel can serve as the start of a glide, so this one may go.
        // If none is found, the note stays held without a key slot, which is how CleanPorta
        // recognises it.
        if (other != note.get() && other->m_channel == channel && other->IsHeld()) {
            Release(*note);
            return;
        }
    }
}

// Releases the notes StopNote2 left held for a glide: those their key slot no longer points to. It
// does nothing once the portamento flag is off, so it has to run before the flag is cleared.
void MidiPlayer::CleanPorta(int channel) {
    const size_t c = size_t(channel);
    if ((m_channelFlags[c] & PORTAMENTO) == 0) return;
    for (MidiNote* note = m_mixer->Notes().front(); note; note = SharedPtrList<MidiNote>::next(*note)) {
        if (note->m_channel == channel && note->IsHeld() && m_notesByKey[c][size_t(note->m_key)].get() != note)
            Release(*note);
    }
}

void MidiPlayer::CleanRetrig(int channel) {
    // As in CleanPorta, the flag must still be set when this runs. Released voices are reset as
    // well as held ones.
    if ((m_channelFlags[size_t(channel)] & RETRIGGER) == 0) return;
    for (MidiNote* note = m_mixer->Notes().front(); note; note = SharedPtrList<MidiNote>::next(*note))
        if (note->m_channel == channel) note->m_retriggerPhase = 0;
}

void MidiPlayer::AllNotesOff2(int channel) {
    for (MidiNote* note = m_mixer->Notes().front(); note; note = SharedPtrList<MidiNote>::next(*note)) {
        // A negative channel means all channels. Voices stay in the list and die away through
        // their release, which the sustain flag still holds back.
        if ((channel >= 0 && note->m_channel != channel) || !note->IsHeld()) continue;
        shared_ptr<MidiNote>& slot = m_notesByKey[size_t(note->m_channel)][size_t(note->m_key)];
        if (slot.get() == note) slot.reset();
        Release(*note);
    }
}

void MidiPlayer::AllSoundOff2(int channel) {
    for (MidiNote* note = m_mixer->Notes().front(); note;) {
        // Fetched first, because RemoveNote may destroy the note.
        MidiNote* next = SharedPtrList<MidiNote>::next(*note);
        if (channel >= 0 && note->m_channel != channel) {
            note = next;
            continue;
        }
        if (note->m_stream) {
            // Fades over 10 ms instead of cutting. The dead mixer takes over the stream to finish
            // that ramp, since the note is about to go.
            note->m_stream->RampOut(sound::PCMPlayer::m_frequency / 100);
            if (note->m_stream->Isramping()) m_mixer->DeadMixer().PlayStream(note->m_stream);
            note->m_stream.reset();
        }
        if (note->IsHeld()) {
            shared_ptr<MidiNote>& slot = m_notesByKey[size_t(note->m_channel)][size_t(note->m_key)];
            if (slot.get() == note) slot.reset();
        }
        RemoveNote(*note);
        note = next;
    }
}

// Exponential: rate 0 gives 2097152 and each further 16384 / 9, about 1820, doubles the step. Rate
// 8192 gives 2^4.5 times the base.
void MidiPlayer::SetRetrigRate(int channel, int rate) {
    m_retriggerRate[size_t(channel)] = rate;
    m_retriggerStep[size_t(channel)] = int32_t(std::floor(std::pow(2.0, rate * 9.0 / 16384.0) * 2097152.0 + 0.5));
}

int MidiPlayer::GetRateRaw(const MidiNote& note) const {
    const size_t c = size_t(note.m_channel);
    // The sum is in 256ths of a semitone. The wheel rests at 8192; with a bend range of 256 its
    // lowest value gives -8192 * 256 >> 12 = -512, two semitones down.
    int p = note.m_pitch + (note.m_portamentoFactor * note.m_portamentoOffset >> 12) +
            ((m_pitchWheel[c] - 8192) * m_pitchBendRange[c] >> 12);
    const EnvelopeSet* e = note.m_envelopes.get();
    if (e && e->m_vibratoRate > 0 && (e->m_vibratoDepth > 0 || m_modulation[c] > 0)) {
        int d = e->m_vibratoDepth * 4;
        // The patch's own vibrato fades in over twice the delay in updates: depth 10 and delay 5
        // give 5 * 40 / 10 = 20 of 40 units at update 5. A delay of 0 never reaches the division.
        // Modulation is added at full strength from the start.
        if (note.m_updateCount < 2 * e->m_vibratoDelay) d = note.m_updateCount * d / (2 * e->m_vibratoDelay);
        const float phase = float(note.m_vibratoPhase & 511) * 0.012271847f;
        p += int(double(d + (m_modulation[c] >> 7)) * double(std::sin(phase)));
    }
    // 3072 units make an octave, and 256 steps one sample per output frame. At p = 3072, a 22050
    // Hz wave on a 44100 Hz output gives 2 * 22050 * 256 / 44100 = 256.
    const double rate = std::floor(std::exp2(p / 3072.0) * (double(note.m_wave->m_sampleRate) * 256.0) /
                                       sound::PCMPlayer::m_frequency +
                                   0.5);
    // A rate past the int range is no use either: the stream clamps it.
    return int(std::clamp(rate, 1.0, double(INT32_MAX)));
}

int MidiPlayer::GetVolume(const MidiNote& note) const {
    const size_t c = size_t(note.m_channel);
    // Channel volume times expression is squared below, so halving either quarters the level. With
    // both at 8192 this is 8192, squared to 2048; a note volume of 8192 then gives 512, which a
    // global volume of 256 leaves as it is.
    const int64_t channel = (int64_t(m_volume[c]) * m_expression[c] + 4096) >> 13;
    int64_t v = (((((channel * channel + 16384) >> 15) * note.m_volume + 16384) >> 15) * m_globalVolume + 128) >> 8;
    const EnvelopeSet* e = note.m_envelopes.get();
    if (!e) return int(v);
    // The level halves every 51200 / decay units. At 128 units per update, a decay of 1 takes 400
    // updates, or 4 seconds.
    if (e->m_decay > 0)
        v = int64_t(std::floor(std::exp2(-double(e->m_decay) * note.m_decayPosition / 51200.0) * double(v) + 0.5));
    // Envelope levels are in 64ths: 64 leaves the volume alone and 32 halves it.
    if (!e->m_volumeEnvelope.empty())
        v = (v * EnvelopeLevel(e->m_volumeEnvelope, note.m_envelopePosition, note.m_envelopeIndex) + 32) >> 6;
    if (note.m_releasePosition > 0 && !e->m_releaseEnvelope.empty())
        v = (v * EnvelopeLevel(e->m_releaseEnvelope, note.m_releasePosition, note.m_releaseIndex) + 32) >> 6;
    return int(v);
}

int MidiPlayer::GetPan(const MidiNote& note) const {
    const int c = m_pan[size_t(note.m_channel)];
    const int n = note.m_pan;
    // Each half scales the distance to its own end, so the note shifts the pan without pushing it
    // past that end. A channel pan of 8192 with note pan 64 gives 16384 - 8192 = 8192, and 4096
    // with 64 stays 4096.
    if (c > 8191) return 16384 - (((128 - n) * (16384 - c) + 32) >> 6);
    return (c * n + 32) >> 6;
}

void MidiPlayer::SetSampleOffset(const MidiNote& note, bool looping) const {
    const sound::Wave& wave = *note.m_wave;
    const int64_t n = int64_t(wave.m_samples.size());
    const int64_t o = m_sampleOffset[size_t(note.m_channel)];
    int64_t position;
    if (looping && wave.m_bidirectional) {
        // The offset is a fraction of 16384 over the whole path, forward to the end and back to
        // the loop start, in 256ths of a sample. For 1000 samples, loop start 500 and offset
        // 12288, d is 288000, past the end at 256000, so playback starts in reverse at 223999,
        // just under sample 875.
        const int64_t d = ((2 * n - wave.m_loopStart) * o) >> 6;
        if (d < n * 256) {
            position = d;
        } else {
            note.m_stream->SetReverse(true);
            position = n * 512 - d - 1;
        }
    } else {
        // With 1000 samples, offset 8192 gives 128000, which is sample 500.
        position = n * o >> 6;
    }
    note.m_stream->SetPositionFine(int(position));
}

bool MidiPlayer::UpdateNote(MidiNote& note, int* buffer, int offset, int count) {
    note.m_samplesToUpdate = sound::PCMPlayer::m_frequency / 100;
    // A held note stays listed even when its stream has finished, since its key slot still refers
    // to it.
    if (!note.IsHeld() && (!note.m_stream || note.m_stream->Isfinished())) {
        RemoveNote(note);
        return true;
    }
    const size_t c = size_t(note.m_channel);
    if (note.m_portamentoFactor > 0) {
        // A larger value glides faster: 0 takes 16 off per update, so 4096 lasts 256 updates or
        // 2.56 seconds, while 2032 takes 32 and halves that.
        const int fall = int(std::floor(std::exp2(m_portamentoTime[c] / 2032.0) * 16.0 + 0.5));
        note.m_portamentoFactor = std::max(0, note.m_portamentoFactor - fall);
    }
    if (note.m_stream) note.m_stream->SetRateRaw(GetRateRaw(note));
    const EnvelopeSet* e = note.m_envelopes.get();
    ++note.m_updateCount;
    if (e) note.m_vibratoPhase += e->m_vibratoRate;

    bool ended = false;
    if (e) {
        // Distance from key 60 (15360), following a running glide, so envelope speeds change along
        // with the pitch.
        const double scale =
            (note.m_key * 256 + (note.m_portamentoFactor * note.m_portamentoOffset >> 12) - 15360) / 196608.0;
        if (e->m_decay > 0) note.m_decayPosition += KeyScaleStep(e->m_decayKeyScale, scale);
        if (!e->m_volumeEnvelope.empty()) {
            note.m_envelopePosition += KeyScaleStep(e->m_envelopeKeyScale, scale);
            // The volume envelope ends the voice only when its last level is 0; any other last
            // level is held. The release envelope below ends it at its last point whatever the
            // level.
            if (AdvanceEnvelope(e->m_volumeEnvelope, note.m_envelopePosition, note.m_envelopeIndex) &&
                e->m_volumeEnvelope[size_t(note.m_envelopeIndex) + 1] == 0) {
                ended = true;
            }
        }
        // A note that still holds its class slot rings on after its note
        // off, until another note of its class starts.
        if (note.m_releasePosition >= 0 && !e->m_releaseEnvelope.empty() && (m_channelFlags[c] & SUSTAIN) == 0 &&
            !HoldsClassSlot(note)) {
            note.m_releasePosition += KeyScaleStep(e->m_releaseKeyScale, scale);
            if (AdvanceEnvelope(e->m_releaseEnvelope, note.m_releasePosition, note.m_releaseIndex)) ended = true;
        }
    }
    if (!note.m_stream) return false;
    if (!ended) {
        note.m_stream->RampVolPanFine(note.m_samplesToUpdate, GetVolume(note), GetPan(note));
        return false;
    }
    // Taken out of the note so that it is not mixed again. The rest of the slice is rendered here
    // as it fades, and what remains of the ramp goes to the dead mixer.
    const shared_ptr<sound::WaveStream> stream = std::move(note.m_stream);
    stream->RampOut(note.m_samplesToUpdate);
    if (buffer) stream->DoMix(buffer, offset, count);
    else stream->PretendToMix(count);
    if (stream->Isramping()) m_mixer->DeadMixer().PlayStream(stream);
    // A held note stays behind without a stream until its note off; UpdateStreamlessNote then
    // removes it.
    if (!note.IsHeld()) RemoveNote(note);
    return true;
}

bool MidiPlayer::UpdateStreamlessNote(MidiNote& note) {
    if (note.m_stream) return false;
    if (!note.IsHeld()) RemoveNote(note);
    return true;
}

}  // namespace tvk::quellmark::midi2
