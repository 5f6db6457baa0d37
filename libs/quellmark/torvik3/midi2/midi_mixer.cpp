/*
 * Renders the voices of one MIDI player into a block of samples and keeps the retrigger clock that
 * restarts a voice's wave. A block first runs the private mixer of cut streams, then walks the
 * voice list, slicing the block wherever a voice's m_samplesToUpdate runs out so that the player
 * can move its envelopes there. Within a slice the wave may restart several times, and the stream
 * it replaces fades out. The Pretend methods advance the same state without producing sound, so
 * both paths must stay in step.
 */
#include "quellmark/torvik3/midi2/midi_mixer.h"

#include <algorithm>

#include "logger/logger.h"
#include "quellmark/torvik3/core/utils/safe_time.h"
#include "quellmark/torvik3/midi2/midi_player.h"
#include "quellmark/torvik3/sound/pcm_player.h"

namespace tvk::quellmark::midi2 {

namespace {
// One turn of the retrigger clock in phase units. It must stay a power of two, because
// PretendToMix2 wraps the phase with a mask.
constexpr int PERIOD = 0x100000;
}

// Releases the voices in the body, while m_deadMixer and the other members still exist.
MidiMixer::~MidiMixer() { m_notes.clear(); }

shared_ptr<sound::PCMStream> MidiMixer::SubstreamStart() {
    m_substreamCursor = m_notes.front();
    return SubstreamNext();
}

// The cursor moves on before a stream is returned, and voices without a stream are passed over. It
// is a raw pointer, so the voice it rests on must stay in the list between calls.
shared_ptr<sound::PCMStream> MidiMixer::SubstreamNext() {
    while (m_substreamCursor) {
        MidiNote* note = m_substreamCursor;
        m_substreamCursor = SharedPtrList<MidiNote>::next(*note);
        if (note->m_stream) return note->m_stream;
    }
    return {};
}

int MidiMixer::RetriggerStep(const MidiNote& note) const {
    if ((m_player.m_channelFlags[size_t(note.m_channel)] & MidiPlayer::RETRIGGER) == 0 || !note.IsHeld()) return 0;
    return m_player.m_retriggerStep[size_t(note.m_channel)] / sound::PCMPlayer::m_frequency;
}

// Swaps a new stream into the voice and hands back the old one for fading. If no stream can be
// made the result is empty and the voice keeps its old stream.
shared_ptr<sound::WaveStream> MidiMixer::RestartStream(MidiNote& note, int volumeRamp) {
    const sound::WaveStream& old = *note.m_stream;
    const bool offset = m_player.m_sampleOffset[size_t(note.m_channel)] != 0;
    const int volume = old.GetVolumeFine();
    shared_ptr<sound::WaveStream> stream =
        sound::WaveStream::NewRateRawFineVolPan(note.m_wave, old.GetRateRaw(), offset ? 0 : volume, old.GetPanFine());
    if (!stream) return stream;
    const bool loops = (note.m_patch->m_pitch[size_t(note.m_key)] & 0x8000) != 0;
    std::swap(note.m_stream, stream);
    // With a sample offset the new stream starts silent and ramps up to the old volume, since it
    // begins inside the wave rather than at its start.
    if (offset) {
        m_player.SetSampleOffset(note, loops);
        if (volumeRamp > 0) note.m_stream->RampVolumeFine(volumeRamp, volume);
    }
    if (loops) note.m_stream->SetLoopCount(-1);
    return stream;  // the old one
}

void MidiMixer::DoMix2(MidiNote& note, int* buffer, int offset, int count, int end) {
    const int step = RetriggerStep(note);
    if (step > 0) {
        for (;;) {
            // Samples until the phase reaches PERIOD, rounded up. With step 300000 and phase 0, k
            // is 4; the phase is then 1200000 - 1048576 = 151424, and that remainder carries over
            // so the clock does not drift.
            const int k = (step + PERIOD - 1 - note.m_retriggerPhase) / step;
            if (count < k) break;
            note.m_stream->DoMix(buffer, offset, k);
            note.m_retriggerPhase = step * k + note.m_retriggerPhase - PERIOD;
            // The fade lasts a quarter of a retrigger period, capped at 10 ms.
            const int ramp = std::min(0x40000 / step, sound::PCMPlayer::m_frequency / 100);
            shared_ptr<sound::WaveStream> old = RestartStream(note, ramp);
            if (old) {
                old->RampOut(ramp);
                // The private mixer has already run for this block, so the old stream is mixed
                // here up to the block's end and handed over only if it is still ramping.
                if (end > offset + k) old->DoMix(buffer, offset + k, end - (offset + k));
                if (old->Isramping()) m_deadMixer.PlayStream(old);
            }
            offset += k;
            count -= k;
        }
        note.m_retriggerPhase += count * step;
    }
    note.m_stream->DoMix(buffer, offset, count);
}

void MidiMixer::PretendToMix2(MidiNote& note, int count) {
    const int step = RetriggerStep(note);
    if (step > 0) {
        const int e = note.m_retriggerPhase;
        note.m_retriggerPhase = (e + count * step) & (PERIOD - 1);
        // One restart stands for all that fell in the slice. With step 300000, phase 0 and count
        // 10, the clock wraps after samples 4 and 7; the phase ends at 902848, so the new stream
        // is advanced by 902848 / 300000 = 3 samples.
        if (count >= (step - e + PERIOD - 1) / step) {
            RestartStream(note, 0);
            count = note.m_retriggerPhase / step;
        }
    }
    note.m_stream->PretendToMix(count);
}

void MidiMixer::DoMix(int* buffer, int offset, int frames) {
    m_deadMixer.DoMix(buffer, offset, frames);
    int visited = 0;
    for (MidiNote* note = m_notes.front(); note;) {
        // The voice may leave the list (and die) while it is handled.
        MidiNote* next = SharedPtrList<MidiNote>::next(*note);
        ++visited;
        if (m_player.UpdateStreamlessNote(*note)) {
            note = next;
            continue;
        }
        int pos = offset;
        int left = frames;
        bool ended = false;
        // The test is strict: an update due exactly at the block's end waits for the next block,
        // which starts with a slice of 0 samples. UpdateNote has to refill m_samplesToUpdate, or
        // this loop would not advance.
        while (note->m_samplesToUpdate < left) {
            const int n = note->m_samplesToUpdate;
            DoMix2(*note, buffer, pos, n, pos + left);
            pos += n;
            left -= n;
            if (m_player.UpdateNote(*note, buffer, pos, left)) {
                ended = true;
                break;
            }
        }
        if (!ended) {
            DoMix2(*note, buffer, pos, left, pos + left);
            note->m_samplesToUpdate -= left;
        }
        note = next;
    }
    Report(visited);
}

void MidiMixer::PretendToMix(int frames) {
    m_deadMixer.PretendToMix(frames);
    for (MidiNote* note = m_notes.front(); note;) {
        MidiNote* next = SharedPtrList<MidiNote>::next(*note);
        if (m_player.UpdateStreamlessNote(*note)) {
            note = next;
            continue;
        }
        int left = frames;
        bool ended = false;
        while (note->m_samplesToUpdate < left) {
            const int n = note->m_samplesToUpdate;
            PretendToMix2(*note, n);
            left -= n;
            if (m_player.UpdateNote(*note, nullptr, 0, left)) {
                ended = true;
                break;
            }
        }
        if (!ended) {
            PretendToMix2(*note, left);
            note->m_samplesToUpdate -= left;
        }
        note = next;
    }
}

void MidiMixer::Report(int notes) {
    const int64_t now = core::SafeTime::CurrentTimeMillis();
    if (now - m_lastReportTime < 1000) return;
    m_lastReportTime = now;
    const int dead = m_deadMixer.GetStreamCountLastMix();
    // Thresholds rise to the highest counts seen, so a steady load is logged once. Starting from
    // 200, a count of 210 is logged, a later 205 is not, and 211 is.
    if (notes <= m_reportedNotes && dead <= m_reportedDead) return;
    m_reportedNotes = std::max(m_reportedNotes, notes);
    m_reportedDead = std::max(m_reportedDead, dead);
    LOG_INFO("MIDI: notes=%d dead=%i - if either value is growing uncontrollably, the MIDI player is leaking!",
             m_reportedNotes, m_reportedDead);
}

}  // namespace tvk::quellmark::midi2
