// The provider's table of type lists: one list for every config group that
// has a record type, each with its record cache's size.
#include <gtest/gtest.h>

#include <algorithm>

#include "assert_capture.h"
#include "config_provider_fixture.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/types/achievement_type.h"
#include "game/marrow5/types/db_types.h"
#include "game/marrow5/types/map_element_type.h"

namespace tvk::game {
namespace {

using G = CaskConfigGroup;
using test::kConfig;

class TypeListTableTest : public test::ConfigProviderFixture {
protected:
    // Groups of the config archive, each of count empty records.
    void AddRecords(uint32_t group, uint32_t count) {
        std::vector<uint32_t> files(count);
        std::vector<cachegen::Bytes> records(count, cachegen::Bytes{0});
        for (uint32_t f = 0; f < count; ++f) files[f] = f;
        auto& groups = m_store.layouts[kConfig].groups;
        groups.push_back(test::IndexGroup(group, files));
        std::sort(groups.begin(), groups.end(), [](const auto& a, const auto& b) { return a.id < b.id; });
        m_store.groups[kConfig << 24 | group] = count == 1 ? records[0] : test::StoredGroup(records);
    }
    // Looks every id up once, waiting for the first to download.
    template <class T>
    void LookUpAll(uint32_t count) {
        ASSERT_TRUE(test::WaitFor([&] {
            Step();
            return m_config->GetConfig<T>(0) != nullptr;
        }));
        for (uint32_t id = 1; id < count; ++id) ASSERT_TRUE(m_config->GetConfig<T>(int32_t(id))) << id;
    }
    int Misses(const CaskConfigGroup* group) { return m_config->GetList(group)->GetDebugStats().misses; }
};

TEST_F(TypeListTableTest, EveryGroupWithARecordTypeGetsItsList) {
    const CaskConfigGroup* const kGroups[] = {
        G::FLUTYPE,      G::IDKTYPE,      G::FLOTYPE,          G::INVTYPE,     G::LOCTYPE,       G::ENUMTYPE,
        G::NPCTYPE,      G::OBJTYPE,      G::PARAMTYPE,        G::SEQTYPE,     G::SPOTTYPE,      G::STRUCTTYPE,
        G::SKYBOXTYPE,   G::LIGHTTYPE,    G::BASTYPE,          G::CURSORTYPE,  G::MSITYPE,       G::QUESTTYPE,
        G::MELTYPE,      G::DBTABLETYPE,  G::DBROWTYPE,        G::HITMARKTYPE, G::VAR_PLAYER,    G::VAR_NPC,
        G::VAR_CLIENT,   G::VAR_OBJECT,   G::VAR_CLAN,         G::VAR_CLAN_SETTING, G::VAR_PLAYER_GROUP,
        G::VAR_BIT,      G::HEADBARTYPE,  G::WATERTYPE,        G::SEQGROUPTYPE, G::ACHIEVEMENTTYPE,
    };
    for (const CaskConfigGroup* group : kGroups) m_strategies[group->GetGroupID()] = configtype::NO_PRELOAD;
    m_strategies[G::WORLDAREATYPE->GetGroupID()] = configtype::PRELOAD_ALL;
    Start();
    test::AssertCapture asserts;
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return m_config->GetListsStillLoadingCount() == 0;
    }));
    EXPECT_EQ(asserts.Count(), 0u);
    for (const CaskConfigGroup* group : kGroups) {
        const BaseConfigTypeList* list = m_config->GetList(group);
        ASSERT_NE(list, nullptr) << G::GetTypeName(group);
        EXPECT_EQ(list->GetConfigGroup(), group);
    }
    EXPECT_NE(m_config->GetList(G::WORLDAREATYPE), nullptr);
    // 29 lists on the template (seven of them variable lists) and the two
    // quick-chat lists.
    EXPECT_NE(m_config->GetQuickChatCatTypeList(), nullptr);
    EXPECT_NE(m_config->GetQuickChatPhraseTypeList(), nullptr);
    // The lists whose records reach other lists keep the provider.
    auto* achievements = static_cast<AchievementTypeList*>(m_config->GetList(G::ACHIEVEMENTTYPE));
    EXPECT_EQ(achievements->GetConfigProvider(), m_config.get());
}

TEST_F(TypeListTableTest, RecordCachesKeepTheirListsSizes) {
    m_strategies[G::DBTABLETYPE->GetGroupID()] = configtype::NO_PRELOAD;
    m_strategies[G::MELTYPE->GetGroupID()] = configtype::NO_PRELOAD;
    AddRecords(G::MELTYPE->GetGroupID(), 600);
    AddRecords(G::DBTABLETYPE->GetGroupID(), 5);
    Start();
    ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));

    // Four tables fit; the fifth evicts table 0, which is built again.
    LookUpAll<DBTableType>(5);
    const int tables = Misses(G::DBTABLETYPE);
    EXPECT_EQ(tables, 5);
    m_config->GetConfig<DBTableType>(4);
    EXPECT_EQ(Misses(G::DBTABLETYPE), tables);
    m_config->GetConfig<DBTableType>(0);
    EXPECT_EQ(Misses(G::DBTABLETYPE), tables + 1);

    // The map-element cache has no budget: 600 records, none evicted.
    LookUpAll<MapElementType>(600);
    const int elements = Misses(G::MELTYPE);
    for (int32_t id = 0; id < 600; ++id) ASSERT_TRUE(m_config->GetConfig<MapElementType>(id));
    EXPECT_EQ(Misses(G::MELTYPE), elements);
}

}  // namespace
}  // namespace tvk::game
