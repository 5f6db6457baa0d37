// The shared setup record of packed compressed sounds: the first two bytes
// give its length, the rest after it is cut into three audio packets that
// are decoded against whatever setup was read. Nothing may read outside the
// record, the packets or the decoder's tables, nor size them past the
// setup's budget.
#include "fuzz_registry.h"
#include <algorithm>
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "quellmark/torvik3/sound/tvk_vorbis.h"

TVK_FUZZ_TARGET(packed_vorbis_setup) {
    using namespace tvk::quellmark::sound;
    tvk::fuzz::FuzzInput in(data, size);
    const std::string_view record = in.Bytes(in.U16());
    const tvk::shared_ptr<const VorbisSetup> setup =
        VorbisSetup::Parse(reinterpret_cast<const uint8_t*>(record.data()), record.size());
    if (!setup) return 0;
    FUZZ_CHECK(setup->m_blocksize0 >= 64 && setup->m_blocksize0 <= setup->m_blocksize1 && setup->m_blocksize1 <= 8192);
    const std::string_view rest = in.Rest();
    std::vector<std::vector<uint8_t>> packets(3);
    for (size_t i = 0; i < rest.size(); ++i) packets[i * 3 / rest.size()].push_back(uint8_t(rest[i]));
    TvkVorbis sound(setup);
    sound.m_sampleRate = 22050;
    sound.m_sampleCount = 3 * 4096;
    sound.m_packets = packets;
    const tvk::shared_ptr<Wave> wave = sound.ToWave();
    FUZZ_CHECK(wave && wave->m_samples.size() == size_t(sound.m_sampleCount));
    return 0;
}
