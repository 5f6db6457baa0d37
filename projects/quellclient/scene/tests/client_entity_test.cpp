// Hitmarks, head bars and spot animations on an entity, with hitmark and
// head bar types from a config archive of our own records.
#include "quellclient/scene/client_entity.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "cachegen/entity_overlay_record_encoder.h"
#include "quellmark/vd2lib/configdecoder/headbar_type.h"
#include "quellmark/vd2lib/configdecoder/hitmark_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark {
namespace {

using configdecoder::HeadbarType;
using configdecoder::HitmarkType;

// Hitmark types: 0 replaces the smallest, 1 the first to expire, 2 never
// replaces, 3 has a mode of its own (slot 0), all shown 70 ticks (type 1 for
// 30). Head bar types 0 to 5 with (sort, replace) rankings.
struct DecorationTypes {
    DecorationTypes()
        : config({{HitmarkType::CONFIG_GROUP, Hitmarks()}, {HeadbarType::CONFIG_GROUP, Headbars()}}) {
        HitmarkType::ResetCache();
        HeadbarType::ResetCache();
        HitmarkType::Init(config.archive, nullptr, nullptr);
        HeadbarType::Init(config.archive, nullptr);
    }
    ~DecorationTypes() {
        HitmarkType::ResetCache();
        HeadbarType::ResetCache();
        HitmarkType::Init(nullptr, nullptr, nullptr);
        HeadbarType::Init(nullptr, nullptr);
    }
    static std::vector<cachegen::Bytes> Hitmarks() {
        cachegen::HitmarkRecord smallest, expiring, never, other;
        smallest.replaceMode = 1;
        expiring.replaceMode = 0;
        expiring.displayTime = 30;
        other.replaceMode = 5;
        return {cachegen::EncodeHitmark(smallest), cachegen::EncodeHitmark(expiring), cachegen::EncodeHitmark(never),
                cachegen::EncodeHitmark(other)};
    }
    static std::vector<cachegen::Bytes> Headbars() {
        const std::pair<uint8_t, uint8_t> ranks[] = {{10, 50}, {20, 40}, {30, 30}, {40, 20}, {25, 60}, {5, 10}};
        std::vector<cachegen::Bytes> out;
        for (const auto& [sort, replace] : ranks) {
            cachegen::HeadbarRecord r;
            r.sortPriority = sort;
            r.replacePriority = replace;
            out.push_back(cachegen::EncodeHeadbar(r));
        }
        return out;
    }
    configdecoder::test::ConfigArchive config;
};

class ClientEntityTest : public ::testing::Test {
protected:
    std::vector<int32_t> Values() const {
        std::vector<int32_t> out;
        for (const auto& h : entity.GetHitmarks()) out.push_back(h.m_value);
        return out;
    }
    std::vector<int32_t> HeadbarIds() {
        std::vector<int32_t> out;
        for (const auto& q : entity.GetHeadbars()) out.push_back(q->GetType()->m_id);
        return out;
    }
    DecorationTypes types;
    ClientEntity entity;
};

TEST_F(ClientEntityTest, FirstHitmarkTakesSlotZeroAndNextSlotMovesOn) {
    entity.AddHitmark(0, 7, -1, -1, 100, 5);
    EXPECT_EQ(entity.GetHitmarks()[0].m_value, 7);
    EXPECT_EQ(entity.GetHitmarks()[0].m_endCycle, 175);
    EXPECT_EQ(entity.GetNextHitmarkSlot(), 1);
    entity.AddHitmark(1, 8, 2, 9, 100, 0);
    EXPECT_EQ(entity.GetHitmarks()[1].m_endCycle, 130);
    EXPECT_EQ(entity.GetHitmarks()[1].m_type2, 2);
    EXPECT_EQ(entity.GetHitmarks()[1].m_value2, 9);
    // All expired: the next one starts at slot 0 again.
    entity.AddHitmark(0, 3, -1, -1, 500, 0);
    EXPECT_EQ(entity.GetHitmarks()[0].m_value, 3);
    EXPECT_EQ(entity.GetNextHitmarkSlot(), 1);
}

TEST_F(ClientEntityTest, FreeSlotsAreTakenFromTheNextSlotWrapping) {
    entity.AddHitmark(0, 1, -1, -1, 100, 0);   // slot 0, ends at 170
    entity.AddHitmark(0, 2, -1, -1, 100, 50);  // slot 1
    entity.AddHitmark(0, 3, -1, -1, 100, 50);  // slot 2
    // Slots 0 and 3 are free at 171: the search starts at slot 3.
    entity.AddHitmark(0, 4, -1, -1, 171, 50);
    EXPECT_EQ(Values(), (std::vector<int32_t> {1, 2, 3, 4}));
    EXPECT_EQ(entity.GetNextHitmarkSlot(), 0);
    entity.AddHitmark(0, 5, -1, -1, 171, 50);
    EXPECT_EQ(Values(), (std::vector<int32_t> {5, 2, 3, 4}));
}

TEST_F(ClientEntityTest, FullSlotsFollowTheStackingMode) {
    struct Case {
        int32_t type;
        int32_t value;
        std::vector<int32_t> values;
    };
    // Slots hold 4, 2, 6, 2 with end cycles 170, 171, 172, 173.
    const Case cases[] = {
        {0, 3, {4, 3, 6, 2}},   // smallest (lowest slot on a tie), when larger
        {0, 2, {4, 2, 6, 2}},   // not larger than the smallest: dropped
        {1, 9, {9, 2, 6, 2}},   // the one that ends first
        {2, 9, {4, 2, 6, 2}},   // never replaces
        {3, 9, {9, 2, 6, 2}},   // another mode: slot 0
        {-1, 9, {4, 2, 6, 2}},  // the empty hitmark never replaces
    };
    for (const Case& c : cases) {
        ClientEntity e;
        const int32_t start[] = {4, 2, 6, 2};
        for (int32_t i = 0; i < 4; ++i) e.AddHitmark(0, start[i], -1, -1, 100, i);
        e.AddHitmark(c.type, c.value, -1, -1, 101, 0);
        std::vector<int32_t> values;
        for (const auto& h : e.GetHitmarks()) values.push_back(h.m_value);
        EXPECT_EQ(values, c.values) << "type " << c.type << " value " << c.value;
    }
}

TEST_F(ClientEntityTest, EmptyHitmarkKeepsAFreeSlotForItsDelay) {
    entity.AddHitmark(-1, 0, -1, -1, 100, 5);
    EXPECT_EQ(entity.GetHitmarks()[0].m_type, -1);
    EXPECT_EQ(entity.GetHitmarks()[0].m_endCycle, 105);
    entity.AddHitmark(0, 1, -1, -1, 104, 0);
    EXPECT_EQ(entity.GetHitmarks()[1].m_value, 1);
}

TEST_F(ClientEntityTest, HeadbarOfAShownTypeOnlyAddsAnEvent) {
    entity.AddHeadbar(0, 100, 0, 0, 30, 30);
    entity.AddHeadbar(1, 100, 0, 0, 30, 30);
    entity.AddHeadbar(0, 100, 10, 5, 30, 20);
    EXPECT_EQ(HeadbarIds(), (std::vector<int32_t> {1, 0}));
    ASSERT_EQ(entity.GetHeadbars()[1]->GetEvents().size(), 2u);
    EXPECT_EQ(entity.GetHeadbars()[1]->GetEvents()[1]->m_startCycle, 105);
    EXPECT_TRUE(entity.HasHeadbar());
}

TEST_F(ClientEntityTest, NewHeadbarGoesBeforeTheLastNotRankedAbove) {
    // Sort ranks 10, 30, 20 and then 5: each lands before the last one
    // ranked at or below it, at the front when there is none.
    entity.AddHeadbar(0, 100, 0, 0, 1, 1);
    entity.AddHeadbar(2, 100, 0, 0, 1, 1);
    entity.AddHeadbar(1, 100, 0, 0, 1, 1);
    EXPECT_EQ(HeadbarIds(), (std::vector<int32_t> {2, 1, 0}));
    entity.AddHeadbar(5, 100, 0, 0, 1, 1);
    EXPECT_EQ(HeadbarIds(), (std::vector<int32_t> {5, 2, 1, 0}));
}

TEST_F(ClientEntityTest, FifthHeadbarTypeEvictsOrIsDropped) {
    for (int32_t bar : {0, 1, 2, 3}) entity.AddHeadbar(bar, 100, 0, 0, 1, 1);
    const std::vector<int32_t> shown = HeadbarIds();
    // Type 4 ranks 60 for replacement, above all four shown (50 at most).
    entity.AddHeadbar(4, 100, 0, 0, 1, 1);
    EXPECT_EQ(HeadbarIds(), shown);
    // Type 5 ranks 10: it evicts the shown type ranked highest, type 0 (50).
    entity.AddHeadbar(5, 100, 0, 0, 1, 1);
    std::vector<int32_t> ids = HeadbarIds();
    EXPECT_EQ(ids.size(), 4u);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 0), 0);
    EXPECT_EQ(std::count(ids.begin(), ids.end(), 5), 1);
}

TEST_F(ClientEntityTest, ClearHeadbarRemovesItsType) {
    entity.AddHeadbar(0, 100, 0, 0, 1, 1);
    entity.AddHeadbar(1, 100, 0, 0, 1, 1);
    entity.ClearHeadbar(0);
    EXPECT_EQ(HeadbarIds(), std::vector<int32_t> {1});
    entity.ClearHeadbar(1);
    EXPECT_FALSE(entity.HasHeadbar());
}

TEST_F(ClientEntityTest, HeadbarsExpireWithTheirLastChange) {
    // Head bar types here show for 70 cycles after their change.
    entity.AddHeadbar(0, 100, 10, 0, 1, 1);
    entity.AddHeadbar(1, 100, 0, 50, 1, 1);  // starts at 150
    entity.ExpireHeadbars(120);
    EXPECT_EQ(HeadbarIds().size(), 2u) << "one shows, one has not started";
    entity.ExpireHeadbars(180);
    EXPECT_EQ(HeadbarIds(), std::vector<int32_t> {1});
    entity.ExpireHeadbars(220);
    EXPECT_FALSE(entity.HasHeadbar());
}

TEST_F(ClientEntityTest, SpotAnimationsBySlot) {
    entity.AddSpotAnim(2, 40, 92, 0, 100);
    entity.AddSpotAnim(1, 41, 0, 5, 100);
    const auto& spots = entity.GetSpotAnims();
    ASSERT_EQ(spots.size(), 2u);
    EXPECT_EQ(spots.begin()->first, 1);
    EXPECT_EQ(spots.at(1).m_frame, -1);
    EXPECT_EQ(spots.at(1).m_startCycle, 105);
    EXPECT_EQ(spots.at(2).m_frame, 0);
    EXPECT_EQ(spots.at(2).m_height, 92);
    // A new one in a slot replaces the old.
    entity.AddSpotAnim(2, 42, 0, 0, 200);
    EXPECT_EQ(spots.at(2).m_id, 42);
    EXPECT_EQ(spots.at(2).m_startCycle, 200);
    entity.AddSpotAnim(2, 65535, 0, 0, 200);
    entity.AddSpotAnim(1, -1, 0, 0, 200);
    EXPECT_TRUE(spots.empty());
}

TEST_F(ClientEntityTest, RouteStepsKeepNineAndShiftWithTheArea) {
    for (int32_t i = 1; i <= 10; ++i) entity.PushRouteStep(i, 20 + i, int8_t(i % 3));
    EXPECT_EQ(entity.m_routeLength, 9);
    EXPECT_EQ(entity.GetServerX(), 10);
    EXPECT_EQ(entity.m_routeX[9], 1);
    EXPECT_EQ(entity.m_routeSpeed[0], 1);
    entity.m_x = 10 * 128 + 64;
    entity.m_z = 30 * 128 + 64;
    entity.ShiftBy(8, -8);
    EXPECT_EQ(entity.GetServerX(), 2);
    EXPECT_EQ(entity.GetServerZ(), 38);
    EXPECT_EQ(entity.m_x, 2 * 128 + 64);
    EXPECT_EQ(entity.m_z, 38 * 128 + 64);
}

TEST_F(ClientEntityTest, ScriptedOverlaysInSlotOrder) {
    EXPECT_FALSE(entity.HasScriptedOverlays());
    entity.SetScriptedOverlay(5, 12);
    entity.SetScriptedOverlay(1, 30);
    entity.SetScriptedOverlay(5, 13);
    EXPECT_EQ(entity.GetScriptedOverlays(), (std::vector<int32_t> {30, 13}));
    EXPECT_EQ(entity.GetScriptedOverlayIndex(5), 13);
    EXPECT_EQ(entity.GetScriptedOverlayIndex(2), -1);
    entity.RemoveScriptedOverlay(1);
    EXPECT_EQ(entity.GetScriptedOverlays(), std::vector<int32_t> {13});
}

}  // namespace
}  // namespace tvk::quellmark
