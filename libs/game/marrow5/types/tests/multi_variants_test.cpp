// Multi-locations and multi-elements choosing their variant by a player
// variable, through the config provider over a scripted store: player
// variable 0 (an integer) and variable bit 1 (bits 4 to 7 of variable 0).
#include <gtest/gtest.h>

#include "cachegen/engine_record_encoder.h"
#include "game/marrow5/config/tests/config_provider_fixture.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/vars/player_var_domain.h"

namespace tvk::game {
namespace {

// Fills the store with one player variable, two variable bits and the multi records, then holds
// back each test until those records have loaded.
class MultiVariantsTest : public test::ConfigProviderFixture {
protected:
    // The order matters: layouts and groups are in place before Start, and the records are waited
    // for before the variables are given the provider.
    void SetUp() override {
        cachegen::EngineVarRecord integer;
        integer.dataType = 0;
        // Groups in ascending order, as an index holds them.
        m_store.layouts[test::kConfig].groups = {test::IndexGroup(MEL, {1, 5, 9}), test::IndexGroup(60, {0}),
                                                 test::IndexGroup(69, {0, 1})};
        // Groups are keyed by the archive number in the top byte and the group number below it.
        m_store.groups[test::kConfig << 24 | 60] = cachegen::EncodeEngineVar(integer);
        m_store.groups[test::kConfig << 24 | 69] =
            test::StoredGroup({cachegen::EncodeEngineVarBit(0, 0, 0, 3), cachegen::EncodeEngineVarBit(0, 0, 4, 7)});
        // Element 1: variants 5, none, 9 by variable 0, no default.
        m_store.groups[test::kConfig << 24 | MEL] =
            test::StoredGroup({{26, 0xFF, 0xFF, 0, 0, 2, 0, 5, 0xFF, 0xFF, 0, 9, 0}, {0}, {0}});
        const uint32_t locs = CaskArchive::CASK_CONFIG_LOC->GetArchiveID();
        // Ten empty records, so that the variants 4, 7 and 9 exist as locations; files 1 and 2 are
        // replaced below.
        std::vector<cachegen::Bytes> files(10, cachegen::Bytes{0});
        // 1: variants 7, 9, default 4 by variable 0; 2: the same by variable bit 1.
        files[1] = {92, 0xFF, 0xFF, 0, 0, 0, 4, 1, 0, 7, 0, 9, 0};
        // Here the variable bit is named and the variable is 65535, the reverse of file 1.
        files[2] = {92, 0, 1, 0xFF, 0xFF, 0, 4, 1, 0, 7, 0, 9, 0};
        std::vector<uint32_t> ids;
        for (uint32_t i = 0; i < files.size(); ++i) ids.push_back(i);
        m_store.layouts[locs].groups = {test::IndexGroup(0, ids)};
        m_store.groups[locs << 24 | 0] = test::StoredGroup(files);
        for (const CaskConfigGroup* g : {CaskConfigGroup::VAR_PLAYER, CaskConfigGroup::VAR_BIT,
                                         CaskConfigGroup::LOCTYPE, CaskConfigGroup::MELTYPE}) {
            m_strategies[g->GetGroupID()] = configtype::NO_PRELOAD;
        }
        Start();
        ASSERT_TRUE(RunUntilStage(ConfigProvider::STAGE_LOADED));
        // A record asked for may not be there yet, so the lookups are repeated with a step between
        // them until all of them answer.
        ASSERT_TRUE(test::WaitFor([&] {
            Step();
            return Var() && m_config->GetVarBitType(1) && m_config->GetConfig<LocType>(1) &&
                   m_config->GetConfig<LocType>(2) && m_config->GetConfig<MapElementType>(1);
        }));
        m_vars.SetConfigProvider(m_config.get());
    }
    const shared_ptr<VarType>& Var() const { return m_config->GetVarType(VarDomainType::PLAYER, 0); }
    // Writes both containers, since LocVariant reads m_vars and ElementVariant reads m_sparse;
    // setting only one would leave the other helper on the old value.
    void Set(int32_t value) {
        m_vars.SetVarValue(Var(), VarValue(value));
        m_sparse.SetVarValue(Var(), VarValue(value));
    }
    // The variant's id, -1 for none; asked until the records have loaded.
    int32_t LocVariant(int32_t base) {
        shared_ptr<LocType> out;
        const DataStatus* status = nullptr;
        EXPECT_TRUE(test::WaitFor([&] {
            Step();
            status = m_config->GetConfig<LocType>(base)->GetMultiLoc(out, &m_vars, m_config.get());
            return status != &DataStatus::NOTLOADED;
        }));
        return status == &DataStatus::READY ? out->GetMyID() : -1;
    }
    // The variant's id, -1 for none; a variant that exists is asked for
    // until its record has loaded.
    int32_t ElementVariant(bool exists) {
        shared_ptr<MapElementType> out;
        test::WaitFor([&] {
            Step();
            out = m_config->GetConfig<MapElementType>(1)->GetMultiME(&m_sparse, m_config.get());
            return out != nullptr || !exists;
        });
        return out ? out->GetMyID() : -1;
    }

    static constexpr uint32_t MEL = 36;  // the map elements' group
    PlayerVarDomain m_vars;
    VarContainerSparse m_sparse;
};

TEST_F(MultiVariantsTest, LocationVariantsFollowThePlayerVariable) {
    struct Case {
        int32_t value, id;
    };
    // The decoded list is 7, 9, 4. Values 0 and 1 pick an id, 2 lands on the default itself, and 3
    // and -1 are out of range and take the default too.
    const Case kCases[] = {{0, 7}, {1, 9}, {2, 4}, {3, 4}, {-1, 4}};
    for (const Case& c : kCases) {
        Set(c.value);
        EXPECT_EQ(LocVariant(1), c.id) << c.value;
    }
    // Through the variable bit: bits 4 to 7 hold 1.
    Set(0x10);
    // The whole variable is 16, which would be out of range and give 4; getting 9 shows that only
    // the four bits were read.
    EXPECT_EQ(LocVariant(2), 9);
    int value = 0, var = 0, bit = 0, base = 0;
    EXPECT_EQ(m_config->GetConfig<LocType>(2)->GetMultiLocValue(value, var, bit, base, &m_vars, m_config.get()),
              &DataStatus::READY);
    EXPECT_EQ(value, 1);
    // The switch reports the variable bit it used and leaves the variable at -1, as the record
    // names no variable directly.
    EXPECT_EQ(bit, 1);
    EXPECT_EQ(var, -1);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(m_config->GetConfig<LocType>(2)->GetMultiLocValue(value, var, bit, base, nullptr, m_config.get()),
              &DataStatus::MISSING);
}

TEST_F(MultiVariantsTest, TheEntityMemoFollowsAVariableChange) {
    const shared_ptr<LocType> base = m_config->GetConfig<LocType>(1);
    // The memo lives across both lookups below, so the second one meets an answer already stored
    // for the value 0.
    LocType::MultiLocTypeCache memo;
    shared_ptr<LocType> out;
    Set(0);
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return memo.GetMultiLoc(out, base, &m_vars, m_config.get()) == &DataStatus::READY;
    }));
    EXPECT_EQ(out->GetMyID(), 7);
    Set(1);
    ASSERT_TRUE(test::WaitFor([&] {
        Step();
        return memo.GetMultiLoc(out, base, &m_vars, m_config.get()) == &DataStatus::READY;
    }));
    // Had the stored answer been reused after the change, this would still be 7.
    EXPECT_EQ(out->GetMyID(), 9);
}

TEST_F(MultiVariantsTest, ElementVariantsFollowThePlayerVariable) {
    // Ids 5, 65535, 9 stored as (5, -1, 9, -1).
    struct Case {
        int32_t value, id;
    };
    // Value 1 picks the empty entry and so no element. Out of range, an element differs from a
    // location: 3 and -1 give 5, the first id, and not the -1 at the end of the list.
    const Case kCases[] = {{0, 5}, {1, -1}, {2, 9}, {3, 5}, {-1, 5}};
    for (const Case& c : kCases) {
        Set(c.value);
        EXPECT_EQ(ElementVariant(c.id != -1), c.id) << c.value;
    }
    Set(1);
    // No variant is answered with the shared null type, compared here by pointer.
    EXPECT_EQ(m_config->GetConfig<MapElementType>(1)->GetMultiME(&m_sparse, m_config.get()),
              MapElementType::NullMapElementType);
}

}  // namespace
}  // namespace tvk::game
