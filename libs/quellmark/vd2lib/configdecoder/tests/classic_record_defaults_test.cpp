// Records start from their defaults: a field its file does not mention
// keeps the value the record was built with.
#include <gtest/gtest.h>

#include "cachegen/classic_record_encoder.h"
#include "quellmark/vd2lib/configdecoder/db_types.h"
#include "quellmark/vd2lib/configdecoder/inv_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/param_type.h"
#include "quellmark/vd2lib/configdecoder/spot_type.h"
#include "quellmark/vd2lib/configdecoder/struct_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark::configdecoder {
namespace {

using test::ConfigArchive;

// The archive holds one NPC file that sets only a name, so List(0) runs the real lookup and
// decode. Every value checked after the name is therefore one that decoding left alone.
TEST(ClassicRecordDefaults, NpcWithOnlyANameKeepsEveryOtherDefault) {
    cachegen::NpcRecord named;
    named.name = "Guard";
    ConfigArchive config({{NpcType::CONFIG_GROUP, {cachegen::EncodeNpc(named)}}});
    ASSERT_TRUE(config.ok);
    // ResetCache and Init act on state shared by the whole process. Clearing the cache first keeps
    // a record that another test listed under id 0 from being returned in place of Guard.
    NpcType::ResetCache();
    NpcType::Init(config.archive, nullptr);
    const shared_ptr<NpcType> npc = NpcType::List(0);
    EXPECT_EQ(npc->m_id, 0);
    EXPECT_EQ(npc->m_name, "Guard");
    EXPECT_EQ(npc->m_size, 1);
    // These fields share the default -1, so one loop checks them all; m_category is no animation
    // but has the same default. The loop reports only the wrong value, so on a failure the field
    // must be found by hand.
    const int32_t anims[] = {npc->m_readyAnim,        npc->m_readyTurnLeftAnim, npc->m_readyTurnRightAnim,
                             npc->m_walkForwardAnim,  npc->m_walkBackwardAnim,  npc->m_walkLeftAnim,
                             npc->m_walkRightAnim,    npc->m_runForwardAnim,    npc->m_runBackwardAnim,
                             npc->m_runLeftAnim,      npc->m_runRightAnim,      npc->m_crawlForwardAnim,
                             npc->m_crawlBackwardAnim, npc->m_crawlLeftAnim,    npc->m_crawlRightAnim,
                             npc->m_category};
    for (int32_t anim : anims) EXPECT_EQ(anim, -1);
    EXPECT_EQ(npc->m_resizeH, 128);
    EXPECT_EQ(npc->m_resizeV, 128);
    EXPECT_EQ(npc->m_turnSpeed, 32);
    EXPECT_EQ(npc->m_level, -1);
    EXPECT_TRUE(npc->m_minimapVisible);
    EXPECT_TRUE(npc->m_active);
    EXPECT_TRUE(npc->m_slowTurnWhileMoving);
    EXPECT_FALSE(npc->m_drawPriority);
    EXPECT_FALSE(npc->m_follower);
    EXPECT_EQ(npc->m_multiVarBit, -1);
    EXPECT_EQ(npc->m_multiVarp, -1);
    EXPECT_TRUE(npc->m_multiNpc.empty());
    EXPECT_TRUE(npc->m_models.empty());
    EXPECT_TRUE(npc->m_params.empty());
    EXPECT_FALSE(npc->HasHeadIcons());
    for (const std::string& op : npc->m_ops) EXPECT_EQ(op, "");
    // A missing file is all defaults, with the id the lookup gave it.
    EXPECT_EQ(NpcType::List(41)->m_id, 41);
    // The group has a single file, so id 41 lies past its end. List still returns a record rather
    // than null, which lets callers read it without a check.
    EXPECT_EQ(NpcType::List(41)->m_name, "");
    // The archive is a local of this test and List reaches it through the type's static state.
    // Emptying the cache and passing null detaches the type before config is destroyed.
    NpcType::ResetCache();
    NpcType::Init(nullptr, nullptr);
}

TEST(ClassicRecordDefaults, ObjectWithoutFile) {
    // Built directly, with no Init and no List, so these are the values of the constructor and
    // member initialisers alone. The id stays -1 because no lookup assigned one.
    const ObjType obj;
    EXPECT_EQ(obj.m_id, -1);
    EXPECT_EQ(obj.m_cost, 1);
    EXPECT_EQ(obj.m_spriteZoom, 2000);
    EXPECT_EQ(obj.m_wearPos, -1);
    EXPECT_EQ(obj.m_wearPos2, -1);
    EXPECT_EQ(obj.m_wearPos3, -1);
    // The default here is -2, not the -1 of the fields around it, so this one cannot move into the
    // minusOne list below.
    EXPECT_EQ(obj.m_shiftClickIop, -2);
    EXPECT_EQ(obj.m_unsetMarker, -1);
    // Two of the ten option slots start out filled: "Take" at index 2 and "Drop" at index 4.
    // Comparing whole arrays also proves that the other eight are empty.
    const std::array<std::string, 5> ops = {"", "", "Take", "", ""};
    const std::array<std::string, 5> iops = {"", "", "", "", "Drop"};
    EXPECT_EQ(obj.m_ops, ops);
    EXPECT_EQ(obj.m_iops, iops);
    // Worn models, head models and links to other objects all use -1 for none. Zero would not do
    // as that marker, since 0 is a usable id.
    const int32_t minusOne[] = {obj.m_manWear,    obj.m_manWear2,    obj.m_womanWear,      obj.m_womanWear2,
                                obj.m_manWear3,   obj.m_womanWear3,  obj.m_manHead,        obj.m_manHead2,
                                obj.m_womanHead,  obj.m_womanHead2,  obj.m_category,       obj.m_certLink,
                                obj.m_certTemplate, obj.m_boughtLink, obj.m_boughtTemplate, obj.m_placeholderLink,
                                obj.m_placeholderTemplate};
    for (int32_t v : minusOne) EXPECT_EQ(v, -1);
    EXPECT_EQ(obj.m_resizeX, 128);
    EXPECT_EQ(obj.m_resizeY, 128);
    EXPECT_EQ(obj.m_resizeZ, 128);
    EXPECT_EQ(obj.m_manWearOffsetY, 0);
    EXPECT_EQ(obj.m_weight, 0);
    EXPECT_FALSE(obj.m_members);
    EXPECT_FALSE(obj.m_stockMarket);
    EXPECT_FALSE(obj.m_stockMarketHere);
    EXPECT_TRUE(obj.m_countObj.empty());
}

TEST(ClassicRecordDefaults, SequenceWithoutFile) {
    const SeqType seq;
    EXPECT_EQ(seq.m_priority, 5);
    EXPECT_EQ(seq.m_maxLoops, 99);
    // The flag is checked beside the value because 99 alone cannot tell an untouched record from
    // one whose file gave 99.
    EXPECT_FALSE(seq.m_maxLoopsSet);
    EXPECT_EQ(seq.m_duplicateBehaviour, 2);
    EXPECT_EQ(seq.m_keyFrameSet, -1);
    EXPECT_EQ(seq.m_loopOffset, -1);
    EXPECT_EQ(seq.m_replaceHeldLeft, -1);
    EXPECT_EQ(seq.m_replaceHeldRight, -1);
    EXPECT_EQ(seq.m_preanimMove, -1);
    EXPECT_EQ(seq.m_postanimMove, -1);
    EXPECT_EQ(seq.m_start, 0);
    EXPECT_EQ(seq.m_end, 0);
    EXPECT_TRUE(seq.m_frames.empty());
    EXPECT_TRUE(seq.m_labelMask.empty());
}

TEST(ClassicRecordDefaults, SmallRecordsWithoutFile) {
    // Only the spot group is asked for; ConfigGroups fills every lower group with one file of a
    // single zero byte. A group that exists here thus has file 0 and no other, so the ids 5, 3, 9
    // and 2 listed below have no file behind them.
    ConfigArchive config({{SpotType::CONFIG_GROUP, {{0}}}});
    SpotType::ResetCache();
    SpotType::Init(config.archive, nullptr);
    StructType::ResetCache();
    StructType::Init(config.archive);
    ParamType::ResetCache();
    ParamType::Init(config.archive);
    InvType::ResetCache();
    InvType::Init(config.archive);

    const shared_ptr<SpotType> spot = SpotType::List(5);
    EXPECT_EQ(spot->m_id, 5);
    EXPECT_EQ(spot->m_model, 0);
    EXPECT_EQ(spot->m_anim, -1);
    EXPECT_EQ(spot->m_resizeH, 128);
    EXPECT_EQ(spot->m_resizeV, 128);
    EXPECT_EQ(spot->m_angle, 0);

    const shared_ptr<ParamType> param = ParamType::List(3);
    // Type 0 is not the string type, so the numeric default is the one that applies; the string
    // default is still checked to be empty.
    EXPECT_EQ(param->m_type, 0);
    EXPECT_FALSE(param->IsStringType());
    EXPECT_EQ(param->m_defaultNumber, 0);
    EXPECT_EQ(param->m_defaultString, "");
    EXPECT_TRUE(param->m_autoDisable);

    const shared_ptr<StructType> structType = StructType::List(9);
    EXPECT_EQ(structType->m_id, 9);
    // The struct holds no parameters, so asking for key 1 gives back the caller's own fallback, 7.
    EXPECT_EQ(structType->GetParam(1, 7), 7);
    EXPECT_EQ(InvType::List(2)->m_size, 0);

    // The database records are built directly, so nothing has to be reset or detached for them
    // afterwards.
    const DBRowType row;
    EXPECT_EQ(row.GetDbTableId(), -1);  // no table named
    EXPECT_TRUE(row.m_columnValues.empty());
    EXPECT_TRUE(DBTableType().m_columnDefaultValues.empty());

    // The four functions must keep the same signature, or the braced list no longer has one
    // element type and auto cannot deduce it. The caches are emptied before the archive pointers
    // are dropped.
    for (auto reset : {&SpotType::ResetCache, &StructType::ResetCache, &ParamType::ResetCache, &InvType::ResetCache})
        reset();
    SpotType::Init(nullptr, nullptr);
    StructType::Init(nullptr);
    ParamType::Init(nullptr);
    InvType::Init(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::configdecoder
