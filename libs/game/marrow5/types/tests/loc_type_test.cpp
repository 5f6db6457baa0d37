#include "game/marrow5/types/loc_type.h"

#include <gtest/gtest.h>

#include "log_capture.h"

namespace tvk::game {
namespace {

shared_ptr<LocType> Decode(std::vector<uint8_t> bytes) {
    shared_ptr<LocType> record = MakeRecord<LocType>(nullptr, 2);
    Packet packet(bytes.data(), bytes.size());
    EXPECT_EQ(record->Decode(packet), &DataStatus::READY);
    record->PostDecode();
    return record;
}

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
    EXPECT_EQ(l->GenerateBackgroundSoundRandomRate(), 256);
    EXPECT_EQ(l->GetAnimation(), -1);
    EXPECT_TRUE(l->IsPotentialGroundDecor());
}

TEST(LocTypeTest, ShapesActivityAndBlocking) {
    const shared_ptr<LocType> centre = Decode({1, 1, 10, 2, 0, 5, 0, 6, 0});
    EXPECT_TRUE(centre->IsActive());
    EXPECT_TRUE(centre->IsFindable());
    ASSERT_EQ(centre->GetModelList().size(), 1u);
    EXPECT_EQ(centre->GetModelList()[0], (std::vector<int32_t>{5, 6}));
    const shared_ptr<LocType> blocked = Decode({17, 0});
    EXPECT_EQ(blocked->GetBlockWalk(), 0);
    EXPECT_FALSE(blocked->GetBlockRange());
    EXPECT_FALSE(blocked->RaiseEntities(LocShape::CENTREPIECE_STRAIGHT, false));
    const shared_ptr<LocType> walkable = Decode({74, 0});
    EXPECT_EQ(walkable->GetBlockWalk(), 0);
    EXPECT_TRUE(walkable->GetBlockRange());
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
    EXPECT_EQ(l->GetRecolourIndices(), (std::vector<int32_t>{0, 1, -1, 2}));
    ASSERT_EQ(l->GetAnims().size(), 2u);
    EXPECT_EQ(l->GetAnims()[0].weight, 16383);
    EXPECT_EQ(l->GetAnims()[1].weight, 49151);
    EXPECT_EQ(l->AnimationForTarget(0), 7);
    EXPECT_EQ(l->AnimationForTarget(16384), 8);
    EXPECT_EQ(l->GetDefaultAnimation(), -1);
    EXPECT_EQ(l->GetMultiLocIDs(), (std::vector<int32_t>{7, 9, 4}));
    EXPECT_EQ(l->GetMultiLocVar(), 3);
    ASSERT_NE(l->GetCustomBounding(), nullptr);
    EXPECT_EQ(l->GetCustomBounding()->min.x, -10.0f);
    EXPECT_EQ(l->GetCustomBounding()->min.y, -15.0f);
    EXPECT_EQ(l->GetCustomBounding()->max.y, -5.0f);
    EXPECT_EQ(l->GetCustomBounding()->max.z, 20.0f);
    EXPECT_EQ(l->GetAmbientAdjustment(), 63);
    EXPECT_EQ(l->GetContrast(), -15);
    EXPECT_EQ(l->GetOffset().y, -8.0f);
    EXPECT_EQ(l->GetBackgroundSound(), 12);
    EXPECT_EQ(l->GetBackgroundSoundRange(), 5);
    for (int i = 0; i < 10; ++i) {
        const int32_t rate = l->GenerateBackgroundSoundRandomRate();
        EXPECT_GE(rate, 100);
        EXPECT_LT(rate, 200);
    }
    const shared_ptr<LocType> plain = Decode({77, 0xFF, 0xFF, 0, 3, 1, 0, 7, 0, 9, 0});
    EXPECT_EQ(plain->GetMultiLocIDs(), (std::vector<int32_t>{7, 9, -1}));
}

TEST(LocTypeTest, MembersOnlyRecordsLoseTheirOptionsOnAFreeWorld) {
    // A record without a list counts as on a free world.
    const shared_ptr<LocType> l = Decode({91, 30, 'U', 's', 'e', 0, 150, 'P', 'a', 'y', 0, 160, 1, 0, 5, 0});
    for (const std::string& op : l->GetOpNames()) EXPECT_EQ(op, "");
    test::LogCapture log;
    const shared_ptr<LocType> bad = Decode({201, 74, 64, 64, 64, 64, 64, 3, 0});
    EXPECT_EQ(bad->GetCustomBounding(), nullptr);
    EXPECT_TRUE(log.Contains("invalid custom bounding box"));
    EXPECT_TRUE(log.Contains("Unrecognised .loc config code: 3"));
}

}  // namespace
}  // namespace tvk::game
