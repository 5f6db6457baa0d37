// A packed compressed sound file with its decode: the first two bytes give
// the length of a shared setup record that follows, the rest is the sound
// file. Whatever loads is decoded whole, then again a packet budget at a
// time, and both waves must agree; nothing may read outside the file or
// the decoder's tables.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "quellmark/torvik3/sound/tvk_vorbis.h"

TVK_FUZZ_TARGET(packed_vorbis_sound) {
    using namespace tvk::quellmark::sound;
    tvk::fuzz::FuzzInput in(data, size);
    const std::string_view record = in.Bytes(in.U16());
    const tvk::shared_ptr<const VorbisSetup> setup =
        VorbisSetup::Parse(reinterpret_cast<const uint8_t*>(record.data()), record.size());
    if (!setup) return 0;
    const std::string_view file = in.Rest();
    const auto* bytes = reinterpret_cast<const uint8_t*>(file.data());
    // Long sounds are allowed, but zero-filling megabytes per input would
    // only slow the search.
    if (file.size() >= 8 && ((bytes[4] << 24) | (bytes[5] << 16) | (bytes[6] << 8) | bytes[7]) > (1 << 18)) return 0;
    const tvk::shared_ptr<TvkVorbis> sound = TvkVorbis::FromBytes(bytes, file.size(), setup);
    if (!sound) return 0;
    const tvk::shared_ptr<Wave> whole = sound->ToWave();
    FUZZ_CHECK(whole && whole->m_samples.size() == size_t(sound->m_sampleCount));
    tvk::shared_ptr<Wave> stepped;
    for (size_t calls = 0; !stepped; ++calls) {
        FUZZ_CHECK(calls <= sound->m_packets.size() + 1);
        std::vector<int> budget {1};
        stepped = sound->ToWaveMultistep(budget);
    }
    FUZZ_CHECK(stepped->m_samples == whole->m_samples);
    return 0;
}
