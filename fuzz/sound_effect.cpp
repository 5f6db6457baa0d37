// Synthesised sound effects: the first byte picks the packed form (even) or
// the uncompressed form (odd) for the rest. Whatever decodes is trimmed,
// rendered and played through a wave stream; nothing may read outside the
// data or the synthesiser's buffers.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/tvk_fx.h"
#include "quellmark/torvik3/sound/wave_stream.h"

TVK_FUZZ_TARGET(sound_effect) {
    using namespace tvk::quellmark::sound;
    tvk::fuzz::FuzzInput in(data, size);
    const bool uncompressed = in.Byte() & 1;
    const std::string_view rest = in.Rest();
    const std::vector<uint8_t> bytes(rest.begin(), rest.end());
    const tvk::shared_ptr<TvkFX> fx = uncompressed ? TvkFX::FromUncompressedSynth(bytes) : TvkFX::FromPacked(bytes);
    if (!fx) return 0;
    const int ticks = fx->OptimiseStart();
    FUZZ_CHECK(ticks >= 0);
    const tvk::shared_ptr<Wave> wave = fx->ToWave();
    FUZZ_CHECK(wave && wave->m_sampleRate == 22050);
    if (PCMPlayer::m_frequency == 0) PCMPlayer::Init(22050, false);
    const tvk::shared_ptr<WaveStream> stream = WaveStream::NewRatePercent(wave, 100, 127);
    if (!stream) return 0;
    stream->SetLoopCount(2);
    std::vector<int> buffer(256, 0);
    for (int block = 0; block < 64 && !stream->Isfinished(); ++block) stream->DoMix(buffer.data(), 0, 256);
    return 0;
}
