/*
 * Checks that Patch expands its packed form into the right values for each of the 128 keys. A
 * PatchFixture describes a patch as runs of keys with a value per run, EncodePatch packs it, and
 * Decode builds a Patch from the bytes, whose per-key tables are then compared. Class, pan and
 * envelope runs skip keys without a wave, so the wave runs decide which keys the other runs land
 * on. Cutting the bytes short anywhere must leave the patch invalid.
 */
#include "quellmark/torvik3/midi2/patch.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "cachegen/patch_encoder.h"

namespace {

using tvk::cachegen::EncodePatch;
using tvk::cachegen::PatchEnvelopeFixture;
using tvk::cachegen::PatchFixture;
using tvk::quellmark::midi2::Patch;

Patch Decode(const std::vector<uint8_t>& bytes) { return Patch(bytes.data(), bytes.size()); }

// The added 1 keeps 0 free to mean that a key has no wave. Code(5, false, true) is 1 + (5 << 2 |
// 1) = 22.
uint32_t Code(int id, bool loop, bool vorbis) { return 1 + uint32_t(id << 2 | int(loop) << 1 | int(vorbis)); }

TEST(PatchTest, EmptyListsGiveOneRunOfEverything) {
    // A list of runs left empty means that the single value covers all keys. Classes, wave volumes
    // and the patch volume are stored with an offset of one: class 0 becomes -1, 99 becomes 100
    // and 127 becomes 128. Pan 0 becomes 0 * 4 + 64 = 64, the centre.
    PatchFixture f;
    f.classes = {0};
    f.pans = {0};
    f.sets = {PatchEnvelopeFixture{}};
    f.waveCodes = {Code(5, false, true)};
    f.waveVolumes = {99};
    f.volume = 127;
    for (int k = 0; k < 128; ++k) f.pitch[size_t(k)] = k * 256 + 7;
    const Patch p = Decode(EncodePatch(f));
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.m_volume, 128);
    for (int key : {0, 64, 127}) {
        EXPECT_EQ(p.m_exclusiveClass[size_t(key)], -1);
        EXPECT_EQ(p.m_notePan[size_t(key)], 64);
        EXPECT_EQ(p.m_noteVolume[size_t(key)], 100);
        EXPECT_EQ(p.m_pitch[size_t(key)], key * 256 + 7);
        EXPECT_EQ(p.m_envelopes[size_t(key)], p.m_envelopes[0]);
        EXPECT_EQ(p.GetWaveId(key), 5);
        EXPECT_TRUE(p.IsVorbis(key));
        EXPECT_FALSE(p.IsTvkFX(key));
    }
    EXPECT_TRUE(p.NoteWillStop(3));  // does not loop
}

PatchFixture Drums() {
    PatchFixture f;
    // Keys 0-9 have no wave, 10-19 and 20-127 share one code. Only the two runs with a wave have a
    // volume, 9 + 1 = 10 and 19 + 1 = 20.
    f.waveRuns = {10, 10};
    f.waveCodes = {0, Code(3, true, false), Code(3, true, false)};
    f.waveVolumes = {9, 19};
    // Class, pan and envelope runs count only the keys with a wave (10 on).
    f.classRuns = {3};
    // The three keys 10-12 get class -1, and 13 onwards get 5 - 1 = 4.
    f.classes = {0, 5};
    f.panRuns = {2};
    f.pans = {240, 0};  // 240 * 4 + 64 wraps to 0
    // Keys 10-11 use the first set, 12-14 the second and 15 onwards the third. The second needs no
    // reference, so the single 0 belongs to the third run and asks for a new set.
    f.envelopeRuns = {2, 3};
    f.envelopeRefs = {0};
    PatchEnvelopeFixture held, shaped, plain;
    shaped.volumeLevels = {64, 0};
    shaped.volumeSteps = {9};
    shaped.releaseLevels = {32};
    shaped.releaseSteps = {4, 4};
    shaped.decay = 7;
    shaped.decayKeyScale = 3;
    shaped.envelopeKeyScale = 2;
    shaped.releaseKeyScale = 1;
    shaped.vibratoRate = 24;
    shaped.vibratoDepth = 5;
    shaped.vibratoDelay = 6;
    f.sets = {held, shaped, plain};
    f.volumeScaleKeys = {40, 80};
    f.volumeScaleLevels = {32, 64};
    f.panScaleKeys = {50};
    f.panScaleLevels = {40};
    for (int k = 0; k < 128; ++k) f.pitch[size_t(k)] = k * 256;
    return f;
}

TEST(PatchTest, RunsEnvelopesAndKeyScaling) {
    const Patch p = Decode(EncodePatch(Drums()));
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.GetWaveCode(5), 0);
    EXPECT_EQ(p.m_pitch[5], 5 * 256);
    // The top bit marks a looped wave. Key 5 has no wave, so its pitch stays plain.
    EXPECT_EQ(p.m_pitch[10], 10 * 256 | 0x8000);
    EXPECT_TRUE(p.IsTvkFX(10));
    EXPECT_EQ(p.GetWaveId(100), 3);
    struct KeyCase {
        int key, klass, pan, volume;
    };
    // The volume level is 32 up to key 40, 64 from key 80 and interpolated between: key 60 gets
    // 48, so (20 * 48 + 32) >> 6 = 15. The pan scale adds 80, so key 10 has 0 + 80, and key 12 has
    // 64 + 80, clamped to 128.
    for (const KeyCase& c : {KeyCase{10, -1, 80, (10 * 32 + 32) >> 6}, KeyCase{12, -1, 128, (10 * 32 + 32) >> 6},
                             KeyCase{13, 4, 128, (10 * 32 + 32) >> 6}, KeyCase{60, 4, 128, (20 * 48 + 32) >> 6},
                             KeyCase{90, 4, 128, 20}}) {
        EXPECT_EQ(p.m_exclusiveClass[size_t(c.key)], c.klass) << c.key;
        EXPECT_EQ(p.m_notePan[size_t(c.key)], c.pan) << c.key;
        EXPECT_EQ(p.m_noteVolume[size_t(c.key)], c.volume) << c.key;
    }
    // Two runs with one code share the wave; envelope runs 0, 1 and a new set.
    EXPECT_EQ(p.m_envelopes[10], p.m_envelopes[11]);
    EXPECT_NE(p.m_envelopes[11], p.m_envelopes[12]);
    EXPECT_EQ(p.m_envelopes[12], p.m_envelopes[14]);
    EXPECT_NE(p.m_envelopes[14], p.m_envelopes[15]);
    // The first and third sets have equal contents but must stay separate objects, as the pointers
    // are compared.
    EXPECT_NE(p.m_envelopes[15], p.m_envelopes[10]);
    const auto& e = *p.m_envelopes[12];
    // Envelopes are pairs of position and level, and a stored step is one less than the distance:
    // 9 gives 10. The release envelope gains a start at 64 and an end at 0, so only the 32 between
    // them is stored.
    EXPECT_EQ(e.m_volumeEnvelope, (std::vector<int8_t>{0, 64, 10, 0}));
    EXPECT_EQ(e.m_releaseEnvelope, (std::vector<int8_t>{0, 64, 5, 32, 10, 0}));
    EXPECT_EQ(e.m_decay, 7);
    EXPECT_EQ(e.m_envelopeKeyScale, 2);
    EXPECT_EQ(e.m_releaseKeyScale, 1);
    EXPECT_EQ(e.m_decayKeyScale, 3);
    EXPECT_EQ(e.m_vibratoRate, 24);
    EXPECT_EQ(e.m_vibratoDepth, 5);
    EXPECT_EQ(e.m_vibratoDelay, 6);
    EXPECT_TRUE(p.NoteWillStop(12));   // its volume envelope ends at 0
    EXPECT_FALSE(p.NoteWillStop(20));  // loops with no envelopes at all
    Patch dropped = p;
    dropped.DropWaveIds();
    // GetWaveCode must answer 0 once the codes are gone.
    EXPECT_EQ(dropped.GetWaveCode(20), 0);
}

TEST(PatchTest, SetReferencesNeverNameThePreviousRun) {
    PatchFixture f;
    f.classes = {0};
    f.pans = {0};
    f.envelopeRuns = {1, 1, 1};
    // Reference 0 takes the next new set. A higher reference r means set r when r is above the
    // previous run's set, otherwise r - 1, so no number is spent on repeating that set.
    f.envelopeRefs = {0, 1};  // run 2: a new set 2; run 3: 1 is not above 2, so set 0
    f.sets = {PatchEnvelopeFixture{}, PatchEnvelopeFixture{}, PatchEnvelopeFixture{}};
    f.sets[2].decay = 9;
    f.waveCodes = {Code(1, false, false)};
    f.waveVolumes = {0};
    const Patch p = Decode(EncodePatch(f));
    ASSERT_TRUE(p.IsValid());
    EXPECT_EQ(p.m_envelopes[2]->m_decay, 9);
    EXPECT_EQ(p.m_envelopes[3], p.m_envelopes[0]);
    EXPECT_EQ(p.m_envelopes[100], p.m_envelopes[0]);
}

TEST(PatchTest, TruncatedPatchesAreInvalid) {
    const std::vector<uint8_t> bytes = EncodePatch(Drums());
    // The length 0 is included. The full length decodes as valid in the test of runs above, so the
    // last byte counts too.
    for (size_t n = 0; n < bytes.size(); ++n) {
        const Patch p(bytes.data(), n);
        EXPECT_FALSE(p.IsValid()) << n;
    }
    // An empty set has no lowest bit and gives the full width, 128.
    EXPECT_EQ(Patch::CountBitsetTrailingZeros(std::bitset<128>()), 128);
    EXPECT_EQ(Patch::CountBitsetTrailingZeros(std::bitset<128>().set(70).set(90)), 70);
}

}  // namespace
