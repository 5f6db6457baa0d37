// Per-instance overrides of NPC and item models: NPC body and head
// customisations with their slot editors and unique ids, the head icons set
// on an NPC apart from its record, and an item's worn appearance read from
// the server's packet.
#include <gtest/gtest.h>

#include "game/marrow5/config/tests/decode_record.h"
#include "game/marrow5/types/npc_head_icon_customisation.h"
#include "game/marrow5/types/npc_type.h"
#include "game/marrow5/types/npc_type_customisation.h"
#include "game/marrow5/types/obj_type_customisation.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

template <class T>
shared_ptr<T> Decode(std::vector<uint8_t> bytes) {
    return DecodeRecord<T>(std::move(bytes), 6);
}

using V3 = math::Vector3;
const V3 kZero{0.0f, 0.0f, 0.0f};

NPCTypeCustomisation EmptyBody() { return NPCTypeCustomisation({}, {}, {}, {}, {}, {}, {}, {}, false, {}); }

TEST(NPCTypeCustomisationTest, EachGetsAnIdOfItsOwnCountingBodiesAndHeadsApart) {
    const NPCTypeCustomisation a = EmptyBody();
    const NPCTypeCustomisation head = NPCTypeCustomisation({}, {}, {});
    const NPCTypeCustomisation b = EmptyBody();
    const NPCTypeCustomisation nextHead = NPCTypeCustomisation({}, {}, {});
    for (const NPCTypeCustomisation* c : {&a, &head, &b, &nextHead}) {
        EXPECT_EQ(c->GetUniqueID() & 0xFFFFFFFFull, 0xFFFFFFFFull);
        EXPECT_GE(c->GetUniqueID() >> 32, 1u);
    }
    EXPECT_EQ(b.GetUniqueID(), a.GetUniqueID() + (1ull << 32));  // the head in between did not count
    EXPECT_EQ(nextHead.GetUniqueID(), head.GetUniqueID() + (1ull << 32));
    EXPECT_TRUE(a.IsBodyCustomisation());
    EXPECT_FALSE(head.IsBodyCustomisation());
}

TEST(NPCTypeCustomisationTest, SlotEditorsGrowTheirListsWithEmptyEntries) {
    NPCTypeCustomisation body = EmptyBody();
    body.SetModelSlot(3, 77, 2.0f, V3{1.0f, 2.0f, 3.0f}, V3{0.0f, 0.5f, 0.0f});
    EXPECT_EQ(body.GetModelList(), (std::vector<int32_t>{-1, -1, -1, 77}));
    EXPECT_EQ(body.GetModelScaleList(), (std::vector<float>{1, 1, 1, 2}));
    ASSERT_EQ(body.GetModelTranslationList().size(), 4u);
    ASSERT_EQ(body.GetModelRotationList().size(), 4u);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(body.GetModelTranslationList()[i].x, 0.0f);
        EXPECT_EQ(body.GetModelRotationList()[i].y, 0.0f);
    }
    EXPECT_EQ(body.GetModelTranslationList()[3].z, 3.0f);
    EXPECT_EQ(body.GetModelRotationList()[3].y, 0.5f);
    body.SetModelSlot(1, 5, 0.5f, kZero, kZero);  // inside: nothing grows
    EXPECT_EQ(body.GetModelList(), (std::vector<int32_t>{-1, 5, -1, 77}));
    EXPECT_EQ(body.GetModelScaleList(), (std::vector<float>{1, 0.5f, 1, 2}));

    body.SetModelSlotRecolour(0, 2, 100, 200);
    EXPECT_EQ(body.GetModelRecolourList(), (std::vector<std::vector<int32_t>>{{-1, -1, -1, -1, 100, 200}}));
    body.SetModelSlotRematerial(2, 0, 7, 8);
    EXPECT_EQ(body.GetModelRematerialList(), (std::vector<std::vector<int32_t>>{{}, {}, {7, 8}}));

    // A head keeps no scales or placements.
    NPCTypeCustomisation head({}, {}, {});
    head.SetModelSlot(4, 9, 3.0f, V3{1.0f, 1.0f, 1.0f}, kZero);
    EXPECT_EQ(head.GetModelList(), (std::vector<int32_t>{-1, -1, -1, -1, 9}));
    EXPECT_TRUE(head.GetModelScaleList().empty());
    EXPECT_TRUE(head.GetModelTranslationList().empty());
}

TEST(NPCTypeCustomisationTest, FromARecordItsOwnModelsAndDestinations) {
    // Body models 2 and 3, head model 4, recolour 10 -> 11.
    const shared_ptr<NPCType> npc = Decode<NPCType>({1, 2, 0, 2, 0, 3, 60, 1, 0, 4, 40, 1, 0, 10, 0, 11, 0});
    const NPCTypeCustomisation body(*npc, true);
    EXPECT_EQ(body.GetModelList(), (std::vector<int32_t>{2, 3}));
    EXPECT_EQ(body.GetModelScaleList(), (std::vector<float>{1, 1}));
    EXPECT_EQ(body.GetRecolourDest(), (std::vector<uint16_t>{11}));
    EXPECT_FALSE(body.UsesPlayerColours());
    const NPCTypeCustomisation head(*npc, false);
    EXPECT_EQ(head.GetModelList(), (std::vector<int32_t>{4}));
    EXPECT_TRUE(head.GetModelScaleList().empty());
    // A record listing more body models than a body has slots (outside
    // data) gives the first twelve.
    std::vector<uint8_t> many = {1, 14};
    for (uint8_t i = 0; i < 14; ++i) many.insert(many.end(), {0, uint8_t(i + 1)});
    many.push_back(0);
    const NPCTypeCustomisation capped(*Decode<NPCType>(many), true);
    ASSERT_EQ(capped.GetModelList().size(), NPCTypeCustomisation::MAX_BODY_SLOTS);
    EXPECT_EQ(capped.GetModelList().back(), 12);
}

// An NPC whose record shows icon (5, 0) in slot 0 and (6, 0) in slot 2.
shared_ptr<NPCType> TwoIcons() { return Decode<NPCType>({102, 0b101, 0, 5, 1, 0, 6, 1, 0}); }

TEST(NPCHeadIconCustomisationTest, SlotsSetBeforeTheRecordWinOverItsIcons) {
    NPCHeadIconCustomisation icons(true);
    icons.SetSlot(2, 7, 1);
    icons.SetType(TwoIcons());
    EXPECT_FALSE(icons.IsWaitingForType());
    EXPECT_EQ(icons.GetGraphic(0), 5);
    EXPECT_EQ(icons.GetIndex(0), 0);
    EXPECT_EQ(icons.GetGraphic(2), 7);
    EXPECT_EQ(icons.GetIndex(2), 1);
    EXPECT_EQ(icons.GetGraphic(1), -1);
    EXPECT_TRUE(icons.HasValidIcons());

    // From the record itself: eight slots, its icons first.
    const NPCHeadIconCustomisation fromRecord(TwoIcons());
    EXPECT_EQ(fromRecord.GetSlotCount(), 8u);
    EXPECT_EQ(fromRecord.GetGraphic(2), 6);
    EXPECT_FALSE(fromRecord.IsWaitingForType());
}

TEST(NPCHeadIconCustomisationTest, SetSlotsMergesWhileWaitingAndReplacesAfter) {
    NPCHeadIconCustomisation waiting(true);
    waiting.SetSlot(0, 3, 3);
    waiting.SetSlots({9, 9}, {1, 1});
    EXPECT_EQ(waiting.GetGraphic(0), 3);  // kept
    EXPECT_EQ(waiting.GetGraphic(1), 9);  // filled
    EXPECT_FALSE(waiting.IsWaitingForType());
    waiting.SetSlots({-1, 4}, {-1, 2});  // no longer waiting: every slot replaced
    EXPECT_EQ(waiting.GetSlotCount(), 2u);
    EXPECT_EQ(waiting.GetGraphic(0), -1);
    EXPECT_EQ(waiting.GetGraphic(1), 4);
    waiting.SetSlot(5, 1, 1);  // a slot it does not hold
    EXPECT_EQ(waiting.GetSlotCount(), 2u);
}

TEST(NPCHeadIconCustomisationTest, ValidIconsNeedAGraphicAndAnIndex) {
    struct Case {
        std::vector<int32_t> graphics, indices;
        bool valid;
    } const cases[] = {
        {{5}, {-1}, false},
        {{-1}, {2}, false},
        {{-1, 5}, {-1, 0}, true},
        {{-1, -1, -1, -1, -1, -1, -1, -1, 4}, {-1, -1, -1, -1, -1, -1, -1, -1, 0}, false},  // past the eighth
    };
    for (const Case& c : cases) {
        EXPECT_EQ(NPCHeadIconCustomisation(c.graphics, c.indices).HasValidIcons(), c.valid) << c.graphics.size();
    }
}

TEST(NPCHeadIconCustomisationTest, ARecordWithoutIconsClearsTheIndicesOfEmptySlotsOnce) {
    const shared_ptr<NPCType> none = Decode<NPCType>({0});
    NPCHeadIconCustomisation waiting({-1, 5}, {3, 3});
    waiting.SetType(none);  // not waiting: unchanged
    EXPECT_EQ(waiting.GetIndex(0), 3);
    NPCHeadIconCustomisation fresh(true);
    fresh.SetSlot(0, -1, 3);
    fresh.SetSlot(1, 5, 3);
    fresh.SetType(none);
    EXPECT_EQ(fresh.GetIndex(0), -1);
    EXPECT_EQ(fresh.GetIndex(1), 3);
    EXPECT_FALSE(fresh.IsWaitingForType());
}

// A worn item: male and female wear models 1 (10, 11) and 3 (30, 31) but
// no wear model 2, head model 1 (40, 41), and recolours to 100, 101, 102, 103.
shared_ptr<ObjType> WornItem() {
    return Decode<ObjType>({23, 0, 10, 25, 0, 11, 78, 0, 30, 79, 0, 31, 90, 0, 40, 91, 0, 41,
                            40, 4, 0, 1, 0, 100, 0, 2, 0, 101, 0, 3, 0, 102, 0, 4, 0, 103, 0});
}

ObjTypeCustomisation Read(const shared_ptr<ObjType>& item, std::vector<uint8_t> bytes) {
    Packet packet(bytes.data(), bytes.size());
    return ObjTypeCustomisation(item, packet);
}

TEST(ObjTypeCustomisationTest, APacketOverridesTheItemsOwnAppearance) {
    const shared_ptr<ObjType> item = WornItem();
    const ObjTypeCustomisation same = Read(item, {0});
    EXPECT_EQ(same.GetManAppearance(), item->GetManAppearance());
    EXPECT_EQ(same.GetWomanAppearance(), item->GetWomanAppearance());
    EXPECT_EQ(same.GetRecolourDest(), item->GetRecolourDest());
    EXPECT_TRUE(same == Read(item, {0xF0}));  // bits 4 to 7 mean nothing

    // Wear models: the first and third pairs, no second (the item has none).
    const ObjTypeCustomisation wear = Read(item, {1, 0, 12, 0, 13, 0, 32, 0, 33});
    EXPECT_EQ(wear.GetManAppearance().wearModel1, 12);
    EXPECT_EQ(wear.GetWomanAppearance().wearModel1, 13);
    EXPECT_EQ(wear.GetManAppearance().wearModel2, -1);
    EXPECT_EQ(wear.GetManAppearance().wearModel3, 32);
    EXPECT_EQ(wear.GetAppearance(true).wearModel3, 33);
    EXPECT_FALSE(wear == same);

    // Head models, then one colour into slot 3 (slots 0xFFF3: 3 and three 15s).
    const ObjTypeCustomisation head = Read(item, {2 | 4, 0, 42, 0x7F, 0xFF, 0xFF, 0xF3, 0x12, 0x34});
    EXPECT_EQ(head.GetManAppearance().headModel1, 42);
    EXPECT_EQ(head.GetWomanAppearance().headModel1, -1);  // 32767: none
    EXPECT_EQ(head.GetRecolourDest(), (std::vector<uint16_t>{100, 101, 102, 0x1234}));
}

TEST(ObjTypeCustomisationTest, OutsideDataFailsSoft) {
    const shared_ptr<ObjType> item = WornItem();
    test::LogCapture log;
    // Recolour slot 5 of an item with four, and a material for an item
    // with none: both values are read and skipped.
    const ObjTypeCustomisation past = Read(item, {4 | 8, 0xFF, 0xF5, 0, 9, 0xF0, 0, 7});
    EXPECT_EQ(past.GetRecolourDest(), item->GetRecolourDest());
    EXPECT_TRUE(past.GetRematerialDest().empty());
    EXPECT_TRUE(log.Contains("item 6 has 4 recolour slots, not slot 5"));
    EXPECT_TRUE(log.Contains("item 6 has 0 rematerial slots, not slot 0"));
    // Cut short inside a pair: what was not reached stays the item's.
    const ObjTypeCustomisation cut = Read(item, {1, 0, 12, 0});
    EXPECT_EQ(cut.GetManAppearance(), item->GetManAppearance());
    EXPECT_TRUE(log.Contains("the packet for item 6 is cut short"));
}

}  // namespace
}  // namespace tvk::game
