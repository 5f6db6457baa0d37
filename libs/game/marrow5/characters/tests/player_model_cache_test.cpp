// The four-appearance cache of a player model's combined models: lookups
// and stores by the model's current appearance, least recently used
// replacement by frame time (an empty entry first, the earlier entry on
// equal times), a repeated store only refreshing its entry, and keys told
// apart by every field, customisations included.
#include "game/marrow5/characters/player_model_cache.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>
#include <vector>

#include "game/marrow5/characters/player_model.h"
#include "game/marrow5/characters/tests/customised_item.h"
#include "game/marrow5/types/obj_type_customisation.h"
#include "hal/time/frame_time.h"

namespace tvk::game {
namespace {

// A frame strictly later than the last one (the time is in milliseconds).
void NextFrame() {
    const uint64_t before = FrameTime::GetCurrentTimeMS();
    do {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        FrameTime::NewFrame();
    } while (FrameTime::GetCurrentTimeMS() == before);
}

// Appearance n: one position showing item n, no customisation.
void Wear(PlayerModel& player, int32_t item, const PlayerModel::Customisations& customisations = {}) {
    player.SetAppearance(Array<PlayerModelWearSlot>{{-1, item}},
                         customisations.empty() ? PlayerModel::Customisations(1) : customisations,
                         Array<uint8_t>(10, 0), Array<uint8_t>(10, 0), 0, -1);
}

shared_ptr<PlayerModelModelSet> Set() {
    return PlayerModelModelSetPool::MakeShared(PlayerModelModelSet::Request());
}

class PlayerModelCacheTest : public ::testing::Test {
protected:
    void SetUp() override { FrameTime::NewFrame(); }
    // Stores appearance `item` with a new set; the set.
    shared_ptr<PlayerModelModelSet> Store(int32_t item) {
        Wear(m_player, item);
        shared_ptr<PlayerModelModelSet> set = Set();
        m_cache.CacheModelSet(m_player, set);
        return set;
    }
    const shared_ptr<PlayerModelModelSet>& Find(int32_t item) {
        Wear(m_player, item);
        return m_cache.GetModelSet(m_player);
    }

    PlayerModel m_player{nullptr, nullptr};
    PlayerModelCache m_cache;
};

TEST_F(PlayerModelCacheTest, AnEmptyCacheMissesAndStaysEmpty) {
    EXPECT_EQ(Find(1), PlayerModelModelSet::NullPlayerModelSet);
    EXPECT_EQ(PlayerModelModelSet::NullPlayerModelSet, nullptr);
    for (const PlayerModelCacheEntry& entry : m_cache.GetEntries()) {
        EXPECT_EQ(entry.lastUsed, -1);
        EXPECT_EQ(entry.modelSet, nullptr);
    }
}

TEST_F(PlayerModelCacheTest, AFifthAppearanceReplacesTheLeastRecentlyUsed) {
    std::vector<shared_ptr<PlayerModelModelSet>> sets;
    for (int32_t item : {1, 2, 3, 4}) {
        NextFrame();
        sets.push_back(Store(item));
    }
    // 1 is used again, so 2 is now the one used longest ago.
    NextFrame();
    EXPECT_EQ(Find(1), sets[0]);
    NextFrame();
    const shared_ptr<PlayerModelModelSet> fifth = Store(5);
    EXPECT_EQ(Find(2), nullptr);
    EXPECT_EQ(m_cache.GetEntries()[1].modelSet, fifth);
    EXPECT_EQ(Find(1), sets[0]);
    EXPECT_EQ(Find(3), sets[2]);
    EXPECT_EQ(Find(4), sets[3]);
    EXPECT_EQ(Find(5), fifth);
}

TEST_F(PlayerModelCacheTest, OnEqualTimesTheLowerIndexIsReplaced) {
    NextFrame();
    for (int32_t item : {1, 2, 3, 4}) Store(item);  // all in one frame
    Store(5);
    EXPECT_EQ(Find(1), nullptr);
    // A hit in the same frame leaves every time equal: entry 0 goes again.
    EXPECT_NE(Find(2), nullptr);
    Store(6);
    EXPECT_EQ(Find(5), nullptr);
    EXPECT_NE(Find(6), nullptr);
}

TEST_F(PlayerModelCacheTest, StoringAHeldAppearanceRefreshesItAndKeepsItsSet) {
    NextFrame();
    const shared_ptr<PlayerModelModelSet> first = Store(1);
    NextFrame();
    Store(2);
    NextFrame();
    Store(1);  // a new set for the same appearance is dropped
    EXPECT_EQ(Find(1), first);
    EXPECT_EQ(m_cache.GetEntries()[0].lastUsed, int64_t(FrameTime::GetCurrentTimeMS()));
    EXPECT_EQ(m_cache.GetEntries()[2].lastUsed, -1);
}

TEST_F(PlayerModelCacheTest, EveryFieldOfTheAppearanceIsPartOfTheKey) {
    const auto base = [](PlayerModel& p) {
        p.SetAppearance(Array<PlayerModelWearSlot>{{3, -1}, {-1, 7}}, PlayerModel::Customisations(2),
                        Array<uint8_t>(10, 0), Array<uint8_t>(10, 0), 0, -1);
    };
    PlayerModel stored(nullptr, nullptr);
    base(stored);
    m_cache.CacheModelSet(stored, Set());

    struct Case {
        const char* what;
        std::function<void(PlayerModel&)> change;
        bool hits;
    };
    const shared_ptr<ObjTypeCustomisation> red = test::CustomisedItem(0x1111), alsoRed = test::CustomisedItem(0x1111),
                                           blue = test::CustomisedItem(0x2222);
    const auto customised = [](const shared_ptr<ObjTypeCustomisation>& c) {
        return [c](PlayerModel& p) {
            p.SetAppearance(p.GetWearSlots(), PlayerModel::Customisations{nullptr, c}, p.GetPlayerRecolourSlots(),
                            p.GetPlayerRematerialSlots(), p.GetGender(), p.GetNPCDisguise());
        };
    };
    const Case cases[] = {
        {"the same", [](PlayerModel&) {}, true},
        {"another kit", [](PlayerModel& p) { p.SetIDKPart(7, 4); }, false},  // base part 7 is position 0
        {"another item", [](PlayerModel& p) { p.SetObject(1, 8); }, false},
        {"another colour", [](PlayerModel& p) { p.SetIDKRecolourSlot(2, 1); }, false},
        {"another material", [](PlayerModel& p) { p.SetIDKRematerialSlot(9, 1); }, false},
        {"another gender", [](PlayerModel& p) { p.SetGender(1); }, false},
        {"a customisation", customised(red), false},
        // The disguise is not part of it.
        {"a disguise", [](PlayerModel& p) {
             p.SetAppearance(p.GetWearSlots(), p.GetCustomisations(), p.GetPlayerRecolourSlots(),
                             p.GetPlayerRematerialSlots(), p.GetGender(), 12);
         }, true},
    };
    for (const Case& c : cases) {
        PlayerModel probe(nullptr, nullptr);
        base(probe);
        c.change(probe);
        EXPECT_EQ(m_cache.GetModelSet(probe) != nullptr, c.hits) << c.what;
    }

    // Customisations compare by value: an equal one matches, another not.
    PlayerModel withRed(nullptr, nullptr);
    base(withRed);
    customised(red)(withRed);
    m_cache.CacheModelSet(withRed, Set());
    PlayerModel probe(nullptr, nullptr);
    base(probe);
    customised(alsoRed)(probe);
    EXPECT_NE(m_cache.GetModelSet(probe), nullptr);
    customised(blue)(probe);
    EXPECT_EQ(m_cache.GetModelSet(probe), nullptr);

    EXPECT_TRUE(PlayerModelCache::CustomisationMatches({}, {}));
    EXPECT_FALSE(PlayerModelCache::CustomisationMatches({nullptr}, {}));
    EXPECT_FALSE(PlayerModelCache::CustomisationMatches({red}, {nullptr}));
    EXPECT_TRUE(PlayerModelCache::CustomisationMatches({red, nullptr}, {alsoRed, nullptr}));
}

}  // namespace
}  // namespace tvk::game
