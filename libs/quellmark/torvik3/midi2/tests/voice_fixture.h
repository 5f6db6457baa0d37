#pragma once
// A MIDI player with its instruments as the client gets them: patches in the
// patch archive and their waves in the compressed-sound archive, all served
// by the test world and loaded through the player's own patch loading.
// Patch 0 plays a steady 440 Hz tone on every key, its root pitch at key
// 69, so key 69 sounds at the tone's own pitch.
#include <gtest/gtest.h>

#include <bitset>
#include <cstdint>
#include <vector>

#include "cachegen/patch_encoder.h"
#include "cachegen/song_encoder.h"
#include "quellmark/torvik3/midi2/midi_file.h"
#include "quellmark/torvik3/midi2/midi_player.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"
#include "quellmark/torvik3/sound/tests/packed_vorbis_fixture.h"
#include "quellmark/torvik3/sound/tests/sound_archives.h"
#include "quellmark/torvik3/sound/wave_cache.h"

namespace tvk::quellmark::midi2::test {

constexpr int PATCH_ARCHIVE = 15;
constexpr int MUSIC_ARCHIVE = 6;

// Wave code of a patch key: a synthesised effect or a compressed sound.
inline uint32_t WaveCode(int id, bool loop, bool vorbis) { return 1 + uint32_t(id << 2 | int(loop) << 1 | int(vorbis)); }

// One wave on every key, no classes, centre pan, one envelope set.
inline cachegen::PatchFixture OneWavePatch(uint32_t code, const cachegen::PatchEnvelopeFixture& set = {}) {
    cachegen::PatchFixture f;
    f.classes = {0};
    f.pans = {0};
    f.sets = {set};
    f.waveCodes = {code};
    f.waveVolumes = {127};  // key volume 128
    f.volume = 255;         // patch volume 256
    for (int k = 0; k < 128; ++k) f.pitch[size_t(k)] = 69 * 256;
    return f;
}

// A release envelope of two points: full level to 0 over steps + 1 units
// of 256 envelope steps (128 a 10 ms update at key 60).
inline cachegen::PatchEnvelopeFixture Release(int steps) {
    cachegen::PatchEnvelopeFixture e;
    e.releaseSteps = {steps};
    return e;
}

// Sounds of the compressed-sound archive: 1 a second of 440 Hz that loops
// whole, 2 a tenth of a second of 440 Hz played once.
inline const cachegen::PackedVorbisSet& Tones() {
    static const cachegen::PackedVorbisSet set = [] {
        cachegen::PackedVorbisTone looped = sound::test::Tone(440, 1.0);
        looped.m_loopStart = 0;
        looped.m_loopEnd = 22050;
        return sound::test::Pack({looped, sound::test::Tone(440, 0.1)});
    }();
    return set;
}
constexpr int LOOPED_TONE = 1;
constexpr int SHORT_TONE = 2;

inline sound::test::Archive PatchArchive(const std::vector<cachegen::PatchFixture>& patches) {
    std::map<uint16_t, cachegen::Bytes> files;
    for (size_t i = 0; i < patches.size(); ++i) files[uint16_t(i)] = cachegen::EncodePatch(patches[i]);
    return sound::test::OneFileGroups(files);
}

inline sound::test::Archive ToneArchive() {
    return sound::test::OneFileGroups(
        {{0, Tones().m_setupRecord}, {LOOPED_TONE, Tones().m_soundFiles[0]}, {SHORT_TONE, Tones().m_soundFiles[1]}});
}

inline MidiFile Song(const std::vector<cachegen::SongTrack>& tracks, int division = 96) {
    const std::vector<uint8_t> packed = cachegen::EncodeSong(tracks, division);
    return MidiFile(packed.data(), packed.size());
}

// A song that plays the given keys on channel 0 with program `program`, so
// the player loads that patch and those keys' waves.
inline MidiFile KeysSong(std::vector<int> keys, int program = 0) {
    cachegen::SongTrack t;
    t.events.push_back({0, cachegen::SongEvent::PROGRAM, 0, program, 0});
    for (int key : keys) t.events.push_back({0, cachegen::SongEvent::NOTE_ON, 0, key, 100});
    t.endDelta = 96;
    return Song({t});
}

inline std::map<uint8_t, sound::test::Archive> WithPatches(std::map<uint8_t, sound::test::Archive> more,
                                                           const std::vector<cachegen::PatchFixture>& patchFiles) {
    more[PATCH_ARCHIVE] = PatchArchive(patchFiles);
    return more;
}

// Key 69 on channel 0: on after onDelta ticks, off offDelta ticks later, the
// end of the track endDelta ticks after that.
inline MidiFile OneNoteSong(int onDelta, int offDelta, int endDelta) {
    cachegen::SongTrack t;
    t.events = {{onDelta, cachegen::SongEvent::NOTE_ON, 0, 69, 100}, {offDelta, cachegen::SongEvent::NOTE_OFF, 0, 69, 0}};
    t.endDelta = endDelta;
    return Song({t});
}

struct VoicePlayer {
    sound::test::SoundArchives archives;
    torvik3::Cask* patches = nullptr;
    shared_ptr<MidiPlayer> player;
    sound::WaveCache cache;

    explicit VoicePlayer(const std::vector<cachegen::PatchFixture>& patchFiles,
                         const sound::test::Archive& vorbis = ToneArchive(), const std::vector<uint16_t>& withheld = {},
                         std::map<uint8_t, sound::test::Archive> more = {})
        : archives({}, vorbis, withheld, WithPatches(std::move(more), patchFiles)),
          patches(archives.Open(PATCH_ARCHIVE)),
          cache(*archives.effects, *archives.vorbis) {
        sound::SetMainThread();
        sound::PCMPlayer::m_frequency = 22050;
        sound::PCMPlayer::m_stereo = true;
        player = tvk::make_shared<MidiPlayer>();
        EXPECT_TRUE(archives.TickUntil([&] { return patches->GetIndexIsLoaded() != torvik3::StatusNotLoaded(); }));
    }
    // Loads the song's patches and waves, ticking the store until they came.
    bool Load(const MidiFile& song, MidiPlayerMainThread::WaveQueue* queue = nullptr) {
        ErrorCapture error(true);
        const bool loaded =
            archives.TickUntil([&] { return player->LoadAndQueuePatches(song, *patches, cache, queue, error); });
        EXPECT_FALSE(error.IsRaised());
        return loaded;
    }
    // Loads the song's instruments and queues it to play.
    bool LoadAndPlay(const MidiFile& song) {
        if (!Load(song)) return false;
        ErrorCapture error(true);
        player->QueuePlayFile(song, false, error);
        return !error.IsRaised();
    }
    MidiMixer& Mixer() { return player->GetMixer(); }
    size_t Voices() { return Mixer().Notes().size(); }
    MidiNote* Voice(int index) {
        MidiNote* n = Mixer().Notes().front();
        for (; n && index > 0; --index) n = SharedPtrList<MidiNote>::next(*n);
        return n;
    }
    // Mixes the voices alone (no song), as the player does between events;
    // stereo frames.
    std::vector<int> MixVoices(int frames) {
        std::vector<int> buffer(size_t(frames) * 2);
        Mixer().DoMix(buffer.data(), 0, frames);
        return buffer;
    }
};

}  // namespace tvk::quellmark::midi2::test
