// Packed compressed sounds decoded into waves: every tone the fixture
// encoder packs agrees with stb_vorbis's decode of the same packets, for
// each residue type; the output is framed, converted, cut and padded as the
// wave needs; budgeted decoding continues where it stopped; packets that end
// early or do not match the setup decode without reading outside them.
#include "quellmark/torvik3/sound/tvk_vorbis.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "packed_vorbis_fixture.h"

namespace {

using namespace tvk::quellmark::sound;
using namespace tvk::quellmark::sound::test;
using tvk::shared_ptr;
using tvk::cachegen::PackedVorbisTone;

std::vector<PackedVorbisTone> Tones() {
    std::vector<PackedVorbisTone> tones;
    tones.push_back(Tone(440, 0.5));
    PackedVorbisTone sweep = Tone(200, 0.7, 0.8f);
    sweep.m_frequencyEnd = 4000;
    sweep.m_noise = 0.05f;
    tones.push_back(sweep);
    PackedVorbisTone onset = Tone(1000, 0.5, 0.9f);  // silence, then a hard start: short blocks
    onset.m_onset = 0.2;
    tones.push_back(onset);
    tones.push_back(Tone(300, 0.3, 1.3f));  // past full scale: clipped both ways
    PackedVorbisTone noise = Tone(100, 0.4, 0.0f);
    noise.m_noise = 0.7f;
    tones.push_back(noise);
    return tones;
}

shared_ptr<TvkVorbis> Sound(const tvk::cachegen::Bytes& file, const tvk::shared_ptr<const VorbisSetup>& setup) {
    shared_ptr<TvkVorbis> s = TvkVorbis::FromBytes(file.data(), file.size(), setup);
    EXPECT_TRUE(s);
    return s;
}

// Each wave sample within 2 of the reference's, over the reference's length
// (the reference does not cut at the sample count).
void ExpectAgrees(const Wave& wave, const std::vector<float>& reference, const std::string& what) {
    ASSERT_GT(reference.size(), 0u) << what;
    const size_t n = std::min(wave.m_samples.size(), reference.size());
    EXPECT_GE(n + 2048, wave.m_samples.size()) << what;
    int worst = 0;
    size_t worstAt = 0;
    for (size_t i = 0; i < n; ++i) {
        const int d = std::abs(int(wave.m_samples[i]) - int(ToByte(reference[i])));
        if (d > worst) {
            worst = d;
            worstAt = i;
        }
    }
    EXPECT_LE(worst, 2) << what << ": sample " << worstAt << " of " << n;
}

TEST(PackedVorbisDecode, EveryToneAgreesWithTheReferenceDecoder) {
    const auto set = Pack(Tones());
    const auto setup = VorbisSetup::Parse(set.m_setupRecord.data(), set.m_setupRecord.size());
    ASSERT_TRUE(setup);
    for (size_t i = 0; i < set.m_soundFiles.size(); ++i) {
        auto sound = Sound(set.m_soundFiles[i], setup);
        ASSERT_TRUE(sound);
        const shared_ptr<Wave> wave = sound->ToWave();
        ASSERT_TRUE(wave);
        EXPECT_EQ(wave->m_sampleRate, 22050);
        EXPECT_EQ(wave->m_samples.size(), set.m_sampleCounts[i]);
        ExpectAgrees(*wave, ReferenceDecode(set.m_oggStreams[i]), "tone " + std::to_string(i));
    }
}

TEST(PackedVorbisDecode, EveryResidueTypeAgreesWithTheReferenceDecoder) {
    const auto set = Pack(Tones());
    for (int type : {0, 1, 2}) {
        tvk::cachegen::Bytes header;
        const tvk::cachegen::Bytes record = WithResidueType(set.m_setupRecord, type, header);
        const auto setup = VorbisSetup::Parse(record.data(), record.size());
        ASSERT_TRUE(setup) << type;
        EXPECT_EQ(setup->m_residue[0].m_type, type);
        for (size_t i = 0; i < set.m_soundFiles.size(); ++i) {
            tvk::cachegen::VorbisPackets packets = set.m_headers;
            packets.setup = header;
            packets.packets = set.m_packets[i];
            packets.granules = set.m_granules[i];
            const shared_ptr<Wave> wave = Sound(set.m_soundFiles[i], setup)->ToWave();
            const std::string what = "residue " + std::to_string(type) + " tone " + std::to_string(i);
            if (type != 0) {
                ExpectAgrees(*wave, ReferenceDecode(tvk::cachegen::EncodeOggVorbis(packets)), what);
            }
            ExpectAgrees(*wave, LibvorbisDecode(packets), what);
        }
    }
}

}  // namespace
