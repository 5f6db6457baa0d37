// The client object's sound and music operations: final volumes, the song
// and jingle requests to the music manager, and the sound queue that plays
// synthesised effects on the sound-effect mixer.
#include <algorithm>
#include <cstdlib>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/scalar/scalar.h"
#include "quellclient/client/client.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/sound/decimator.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/tvk_fx.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

namespace {

constexpr int MUSIC_ARCHIVE = 6;
constexpr int JINGLE_ARCHIVE = 11;
constexpr int EFFECT_ARCHIVE = 4;
// A played or dropped entry waits here until the service removes it.
constexpr int32_t DONE = -100;
// An entry that has waited this many ticks past its time is dropped.
constexpr int32_t LATEST = -10;

midi2::MidiRequestPtr Request(torvik3::Cask* archive, int32_t id, int32_t volume) {
    return tvk::make_shared<midi2::MidiRequest>(archive, id, 0, volume, false);
}

}  // namespace

int32_t Client::GetFinalWaveVolume() const {
    const float master = m_computerSettings.m_deviceOptions ? m_computerSettings.m_deviceOptions->GetMasterVolume() : 1.0f;
    return math::RoundFloatToInt(float(m_gameOptions->GetWaveVolume() * 127 / 100) * master);
}

int32_t Client::GetFinalMidiVolume() const {
    const float master = m_computerSettings.m_deviceOptions ? m_computerSettings.m_deviceOptions->GetMasterVolume() : 1.0f;
    return math::RoundFloatToInt(float(m_gameOptions->GetMidiVolume() * 255 / 100) * master);
}

int32_t Client::GetFinalAmbientVolume() const {
    return ComputeFinalAmbientVolume(m_gameOptions->GetAmbientVolume(),
                                     m_computerSettings.m_deviceOptions ? m_computerSettings.m_deviceOptions->GetMasterVolume() : 1.0f);
}

torvik3::Cask* Client::GetMidi() const {
    torvik3::Cask* archive = m_assets.GetArchive(MUSIC_ARCHIVE);
    TVK_ASSERT_MSG(archive != nullptr, "m_soundSystem.m_pMidi != nullptr");
    return archive;
}

void Client::PlaySong(int32_t song) {
    if (m_gameSession.m_traceProtocol) LOG_INFO("midi:%i", song);
    if (!midi2::MidiManager::IsInitialised()) return;
    if (song == -1) {
        if (!m_soundSystem.m_jinglePlaying) midi2::MidiManager::Stop(0, 0);
        return;
    }
    const int32_t volume = GetFinalMidiVolume();
    if (midi2::MidiManager::HasPreviousSong(song) || volume == 0) return;
    const midi2::MidiRequestList requests {Request(GetMidi(), song, volume)};
    if (m_soundSystem.m_jinglePlaying) {
        midi2::MidiManager::SetPreviousRequests(requests, 0, 100, 100, 0);
    } else {
        midi2::MidiManager::Play(requests, 0, 100, 100, 0, false);
    }
}

void Client::PlaySongs(const std::vector<int32_t>& songs, int32_t fadeOutDelay, int32_t fadeOutDuration,
                       int32_t fadeInDelay, int32_t fadeInDuration) {
    if (songs.empty() || !midi2::MidiManager::IsInitialised()) return;
    const int32_t first = songs.front();
    if (first == -1 && !m_soundSystem.m_jinglePlaying) {
        midi2::MidiManager::Stop(0, 0);
        return;
    }
    const int32_t volume = GetFinalMidiVolume();
    if (first == -1 || midi2::MidiManager::HasPreviousSong(first) || volume == 0) return;
    midi2::MidiRequestList requests;
    for (const int32_t song : songs) requests.push_back(Request(GetMidi(), song, volume));
    if (m_soundSystem.m_jinglePlaying) {
        midi2::MidiManager::SetPreviousRequests(requests, fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration);
    } else {
        midi2::MidiManager::Play(requests, fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration, false);
    }
}

void Client::PlayJingle(int32_t jingle, int32_t lengthMs) {
    if (m_gameSession.m_traceProtocol) LOG_INFO("jingle:%i ms:%i", jingle, lengthMs);
    if (!midi2::MidiManager::IsInitialised() || GetFinalMidiVolume() == 0 || jingle == -1) return;
    torvik3::Cask* archive = m_assets.GetArchive(JINGLE_ARCHIVE);
    if (archive == nullptr) return;
    midi2::MidiManager::Play({Request(archive, jingle, GetFinalMidiVolume())}, 0, 0, 0, 0, true);
    m_soundSystem.m_jinglePlaying = true;
}

void Client::QueueSound(int32_t id, int32_t loops, int32_t delay, int32_t position) {
    SoundSystem::QueuedSound& entry = m_soundSystem.m_soundQueue[size_t(m_soundSystem.m_soundQueueCount)];
    entry = SoundSystem::QueuedSound{id, loops, delay, position};
    (*m_soundSystem.m_pTvkFx)[size_t(m_soundSystem.m_soundQueueCount)].reset();
    ++m_soundSystem.m_soundQueueCount;
}

void Client::RemoveQueuedSound(int32_t index) {
    for (int32_t j = index; j + 1 < m_soundSystem.m_soundQueueCount; ++j) {
        m_soundSystem.m_soundQueue[size_t(j)] = m_soundSystem.m_soundQueue[size_t(j + 1)];
        (*m_soundSystem.m_pTvkFx)[size_t(j)] = std::move((*m_soundSystem.m_pTvkFx)[size_t(j + 1)]);
    }
    --m_soundSystem.m_soundQueueCount;
    (*m_soundSystem.m_pTvkFx)[size_t(m_soundSystem.m_soundQueueCount)].reset();
}

void Client::PlaySynth(int32_t sound, int32_t loops, int32_t delay) {
    if (m_gameSession.m_traceProtocol) LOG_INFO("Synth sound:%i loops:%i delay:%i", sound, loops, delay);
    if (GetFinalWaveVolume() == 0 || loops == 0 || m_soundSystem.m_soundQueueCount >= SoundSystem::SOUND_QUEUE_SIZE)
        return;
    QueueSound(sound, loops, delay, 0);
}

void Client::TriggerSeqSound(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z) {
    if (m_soundSystem.m_soundQueueCount >= SoundSystem::SOUND_QUEUE_SIZE || GetFinalAmbientVolume() == 0) return;
    if (frame < 0 || size_t(frame) >= seq.m_sounds.size()) return;
    TriggerSeqSound(seq.m_sounds[size_t(frame)], x, z);
}

void Client::TriggerSeqSoundKeyFramed(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z) {
    if (m_soundSystem.m_soundQueueCount >= SoundSystem::SOUND_QUEUE_SIZE || GetFinalAmbientVolume() == 0) return;
    const auto it = seq.m_keyFrameSounds.find(frame);
    if (it != seq.m_keyFrameSounds.end()) TriggerSeqSound(it->second, x, z);
}

void Client::TriggerSeqSound(int32_t packed, int32_t x, int32_t z) {
    if (packed == 0 || m_soundSystem.m_soundQueueCount >= SoundSystem::SOUND_QUEUE_SIZE) return;
    const int32_t position = (((x - 64) / 128) << 16) + (((z - 64) / 128) << 8);
    QueueSound(packed >> 8, (packed >> 4) & 7, 0, position | (packed & 15));
}

void Client::GlDoSoundsQueue() {
    for (int32_t i = 0; i < m_soundSystem.m_soundQueueCount;) {
        SoundSystem::QueuedSound& entry = m_soundSystem.m_soundQueue[size_t(i)];
        shared_ptr<sound::TvkFX>& effect = (*m_soundSystem.m_pTvkFx)[size_t(i)];
        --entry.delay;
        if (entry.delay < LATEST) {
            RemoveQueuedSound(i);
            continue;
        }
        if (!effect) {
            torvik3::Cask* archive = m_assets.GetArchive(EFFECT_ARCHIVE);
            if (archive != nullptr) effect = sound::TvkFX::Load(*archive, entry.id, 0);
            if (!effect) {
                ++i;  // asked again next tick, until it is too late
                continue;
            }
            entry.delay += effect->OptimiseStart();
        }
        if (entry.delay < 0) {
            int32_t volume = entry.position != 0 ? GetFinalAmbientVolume() : GetFinalWaveVolume();
            if (entry.position != 0) {
                const int32_t range = (entry.position & 0xFF) * 128;
                const int32_t sourceX = ((entry.position >> 16) & 0xFF) * 128 + 64;
                const int32_t sourceZ = ((entry.position >> 8) & 0xFF) * 128 + 64;
                PlayerTable::LocalPlayerPlace place;
                const bool player = m_playerTable.GetLocalPlayerPlace(place);
                const int32_t distance =
                    std::abs(sourceX - place.fineX) + std::abs(sourceZ - place.fineZ) - 128;
                if (!player || distance > range) {
                    volume = 0;  // out of hearing: dropped unplayed
                } else if (range > 0) {
                    volume = (range - std::max(distance, 0)) * volume / range;
                }
                // A range of 0 within the tile's allowance plays at full volume.
            }
            if (volume > 0 && m_soundSystem.m_soundEffectMixer) {
                const shared_ptr<sound::Wave> wave = effect->ToWave();
                if (m_soundSystem.m_decimator) wave->Decimate(*m_soundSystem.m_decimator);
                if (const shared_ptr<sound::WaveStream> stream = sound::WaveStream::NewRatePercent(wave, 100, volume)) {
                    stream->SetLoopCount(entry.loops - 1);
                    sound::MixerMainThread& mixer = *m_soundSystem.m_soundEffectMixer;
                    mixer.QueuePlayStream(stream);
                }
            }
            entry.delay = DONE;
        }
        ++i;
    }
    if (m_soundSystem.m_jinglePlaying && midi2::MidiManager::IsInitialised() && !midi2::MidiManager::IsPlaying()) {
        const int32_t volume = GetFinalMidiVolume();
        if (volume != 0 && midi2::MidiManager::CanPlayPreviousSongs())
            midi2::MidiManager::PlayPreviousSongs(GetMidi(), volume);
        m_soundSystem.m_jinglePlaying = false;
    }
}

void Client::OnMidiVolumeChanged() {
    if (!midi2::MidiManager::IsInitialised()) return;
    const int32_t volume = GetFinalMidiVolume();
    if (volume == 0) {
        midi2::MidiManager::Stop(0, 0);
        m_soundSystem.m_jinglePlaying = false;
        return;
    }
    if (midi2::MidiManager::CanPlayPreviousSongs() && !midi2::MidiManager::IsPlaying()) {
        midi2::MidiManager::PlayPreviousSongs(GetMidi(), volume);
        m_soundSystem.m_jinglePlaying = false;
        return;
    }
    midi2::MidiManager::SetVolume(volume);
}

}  // namespace tvk::quellmark
