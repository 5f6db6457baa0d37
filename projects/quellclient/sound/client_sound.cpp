// The sound system's operations: final volumes, the song and jingle requests
// to the music manager, and the sound queue that plays synthesised effects on
// the sound-effect mixer.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "core/assert.h"
#include "logger/logger.h"
#include "math/scalar/scalar.h"
#include "quellclient/client/client.h"
#include "quellclient/options/device_options.h"
#include "quellclient/sound/sound_system.h"
#include "quellmark/torvik3/midi2/midi_player.h"
#include "quellmark/torvik3/midi2/miditask/midi_manager.h"
#include "quellmark/torvik3/shared/client_message.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/sound/decimator.h"
#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"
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

// The device options' master volume; full without device options.
float MasterVolume(Client& client) {
    const option::DeviceOptions* options = client.GetComputerSettings().GetDeviceOptions();
    return options ? options->GetMasterVolume() : 1.0f;
}

midi2::MidiRequestPtr Request(torvik3::Cask* archive, int32_t id, int32_t volume) {
    return tvk::make_shared<midi2::MidiRequest>(archive, id, 0, volume, false);
}

}  // namespace

// The percentage is cut to a whole number before the master volume applies: option 50 gives 63,
// and a master volume of 0.8 makes that 50.4, so 50.
int32_t SoundSystem::GetFinalWaveVolume() const {
    const float master = MasterVolume(m_client);
    return math::RoundFloatToInt(float(m_client.GetGameOptions().GetWaveVolume() * 127 / 100) * master);
}

int32_t SoundSystem::GetFinalMidiVolume() const {
    const float master = MasterVolume(m_client);
    return math::RoundFloatToInt(float(m_client.GetGameOptions().GetMidiVolume() * 255 / 100) * master);
}

int32_t SoundSystem::GetFinalAmbientVolume() const {
    return ComputeFinalAmbientVolume(m_client.GetGameOptions().GetAmbientVolume(),
                                     MasterVolume(m_client));
}

torvik3::Cask* SoundSystem::GetMidi() const {
    torvik3::Cask* archive = m_client.GetAssetLoader().GetAssets().GetArchive(MUSIC_ARCHIVE);
    TVK_ASSERT_MSG(archive != nullptr, "the music archive is not open");
    return archive;
}

// The stop request is handled before the volume test, so it works while muted too. A song
// requested while muted is dropped, not remembered, and one the manager already reports as its
// previous song is not started again.
void SoundSystem::PlaySong(int32_t song) {
    if (m_client.GetGameSession().GetTraceProtocol()) LOG_INFO("midi:%i", song);
    if (!midi2::MidiManager::IsInitialised()) return;
    if (song == -1) {
        // During a jingle a stop request does nothing, so the songs kept for afterwards stay in
        // place.
        if (!m_jinglePlaying) midi2::MidiManager::Stop(0, 0);
        return;
    }
    const int32_t volume = GetFinalMidiVolume();
    if (midi2::MidiManager::HasPreviousSong(song) || volume == 0) return;
    const midi2::MidiRequestList requests {Request(GetMidi(), song, volume)};
    if (m_jinglePlaying) {
        // Kept rather than played: GlDoSoundsQueue brings these requests back through
        // PlayPreviousSongs once the jingle has ended.
        midi2::MidiManager::SetPreviousRequests(requests, 0, 100, 100, 0);
    } else {
        midi2::MidiManager::Play(requests, 0, 100, 100, 0, false);
    }
}

// The first song stands for the whole list: it alone is tested for -1 and against the previous
// song. The requests then go to the manager together, with one volume and one set of fades.
void SoundSystem::PlaySongs(const std::vector<int32_t>& songs, int32_t fadeOutDelay, int32_t fadeOutDuration,
                       int32_t fadeInDelay, int32_t fadeInDuration) {
    if (songs.empty() || !midi2::MidiManager::IsInitialised()) return;
    const int32_t first = songs.front();
    if (first == -1 && !m_jinglePlaying) {
        midi2::MidiManager::Stop(0, 0);
        return;
    }
    const int32_t volume = GetFinalMidiVolume();
    if (first == -1 || midi2::MidiManager::HasPreviousSong(first) || volume == 0) return;
    midi2::MidiRequestList requests;
    for (const int32_t song : songs) requests.push_back(Request(GetMidi(), song, volume));
    if (m_jinglePlaying) {
        midi2::MidiManager::SetPreviousRequests(requests, fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration);
    } else {
        midi2::MidiManager::Play(requests, fadeOutDelay, fadeOutDuration, fadeInDelay, fadeInDuration, false);
    }
}

// The length is used for the trace line only; the end of the jingle is noticed by GlDoSoundsQueue,
// which asks the manager whether it still plays.
void SoundSystem::PlayJingle(int32_t jingle, int32_t lengthMs) {
    if (m_client.GetGameSession().GetTraceProtocol()) LOG_INFO("jingle:%i ms:%i", jingle, lengthMs);
    if (!midi2::MidiManager::IsInitialised() || GetFinalMidiVolume() == 0 || jingle == -1) return;
    torvik3::Cask* archive = m_client.GetAssetLoader().GetAssets().GetArchive(JINGLE_ARCHIVE);
    // A missing jingle archive just skips the jingle, whereas GetMidi asserts that the music
    // archive is there.
    if (archive == nullptr) return;
    midi2::MidiManager::Play({Request(archive, jingle, GetFinalMidiVolume())}, 0, 0, 0, 0, true);
    m_jinglePlaying = true;
}

// The caller must have checked that the queue has room, since the count is used as an index here
// unchecked. The effect slot beside the entry is emptied so that the service loads the new id and
// does not play what the slot held before.
void SoundSystem::QueueSound(int32_t id, int32_t loops, int32_t delay, int32_t position) {
    QueuedSound& entry = m_soundQueue[size_t(m_soundQueueCount)];
    entry = QueuedSound{id, loops, delay, position};
    (*m_pTvkFx)[size_t(m_soundQueueCount)].reset();
    ++m_soundQueueCount;
}

// Entry and effect share an index, so both arrays shift together and the order of the queue is
// kept. The slot freed at the end lets go of its effect.
void SoundSystem::RemoveQueuedSound(int32_t index) {
    for (int32_t j = index; j + 1 < m_soundQueueCount; ++j) {
        m_soundQueue[size_t(j)] = m_soundQueue[size_t(j + 1)];
        (*m_pTvkFx)[size_t(j)] = std::move((*m_pTvkFx)[size_t(j + 1)]);
    }
    --m_soundQueueCount;
    (*m_pTvkFx)[size_t(m_soundQueueCount)].reset();
}

void SoundSystem::PlaySynth(int32_t sound, int32_t loops, int32_t delay) {
    if (m_client.GetGameSession().GetTraceProtocol()) LOG_INFO("Synth sound:%i loops:%i delay:%i", sound, loops, delay);
    if (GetFinalWaveVolume() == 0 || loops == 0 || m_soundQueueCount >= SOUND_QUEUE_SIZE)
        return;
    QueueSound(sound, loops, delay, 0);
}

void SoundSystem::TriggerSeqSound(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z) {
    // Tested before the sound is looked up, so a muted client does not fill the queue with
    // animation sounds.
    if (m_soundQueueCount >= SOUND_QUEUE_SIZE || GetFinalAmbientVolume() == 0) return;
    if (frame < 0 || size_t(frame) >= seq.m_sounds.size()) return;
    TriggerSeqSound(seq.m_sounds[size_t(frame)], x, z);
}

// Looks the frame up as a key instead of an index; a frame without an entry is silent.
void SoundSystem::TriggerSeqSoundKeyFramed(const configdecoder::SeqType& seq, int32_t frame, int32_t x, int32_t z) {
    if (m_soundQueueCount >= SOUND_QUEUE_SIZE || GetFinalAmbientVolume() == 0) return;
    const auto it = seq.m_keyFrameSounds.find(frame);
    if (it != seq.m_keyFrameSounds.end()) TriggerSeqSound(it->second, x, z);
}

// A packed value of 0 means no sound. For example 76821 is id 300, loops 1 and range 5; at fine
// position 1344, 2624 the tile is 10, 20 and the queued position 10 << 16 | 20 << 8 | 5 = 660485.
void SoundSystem::TriggerSeqSound(int32_t packed, int32_t x, int32_t z) {
    if (packed == 0 || m_soundQueueCount >= SOUND_QUEUE_SIZE) return;
    const int32_t position = (((x - 64) / 128) << 16) + (((z - 64) / 128) << 8);
    QueueSound(packed >> 8, (packed >> 4) & 7, 0, position | (packed & 15));
}

// Walks the queue once, and an entry goes through counting down, loading, playing and removal over
// several calls. An effect is loaded as early as the first pass, even when its delay is still
// long, so it is normally ready when its time comes.
void SoundSystem::GlDoSoundsQueue() {
    for (int32_t i = 0; i < m_soundQueueCount;) {
        QueuedSound& entry = m_soundQueue[size_t(i)];
        shared_ptr<sound::TvkFX>& effect = (*m_pTvkFx)[size_t(i)];
        --entry.delay;
        // Catches both played entries, whose -100 has just become -101, and entries whose effect
        // never loaded. One queued with delay 0 gets ten attempts, at -1 to -10, and is dropped on
        // the eleventh pass.
        if (entry.delay < LATEST) {
            RemoveQueuedSound(i);
            // The index stays, because the next entry has moved into this place.
            continue;
        }
        if (!effect) {
            torvik3::Cask* archive = m_client.GetAssetLoader().GetAssets().GetArchive(EFFECT_ARCHIVE);
            if (archive != nullptr) effect = sound::TvkFX::Load(*archive, entry.id, 0);
            if (!effect) {
                ++i;  // asked again next tick, until it is too late
                continue;
            }
            // Added once per entry, since the loaded effect stays in its slot and this branch is
            // not entered again.
            entry.delay += effect->OptimiseStart();
        }
        // The count was lowered at the top of the loop, so a loaded entry with a remaining delay
        // of 0 plays on the next pass and one with 3 on the fourth.
        if (entry.delay < 0) {
            // Position 0 marks a sound without a place, which follows the effect volume; the
            // others follow the ambient volume and fade with distance.
            int32_t volume = entry.position != 0 ? GetFinalAmbientVolume() : GetFinalWaveVolume();
            if (entry.position != 0) {
                // Undoes the packing and takes the centre of the tile: 660485 gives range 640 and
                // source 1344, 2624. For a player 384 units away along x, the distance is 384 -
                // 128 = 256 and an ambient volume of 127 becomes 127 * 384 / 640 = 76. The
                // allowance is a whole tile here, where the ambient records use half of one.
                const int32_t range = (entry.position & 0xFF) * 128;
                const int32_t sourceX = ((entry.position >> 16) & 0xFF) * 128 + 64;
                const int32_t sourceZ = ((entry.position >> 8) & 0xFF) * 128 + 64;
                PlayerTable::LocalPlayerPlace place;
                const bool player = m_client.GetPlayerTable().GetLocalPlayerPlace(place);
                const int32_t distance =
                    std::abs(sourceX - place.fineX) + std::abs(sourceZ - place.fineZ) - 128;
                if (!player || distance > range) {
                    volume = 0;  // out of hearing: dropped unplayed
                } else if (range > 0) {
                    volume = (range - std::max(distance, 0)) * volume / range;
                }
                // A range of 0 within the tile's allowance plays at full volume.
            }
            if (volume > 0 && m_soundEffectMixer) {
                const shared_ptr<sound::Wave> wave = effect->ToWave();
                if (m_decimator) wave->Decimate(*m_decimator);
                if (const shared_ptr<sound::WaveStream> stream = sound::WaveStream::NewRatePercent(wave, 100, volume)) {
                    // The entry counts plays and the stream counts repeats, so a sound to be
                    // played once gets 0.
                    stream->SetLoopCount(entry.loops - 1);
                    sound::MixerMainThread& mixer = *m_soundEffectMixer;
                    mixer.QueuePlayStream(stream);
                }
            }
            // Set whether or not anything was heard: a muted or distant sound is not put off until
            // it becomes audible. The entry itself leaves the queue on the next pass.
            entry.delay = DONE;
        }
        ++i;
    }
    // The jingle is over when the flag is set but the manager no longer plays. The flag is cleared
    // even when muted or with no songs to resume, so later song requests play directly again.
    if (m_jinglePlaying && midi2::MidiManager::IsInitialised() && !midi2::MidiManager::IsPlaying()) {
        const int32_t volume = GetFinalMidiVolume();
        if (volume != 0 && midi2::MidiManager::CanPlayPreviousSongs())
            midi2::MidiManager::PlayPreviousSongs(GetMidi(), volume);
        m_jinglePlaying = false;
    }
}

// Muting stops the music and also ends the jingle state. When the volume comes back and nothing
// plays, the previous songs are started at the new volume; otherwise the change is passed to what
// is playing.
void SoundSystem::OnMidiVolumeChanged() {
    if (!midi2::MidiManager::IsInitialised()) return;
    const int32_t volume = GetFinalMidiVolume();
    if (volume == 0) {
        midi2::MidiManager::Stop(0, 0);
        m_jinglePlaying = false;
        return;
    }
    if (midi2::MidiManager::CanPlayPreviousSongs() && !midi2::MidiManager::IsPlaying()) {
        midi2::MidiManager::PlayPreviousSongs(GetMidi(), volume);
        m_jinglePlaying = false;
        return;
    }
    midi2::MidiManager::SetVolume(volume);
}

// Unlike PlaySynth this is gated by the ambient volume. The position must already be packed as x
// << 16 | z << 8 | range.
void SoundSystem::QueueAreaSound(int32_t id, int32_t loops, int32_t delay, int32_t position) {
    if (GetFinalAmbientVolume() == 0 || loops == 0 || m_soundQueueCount >= SOUND_QUEUE_SIZE) return;
    QueueSound(id, loops, delay, position);
}

shared_ptr<sound::Wave> SoundSystem::LoadWave(int32_t id) {
    // The ambient sounds ask at every redraw while a sound is not there.
    if (m_refusedEffects.count(id) != 0) return {};
    torvik3::Cask* archive = m_client.GetAssetLoader().GetAssets().GetArchive(EFFECT_ARCHIVE);
    // Tells a record that does not decode, which is remembered and skipped until ClearQueue, from
    // one that is merely not there yet, which is asked for again.
    bool refused = false;
    const shared_ptr<sound::TvkFX> effect = archive != nullptr ? sound::TvkFX::Load(*archive, id, 0, &refused) : nullptr;
    if (refused) {
        LOG_WARN("Sound effect %d does not decode; it is not played", id);
        m_refusedEffects.insert(id);
    }
    if (!effect) return {};
    shared_ptr<sound::Wave> wave = effect->ToWave();
    if (wave && m_decimator) wave->Decimate(*m_decimator);
    return wave;
}

// Null until BuildTree has run; the ambient sounds then start nothing and try again later.
sound::MixerMainThread* SoundSystem::GetMixer() { return m_soundEffectMixer.get(); }

// Empties the waiting entries and their effects; sounds already handed to the mixer are not
// stopped here. The array of effects itself stays, because GetTvkFx gives out its address.
void SoundSystem::ClearQueue() {
    m_soundQueueCount = 0;
    m_soundQueue = {};
    for (shared_ptr<sound::TvkFX>& effect : *m_pTvkFx) effect.reset();
    m_refusedEffects.clear();  // the next session's archives may hold them
}

int32_t SoundSystem::ComputeFinalAmbientVolume(int32_t ambientPercent, float masterVolume) {
    const int32_t ambient = ambientPercent * 127 / 100;
    return static_cast<int32_t>(std::lround(static_cast<float>(ambient) * masterVolume));
}

SoundSystem::TvkFxArray* SoundSystem::GetTvkFx() const {
    TVK_ASSERT_MSG(m_pTvkFx != nullptr, "the effects array is not created yet");
    return m_pTvkFx.get();
}

void SoundSystem::Init(bool lowMem) {
    // The logic thread builds the sound objects and queues work to them.
    sound::SetMainThread();
    sound::PCMPlayer::Init(RATE, !lowMem);
    m_pcmPlayer = sound::PCMPlayer::GetPlayer(0, 2048);
    // Comes after PCMPlayer::Init because the decimator is built from the player's frequency. The
    // master mixer becomes the output's input last, when the whole tree hangs below it.
    BuildTree();
    m_pcmPlayer->SetInput(m_masterMixer);
}

void SoundSystem::InitTreeForTesting() {
    sound::SetMainThread();
    sound::PCMPlayer::Init(RATE, false);
    BuildTree();
}

// The sound-effect mixer and the three MIDI players all feed the master mixer, which is the single
// input of the output. The players must exist before the music manager is given them.
void SoundSystem::BuildTree() {
    m_soundEffectMixer = make_shared<sound::Mixer>();
    m_masterMixer = make_shared<sound::Mixer>();
    m_masterMixer->QueuePlayStream(m_soundEffectMixer);
    for (auto& slot : m_pMidi) {
        auto player = make_shared<midi2::MidiPlayer>();
        player->QueueSetDefInst(9, 128);
        m_masterMixer->QueuePlayStream(player);
        slot = player;
    }
    const LoadedAssets& assets = m_client.GetAssetLoader().GetAssets();
    midi2::MidiManager::Init(assets.GetArchive(15), assets.GetArchive(14), assets.GetArchive(4), m_pMidi);
    // The listener is a static function without an object, so SongEnded finds the sound system
    // through the client instance.
    midi2::MidiManager::SetSongEndListener(&SoundSystem::SongEnded);
    m_decimator = std::make_unique<sound::Decimator>(RATE, sound::PCMPlayer::m_frequency);
}

// Nothing is sent for a negative song, without a connection, while music is muted or during a
// jingle, so the server is not told of the end of a song the player could not hear.
void SoundSystem::OnMidiEnd(int32_t song) {
    if (!m_client.GetGameSession().IsConnected() || song < 0) return;
    if (GetFinalMidiVolume() <= 0 || IsJinglePlaying()) return;
    shared::ClientMessage message = m_client.GetGameSession().MakeMessage(shared::ClientProt::SOUND_SONGEND);
    message.p.p4(song);
    m_client.GetGameSession().Send(std::move(message));
}

void SoundSystem::SongEnded(int group) {
    if (Client* client = Client::Instance()) client->GetSoundSystem().OnMidiEnd(group);
}

}  // namespace tvk::quellmark
