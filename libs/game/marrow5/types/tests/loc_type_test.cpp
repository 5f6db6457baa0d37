/*
 * Decodes short byte records into location types and checks what each opcode leaves behind, from
 * the defaults of an empty record to options, blocking, animations, variant lists, sounds and
 * effect attachments. Decode turns the bytes into a finished type, which the tests then read
 * through its getters. Where a record is refused in part, a log capture is set up before decoding,
 * so that the message can be checked beside the missing value. The attachment tests build their
 * bytes with a record writer and compare the result with the same attachment structs that were
 * written.
 */
#include "game/marrow5/types/loc_type.h"

#include <gtest/gtest.h>

#include "cachegen/config_record_encoder.h"
#include "game/marrow5/config/tests/decode_record.h"
#include "log_capture.h"
#include "math/matrix/matrix33.h"

namespace tvk::game {
namespace {

shared_ptr<LocType> Decode(std::vector<uint8_t> bytes) {
    return DecodeRecord<LocType>(std::move(bytes), 2);
}

// The lone 0 ends the record at once, so each value here is a default or the work of the step
// after decoding, such as "Examine" in slot 5.
TEST(LocTypeTest, AnEmptyRecordAfterPostDecode) {
    const shared_ptr<LocType> l = Decode({0});
    EXPECT_FALSE(l->IsActive());
    EXPECT_FALSE(l->IsFindable());
    EXPECT_TRUE(l->RaiseEntities(LocShape::CENTREPIECE_STRAIGHT, false));  // block walk 2
    EXPECT_TRUE(l->IsExamineOnly());
    EXPECT_EQ(l->GetOpNames()[5], "Examine");
    EXPECT_EQ(l->GetGridWidth(), 1);
    EXPECT_EQ(l->GetWallWidth(), 64);
    EXPECT_FALSE(l->HasSound());
    EXPECT_EQ(l->GetBackgroundSoundVolume(), 255);
    // With no bounds in the record the rate is a constant 256 and not a random draw, so it can be
    // compared exactly.
    EXPECT_EQ(l->GenerateBackgroundSoundRandomRate(), 256);
    EXPECT_EQ(l->GetAnimation(), -1);
    EXPECT_TRUE(l->IsPotentialGroundDecor());
}

TEST(LocTypeTest, ShapesActivityAndBlocking) {
    // Opcode 1 reads one shape, 10, then two models with the two-byte ids 5 and 6; the last 0 ends
    // the record.
    const shared_ptr<LocType> centre = Decode({1, 1, 10, 2, 0, 5, 0, 6, 0});
    EXPECT_TRUE(centre->IsActive());
    EXPECT_TRUE(centre->IsFindable());
    ASSERT_EQ(centre->GetModelList().size(), 1u);
    EXPECT_EQ(centre->GetModelList()[0], (std::vector<int32_t>{5, 6}));
    // Opcodes 17 and 74 both bring block walk to 0, but 17 also turns block range off while 74
    // leaves it on.
    const shared_ptr<LocType> blocked = Decode({17, 0});
    EXPECT_EQ(blocked->GetBlockWalk(), 0);
    EXPECT_FALSE(blocked->GetBlockRange());
    EXPECT_FALSE(blocked->RaiseEntities(LocShape::CENTREPIECE_STRAIGHT, false));
    const shared_ptr<LocType> walkable = Decode({74, 0});
    EXPECT_EQ(walkable->GetBlockWalk(), 0);
    EXPECT_TRUE(walkable->GetBlockRange());
    // The first 0 ends the text and the second ends the record. One option is enough to make a
    // location active.
    const shared_ptr<LocType> door = Decode({30, 'O', 'p', 'e', 'n', 0, 0});
    EXPECT_TRUE(door->IsActive());
    EXPECT_FALSE(door->IsExamineOnly());
}

TEST(LocTypeTest, StructuredOpcodes) {
    const shared_ptr<LocType> l = Decode({
        44, 0, 0b1011,                                   // recolour indices
        106, 2, 0, 7, 1, 0, 8, 3,                        // weighted animations 1 : 3
        92, 0xFF, 0xFF, 0, 3, 0, 4, 1, 0, 7, 0, 9,        // multi with default 4
        201, 54, 69, 44, 74, 79, 84,                     // box (-10,5,-20)-(10,15,20)
        29, 0xFF, 39, 0xFD, 71, 0, 2,                    // ambient, contrast, offset y
        78, 0, 12, 5, 173, 0, 100, 0, 200,               // sounds
        0});
    // The mask 1011 has bits 0, 1 and 3 set. Set bits are numbered in order, so slots 0, 1 and 3
    // get 0, 1 and 2, and the clear bit 2 gets -1.
    EXPECT_EQ(l->GetRecolourIndices(), (std::vector<int32_t>{0, 1, -1, 2}));
    ASSERT_EQ(l->GetAnims().size(), 2u);
    // The weights 1 and 3 are scaled to a total of 65535 and rounded down: 65535 / 4 gives 16383
    // and 3 * 65535 / 4 gives 49151.
    EXPECT_EQ(l->GetAnims()[0].weight, 16383);
    EXPECT_EQ(l->GetAnims()[1].weight, 49151);
    EXPECT_EQ(l->AnimationForTarget(0), 7);
    // 16384 lies just past the first animation's share of 16383, so the second is chosen.
    EXPECT_EQ(l->AnimationForTarget(16384), 8);
    EXPECT_EQ(l->GetDefaultAnimation(), -1);
    // The count byte 1 is one less than the number of ids, so 7 and 9 are read. The default 4 is
    // stored ahead of them but goes to the end of the list.
    EXPECT_EQ(l->GetMultiLocIDs(), (std::vector<int32_t>{7, 9, 4}));
    EXPECT_EQ(l->GetMultiLocVar(), 3);
    ASSERT_NE(l->GetCustomBounding(), nullptr);
    // Each box byte is stored with 64 added, so 54 is -10. The y axis is negated, which swaps its
    // ends: the stored 5 to 15 becomes -15 to -5.
    EXPECT_EQ(l->GetCustomBounding()->min.x, -10.0f);
    EXPECT_EQ(l->GetCustomBounding()->min.y, -15.0f);
    EXPECT_EQ(l->GetCustomBounding()->max.y, -5.0f);
    EXPECT_EQ(l->GetCustomBounding()->max.z, 20.0f);
    // The adjustments are signed bytes: 0xFF is -1, which gives 64 - 1 = 63, and 0xFD is -3, which
    // times 5 gives -15. The y offset 2 becomes -8, four times as large and negated.
    EXPECT_EQ(l->GetAmbientAdjustment(), 63);
    EXPECT_EQ(l->GetContrast(), -15);
    EXPECT_EQ(l->GetOffset().y, -8.0f);
    EXPECT_EQ(l->GetBackgroundSound(), 12);
    EXPECT_EQ(l->GetBackgroundSoundRange(), 5);
    // The rate is drawn at random from 100 up to but not including 200, so several draws are held
    // against the range.
    for (int i = 0; i < 10; ++i) {
        const int32_t rate = l->GenerateBackgroundSoundRandomRate();
        EXPECT_GE(rate, 100);
        EXPECT_LT(rate, 200);
    }
    // Opcode 77 carries no default, so -1 closes the list where opcode 92 puts its own value.
    const shared_ptr<LocType> plain = Decode({77, 0xFF, 0xFF, 0, 3, 1, 0, 7, 0, 9, 0});
    EXPECT_EQ(plain->GetMultiLocIDs(), (std::vector<int32_t>{7, 9, -1}));
}

TEST(LocTypeTest, MembersOnlyRecordsLoseTheirOptionsOnAFreeWorld) {
    // A record without a list counts as on a free world.
    const shared_ptr<LocType> l = Decode({91, 30, 'U', 's', 'e', 0, 150, 'P', 'a', 'y', 0, 160, 1, 0, 5, 0});
    // Slot 5 is part of this loop, so even the default "Examine" is gone from such a record.
    for (const std::string& op : l->GetOpNames()) EXPECT_EQ(op, "");
    test::LogCapture log;
    // Less 64, the minimum x is 10 and the maximum 0, so the box is dropped. Decoding goes on
    // after it, which is why the unknown opcode 3 is reported as well.
    const shared_ptr<LocType> bad = Decode({201, 74, 64, 64, 64, 64, 64, 3, 0});
    EXPECT_EQ(bad->GetCustomBounding(), nullptr);
    EXPECT_TRUE(log.Contains("invalid custom bounding box"));
    EXPECT_TRUE(log.Contains("Unrecognised .loc config code: 3"));
}

using cachegen::ConfigRecordWriter;
using cachegen::VFXAttachmentRecord;

// The multi-location switch written after the attachments: it reads back
// only when the attachments took exactly their bytes.
ConfigRecordWriter& SwitchAfter(ConfigRecordWriter& w) { return w.Op(77).P2(0xFFFF).P2(3).P1(1).P2(7).P2(9); }

TEST(LocTypeTest, EffectAttachmentsAreDecodedWithTheirPlacement) {
    constexpr float DEGREE = 3.14159265358979f / 180.0f;
    const VFXAttachmentRecord turned{7, 0xFE, {1, 2, 3}, {10, 20, 30}};
    const VFXAttachmentRecord upright{0xFFFF, 0xFF, {-4, 0, 0.5f}, {90, 0, 0}};
    const VFXAttachmentRecord plain{3, 0x01, {0, 0, 0}, {0, 0, 0}};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        std::vector<VFXAttachmentRecord> expected;
    };
    ConfigRecordWriter none, two, again;
    const Case cases[] = {
        {"none", SwitchAfter(none.Op(204).P1(0)).Finish(), {}},
        {"two", SwitchAfter(two.Op(204).P1(2).VFXAttachment(turned).VFXAttachment(upright)).Finish(), {turned, upright}},
        {"a later list replaces an earlier",
         SwitchAfter(again.Op(204).P1(2).VFXAttachment(turned).VFXAttachment(upright).Op(204).P1(1).VFXAttachment(plain))
             .Finish(),
         {plain}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const shared_ptr<LocType> l = Decode(c.bytes);
        EXPECT_EQ(l->GetMultiLocIDs(), (std::vector<int32_t>{7, 9, -1}));
        EXPECT_EQ(l->HasVFX(), !c.expected.empty());
        const std::vector<graphics::VFXAttachmentRawData>& got = l->GetVFXAttachmentsRawData();
        ASSERT_EQ(got.size(), c.expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            const VFXAttachmentRecord& want = c.expected[i];
            EXPECT_EQ(got[i].m_id, want.id);
            // Of the stored flags only this one bit is kept; the others in 0xFE and 0xFF are
            // dropped.
            EXPECT_EQ(got[i].m_flags, want.flags & graphics::VFXAttachmentRawData::IGNORE_PARENT_ROTATION);
            const math::Vector3T<float> at = got[i].m_localTransform.GetPos();
            EXPECT_EQ(at, (math::Vector3T<float>{want.offset[0], want.offset[1], want.offset[2]}));
            // Degrees are stored pitch, yaw, roll; the rotation is built yaw first.
            const math::Matrix33T<float> rotation = math::Matrix33RotationYawPitchRoll(
                want.degrees[1] * DEGREE, want.degrees[0] * DEGREE, want.degrees[2] * DEGREE);
            for (unsigned r = 0; r < 3; ++r)
                for (unsigned k = 0; k < 3; ++k)
                    EXPECT_NEAR(got[i].m_localTransform.GetRot().m[r][k], rotation.m[r][k], 1e-6f) << r << k;
        }
    }
    // A pitch of 90 degrees turns the attachment's up axis onto z.
    const shared_ptr<LocType> up = Decode(ConfigRecordWriter().Op(204).P1(1).VFXAttachment(upright).Finish());
    ASSERT_TRUE(up->HasVFX());
    EXPECT_NEAR(up->GetVFXAttachmentsRawData()[0].m_localTransform.GetRot().m[1].z, 1.0f, 1e-6f);
}

TEST(LocTypeTest, AnEffectListCutShortKeepsNoAttachment) {
    const VFXAttachmentRecord one{5, 1, {1, 1, 1}, {0, 45, 0}};
    // Finish(false) leaves out the closing 0, so the bytes stop after one attachment although the
    // count says 2.
    std::vector<uint8_t> oneAndAHalf = ConfigRecordWriter().Op(204).P1(2).VFXAttachment(one).Finish(false);
    const std::vector<uint8_t> second = ConfigRecordWriter().VFXAttachment(one).Finish(false);
    oneAndAHalf.insert(oneAndAHalf.end(), second.begin(), second.begin() + 13);
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } const cases[] = {
        {"inside the second attachment", oneAndAHalf},
        {"one byte short", [&] {
             std::vector<uint8_t> b = ConfigRecordWriter().Op(204).P1(1).VFXAttachment(one).Finish(false);
             b.pop_back();
             return b;
         }()},
        // The closing 0 is read as the start of a third attachment.
        {"a count above the attachments written",
         ConfigRecordWriter().Op(204).P1(3).VFXAttachment(one).VFXAttachment(one).Finish()},
        {"a count and nothing after it", ConfigRecordWriter().Op(204).P1(1).Finish(false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LogCapture log;
        const shared_ptr<LocType> l = Decode(c.bytes);
        // The list is kept whole or not at all: in the first case one attachment is complete, yet
        // it is dropped with the rest.
        EXPECT_FALSE(l->HasVFX());
        EXPECT_TRUE(l->GetVFXAttachmentsRawData().empty());
        EXPECT_TRUE(log.Contains("ends inside its data"));
    }
}

}  // namespace
}  // namespace tvk::game
