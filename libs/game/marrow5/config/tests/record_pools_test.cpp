// Every record type of the engine's config lists comes from its own pool,
// registered under its name with the first capacity its list's use calls for.
#include <gtest/gtest.h>

#include <cstring>

#include "game/marrow5/types/achievement_type.h"
#include "game/marrow5/types/bas_type.h"
#include "game/marrow5/types/cursor_type.h"
#include "game/marrow5/types/db_types.h"
#include "game/marrow5/types/effect_anim_type.h"
#include "game/marrow5/types/enum_type.h"
#include "game/marrow5/types/floor_types.h"
#include "game/marrow5/types/headbar_type.h"
#include "game/marrow5/types/hitmark_type.h"
#include "game/marrow5/types/idk_type.h"
#include "game/marrow5/types/inv_type.h"
#include "game/marrow5/types/light_type.h"
#include "game/marrow5/types/loc_type.h"
#include "game/marrow5/types/map_element_type.h"
#include "game/marrow5/types/msi_type.h"
#include "game/marrow5/types/npc_type.h"
#include "game/marrow5/types/obj_type.h"
#include "game/marrow5/types/param_type.h"
#include "game/marrow5/types/quest_type.h"
#include "game/marrow5/types/seq_group_type.h"
#include "game/marrow5/types/seq_type.h"
#include "game/marrow5/types/skybox_type.h"
#include "game/marrow5/types/struct_type.h"
#include "game/marrow5/types/water_type.h"
#include "game/marrow5/types/world_area_type.h"
#include "game/marrow5/vars/var_type.h"
#include "tvl/memory/pool_debug.h"

namespace tvk::game {
namespace {

// Finds a registered pool by its name, or returns null if there is none. The result points into a
// static list that the next call clears and fills again, so use it before calling again.
const shareduniquedebug::SharedPoolInfo* FindPool(const char* name) {
    static shareduniquedebug::PoolInfoList list;
    list.clear();
    shareduniquedebug::GetSharedPoolList(list);
    for (size_t i = 0; i < list.size(); ++i) {
        // Compares the characters, since the name in the list and the one asked for need not be
        // the same pointer.
        if (std::strcmp(list[i].m_name, name) == 0) return &list[i];
    }
    return nullptr;
}

// The pool a record made for a list comes from, and how many records it holds.
template <class T>
uint64_t LiveInPool() {
    // Filled in by the pool itself, so no search by name is needed and the caller need not know
    // the pool's registered name.
    shareduniquedebug::SharedPoolInfo info;
    T::Pool::GetSharedPoolInfo(info);
    return info.m_numLive;
}

TEST(RecordPools, EveryRecordTypeHasItsPoolUnderItsName) {
    const struct {
        const char* name;
        uint64_t capacity;
    } kPools[] = {
        {"game::ParamType", 640},         {"game::DBRowType", 128},         {"game::DBTableType", 4},
        {"game::InvType", 32},            {"game::VarType", 5504},          {"game::VarBitType", 2048},
        {"game::BASType", 96},            {"game::FloorUnderlayType", 128}, {"game::FloorOverlayType", 128},
        {"game::HitmarkType", 32},        {"game::HeadbarType", 32},        {"game::IDKType", 32},
        {"game::MapElementType", 512},    {"game::MSIType", 32},            {"game::QuestType", 128},
        {"game::SeqGroupType", 64},       {"game::LightType", 32},          {"game::SkyBoxType", 16},
        {"game::WaterType", 16},          {"game::CursorType", 64},         {"game::WorldAreaType", 1024},
        {"game::EnumType", 128},          {"game::EffectAnimType", 256},    {"game::StructType", 1024},
        {"game::AchievementType", 256},   {"game::LocType", 256},           {"game::NPCType", 216},
        {"game::ObjType", 96},            {"game::SeqType", 96},
    };
    for (const auto& pool : kPools) {
        const shareduniquedebug::SharedPoolInfo* info = FindPool(pool.name);
        // Stops at the first missing pool, since the next check dereferences the pointer. A wrong
        // capacity only records a failure, so the remaining pools are still compared.
        ASSERT_NE(info, nullptr) << pool.name;
        EXPECT_EQ(info->m_firstPoolCapacity, pool.capacity) << pool.name;
    }
}

TEST(RecordPools, RecordsMadeForAListComeFromTheirPool) {
    // The pools are shared by the whole process and may already hold records, so the test compares
    // with these starting counts and not with 0.
    const uint64_t vars = LiveInPool<VarType>();
    const uint64_t bits = LiveInPool<VarBitType>();
    {
        // The inner block limits the lifetime of both records: when it ends, the last shared_ptr
        // to each goes and the record returns to its pool.
        const shared_ptr<VarType> var = MakeRecord<VarType>(nullptr, 3);
        const shared_ptr<VarBitType> bit = MakeRecord<VarBitType>(nullptr, 4);
        EXPECT_EQ(LiveInPool<VarType>(), vars + 1);
        // Checking both pools shows that each type draws on its own: one record of each raises
        // each count by one, where a shared pool would rise by two.
        EXPECT_EQ(LiveInPool<VarBitType>(), bits + 1);
        EXPECT_EQ(bit->GetMyID(), 4);
    }
    // Back at the starting count, which shows that releasing a record gives its place back.
    EXPECT_EQ(LiveInPool<VarType>(), vars);
    EXPECT_EQ(LiveInPool<VarBitType>(), bits);
}

}  // namespace
}  // namespace tvk::game
