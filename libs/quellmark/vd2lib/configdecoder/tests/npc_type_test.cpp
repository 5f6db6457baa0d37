/*
 * NPC records are encoded or written byte by byte, decoded, and compared with the expected fields,
 * including records that are cut short or hold unknown opcodes. Most tests decode directly and
 * share nothing. The last one lists records from an in-memory archive through NpcType's static
 * cache, so it resets that cache and detaches the archive when done.
 */
#include "quellmark/vd2lib/configdecoder/npc_type.h"

#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/config_record_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::configdecoder {
namespace {

using cachegen::NpcRecord;

NpcType Decoded(const std::vector<uint8_t>& bytes) { return test::DecodedRecord<NpcType>(bytes); }

TEST(NpcType, FieldsOfTheirOpcodes) {
    NpcRecord r;
    // Model ids are kept as stored: 0xFFFF stays 65535 here, whereas in a list of variants it
    // becomes -1.
    r.models = std::vector<uint16_t>{7, 0xFFFF};
    r.size = 2;
    r.walkAnim = 11;
    r.walkAnims = std::array<uint16_t, 4>{21, 22, 23, 24};  // after 14: overwrites the forward walk
    r.readyAnim = 0xFFFF;                                   // stays 65535
    r.recolour = {{1, 2}, {3, 4}};
    r.hideOnMinimap = true;
    r.level = 40;
    r.resize = std::make_pair(uint16_t(64), uint16_t(200));
    r.contrast = -3;
    r.inactive = true;
    // Key 5 is given twice to show which entry counts. The text is stored with one byte per
    // character, and GetParam returns it as UTF-8, so the byte E9 comes back as C3 A9.
    r.params = {{5, int32_t(-9)}, {0x123456, std::string("caf\xE9")}, {5, int32_t(12)}};
    const NpcType npc = Decoded(cachegen::EncodeNpc(r));
    EXPECT_EQ(npc.m_models.size(), 2u);
    EXPECT_EQ(npc.m_models[1], 0xFFFF);
    EXPECT_EQ(npc.m_size, 2);
    EXPECT_EQ(npc.m_walkForwardAnim, 21);
    EXPECT_EQ(npc.m_walkRightAnim, 24);
    EXPECT_EQ(npc.m_readyAnim, 65535);
    ASSERT_EQ(npc.m_recolDest.size(), 2u);
    EXPECT_EQ(npc.m_recolDest[1], 4);
    EXPECT_FALSE(npc.m_minimapVisible);
    EXPECT_EQ(npc.m_level, 40);
    EXPECT_EQ(npc.m_resizeH, 64);
    EXPECT_EQ(npc.m_resizeV, 200);
    // Contrast is multiplied by 5 on decoding, so -3 becomes -15.
    EXPECT_EQ(npc.m_contrast, -15);
    EXPECT_FALSE(npc.m_active);
    EXPECT_EQ(npc.GetParam(5, 0), 12);  // the later entry wins
    EXPECT_EQ(npc.GetParam(0x123456, std::string("none")), "caf\xC3\xA9");
    EXPECT_EQ(npc.GetParam(6, 3), 3);
    tvk::test::LogCapture log;
    EXPECT_EQ(npc.GetParam(5, std::string("dflt")), "dflt");  // wrong kind: logged, the default
    EXPECT_EQ(log.Count("Wrong param type. Expected a string but got a number"), 1u);
}

TEST(NpcType, HiddenOptionsAreNoOptions) {
    NpcRecord r;
    r.ops = {std::string("Talk-to"), std::string("HIDDEN"), std::string("hidden"), std::string("Hiddens"),
             std::string("Attack")};
    const NpcType npc = Decoded(cachegen::EncodeNpc(r));
    const std::array<std::string, 5> expected = {"Talk-to", "", "", "Hiddens", "Attack"};
    EXPECT_EQ(npc.m_ops, expected);
}

// The highest set bit of the mask fixes the number of slots, and a pair is read for each set bit.
// Mask 0x05 has bits 0 and 2, so there are three slots and the middle one is -1. The second number
// of a pair is stored one higher than its index: 3 gives 2, and 0 gives -1, no index.
TEST(NpcType, HeadIconSlotsFollowTheMask) {
    struct Case {
        uint8_t mask;
        std::vector<std::pair<uint16_t, uint8_t>> read;
        std::vector<int32_t> graphics;
        std::vector<int32_t> indices;
    };
    const Case cases[] = {
        {0x05, {{10, 1}, {20, 3}}, {10, -1, 20}, {0, -1, 2}},
        {0x80, {{30, 0}}, {-1, -1, -1, -1, -1, -1, -1, 30}, {-1, -1, -1, -1, -1, -1, -1, -1}},
        {0x00, {}, {}, {}},
    };
    for (const Case& c : cases) {
        NpcRecord r;
        r.headIcons = std::make_pair(c.mask, c.read);
        const NpcType npc = Decoded(cachegen::EncodeNpc(r));
        ASSERT_EQ(npc.m_headIconGraphics.size(), c.graphics.size()) << int(c.mask);
        for (size_t i = 0; i < c.graphics.size(); ++i) {
            EXPECT_EQ(npc.GetHeadIconGraphic(int(i)), c.graphics[i]) << int(c.mask) << " slot " << i;
            EXPECT_EQ(npc.GetHeadIconIndex(int(i)), c.indices[i]) << int(c.mask) << " slot " << i;
        }
        // A slot past the end or below zero gives -1 instead of reading outside the arrays, also
        // when the mask left them empty.
        EXPECT_EQ(npc.GetHeadIconGraphic(int(c.graphics.size())), -1);
        EXPECT_EQ(npc.GetHeadIconIndex(-1), -1);
    }
}

// The list always gets one entry more than the stored variants: the fallback, or -1 without one.
// An empty variant in the middle keeps its place as -1, because the position is what the
// variable's value selects.
TEST(NpcType, VariantsEndWithTheirFallback) {
    NpcRecord plain;
    plain.variants = NpcRecord::Variants{0xFFFF, 300, std::nullopt, {4, 0xFFFF, 6}};
    const NpcType a = Decoded(cachegen::EncodeNpc(plain));
    EXPECT_EQ(a.m_multiVarBit, -1);
    EXPECT_EQ(a.m_multiVarp, 300);
    const std::vector<int32_t> expectA = {4, -1, 6, -1};
    EXPECT_EQ(std::vector<int32_t>(a.m_multiNpc.begin(), a.m_multiNpc.end()), expectA);

    NpcRecord withFallback;
    withFallback.variants = NpcRecord::Variants{12, 0xFFFF, uint16_t(9), {1}};
    const NpcType b = Decoded(cachegen::EncodeNpc(withFallback));
    EXPECT_EQ(b.m_multiVarBit, 12);
    const std::vector<int32_t> expectB = {1, 9};
    EXPECT_EQ(std::vector<int32_t>(b.m_multiNpc.begin(), b.m_multiNpc.end()), expectB);
}

TEST(NpcType, UnknownOpcodesAndCutRecords) {
    NpcRecord r;
    r.raw = {200, 2, 'B', 'o', 'b', 0};  // 200 is logged, then 2 reads a name
    tvk::test::LogCapture log;
    const NpcType npc = Decoded(cachegen::EncodeNpc(r));
    EXPECT_EQ(log.Count("Error unrecognised .npc config code: 200"), 1u);
    EXPECT_EQ(npc.m_name, "Bob");

    // Cut inside opcode 17: none of the four walks is taken; nor is a cut level.
    const NpcType cut = Decoded(cachegen::ConfigRecordWriter().Op(12).P1(3).Op(17).P2(5).P2(6).Finish(false));
    // Opcode 12 was complete before the cut, so its value stays. Opcode 17 needs four 16-bit
    // values and finds two, and the walk keeps its default of -1 instead of taking the 5 that was
    // read.
    EXPECT_EQ(cut.m_size, 3);
    EXPECT_EQ(cut.m_walkForwardAnim, -1);
    // The level takes two bytes and only one is there.
    EXPECT_EQ(Decoded(cachegen::ConfigRecordWriter().Op(95).P1(1).Finish(false)).m_level, -1);
}

TEST(NpcType, TheCacheDropsTheLeastRecentlyListedAndHoldersKeepTheirRecord) {
    NpcRecord named;
    named.name = "Guard";
    test::ConfigArchive config({{NpcType::CONFIG_GROUP, {cachegen::EncodeNpc(named)}}});
    ASSERT_TRUE(config.ok);
    NpcType::ResetCache();
    NpcType::Init(config.archive, nullptr);
    const shared_ptr<NpcType> first = NpcType::List(0);
    EXPECT_EQ(first->m_name, "Guard");
    EXPECT_EQ(NpcType::List(0), first);
    // Ids past the group's files: defaults with their id, cached as well.
    const shared_ptr<NpcType> missing = NpcType::List(70);
    EXPECT_EQ(missing->m_id, 70);
    EXPECT_TRUE(missing->m_name.empty());
    EXPECT_EQ(NpcType::List(70), missing);
    // Ids 101 to 164 are 64 new ones that meet neither 0 nor 70, enough to push record 0 out of
    // the cache.
    for (int id = 1; id <= 64; ++id) (void)NpcType::List(id + 100);  // 0 is now the least recently listed
    const shared_ptr<NpcType> again = NpcType::List(0);
    // The evicted record is still held by first, so its address cannot be reused and unequal
    // pointers prove a second decode.
    EXPECT_NE(again, first);
    EXPECT_EQ(first->m_name, "Guard");  // the holder's record is still whole
    EXPECT_EQ(again->m_name, "Guard");
    NpcType::ResetCache();
    NpcType::Init(nullptr, nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
