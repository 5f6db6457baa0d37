// BM_DenseSongVoices: a dense song (16 channels of 8 held notes, 128 voices
// on looping synthesised waves) rendered offline by the MIDI player, one
// 256-frame block a call, against a plain loop summing the same voices'
// samples at their rates and volumes for the same frames. Counters:
// "audio_s_per_s", seconds of audio rendered per second of CPU, and
// "voices_per_ms", voice blocks mixed per millisecond.
#include <benchmark/benchmark.h>

#include <vector>

#include "cachegen/index_encoder.h"
#include "cachegen/patch_encoder.h"
#include "cachegen/song_encoder.h"
#include "cachegen/sound_effect_encoder.h"
#include "quellmark/torvik3/cask/tests/memory_loader.h"
#include "quellmark/torvik3/midi2/midi_file.h"
#include "quellmark/torvik3/midi2/midi_player.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"
#include "quellmark/torvik3/sound/wave_cache.h"
#include "support/baseline.h"
#include "tvl/string/crc32.h"

namespace {

using namespace tvk::cachegen;
using namespace tvk::quellmark;

constexpr int BLOCK = 256;

// An archive of one-file groups held in memory.
struct Archive {
    // Declared before cask, which is set in the constructor body to point at the object
    // loader.Open returns by reference.
    torvik3::test::MemoryLoader loader;
    torvik3::Cask* cask = nullptr;
    Archive(int id, const std::vector<Bytes>& groups) {
        auto& opened = loader.Open(torvik3::CaskArchiveId(id));
        cask = &opened;
        IndexLayout layout;
        for (size_t g = 0; g < groups.size(); ++g) {
            const Bytes container = EncodeContainer(Compression::NONE, groups[g]);
            loader.m_store[{id, int32_t(g)}] = container;
            IndexGroup entry;
            entry.id = int32_t(g);
            // The checksum covers the whole container, the same bytes that went into the loader's
            // store, not the bare group data.
            entry.crc = tvk::CRC32(container.data(), container.size());
            entry.files = {{0, 0}};
            layout.groups.push_back(entry);
        }
        // With no groups the loop adds nothing and an index without groups is loaded, as for the
        // vorbis archive below.
        opened.LoadIndex(GamePacket(EncodeContainer(Compression::NONE, EncodeIndex(layout))));
    }
};

Bytes LoopedTone() {
    SynthTone t;
    t.pitch.form = 2;
    t.pitch.start = t.pitch.end = 1000;
    t.volume.points = {{0, 40000}, {65535, 40000}};
    t.harmonics = {{100, 0, 0}};
    t.duration = 500;
    SynthEffect e;
    e.tones[0] = t;
    // The loop from 100 to 400 lies inside the duration of 500, so a held note can go on repeating
    // it.
    e.loopStart = 100;
    e.loopEnd = 400;
    return EncodeSoundEffect(e);
}

Bytes Instrument() {
    PatchFixture f;
    f.classes = {0};
    f.pans = {0};
    f.sets = {PatchEnvelopeFixture{}};
    // Works out as 1 + (0 | 2) = 3.
    f.waveCodes = {1 + (0 << 2 | 1 << 1)};  // effect 0, looping
    f.waveVolumes = {63};
    // All 128 keys get the same entry, so this one patch covers every key the song plays, 40 to
    // 79.
    for (int k = 0; k < 128; ++k) f.pitch[size_t(k)] = 60 * 256;
    return EncodePatch(f);
}

// All 128 note ons have delta 0 and no note off is written, so the voices start together and stay
// held. Keys within a channel are 5 apart and so never repeat: channel 0 has 40, 45 up to 75,
// channel 4 has 44 up to 79.
Bytes DenseSong() {
    SongTrack t;
    for (int c = 0; c < 16; ++c)
        for (int n = 0; n < 8; ++n) t.events.push_back({0, SongEvent::NOTE_ON, c, 40 + n * 5 + c % 5, 90});
    t.endDelta = 96 * 1000;
    return EncodeSong({t}, 96);
}

// Members are built in declaration order, so the archives must stay above cache and songBytes
// above song.
struct DenseSongPlayer {
    Archive patches{15, {Instrument()}};
    Archive effects{4, {LoopedTone()}};
    Archive vorbis{14, {}};
    Bytes songBytes = DenseSong();
    midi2::MidiFile song{songBytes.data(), songBytes.size()};
    sound::WaveCache cache{*effects.cask, *vorbis.cask};
    tvk::shared_ptr<midi2::MidiPlayer> player;
    std::vector<int> buffer = std::vector<int>(size_t(BLOCK) * 2);

    DenseSongPlayer() {
        sound::SetMainThread();
        // The "audio_s_per_s" counter divides by the same 22050, so change both together.
        sound::PCMPlayer::m_frequency = 22050;
        sound::PCMPlayer::m_stereo = true;
        player = tvk::make_shared<midi2::MidiPlayer>();
        tvk::ErrorCapture error(true);
        // Each failed try is followed by a turn of both loaders, which lets requested groups
        // arrive before the next try, for at most 100 tries.
        for (int i = 0; i < 100 && !player->LoadAndQueuePatches(song, *patches.cask, cache, nullptr, error); ++i) {
            patches.loader.MainLogic();
            effects.loader.MainLogic();
        }
        player->QueueDropWaveIds();
        player->QueuePlayFile(song, true, error);
        // Playback is only queued until a block is mixed; this one fills the mixer's note list,
        // which the benchmark counts and PlainSum walks.
        player->DoMix(buffer.data(), 0, BLOCK);  // the note ons
    }
    // The same voices summed plainly: each stream's samples at its rate.
    int64_t PlainSum() {
        // 64 bits wide because 128 voices of 256 frames at sample size 128 reach 2^22 times the
        // volume, past 32 bits from volume 512.
        int64_t sum = 0;
        for (midi2::MidiNote* n = player->GetMixer().Notes().front(); n; n = tvk::SharedPtrList<midi2::MidiNote>::next(*n)) {
            const std::vector<int8_t>& s = n->m_wave->m_samples;
            const int volume = n->m_stream ? n->m_stream->GetCurrentVolume() : 0;
            const int rate = n->m_stream ? n->m_stream->GetRateRaw() : 256;
            // A local copy, so the baseline never moves the player's own streams.
            int position = n->m_stream ? n->m_stream->GetPositionFine() : 0;
            // Positions and rates are in 256ths of a sample: at rate 384, positions 0, 384, 768
            // read samples 0, 1 and 3.
            const int length = int(s.size()) << 8;
            for (int f = 0; f < BLOCK; ++f) {
                sum += int64_t(s[size_t(position >> 8)]) * volume;
                position += rate;
                // Wraps over the whole wave, not its loop points; one subtraction is enough while
                // the rate is no larger than the length.
                if (position >= length) position -= length;
            }
        }
        return sum;
    }
};

void BM_DenseSongVoices(benchmark::State& state) {
    DenseSongPlayer p;
    const size_t voices = p.player->GetMixer().Notes().size();
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            std::fill(p.buffer.begin(), p.buffer.end(), 0);
            p.player->DoMix(p.buffer.data(), 0, BLOCK);
            benchmark::DoNotOptimize(p.buffer.data());
        },
        [&] { benchmark::DoNotOptimize(p.PlainSum()); });
    // CompareWithBaseline must have run first, since it sets this counter; zero would make the
    // divisions below meaningless, hence their guards.
    const double pathNs = state.counters["path_ns"];
    state.counters["voices"] = double(voices);
    // A block is 256 / 22050 s, about 11.6 ms, so a path time of 100,000 ns gives about 116.
    state.counters["audio_s_per_s"] = pathNs > 0 ? (double(BLOCK) / 22050.0) / (pathNs * 1e-9) : 0;
    state.counters["voices_per_ms"] = pathNs > 0 ? double(voices) / (pathNs * 1e-6) : 0;
}
BENCHMARK(BM_DenseSongVoices)->Unit(benchmark::kMicrosecond);

}  // namespace
