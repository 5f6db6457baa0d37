/*
 * Plays a MIDI song on the audio worker under control of the sound main thread. Requests wait in
 * m_xfer until the worker picks them up at the start of a block; Schedule then cuts the block at
 * event times, mixes up to the event and lets UpdateMidi run everything due at that tick. Events
 * change the per-channel state that voices are played from. m_xferMutex guards the queued song and
 * instruments, m_patchMutex the patch map.
 */
#include "quellmark/torvik3/midi2/midi_player.h"

#include <algorithm>
#include <cmath>

#include "quellmark/torvik3/midi2/midi_file.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"
#include "hal/thread/thread_pool.h"

namespace tvk::quellmark::midi2 {

MidiPlayer::MidiPlayer() {
    ASSERT_SOUND_MAIN_THREAD();
    m_mixer = tvk::make_shared<MidiMixer>(*this);
    Reset2();
}

MidiPlayer::~MidiPlayer() = default;

void MidiPlayer::QueuePlayFile(const MidiFile& file, bool loop, ErrorCapture& error) {
    ASSERT_SOUND_MAIN_THREAD();
    std::lock_guard lock(m_xferMutex);
    // A capture of its own tells a parse failure from an error the caller's capture already held.
    ErrorCapture parse(true);
    // Parsing happens on the main thread, into the transfer parser, so the worker only has to swap
    // the result in.
    m_xfer.m_parser.SetMidi(file.GetMidi(), parse);
    if (parse.IsRaised()) {
        for (const std::string& message : parse.Messages()) error.Raise("%s", message.c_str());
        if (parse.Messages().empty()) error.Raise("%s", "SetMidi");
        return;
    }
    m_xfer.m_playQueued.store(true);
    // Starting a song cancels a stop still waiting. In the other order the stop wins, because the
    // worker tests it first and clears both flags.
    m_xfer.m_stopQueued.store(false);
    m_xfer.m_loop = loop;
    m_xfer.m_playing.store(true);
}

void MidiPlayer::QueueStopFile() {
    ASSERT_SOUND_MAIN_THREAD();
    // No lock is needed as only atomics are written. m_playing turns false at once, before the
    // worker has silenced anything.
    m_xfer.m_stopQueued.store(true);
    m_xfer.m_playing.store(false);
}

void MidiPlayer::QueueSetDefInst(int channel, int instrument) {
    ASSERT_SOUND_MAIN_THREAD();
    // The worker indexes its channel arrays with this value unchecked, so a bad channel has to be
    // stopped here.
    if (!TVK_VERIFY(channel >= 0 && channel < CHANNELS)) return;
    std::lock_guard lock(m_xferMutex);
    m_xfer.m_defInstQueue.emplace_back(channel, instrument);
    m_xfer.m_defInstQueued.store(true);
}

// Meant to be called again until it returns true. Patches already loaded stay in m_patches, so a
// repeat only has to fetch the missing ones. False means either not complete yet or failed; the
// error capture tells which.
bool MidiPlayer::LoadAndQueuePatches(const MidiFile& file, torvik3::Cask& patches, sound::WaveCache& waves,
                                     WaveQueue* queue, ErrorCapture& error) {
    ASSERT_SOUND_MAIN_THREAD();
    if (error.IsRaised()) return false;
    std::lock_guard lock(m_patchMutex);
    bool complete = true;
    for (const auto& [id, notes] : file.GetPatches()) {
        auto it = m_patches.find(id);
        if (it == m_patches.end()) {
            shared_ptr<Patch> patch = Patch::Load(patches, id);
            if (!patch) {
                complete = false;  // not downloaded yet
                // Goes on to the other patches, so one missing patch does not hold up loading the
                // rest.
                continue;
            }
            it = m_patches.emplace(id, std::move(patch)).first;
        }
        Patch& patch = *it->second;
        if (!patch.LoadWaves(waves, notes.m_keys, error)) {
            if (error.IsRaised()) return false;
            complete = false;
            continue;
        }
        // Every call gets a fresh queue, so a complete patch queues all its
        // waves each time: the queue of the call that completes holds them all.
        if (queue)
            for (const sound::LazyWave& wave : patch.m_loadedWaves) queue->push({notes.m_firstUse, wave});
    }
    return complete;
}

void MidiPlayer::QueueDropWaveIds() {
    std::lock_guard lock(m_patchMutex);
    for (auto& [id, patch] : m_patches)
        if (patch) patch->DropWaveIds();
}

void MidiPlayer::SpawnWaveLoadingTask(shared_ptr<WaveQueue>&& queue) {
    ASSERT_SOUND_MAIN_THREAD();
    // Stops the previous task, which holds a reference to this same flag. The new task needs a
    // fresh flag, since resetting the old one could revive the cancelled task. An empty queue just
    // cancels.
    if (m_waveLoadCancel) m_waveLoadCancel->store(true);
    m_waveLoadCancel = tvk::make_shared<std::atomic<bool>>(false);
    if (!queue) return;
    ThreadPoolSingleton::Instance().AddTask(
        "QMRK WAV Load", [queue = std::move(queue), cancel = m_waveLoadCancel]() {
            // The flag is tested between waves, so a decode that has begun runs to its end.
            while (!queue->empty() && !cancel->load()) {
                // A wave another thread is decoding is skipped: that thread
                // finishes it.
                (void)queue->top().m_wave.TryGet();
                queue->pop();
            }
        });
}

void MidiPlayer::QueueDropPatches() {
    std::lock_guard lock(m_patchMutex);
    // Voices hold their own reference to their patch, so one that is sounding outlives its removal
    // from the map.
    m_patches.clear();
}

bool MidiPlayer::HasPatchesLoaded() const {
    std::lock_guard lock(m_patchMutex);
    return !m_patches.empty();
}

// Returns a shared reference, which stays valid if the patch is dropped after the lock is
// released. An unknown id gives an empty one.
shared_ptr<Patch> MidiPlayer::GetPatch(int id) const {
    std::lock_guard lock(m_patchMutex);
    const auto it = m_patches.find(id);
    return it == m_patches.end() ? shared_ptr<Patch>() : it->second;
}

void MidiPlayer::DropPatch(int id) {
    std::lock_guard lock(m_patchMutex);
    m_patches.erase(id);
}

void MidiPlayer::PullXferStateIntoWorker() {
    m_globalVolume = m_xfer.m_globalVolume.load();
    m_paused = m_xfer.m_paused.load();
    // Blocks with nothing queued get by on atomic reads and do not wait for the main thread's
    // lock.
    if (!m_xfer.m_playQueued.load() && !m_xfer.m_stopQueued.load() && !m_xfer.m_defInstQueued.load()) return;
    std::lock_guard lock(m_xferMutex);
    if (m_xfer.m_stopQueued.load()) {
        m_parser.DropMidi();
        Reset2();
        m_xfer.m_playQueued.store(false);
        m_xfer.m_stopQueued.store(false);
    } else if (m_xfer.m_playQueued.load()) {
        m_xfer.m_playQueued.store(false);
        m_parser.DropMidi();
        Reset2();
        // The worker's old song was dropped above, so the transfer side gets an empty parser back
        // and does not hold on to old data.
        std::swap(m_parser, m_xfer.m_parser);
        m_loop = m_xfer.m_loop;
        m_sampleTime = 0;
        // SetMidi leaves the first delta times unread; without this all tracks would seem to start
        // at tick 0 and their deltas would be taken for events.
        for (int t = 0; t < m_parser.NumTracks(); ++t) {
            m_parser.SetTrack(t);
            m_parser.ProcessDeltaTime(t);
            m_parser.UnsetTrack(t);
        }
        m_track = m_parser.NextTrackToPlay();
        if (m_track < 0) {
            // Every track was cut before its first event: nothing to play.
            m_parser.DropMidi();
            m_xfer.m_playing.store(false);
        } else {
            m_tick = m_parser.TrackTick(m_track);
            m_nextEventTime = m_parser.TimeFromTick(m_tick);
        }
    }
    if (m_xfer.m_defInstQueued.load()) {
        for (const auto& [channel, instrument] : m_xfer.m_defInstQueue) SetDefInst2(channel, instrument);
        m_xfer.m_defInstQueue.clear();
        m_xfer.m_defInstQueued.store(false);
    }
}

// Shared by real and pretended mixing, so events land on the same samples in both. Time is counted
// in microseconds times the song's division, the unit of TimeFromTick, and step is the amount one
// sample adds. With no song, or while paused, the clock stands still but the mixer still runs for
// the whole block.
template <class MixFn>
void MidiPlayer::Schedule(int offset, int frames, MixFn&& mix) {
    PullXferStateIntoWorker();
    if (m_parser.GotMidi() && !m_paused) {
        // A song with division 0 would make every sample last no time at all
        // and the event loop would never advance the clock.
        const int64_t step =
            std::max<int64_t>(1, int64_t(m_parser.GetDivision()) * m_tempoFactor / sound::PCMPlayer::m_frequency);
        for (;;) {
            // An event at or past the block's end is left for a later block. The rest of this one
            // is mixed by the call after the loop.
            if (m_nextEventTime >= m_sampleTime + step * frames) {
                m_sampleTime += step * frames;
                break;
            }
            // Ticks that wrapped in a malformed song can put the next event
            // behind the clock: it is due now.
            const int n = int(std::max<int64_t>(0, (m_nextEventTime - m_sampleTime - 1 + step) / step));
            // n is rounded up, so an event is not run before it is due. With step 100, clock 1000
            // and an event at 1250, n is 349 / 100 = 3 and the clock moves to 1300. The overshoot
            // stays in the clock, so rounding does not add up.
            m_sampleTime += step * n;
            mix(offset, n);
            UpdateMidi();
            frames -= n;
            offset += n;
            // UpdateMidi may have ended the song. The remaining frames are then mixed without
            // further events.
            if (!m_parser.GotMidi()) break;
        }
    }
    mix(offset, frames);
}

void MidiPlayer::DoMix(int* buffer, int offset, int frames) {
    ASSERT_SOUND_WORKER_THREAD();
    Schedule(offset, frames, [&](int at, int n) { m_mixer->DoMix(buffer, at, n); });
}

void MidiPlayer::PretendToMix(int frames) {
    ASSERT_SOUND_WORKER_THREAD();
    Schedule(0, frames, [&](int, int n) { m_mixer->PretendToMix(n); });
}

void MidiPlayer::EndSong() {
    Reset2();
    m_parser.DropMidi();
}

// Runs all events of the current tick, track by track, then works out when the next one is due.
// The patch lock is held throughout, so the main thread cannot change the patch map between two
// notes of a chord.
void MidiPlayer::UpdateMidi() {
    std::unique_lock patchLock(m_patchMutex);
    int track = m_track;
    const int tick = m_tick;
    for (;;) {
        bool ended = false;
        bool restarted = false;
        // Events with a delta of 0 leave the tick unchanged and are taken in the same pass.
        while (m_parser.TrackTick(track) == tick) {
            m_parser.SetTrack(track);
            // A delta cut short by the end of the track finishes it without moving its tick, so
            // the loop condition alone would not end the loop.
            if (m_parser.TrackFinished()) break;
            const int event = m_parser.GetEvent(track);
            if (event == MidiParser::EVENT_END_OF_TRACK) {
                m_parser.FinishTrack();
                // The position has to be stored first, because AllTracksFinished looks at the
                // stored ones.
                m_parser.UnsetTrack(track);
                if (m_parser.AllTracksFinished()) {
                    // A song whose tracks all end at tick 0 is not looped: it would restart at the
                    // same moment without end.
                    if (m_loop && tick != 0) {
                        m_parser.Restart(m_parser.TimeFromTick(tick));
                        restarted = true;
                    } else {
                        ended = true;
                    }
                }
                break;
            }
            // Bit 7 is set in channel and system messages and clear in the EVENT_ kinds 0 to 3. A
            // tempo change needs nothing here, as GetEvent has already applied it.
            if (event & 0x80) ProcessMidi2(event);
            m_parser.ProcessDeltaTime(track);
            m_parser.UnsetTrack(track);
        }
        const int next = ended ? -1 : m_parser.NextTrackToPlay();
        if (next < 0) {
            // The last track ended, or a malformed one was cut short.
            EndSong();
            // The patch lock is given up before the transfer lock is taken, so the two are not
            // held together here.
            patchLock.unlock();
            std::lock_guard lock(m_xferMutex);
            // If the main thread has queued another song meanwhile, m_playing already speaks for
            // that one and must stay true.
            if (!m_xfer.m_playQueued.load()) m_xfer.m_playing.store(false);
            return;
        }
        track = next;
        // Ticks of a restarted song count from its new origin: equal numbers
        // are not the same moment.
        if (restarted || m_parser.TrackTick(track) != tick) break;
    }
    m_track = track;
    m_tick = m_parser.TrackTick(track);
    // Computed after the tick's events have run, so a tempo change among them is already included.
    m_nextEventTime = m_parser.TimeFromTick(m_tick);
}

// Unpacks the value built by GetEvent: 0x403C90 is channel 0, key 60, velocity 64. Message types
// without a case, such as aftertouch, change nothing.
void MidiPlayer::ProcessMidi2(int event) {
    const int status = event & 0xFF;
    const int channel = status & 0x0F;
    const int first = (event >> 8) & 0x7F;
    const int second = (event >> 16) & 0x7F;
    switch (status & 0xF0) {
        case 0x80: StopNote2(channel, first, second); break;
        case 0x90:
            if (second > 0) PlayNote2(channel, first, second);
            else StopNote2(channel, first, second);  // velocity 0 is a note off
            break;
        case 0xB0: Controller(channel, first, second); break;
        // The bank bits sit above the 7-bit program, matching the patch keys: bank MSB 1 with
        // program 5 gives 16384 + 5 = 16389.
        case 0xC0: SetInst2(channel, first + m_bank[size_t(channel)]); break;
        // The low seven bits come first, so data bytes 0 and 64 give 8192, the centre.
        case 0xE0: PitchWheel2(channel, first | second << 7); break;
        default:
            if (status == 0xFF) Reset2();
            break;
    }
}

namespace {
// Controllers of 14 bits arrive as two halves, and setting one keeps the other. From a volume of
// 12800, a coarse 64 gives 8192 and a fine 3 then gives 8195.
void SetMsb(int32_t& value, int v) { value = (value & 0x7F) | v << 7; }
void SetLsb(int32_t& value, int v) { value = (value & 0x3F80) | v; }
}  // namespace

void MidiPlayer::Controller(int channel, int number, int v) {
    const size_t c = size_t(channel);
    switch (number) {
        // A bank change is just stored here; it takes effect with the channel's next program
        // change.
        case 0: m_bank[c] = (m_bank[c] & ~(0x7F << 14)) | v << 14; break;
        case 32: m_bank[c] = (m_bank[c] & ~(0x7F << 7)) | v << 7; break;
        case 1: SetMsb(m_modulation[c], v); break;
        case 33: SetLsb(m_modulation[c], v); break;
        case 5: SetMsb(m_portamentoTime[c], v); break;
        case 37: SetLsb(m_portamentoTime[c], v); break;
        case 6:
            // 16384 is the registered flag 0x4000 with parameter number 0, the pitch bend range.
            // Data entry for other parameters is ignored.
            if (m_parameterNumber[c] == 16384) SetMsb(m_pitchBendRange[c], v);
            break;
        case 38:
            if (m_parameterNumber[c] == 16384) SetLsb(m_pitchBendRange[c], v);
            break;
        case 7: SetMsb(m_volume[c], v); break;
        case 39: SetLsb(m_volume[c], v); break;
        case 10: SetMsb(m_pan[c], v); break;
        case 42: SetLsb(m_pan[c], v); break;
        case 11: SetMsb(m_expression[c], v); break;
        case 43: SetLsb(m_expression[c], v); break;
        case 16: SetMsb(m_sampleOffset[c], v); break;
        case 48: SetLsb(m_sampleOffset[c], v); break;
        case 17: SetRetrigRate(channel, (m_retriggerRate[c] & 0x7F) | v << 7); break;
        case 49: SetRetrigRate(channel, (m_retriggerRate[c] & 0x3F80) | v); break;
        case 64:
            m_channelFlags[c] = v >= 64 ? m_channelFlags[c] | SUSTAIN : m_channelFlags[c] & ~SUSTAIN;
            break;
        case 65:
            if (v >= 64) {
                m_channelFlags[c] |= PORTAMENTO;
            } else {
                // The clean-up is called while the flag is still set; retrigger below and
                // AllControllersOff2 keep the same order.
                CleanPorta(channel);
                m_channelFlags[c] &= ~PORTAMENTO;
            }
            break;
        case 81:
            if (v >= 64) {
                m_channelFlags[c] |= RETRIGGER;
            } else {
                CleanRetrig(channel);
                m_channelFlags[c] &= ~RETRIGGER;
            }
            break;
        case 98: m_parameterNumber[c] = (m_parameterNumber[c] & 0x3F80) | v; break;
        case 99: m_parameterNumber[c] = (m_parameterNumber[c] & 0x7F) | v << 7; break;
        // Bit 0x4000 tells registered parameters from the unregistered ones of 98 and 99, whose
        // masks clear it. From 32767, controller 101 with 0 gives 0x407F, and 100 with 0 then
        // gives 0x4000.
        case 100: m_parameterNumber[c] = 0x4000 | (m_parameterNumber[c] & 0x3F80) | v; break;
        case 101: m_parameterNumber[c] = 0x4000 | (m_parameterNumber[c] & 0x7F) | v << 7; break;
        case 120: AllSoundOff2(channel); break;
        case 121: AllControllersOff2(channel); break;
        case 123: AllNotesOff2(channel); break;
        default: break;
    }
}

// Silences all channels and returns them to their default instruments, which survive a reset. The
// bank is the default without its 7 program bits, so 16389 gives 16384.
void MidiPlayer::Reset2() {
    AllSoundOff2(-1);
    AllControllersOff2(-1);
    for (size_t c = 0; c < CHANNELS; ++c) {
        m_instrument[c] = m_defaultInstrument[c];
        m_bank[c] = m_defaultInstrument[c] & ~0x7F;
    }
}

void MidiPlayer::SetDefInst2(int channel, int instrument) {
    m_defaultInstrument[size_t(channel)] = instrument;
    // Keeps the bank in line with the new default, so a program change in the song that follows no
    // bank select stays in this bank.
    m_bank[size_t(channel)] = instrument & ~0x7F;
    SetInst2(channel, instrument);
}

void MidiPlayer::SetInst2(int channel, int instrument) {
    // Repeating the current instrument keeps the class slots. A real change empties them, so notes
    // of the new instrument do not find voices of the old one there.
    if (m_instrument[size_t(channel)] == instrument) return;
    m_instrument[size_t(channel)] = instrument;
    for (shared_ptr<MidiNote>& slot : m_notesByClass[size_t(channel)]) slot.reset();
}

// A negative channel stands for all of them.
void MidiPlayer::AllControllersOff2(int channel) {
    const int from = channel < 0 ? 0 : channel;
    const int to = channel < 0 ? CHANNELS : channel + 1;
    for (int ch = from; ch < to; ++ch) {
        const size_t c = size_t(ch);
        m_modulation[c] = 0;
        m_portamentoTime[c] = 8192;
        // Values are 14-bit with the coarse half on top: volume is 100 << 7, pan and pitch wheel
        // sit at their centre 64 << 7, and expression is at its maximum.
        m_volume[c] = 12800;
        m_pan[c] = 8192;
        m_expression[c] = 16383;
        m_pitchWheel[c] = 8192;
        CleanPorta(ch);
        CleanRetrig(ch);
        m_channelFlags[c] = 0;
        m_sampleOffset[c] = 0;
        // All bits set selects no parameter, so data entry does nothing until the song picks one.
        m_parameterNumber[c] = 32767;
        // 2 << 7: two semitones in the coarse half, none in the fine one.
        m_pitchBendRange[c] = 256;
        SetRetrigRate(ch, 8192);
    }
}


}  // namespace tvk::quellmark::midi2
