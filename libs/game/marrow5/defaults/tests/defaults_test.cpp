/*
 * Feeds hand-written byte lists to the defaults decoders and checks the values they yield. A list
 * is a run of opcodes with their payloads, normally closed by 0, so a payload read at the wrong
 * length would shift what follows and upset later checks. Log and assert captures are created
 * before the decoder under test so that they see what it reports. The last tests cover experience
 * tables and skills, first directly and then through packets.
 */
#include <gtest/gtest.h>

#include "assert_capture.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/defaults/skill_defaults.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

Packet Bytes(std::vector<uint8_t> bytes) { return Packet(bytes.data(), bytes.size()); }

// The lone 0 ends the file at once, so these are the values the object starts with.
TEST(GraphicsDefaultsTest, AnEmptyFileGivesTheDefaults) {
    Packet p = Bytes({0});
    const GraphicsDefaults d(p);
    EXPECT_EQ(d.GetMaxHitmarks(), 4);
    EXPECT_EQ(d.GetHitmarkOffsetsX(), (std::vector<int32_t>{0, 0, 0, 0}));
    EXPECT_EQ(d.GetHitmarkOffsetsY(), (std::vector<int32_t>{0, 20, 40, 60}));
    EXPECT_EQ(d.GetMaxHeadbarsQueued(), 4);
    EXPECT_EQ(d.GetMaxHeadbarsSimultaneous(), 4);
    EXPECT_EQ(d.GetNpcChatTimeout(), 2);
    EXPECT_EQ(d.GetObjStackColourUnits(), 0xFFFF00FFu);
    EXPECT_EQ(d.GetObjStackColourThousands(), 0xFFFFFFFFu);
    for (uint32_t c : {d.GetObjStackColourMillions(), d.GetObjStackColourBillions(), d.GetObjStackColourTrillions(),
                       d.GetObjStackColourQuadrillions()}) {
        EXPECT_EQ(c, 0x00FF80FFu);
    }
    EXPECT_EQ(d.GetFont12pxBoldID(), -1);
    EXPECT_TRUE(d.GetPlayerRecolSource().empty());
}

TEST(GraphicsDefaultsTest, HitmarkSlots) {
    struct Case {
        std::vector<uint8_t> bytes;
        // The length of x is also the expected slot count. The bytes 0xFF, 0xF6 in the first case
        // are the signed 16-bit value -10.
        std::vector<int32_t> x, y;
    };
    const Case cases[] = {
        // Opcode 1 without a count: four signed pairs.
        {{1, 0xFF, 0xF6, 0, 1, 0, 2, 0, 3, 0, 4, 0, 5, 0, 6, 0, 7, 0}, {-10, 2, 4, 6}, {1, 3, 5, 7}},
        // Six slots, no offsets: spaced by 20.
        {{3, 6, 0}, {0, 0, 0, 0, 0, 0}, {0, 20, 40, 60, 80, 100}},
        // Two slots, then their offsets.
        {{3, 2, 1, 0, 5, 0, 6, 0, 7, 0, 8, 0}, {5, 7}, {6, 8}},
    };
    for (const Case& c : cases) {
        Packet p = Bytes(c.bytes);
        const GraphicsDefaults d(p);
        EXPECT_EQ(d.GetHitmarkOffsetsX(), c.x);
        EXPECT_EQ(d.GetHitmarkOffsetsY(), c.y);
        EXPECT_EQ(d.GetMaxHitmarks(), int32_t(c.x.size()));
    }
}

TEST(GraphicsDefaultsTest, FieldsOfTheOpcodes) {
    // Opcodes 13 and 14 take one byte, 17 and 28 a four-byte colour with the high byte first.
    std::vector<uint8_t> bytes = {13, 3, 14, 5, 17, 0x11, 0x22, 0x33, 0x44, 28, 0, 0, 0, 9};
    // Fonts and sprites: six smarts, two signed bytes, seven smarts.
    bytes.insert(bytes.end(), {22, 0, 1, 0, 2, 0, 3, 0x7F, 0xFF, 0x80, 0, 0x01, 0x00, 0, 6, 0xFF, 0xFE});
    // Two-byte smarts with the values 10 to 16, so the first and last of the seven can be told
    // apart below.
    for (uint8_t i = 0; i < 7; ++i) bytes.insert(bytes.end(), {0, uint8_t(10 + i)});
    // Recolours: group 0 source 0 has two destinations, the rest none.
    bytes.insert(bytes.end(), {7, 0x12, 0x34, 0, 2, 0, 1, 0, 2});
    // With the one above this makes 40 sources, four to a group, so source 39 is looked up as
    // [9][3]. An entry here is a 16-bit source and a 16-bit destination count of 0.
    for (int i = 1; i < 40; ++i) bytes.insert(bytes.end(), {0, uint8_t(i), 0, 0});
    bytes.insert(bytes.end(), {42, 0});  // unknown opcode: logged, next byte is the end
    Packet p = Bytes(bytes);
    test::LogCapture log;
    const GraphicsDefaults d(p);
    EXPECT_EQ(d.GetMaxHeadbarsSimultaneous(), 3);
    EXPECT_EQ(d.GetMaxHeadbarsQueued(), 5);
    EXPECT_EQ(d.GetObjStackColourUnits(), 0x11223344u);
    EXPECT_EQ(d.GetObjStackColourQuadrillions(), 9u);
    EXPECT_EQ(d.GetFont11pxRegularID(), 1);
    EXPECT_EQ(d.GetFont12pxBoldID(), 3);
    EXPECT_EQ(d.GetSpriteHintHeadIconsID(), -1);  // 0x7FFF
    EXPECT_EQ(d.GetSpriteHintMapMarkersID(), 0x100);
    EXPECT_EQ(d.GetSpriteCrossID(), 10);
    EXPECT_EQ(d.GetSpriteHintMapEdgeID(), 16);
    ASSERT_EQ(d.GetPlayerRecolSource().size(), 10u);
    EXPECT_EQ(d.GetPlayerRecolSource()[0][0], 0x1234);
    EXPECT_EQ(d.GetPlayerRecolDest()[0][0], (std::vector<uint16_t>{1, 2}));
    EXPECT_EQ(d.GetPlayerRecolSource()[9][3], 39);
    EXPECT_TRUE(log.Contains("GraphicsDefaults: Error unrecognised .defaults config code: 42"));
}

TEST(GraphicsDefaultsTest, AFileCutShortKeepsWhatWasRead) {
    // Opcode 9 is complete, but 17 needs four colour bytes and gets one; the earlier value must
    // survive.
    Packet p = Bytes({9, 5, 17, 0x11});
    test::LogCapture log;
    const GraphicsDefaults d(p);
    EXPECT_EQ(d.GetNpcChatTimeout(), 5);
    EXPECT_EQ(d.GetMaxHitmarks(), 4);
    EXPECT_TRUE(log.Contains("GraphicsDefaults: the defaults file ends inside its data"));
}

TEST(WorldMapDefaultsTest, ColoursRotateAndFontsFillTheirSlot) {
    // The colour 0x80112233 comes out with its top byte moved to the bottom, as 0x11223380. Opcode
    // 103 gives a size that is rejected and takes no payload, which is why the 50 after it is
    // reported as an opcode of its own; decoding then goes on to 100, which stores 7.
    Packet p = Bytes({2, 0x80, 0x11, 0x22, 0x33, 110, 0, 42, 103, 50, 100, 0, 7, 0});
    test::LogCapture log;
    test::AssertCapture asserts;
    const WorldMapDefaults d(p);
    EXPECT_EQ(d.GetF2PLayerColourRGBA(), 0x11223380u);
    EXPECT_EQ(d.GetFontID(WorldMapDefaults::LARGE, WorldMapDefaults::ZOOM37), 42);
    EXPECT_EQ(d.GetFontID(WorldMapDefaults::SMALL, WorldMapDefaults::ZOOM25), 7);
    EXPECT_EQ(d.GetFontID(WorldMapDefaults::MEDIUM, WorldMapDefaults::ZOOM100), 0);
    EXPECT_TRUE(log.Contains("Unable to process font ID, invalid size (3) or zoom (0) provided"));
    EXPECT_TRUE(log.Contains("WorldMapDefaults: Error unrecognised .defaults config code: 50"));
    EXPECT_EQ(asserts.Count(), 0u);  // bad data is not a programming error
    // Asking for a bad slot is the caller's mistake, so unlike bad data this asserts, and it
    // returns -1.
    EXPECT_EQ(d.GetFontID(0, 5), -1);
    EXPECT_EQ(asserts.LastMessage(), "WorldMapDefaults - Unable to get font ID, invalid size (0) or zoom (5) provided");
}

TEST(WearposDefaultsTest, TypesAreCountedAndValuesShifted) {
    // Opcode 7 carries no count of its own: it reads one value for each of the four positions
    // listed by opcode 1. Stored values are one less than the bytes, so 3, 0, 1, 9 become 2,
    // 0xFFFFFFFF, 0, 8.
    Packet p = Bytes({1, 4, 0, 2, 0, 1, 7, 3, 0, 1, 9, 3, 5, 5, 2, 8, 9, 2, 0});
    test::LogCapture log;
    const WearposDefaults d(p);
    EXPECT_EQ(d.GetType0Count(), 2);
    EXPECT_EQ(d.GetType2Count(), 1);
    EXPECT_EQ(d.GetValues7(), (std::vector<uint32_t>{2, 0xFFFFFFFFu, 0, 8}));
    EXPECT_EQ(d.GetReplaceHeldLeftWearPos(), 5);
    EXPECT_EQ(d.GetReplaceHeldRightWearPos(), -1);
    EXPECT_EQ(d.GetReplaceHeldLeftResetWearPos(), (std::vector<uint32_t>{8, 9}));
    EXPECT_TRUE(log.Contains("WearposDefaults: Error unrecognised .defaults config code: 2"));
}

TEST(WearposDefaultsTest, PositionsGivenAgainKeepOneValueEach) {
    // The second list has three positions after values were stored for two. The stored 4 and 5
    // stay, and the new position gets 0xFFFFFFFF.
    Packet p = Bytes({1, 2, 0, 0, 7, 5, 6, 1, 3, 0, 0, 0, 0});
    const WearposDefaults d(p);
    EXPECT_EQ(d.GetWearposTypes().size(), 3u);
    EXPECT_EQ(d.GetValues7(), (std::vector<uint32_t>{4, 5, 0xFFFFFFFFu}));
}

TEST(MiniMenuDefaultsTest, EventsFillTheirSlots) {
    // Opcode 1: a key press; 9: an event read and dropped; 5: keys held; 2:
    // an unknown event type leaves its slot empty.
    Packet p = Bytes({1, 1, 65, 2, 9, 1, 66, 0, 5, 2, 10, 11, 11, 12, 0, 0, 0, 1, 2, 9, 0});
    const MiniMenuDefaults d(p);
    ASSERT_NE(d.GetInputEvent(0), nullptr);
    EXPECT_EQ(d.GetInputEvent(0)->GetEventType(), KeyPressInputEvent::EVENT_TYPE);
    ASSERT_NE(d.GetKeyHeldEvent(0), nullptr);
    // Opcode 5 has the count 2 and the keys 10 and 11; the second 11 in the bytes is the opcode
    // behind GetFlag11.
    EXPECT_EQ(d.GetKeyHeldEvent(0)->GetKeys(), (std::vector<int32_t>{10, 11}));
    EXPECT_TRUE(d.GetFlag11());
    EXPECT_EQ(d.GetValue12(), 1);
    EXPECT_EQ(d.GetInputEvent(1), nullptr);
    EXPECT_EQ(d.GetInputEvent(2), nullptr);
}

TEST(SmallDefaultsTest, MapAudioAndCustomisation) {
    Packet map = Bytes({1, 0, 12, 10, 1, 0, 0});
    const MapDefaults m(map);
    EXPECT_EQ(m.GetDefaultEnvironmentMap(), 12);
    EXPECT_EQ(m.GetDefaultWaterType(), 256);
    Packet audio = Bytes({1, 0, 0, 0, 3, 0});
    EXPECT_EQ(AudioDefaults(audio).GetValue(), 3);
    Packet custom = Bytes({1, 0, 4, 0, 5, 0});
    const CustomizationDefaults c(custom);
    EXPECT_EQ(c.GetTitleEnum(1), 5);
    EXPECT_EQ(c.GetTitleEnum(0), 4);
    // The packet gives titles for indices 0 and 1; index 2 yields the same value as index 0.
    EXPECT_EQ(c.GetTitleEnum(2), 4);
}

TEST(PlayerSkillXPTableTest, TheFormulaTable) {
    const PlayerSkillXPTable& t = PlayerSkillXPTable::DEFAULT;
    ASSERT_EQ(t.GetThresholds().size(), 120u);
    EXPECT_EQ(t.GetThresholds()[0], 83u);
    EXPECT_EQ(t.GetThresholds()[1], 174u);
    // Entry 97 is position 98, which is level 99 for a skill with offset 1.
    EXPECT_EQ(t.GetThresholds()[97], 13034431u);
    EXPECT_EQ(t.GetLevelFromXP(0), 0u);
    EXPECT_EQ(t.GetLevelFromXP(83), 1u);
    EXPECT_EQ(t.GetLevelFromXP(t.GetThresholds()[119]), 120u);
    EXPECT_EQ(t.GetXPFromLevel(0), 0u);
    EXPECT_EQ(t.GetXPFromLevel(500), t.GetThresholds()[119]);
}

TEST(PlayerSkillTest, LevelsThroughTheTable) {
    const PlayerSkill skill(0, 99, false, false, 0, &PlayerSkillXPTable::DEFAULT, 1);
    EXPECT_EQ(skill.GetLevelFromXP(200000000), 99u);
    EXPECT_EQ(skill.GetLevelFromXP(82), 1u);
    EXPECT_EQ(skill.GetXPFromLevel(150), 13034431u);
    EXPECT_EQ(skill.GetXPFromLevel(2), 83u);
    EXPECT_EQ(skill.GetXPFromLevel(1), 0u);
    EXPECT_EQ(skill.GetFineXPFromLevel(2), 830u);
    // Tenths are dropped first: 829 becomes 82, one short of the 83 that level 2 needs.
    EXPECT_EQ(skill.GetLevelFromFineXP(829), 1u);
    EXPECT_EQ(skill.GetLevelFromFineXP(830), 2u);
    EXPECT_FALSE(skill.HasFreeWorldCap());
}

TEST(SkillDefaultsTest, SkillsAndCustomTables) {
    // Opcode 2: two tables, table 1 with thresholds 10 and 20. Opcode 1:
    // three skills: 0 members-only capped at 20, 2 on table 1 with offset -1.
    Packet p = Bytes({2, 2, 1, 0, 2, 0, 0, 0, 10, 0, 0, 0, 20, 255,  //
                      1, 3, 0, 0, 99, 3, 20, 0,                      //
                      2, 0, 50, 12, 1, 0xFF, 1, 0});
    // The count is three but the bytes hold two records. The third starts on the closing 0 and
    // runs out of data, so DecodeSkill returns before storing and skill 0 keeps its cap.
    const SkillDefaults d(p);
    ASSERT_EQ(d.GetSkillCount(), 3);
    const PlayerSkill& capped = d.GetSkill(0);
    EXPECT_TRUE(capped.IsMembersOnly());
    EXPECT_EQ(capped.GetCappedFreeLevel(), 20u);
    EXPECT_EQ(capped.GetCappedFreeXP(), 10u * capped.GetXPFromLevel(20));
    EXPECT_TRUE(capped.HasFreeWorldCap());
    const PlayerSkill& custom = d.GetSkill(2);
    EXPECT_EQ(custom.GetLevelOffset(), -1);
    EXPECT_EQ(custom.GetTable(), &d.GetTables()[1]);
    EXPECT_TRUE(custom.GetFlagB());
    EXPECT_EQ(custom.GetLevelFromXP(15), 0u);  // position 1, offset -1
    EXPECT_FALSE(d.GetSkill(1).HasFreeWorldCap());  // no entry filled it
}

TEST(SkillDefaultsTest, OutOfRangeIdsAreDroppedNotTrusted) {
    // A skill id beyond the count, and a table index into an empty list.
    Packet p = Bytes({1, 2, 5, 0, 10, 0, 0, 1, 0, 10, 4, 3, 0, 0});
    test::LogCapture log;
    // Skill 5 is read to its end before it is dropped, so the record of skill 1 still starts at
    // its own first byte.
    const SkillDefaults d(p);
    ASSERT_EQ(d.GetSkillCount(), 2);
    EXPECT_EQ(d.GetSkill(1).GetMaximumLevel(), 10u);
    EXPECT_EQ(d.GetSkill(1).GetTable(), &PlayerSkillXPTable::DEFAULT);
    EXPECT_TRUE(log.Contains("SkillDefaults: skill 5 is outside the 2 listed; dropped"));
    EXPECT_TRUE(log.Contains("names experience table 3 of 0"));
}

}  // namespace
}  // namespace tvk::game
