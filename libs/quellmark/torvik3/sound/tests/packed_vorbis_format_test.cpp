// The stored forms of packed compressed sounds: sound files with their
// header and 255-run packet lengths, the shared setup record with its
// checks, and loading both from the compressed-sound archive that the test
// world serves, before and after the setup has arrived.
#include "quellmark/torvik3/sound/tvk_vorbis.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "log_capture.h"
#include "packed_vorbis_fixture.h"
#include "sound_archives.h"

namespace {

using namespace tvk::quellmark::sound;
using namespace tvk::quellmark::sound::test;
using tvk::shared_ptr;
using tvk::cachegen::Bytes;
using tvk::cachegen::EncodePackedVorbisSound;

// Gives back whatever VorbisSetup::Parse makes of the whole record; a refused record comes back as
// null, which the tests below check as a bool.
shared_ptr<const VorbisSetup> SetupOf(const Bytes& record) {
    return VorbisSetup::Parse(record.data(), record.size());
}

// The tones are packed once, on first use, and the same const set then serves the tests of this
// process. A test that wants a damaged record or file copies it first and patches the copy.
const tvk::cachegen::PackedVorbisSet& Set() {
    static const tvk::cachegen::PackedVorbisSet set = Pack({Tone(440, 0.3), Tone(660, 0.2)});
    return set;
}

// Checks both directions of the length coding: the encoder's run against a literal, then the
// parser against a file holding a packet of that length.
TEST(PackedVorbisFormat, PacketLengthsAreRunsOfBytesEndingBelow255) {
    struct Case {
        size_t length;
        Bytes run;
    };
    // A run adds up its bytes and stops at the first one below 255, so 300 is 255 + 45. An exact
    // multiple needs a closing 0: 510 is 255 + 255 + 0, and without that 0 the reader would take
    // the next packet's bytes as more length.
    const Case cases[] = {{0, {0}}, {1, {1}}, {254, {254}}, {255, {255, 0}}, {300, {255, 45}}, {510, {255, 255, 0}},
                          {764, {255, 255, 254}}};
    const auto setup = SetupOf(Set().m_setupRecord);
    for (const Case& c : cases) {
        EXPECT_EQ(tvk::cachegen::EncodePacketLength(c.length), c.run) << c.length;
        Bytes packet(c.length);
        // Neighbouring bytes differ, so a packet read from one byte too early or too late does not
        // compare equal.
        for (size_t i = 0; i < packet.size(); ++i) packet[i] = uint8_t(i * 7 + 1);
        // The second packet, a single 9, shows where reading resumes: a wrong length for the first
        // would shift it. For length 0 the first packet must still be there as an empty entry,
        // hence the count of 2.
        const Bytes file = EncodePackedVorbisSound(22050, 10, 0, 0, {packet, {9}});
        const auto sound = TvkVorbis::FromBytes(file.data(), file.size(), setup);
        ASSERT_TRUE(sound) << c.length;
        ASSERT_EQ(sound->m_packets.size(), 2u);
        EXPECT_EQ(sound->m_packets[0], packet) << c.length;
        EXPECT_EQ(sound->m_packets[1], Bytes {9}) << c.length;
    }
}

// The loop end field carries two things: its sign is the back-and-forth flag and its value the
// end.
TEST(PackedVorbisFormat, HeaderGivesRateCountAndLoopWithTheBackAndForthFlag) {
    struct Case {
        int32_t storedEnd;
        int loopEnd;
        bool bidirectional;
    };
    // A negative field stands for the end -1 - stored, so -1 gives 0 and -101 gives 100. The
    // offset of one lets a back-and-forth loop end at 0, which a plain minus sign could not tell
    // from an ordinary 0.
    const Case cases[] = {{-1, 0, true}, {-101, 100, true}, {0, 0, false}, {5000, 5000, false}};
    const auto setup = SetupOf(Set().m_setupRecord);
    for (const Case& c : cases) {
        const Bytes file = EncodePackedVorbisSound(11025, 7000, 40, c.storedEnd, {});
        const auto sound = TvkVorbis::FromBytes(file.data(), file.size(), setup);
        ASSERT_TRUE(sound);
        EXPECT_EQ(sound->m_sampleRate, 11025);
        EXPECT_EQ(sound->m_sampleCount, 7000);
        EXPECT_EQ(sound->m_loopStart, 40);
        EXPECT_EQ(sound->m_loopEnd, c.loopEnd) << c.storedEnd;
        EXPECT_EQ(sound->m_bidirectional, c.bidirectional) << c.storedEnd;
        // The wave must carry the decoded end and flag, not the stored negative number.
        const shared_ptr<Wave> wave = sound->ToWave();
        EXPECT_EQ(wave->m_loopEnd, c.loopEnd);
        EXPECT_EQ(wave->m_bidirectional, c.bidirectional);
    }
}

// The length of the wave comes from the header's sample count, not from what the packets yield:
// 777 samples are there, at zero, with nothing decoded.
TEST(PackedVorbisFormat, NoPacketsDecodeToSilenceOfTheSampleCount) {
    const Bytes file = EncodePackedVorbisSound(22050, 777, 0, 0, {});
    const auto sound = TvkVorbis::FromBytes(file.data(), file.size(), SetupOf(Set().m_setupRecord));
    ASSERT_TRUE(sound);
    const shared_ptr<Wave> wave = sound->ToWave();
    EXPECT_EQ(wave->m_samples, std::vector<int8_t>(777, 0));
}

// Each case breaks one property of a file that loads, so a refusal can be put down to that
// property. The patched offsets are those of big-endian 32-bit header fields: rate at 0, sample
// count at 4, loop start at 8, loop end at 12, packet count at 16.
TEST(PackedVorbisFormat, FilesThatDoNotAddUpAreNoSound) {
    const Bytes good = Set().m_soundFiles[0];
    // Overwrites in place on a copy, so good stays intact and the file keeps its size. The value
    // must fit between at and the end of the bytes, as std::copy does not check.
    auto with = [](Bytes b, size_t at, Bytes value) {
        std::copy(value.begin(), value.end(), b.begin() + long(at));
        return b;
    };
    // One packet, whose length run never ends.
    Bytes unendingRun = with(EncodePackedVorbisSound(22050, 10, 0, 0, {}), 16, {0, 0, 0, 1});
    // The packet count was patched to 1, and its length run is two bytes of 255 with no smaller
    // byte to close it before the file ends.
    unendingRun.insert(unendingRun.end(), {255, 255});
    struct Case {
        const char* what;
        Bytes file;
    };
    // The cap is 0x00400000, or 4194304, so 0x00400001 is the first value refused. For a
    // back-and-forth end the same value is stored as -1 - 0x00400001, which is 0xFFBFFFFE.
    const Case cases[] = {
        {"cut in the header", Bytes(good.begin(), good.begin() + 15)},
        {"cut in the last packet", Bytes(good.begin(), good.end() - 1)},
        {"a rate of 0", with(good, 0, {0, 0, 0, 0})},
        {"a negative rate", with(good, 0, {0x80, 0, 0, 1})},
        {"more samples than the cap", with(good, 4, {0x00, 0x40, 0x00, 0x01})},
        {"a negative loop start", with(good, 8, {0xFF, 0xFF, 0xFF, 0xFE})},
        {"a loop start past the cap", with(good, 8, {0x00, 0x40, 0x00, 0x01})},
        {"a loop end past the cap", with(good, 12, {0x00, 0x40, 0x00, 0x01})},
        {"a back-and-forth loop end past the cap", with(good, 12, {0xFF, 0xBF, 0xFF, 0xFE})},
        {"more packets than bytes", with(good, 16, {0, 0x10, 0, 0})},
        {"a length run past the end", unendingRun},
    };
    const auto setup = SetupOf(Set().m_setupRecord);
    // The unpatched file must load first, or the refusals below would prove nothing.
    ASSERT_TRUE(TvkVorbis::FromBytes(good.data(), good.size(), setup));
    // The cap itself is still accepted, for the sample count and for a back-and-forth end:
    // 0xFFBFFFFF reads as -1 - 0x00400000 and decodes to exactly 0x00400000.
    for (const Bytes& atTheCap : {with(good, 4, {0x00, 0x40, 0x00, 0x00}), with(good, 12, {0xFF, 0xBF, 0xFF, 0xFF})})
        EXPECT_TRUE(TvkVorbis::FromBytes(atTheCap.data(), atTheCap.size(), setup));
    for (const Case& c : cases) EXPECT_FALSE(TvkVorbis::FromBytes(c.file.data(), c.file.size(), setup)) << c.what;
}

TEST(PackedVorbisFormat, SetupRecordIsTheEncodersSetupBehindItsBlockSizes) {
    const auto& set = Set();
    const auto setup = SetupOf(set.m_setupRecord);
    ASSERT_TRUE(setup);
    // Byte 28 of a Vorbis identification header packs both block sizes as powers of two, the short
    // one in the low four bits and the long one in the high four.
    const uint8_t exponents = set.m_headers.identification[28];
    EXPECT_EQ(setup->m_blocksize0, 1 << (exponents & 15));
    EXPECT_EQ(setup->m_blocksize1, 1 << (exponents >> 4));
    EXPECT_LT(setup->m_blocksize0, setup->m_blocksize1);
    EXPECT_GT(setup->m_codebook.size(), 0u);
    // The encoder's setup has two modes, the first for short blocks and the second for long ones.
    EXPECT_EQ(setup->m_modeBlockflag.size(), 2u);
    EXPECT_FALSE(setup->m_modeBlockflag[0]);
    EXPECT_TRUE(setup->m_modeBlockflag[1]);
}

TEST(PackedVorbisFormat, FloorOfAnotherTypeRefusesTheSetupWithItsType) {
    Bytes record = Set().m_setupRecord;
    // The positions are found while the record is still valid, since the walk itself expects floor
    // type 1. Just the first floor's 16-bit type is changed, so everything before it still parses.
    SetBits(record, FindSetupFields(record).floorTypes[0], 16, 2);
    // Must exist before the parse, because the message is logged while the record is being read.
    tvk::test::LogCapture log;
    EXPECT_FALSE(SetupOf(record));
    EXPECT_TRUE(log.Contains("Unexpected type: 2"));
}

TEST(PackedVorbisFormat, MalformedSetupsAreRefused) {
    const Bytes good = Set().m_setupRecord;
    const SetupFields fields = FindSetupFields(good);
    struct Case {
        const char* what;
        Bytes record;
    };
    // Works on a fresh copy for each case, so patches do not add up. Bits count from the lowest
    // bit of each byte, as in SetBits.
    auto patched = [&](uint64_t at, int count, uint32_t value) {
        Bytes b = good;
        SetBits(b, at, count, value);
        return b;
    };
    // The first byte holds both exponents, short in the low four bits. 5 means 32 and 14 means
    // 16384, each just outside the range. 0x9B gives short 2048 and long 512: both are in range,
    // so it is their order that must be refused.
    const Case cases[] = {
        {"short blocks below 64", patched(0, 4, 5)},
        {"long blocks above 8192", patched(4, 4, 14)},
        {"short blocks longer than long ones", patched(0, 8, 0x9B)},
        {"cut after the block sizes", Bytes(good.begin(), good.begin() + 1)},
        {"cut in the codebooks", Bytes(good.begin(), good.begin() + 40)},
        {"cut in half", Bytes(good.begin(), good.begin() + long(good.size() / 2))},
        {"cut in the modes", Bytes(good.begin(), good.end() - 3)},
        // After the type: begin, end and partition size (24 bits each), the
        // classification count (6), then the class book.
        {"a class book beyond the codebooks", patched(fields.residueTypes[0] + 16 + 24 * 3 + 6, 8, 255)},
    };
    ASSERT_TRUE(SetupOf(good));
    for (const Case& c : cases) EXPECT_FALSE(SetupOf(c.record)) << c.what;
}

TEST(PackedVorbisFormat, LoadingBeforeTheSetupArrivesAsksForTheFileAndLaterSucceeds) {
    // The setup is kept for the whole process, so once another test has loaded one, the state
    // before its arrival cannot be produced again.
    if (TvkVorbis::GetSetup()) GTEST_SKIP() << "needs a process that has read no setup yet (ctest runs tests alone)";
    const auto& set = Set();
    // Group 0 holds the setup record and group 3 a sound. The last argument makes the server hold
    // back group 0 until Release, which keeps the time before the setup arrives open for as long
    // as the test needs.
    SoundArchives archives({}, OneFileGroups({{0, set.m_setupRecord}, {3, set.m_soundFiles[0]}}), {0});
    tvk::quellmark::torvik3::Cask& cask = *archives.vorbis;
    // This load fails, but it has to set off the requests for both the sound and the setup that
    // the next check waits for.
    EXPECT_FALSE(TvkVorbis::Load(cask, 3, 0));
    EXPECT_TRUE(archives.TickUntil([&] { return archives.Asked(VORBIS_ARCHIVE, 3) && archives.Asked(VORBIS_ARCHIVE, 0); }));
    EXPECT_FALSE(TvkVorbis::GetHeaders(cask));
    ASSERT_TRUE(archives.server.Release(VORBIS_ARCHIVE, 0));
    ASSERT_TRUE(archives.TickUntil([&] { return TvkVorbis::GetHeaders(cask); }));
    shared_ptr<TvkVorbis> sound;
    // Load is tried again on each tick, since having the setup does not mean that the sound's own
    // file has arrived.
    ASSERT_TRUE(archives.TickUntil([&] { return bool(sound = TvkVorbis::Load(cask, 3, 0)); }));
    EXPECT_EQ(sound->m_sampleCount, int(set.m_sampleCounts[0]));
    EXPECT_FALSE(TvkVorbis::Load(cask, 4, 0)) << "no such group";
    // The setup is read once: a second archive's record is not read again.
    EXPECT_TRUE(TvkVorbis::ProcessHeaders({0x00}));
}

}  // namespace
