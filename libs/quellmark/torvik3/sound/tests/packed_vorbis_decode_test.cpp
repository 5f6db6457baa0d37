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

// One fixture set for the behaviours below: a steady tone and a loud one.
struct Decoded {
    tvk::cachegen::PackedVorbisSet set = Pack({Tone(500, 0.4), Tone(300, 0.3, 1.3f)});
    tvk::shared_ptr<const VorbisSetup> setup = VorbisSetup::Parse(set.m_setupRecord.data(), set.m_setupRecord.size());

    // The first tone's packets in a file of the given sample count.
    tvk::cachegen::Bytes File(uint32_t samples, size_t packets = SIZE_MAX, size_t tone = 0) const {
        const auto& all = set.m_packets[tone];
        const std::vector<tvk::cachegen::Bytes> some(all.begin(), all.begin() + long(std::min(packets, all.size())));
        return tvk::cachegen::EncodePackedVorbisSound(22050, samples, 0, 0, some);
    }
};

TEST(PackedVorbisDecode, FirstPacketYieldsNothingAndEachLaterOneItsBlocksMiddle) {
    Decoded d;
    const auto& packets = d.set.m_packets[0];
    ASSERT_GT(packets.size(), 4u);
    auto sound = Sound(d.File(1 << 20), d.setup);
    const shared_ptr<Wave> whole = sound->ToWave();
    for (size_t k : {size_t(1), size_t(2), size_t(4), packets.size()}) {
        auto part = Sound(d.File(1 << 20, k), d.setup);
        size_t produced = 0;
        for (size_t i = 0; i < k; ++i) {
            const size_t n = part->DecodeAudioPacket(int(i)).size();
            if (i == 0) {
                EXPECT_EQ(n, 0u);
            }
            produced += n;
        }
        if (k == 1) {
            EXPECT_EQ(produced, 0u);
        }
        const shared_ptr<Wave> wave = part->ToWave();
        ASSERT_EQ(wave->m_samples.size(), size_t(1 << 20));
        // Packets 2 to k give the start of the whole decode; the rest is zero.
        EXPECT_TRUE(std::equal(wave->m_samples.begin(), wave->m_samples.begin() + long(produced),
                               whole->m_samples.begin()))
            << k;
        EXPECT_TRUE(std::all_of(wave->m_samples.begin() + long(produced), wave->m_samples.end(),
                                [](int8_t v) { return v == 0; }))
            << k;
    }
}

TEST(PackedVorbisDecode, FullScaleAndBeyondBecomeTheEndsOfTheByte) {
    Decoded d;
    const shared_ptr<Wave> wave = Sound(d.set.m_soundFiles[1], d.setup)->ToWave();
    const std::vector<float> reference = ReferenceDecode(d.set.m_oggStreams[1]);
    int high = 0, low = 0, zero = 0;
    for (size_t i = 0; i < std::min(reference.size(), wave->m_samples.size()); ++i) {
        // Clear of the rounding the two decoders may differ by.
        if (reference[i] >= 1.01f) {
            EXPECT_EQ(wave->m_samples[i], 127) << i;
            ++high;
        } else if (reference[i] <= -1.01f) {
            EXPECT_EQ(wave->m_samples[i], -128) << i;
            ++low;
        }
    }
    // The silence before the first block's middle and past the end is 0.
    const shared_ptr<Wave> silent = Sound(tvk::cachegen::EncodePackedVorbisSound(22050, 50, 0, 0, {}), d.setup)->ToWave();
    for (int8_t v : silent->m_samples) zero += v == 0;
    EXPECT_GT(high, 100);
    EXPECT_GT(low, 100);
    EXPECT_EQ(zero, 50);
}

TEST(PackedVorbisDecode, OutputIsCutAtTheSampleCountAndPaddedWithZeros) {
    Decoded d;
    const uint32_t count = d.set.m_sampleCounts[0];
    const shared_ptr<Wave> exact = Sound(d.File(count), d.setup)->ToWave();
    for (uint32_t samples : {count / 3, count + 5000}) {
        const shared_ptr<Wave> wave = Sound(d.File(samples), d.setup)->ToWave();
        ASSERT_EQ(wave->m_samples.size(), samples);
        const size_t common = std::min<size_t>(samples, count);
        EXPECT_TRUE(std::equal(wave->m_samples.begin(), wave->m_samples.begin() + long(common), exact->m_samples.begin()));
        if (samples <= count) continue;
        // Zeros from where the packets' output ends.
        auto sound = Sound(d.File(samples), d.setup);
        size_t produced = 0;
        for (size_t i = 0; i < sound->m_packets.size(); ++i) produced += sound->DecodeAudioPacket(int(i)).size();
        ASSERT_LT(produced, samples);
        EXPECT_TRUE(std::all_of(wave->m_samples.begin() + long(produced), wave->m_samples.end(),
                                [](int8_t v) { return v == 0; }));
        EXPECT_NE(wave->m_samples[produced - 100], 0);
    }
}

TEST(PackedVorbisDecode, BudgetOfNothingDecodesNothing) {
    Decoded d;
    auto sound = Sound(d.set.m_soundFiles[0], d.setup);
    for (int spent : {0, -5}) {
        std::vector<int> budget {spent};
        EXPECT_FALSE(sound->ToWaveMultistep(budget));
        EXPECT_EQ(budget[0], spent);
    }
    std::vector<int> none;
    const shared_ptr<Wave> wave = sound->ToWaveMultistep(none);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->m_samples, Sound(d.set.m_soundFiles[0], d.setup)->ToWave()->m_samples);
}

TEST(PackedVorbisDecode, BudgetSmallerThanAPacketDecodesOnePacketACall) {
    Decoded d;
    auto sound = Sound(d.set.m_soundFiles[0], d.setup);
    const shared_ptr<Wave> whole = Sound(d.set.m_soundFiles[0], d.setup)->ToWave();
    const size_t packets = d.set.m_packets[0].size();
    shared_ptr<Wave> wave;
    size_t calls = 0;
    while (!wave && calls < 10 * packets) {
        std::vector<int> budget {1};
        wave = sound->ToWaveMultistep(budget);
        ++calls;
        if (!wave) {
            EXPECT_LE(budget[0], 0) << "each call stops once its one sample is spent";
        }
    }
    // The first call also takes the first packet, which yields nothing.
    EXPECT_EQ(calls, packets - 1);
    ASSERT_TRUE(wave);
    EXPECT_EQ(wave->m_samples, whole->m_samples);
    // Done, the sound decodes again from its start.
    std::vector<int> budget {1 << 30};
    const shared_ptr<Wave> again = sound->ToWaveMultistep(budget);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->m_samples, whole->m_samples);
    EXPECT_EQ(budget[0], (1 << 30) - int(whole->m_samples.size()));
}

TEST(PackedVorbisDecode, PacketsThatEndEarlyDecodeAsTheReferenceDoes) {
    // Cut packets: the floor or residue runs out, the rest of the block is
    // zero (silent when the floor is cut), as libvorbis decodes them.
    Decoded d;
    for (size_t keep : {size_t(2), size_t(5), size_t(12)}) {
        tvk::cachegen::VorbisPackets cut = d.set.m_headers;
        for (tvk::cachegen::Bytes p : d.set.m_packets[0]) {
            if (p.size() > keep) p.resize(keep + (p.size() - keep) / 3);
            cut.packets.push_back(p);
        }
        const shared_ptr<Wave> wave =
            Sound(tvk::cachegen::EncodePackedVorbisSound(22050, d.set.m_sampleCounts[0], 0, 0, cut.packets), d.setup)
                ->ToWave();
        ExpectAgrees(*wave, LibvorbisDecode(cut), "cut at " + std::to_string(keep));
    }
}

TEST(PackedVorbisDecode, PacketsOfAnotherSetupStayWithinTheirBytes) {
    // Packets trusted to match the setup may not: those of a 44100 Hz
    // encoding, and every packet emptied, decode to some wave of the count.
    Decoded d;
    tvk::cachegen::PackedVorbisSet other;
    ASSERT_TRUE(tvk::cachegen::PackVorbisTones({Tone(800, 0.3)}, other, 44100, 0.9f));
    const shared_ptr<Wave> foreign = Sound(other.m_soundFiles[0], d.setup)->ToWave();
    EXPECT_EQ(foreign->m_samples.size(), other.m_sampleCounts[0]);
    const std::vector<tvk::cachegen::Bytes> empty(5);
    const shared_ptr<Wave> blank =
        Sound(tvk::cachegen::EncodePackedVorbisSound(22050, 3000, 0, 0, empty), d.setup)->ToWave();
    EXPECT_EQ(blank->m_samples.size(), 3000u);
}

}  // namespace
