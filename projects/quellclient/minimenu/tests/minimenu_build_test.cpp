// Building the menu from what mouse picking found and from interface
// components, inside a real client: NPCs from an NPC update of types decoded
// from our own records, players in the player table, locations in the world
// scene, object stacks of the build area.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "log_capture.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/scene/client_npc.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/npc_update.h"
#include "quellclient/scene/receive_player_positions.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/model/tests/model_fixture.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/social/display_name.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "entity_types.h"
#include "recording_client.h"
#include "tvl/string/string_tools.h"

namespace tvk::quellmark::minimenu {
namespace {

using configdecoder::LocType;
using configdecoder::NpcType;
using configdecoder::ObjType;
using dash3d::MousePickingHelper;
using Op = MinimenuOps;

constexpr int32_t kMouseX = 200, kMouseY = 150;
constexpr int32_t kLocal = 1;
// Lies between the guard's 21 and the rat's 40, so one NPC is weaker and one stronger than the
// local player.
constexpr int32_t kLocalLevel = 30;
constexpr int32_t kGuard = 0, kRat = 1, kPet = 2;

// The position in the returned list is the type id, so the order must agree with kGuard, kRat and
// kPet. Inserting a record in the middle would change what the tests place.
std::vector<cachegen::Bytes> NpcRecords() {
    cachegen::NpcRecord guard;
    guard.name = "Guard";
    guard.level = 21;
    guard.ops[0] = "Talk-to";
    guard.ops[1] = "Attack";
    guard.ops[3] = "Pickpocket";
    cachegen::NpcRecord rat;
    rat.name = "Rat";
    rat.level = 40;
    // Lower case on purpose: the priority test shows that this op is still treated as an attack.
    rat.ops[1] = "attack";
    cachegen::NpcRecord pet;
    pet.name = "Pet";
    pet.ops[0] = "Pat";
    pet.raw = {111};  // a follower
    return {cachegen::EncodeNpc(guard), cachegen::EncodeNpc(rat), cachegen::EncodeNpc(pet)};
}

std::vector<cachegen::Bytes> LocRecords() {
    cachegen::LocRecord door;
    door.name = "Door";
    door.ops[0] = "Open";
    door.ops[2] = "Knock";
    return {cachegen::EncodeLoc(door)};
}

// Coins are type 0 and have no op of their own, bread is type 1 and has one. The ground object
// test needs both kinds.
std::vector<cachegen::Bytes> ObjRecords() {
    cachegen::ObjRecord coins;
    coins.name = "Coins";
    cachegen::ObjRecord bread;
    bread.name = "Bread";
    bread.ops[0] = "Eat";
    return {cachegen::EncodeObj(coins), cachegen::EncodeObj(bread)};
}

// The verbs from the top of the menu (the default action) down.
std::vector<std::string> VerbsTopDown(const Minimenu& menu) {
    // The menu stores its entries from the bottom up: Cancel is index 0 and the last index is the
    // top row. Reading backwards gives the order a player sees.
    std::vector<std::string> verbs;
    for (int32_t i = menu.GetNumEntries() - 1; i >= 0; --i) verbs.push_back(menu.GetEntry(i).GetVerb());
    return verbs;
}

// Searches from the bottom of the menu, so of two entries with the same verb the lower one is
// found. Answers -1 when there is none, which is not an index GetEntry should be given.
int32_t Find(const Minimenu& menu, const std::string& verb, int32_t from = 0) {
    for (int32_t i = from; i < menu.GetNumEntries(); ++i)
        if (menu.GetEntry(i).GetVerb() == verb) return i;
    return -1;
}

// Gives each test a client with one local player at tile 50, 50 and a menu that holds only Cancel.
// The entity types, the mouse picking and the list of player positions are shared static state, so
// SetUp prepares them and TearDown puts them back.
class MinimenuBuild : public tvk::test::RecordingClientTest {
protected:
    MinimenuBuild()
        : config({{NpcType::CONFIG_GROUP, NpcRecords()},
                  {LocType::CONFIG_GROUP, LocRecords()},
                  {ObjType::CONFIG_GROUP, ObjRecords()}}) {}
    void SetUp() override {
        RecordingClientTest::SetUp();
        tvk::test::UseEntityTypes(config.archive);
        ReceivePlayerPositions::Reset();
        // The last argument keeps the local player out of the position list; SetLocalPlayer names
        // it instead. PlaceNpcs relies on this tile, 50, 50, for its offsets, so the two must
        // change together.
        ClientPlayer& local = AddPlayer(kLocal, 50, 50, "Me", kLocalLevel, false);
        (void)local;
        client().GetPlayerTable().SetLocalPlayer(kLocal);
        MousePickingHelper::SetMouseCoords(kMouseX, kMouseY, true);
        menu().ResetMinimenu();
    }
    // Clears the static state before the base class takes the client down. The entity types must
    // let go of this fixture's archive, because the next test brings its own.
    void TearDown() override {
        MousePickingHelper::SetMouseCoords(0, 0, false);
        ReceivePlayerPositions::Reset();
        tvk::test::UseEntityTypes(nullptr);
        RecordingClientTest::TearDown();
    }
    Minimenu& menu() { return client().GetMinimenu(); }

    // One NPC update listing these NPCs (index, tile, type) and no others.
    struct Npc {
        int32_t index, x, z, type;
    };
    // An update holds offsets and not tiles: an NPC meant for 52, 53 is sent as 2, 3. The client
    // must therefore have its local player before this is called.
    void PlaceNpcs(const std::vector<Npc>& npcs) {
        NpcUpdate update;
        for (const Npc& n : npcs) {
            NpcUpdate::Added added;
            added.index = n.index;
            added.dx = n.x - 50;  // from the local player's tile
            added.dz = n.z - 50;
            added.jump = true;
            added.type = NpcType::List(n.type);
            update.added.push_back(added);
        }
        // In a helper a failed ASSERT_TRUE returns from the helper only; the calling test is
        // marked as failed but runs on.
        ASSERT_TRUE(client().GetNpcTable().Apply(update));
    }
    // Makes a player complete enough to be offered options: without an appearance it would get
    // none. The reference is returned so that a test can take a part away again, as the ghost test
    // does.
    ClientPlayer& AddPlayer(int32_t index, int32_t x, int32_t z, const std::string& name, int32_t level,
                            bool listed = true) {
        ClientPlayer& player = client().GetPlayerTable().CreatePlayer(index);
        player.m_displayName = std::make_shared<vd2lib::social::DisplayName>(name, 0);
        player.m_appearance = std::make_shared<vd2lib::PlayerModel>();
        player.m_combatLevel = level;
        player.InstantMove(x, z);
        // Writes to the next free slot and counts it in one step. Nothing looks for an index that
        // is already listed, so a test should add each player once.
        if (listed) ReceivePlayerPositions::m_lastID[size_t(ReceivePlayerPositions::m_lastNum++)] = index;
        return player;
    }
    // The fourth argument tells the kinds apart: 1 for an NPC here, 0 for a player below, and 3
    // where the tests pick an object stack.
    static long long NpcCode(int32_t index, int32_t x, int32_t z) {
        return MousePickingHelper::GetPackedTypeCode(x, z, 0, 1, false, index);
    }
    static long long PlayerCode(int32_t index, int32_t x, int32_t z) {
        return MousePickingHelper::GetPackedTypeCode(x, z, 0, 0, false, index);
    }
    // Picked codes outlive a Build and a menu reset. The follower and global entry tests use this
    // and build twice after a single Pick.
    void Pick(std::initializer_list<long long> codes) {
        for (long long code : codes) MousePickingHelper::AddPickingEntity(code);
    }
    void Build() { menu().Build(kMouseX, kMouseY, 0, 0); }

    configdecoder::test::ConfigArchive config;
};

TEST_F(MinimenuBuild, NothingUnderTheMouseLeavesCancelAndWalkHereAsTheDefault) {
    Build();
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Walk here", "Cancel"}));
    const MinimenuEntry& walk = menu().GetEntry(menu().GetDefaultClickIndex());
    EXPECT_EQ(walk.R(), Op::OP_WALK);
    EXPECT_EQ(walk.X(), kMouseX);
    EXPECT_EQ(walk.Z(), kMouseY);
    EXPECT_EQ(walk.GetSubjectType(), MinimenuSubjType::GROUND);
    EXPECT_EQ(walk.GetSubjectTypecode(), -1);
}

TEST_F(MinimenuBuild, AnNpcsAttackSitsAboveItsOtherOpsAndExamineBelowWalk) {
    PlaceNpcs({{101, 52, 53, kGuard}});
    Pick({NpcCode(101, 52, 53)});
    Build();
    // The guard's level 21 is below the local 30, so Attack rises to the top. The other ops follow
    // in slot order, and the empty slot 2 between Talk-to and Pickpocket adds no entry.
    EXPECT_EQ(VerbsTopDown(menu()),
              (std::vector<std::string> {"Attack", "Talk-to", "Pickpocket", "Walk here", "Examine", "Cancel"}));
    const MinimenuEntry& attack = menu().GetEntry(menu().GetDefaultClickIndex());
    EXPECT_EQ(attack.R(), Op::OP_NPC2);
    EXPECT_EQ(attack.T(), 101);
    EXPECT_EQ(attack.X(), 52);
    EXPECT_EQ(attack.Z(), 53);
    EXPECT_EQ(attack.GetSubjectType(), MinimenuSubjType::NPC);
    EXPECT_EQ(attack.GetSubjectTypecode(), NpcCode(101, 52, 53));
    // Level 21 against the local 30: d = 9.
    EXPECT_EQ(attack.GetSubjectName(), "<col=ffff00>Guard<col=40ff00>  (level-21)");
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Pickpocket")).R(), Op::OP_NPC4);
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Examine")).R(), Op::OP_NPC_EXAMINE);
}

// Priority 0 goes by level: the guard (21 against 30) keeps 10, while the rat (40) gets 10 + 2000
// = 2010, the mark of a low-priority entry. Priority 1 lowers even the weaker guard, 2 keeps even
// the stronger rat at 10, and 3 leaves the entry out for both.
TEST_F(MinimenuBuild, TheAttackPriorityDecidesWhereAttackGoes) {
    struct Case {
        int32_t priority;
        int32_t npcType;
        int32_t stored;  // 0: no Attack entry
    };
    // The guard is below the local level, the rat (whose op is "attack") above it.
    const Case kCases[] = {
        {0, kGuard, 10}, {0, kRat, 2010}, {1, kGuard, 2010}, {2, kRat, 10}, {3, kGuard, 0}, {3, kRat, 0},
    };
    for (const Case& c : kCases) {
        menu().ResetMinimenu();
        menu().SetAttackPriorityNpc(c.priority);
        PlaceNpcs({{101, 52, 53, c.npcType}});
        MousePickingHelper::SetMouseCoords(kMouseX, kMouseY, true);
        Pick({NpcCode(101, 52, 53)});
        Build();
        int32_t stored = 0;
        // The comparison ignores case because the rat's verb is "attack". Without a match the
        // result stays 0, which is what the priority 3 cases expect.
        for (int32_t i = 0; i < menu().GetNumEntries(); ++i)
            if (is_equal_ignore_case(menu().GetEntry(i).GetVerb(), "Attack")) stored = menu().GetEntry(i).R();
        EXPECT_EQ(stored, c.stored) << "priority " << c.priority << " type " << c.npcType;
    }
}

// Three kinds of entity are under the mouse and each has options that would show in a plain menu.
// With an object selected they shrink to one Use entry each, and the walk entry goes as well.
TEST_F(MinimenuBuild, WithAnObjectSelectedEntitiesOfferUseAndExamineAndNoWalk) {
    PlaceNpcs({{101, 52, 53, kGuard}});
    AddPlayer(7, 54, 53, "Ann", 28);
    client().GetBuildArea().GetObjStack(0, 55, 53).push_back(std::make_shared<ClientObj>(1, 3));
    menu().GetPlayerOpChoices().UpdatePlayerOpChoice(1, "Trade with", true);
    menu().SetUseMode(1, "Bread");
    Pick({NpcCode(101, 52, 53), PlayerCode(7, 54, 53), MousePickingHelper::GetPackedTypeCode(55, 53, 0, 3, false, 0)});
    Build();
    // "Use" in place of their ops and of "Examine".
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Use", "Use", "Use", "Cancel"}));
    // Index 0 is Cancel, and the Use entries above it stand in the order of picking: NPC, player,
    // object stack.
    const MinimenuEntry& onNpc = menu().GetEntry(1);
    EXPECT_EQ(onNpc.R(), Op::OP_NPC_USE);
    EXPECT_EQ(onNpc.GetSubjectName(), "Bread -> <col=ffff00>Guard<col=40ff00>  (level-21)");
    const MinimenuEntry& onPlayer = menu().GetEntry(2);
    EXPECT_EQ(onPlayer.R(), Op::OP_PLAYER_USE);
    // Ann is 2 levels below the local player and the guard 9, so her level is drawn in a colour
    // nearer to yellow, c0ff00 instead of 40ff00.
    EXPECT_EQ(onPlayer.GetSubjectName(), "Bread -> <col=ffffff>Ann<col=c0ff00>  (level-28)");
    const MinimenuEntry& onObj = menu().GetEntry(3);
    EXPECT_EQ(onObj.R(), Op::OP_OBJ_USE);
    EXPECT_EQ(onObj.GetSubjectName(), "Bread -> <col=ff9040>Bread");
    EXPECT_EQ(onObj.GetObjCount(), 3);
}

TEST_F(MinimenuBuild, APlayerOnAClickedNpcsTileCentreComesBelowTheNpc) {
    PlaceNpcs({{101, 52, 53, kGuard}});
    // Ann's own code is never picked. She gets options because she stands on the tile of the
    // clicked guard, 52, 53, and is in the list of player positions.
    AddPlayer(7, 52, 53, "Ann", 28);
    menu().GetPlayerOpChoices().UpdatePlayerOpChoice(1, "Trade with", true);
    Pick({NpcCode(101, 52, 53)});
    Build();
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Attack", "Talk-to", "Pickpocket", "Trade with",
                                                               "Walk here", "Examine", "Cancel"}));
    const MinimenuEntry& trade = menu().GetEntry(Find(menu(), "Trade with"));
    // Option 1 is index 0 of PlayerOpChoices::OP_CODES, which is 44. It was set with priority, so
    // no 2000 is added.
    EXPECT_EQ(trade.R(), 44);
    EXPECT_EQ(trade.T(), 7);
    EXPECT_EQ(trade.GetSubjectType(), MinimenuSubjType::PLAYER);
    // The walk entry names the last player given options.
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Walk here")).GetSubjectName(), "<col=ffffff>Ann<col=c0ff00>  (level-28)");
}

TEST_F(MinimenuBuild, ThePriorityPlayersOptionsGoOnTopAfterTheSort) {
    AddPlayer(7, 52, 53, "Ann", 28);
    AddPlayer(8, 54, 53, "Bo", 12);
    menu().GetPlayerOpChoices().UpdatePlayerOpChoice(2, "Follow", false);  // low priority: sinks in the sort
    menu().SetPriorityPlayer(7);
    Pick({PlayerCode(7, 52, 53), PlayerCode(8, 54, 53)});
    Build();
    // Cancel, Bo's Follow, the walk entry and Ann's Follow make four. The count is asserted first
    // because the checks below use fixed indexes.
    ASSERT_EQ(menu().GetNumEntries(), 4);
    const MinimenuEntry& top = menu().GetEntry(menu().GetDefaultClickIndex());
    EXPECT_EQ(top.GetVerb(), "Follow");
    EXPECT_EQ(top.T(), 7);
    // Option 2 has code 45, and low priority makes it 2045. Ann's entry keeps that value although
    // it is on top: being the priority player changes where the entry stands, not how it is
    // stored.
    EXPECT_EQ(top.R(), 2045);
    EXPECT_EQ(menu().GetEntry(1).GetVerb(), "Follow");
    EXPECT_EQ(menu().GetEntry(1).T(), 8);
    EXPECT_EQ(menu().GetEntry(2).GetVerb(), "Walk here") << "Bo's sank below the walk";
}

TEST_F(MinimenuBuild, TheLocalPlayerAndPlayersWithoutAppearanceGetNothing) {
    ClientPlayer& ghost = AddPlayer(9, 52, 53, "Ghost", 3);
    ghost.m_appearance.reset();
    // With an option set, the empty menu can only come from the two players themselves and not
    // from a lack of options to offer.
    menu().GetPlayerOpChoices().UpdatePlayerOpChoice(1, "Trade with", true);
    Pick({PlayerCode(kLocal, 50, 50), PlayerCode(9, 52, 53)});
    Build();
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Walk here", "Cancel"}));
}

TEST_F(MinimenuBuild, ADuplicatePickedCodeIsLoggedAndSkipped) {
    // Created before Build so that it is already listening when the duplicate is logged.
    tvk::test::LogCapture log;
    PlaceNpcs({{101, 52, 53, kGuard}});
    const long long code = NpcCode(101, 52, 53);
    Pick({code, code});
    Build();
    // Cancel, the walk entry, the guard's three ops and its Examine. Had the second code been
    // handled as well, there would be four more.
    EXPECT_EQ(menu().GetNumEntries(), 6);
    EXPECT_TRUE(log.Contains("Duplicate typecode found during minimenu generation: " + std::to_string(code)));
}

TEST_F(MinimenuBuild, EntityOptionsStopAtFourHundredEntries) {
    PlaceNpcs({{101, 52, 53, kGuard}});
    const shared_ptr<ClientNpc> npc = client().GetNpcTable().GetNpc(101);
    ASSERT_TRUE(npc);
    AddPlayer(7, 54, 53, "Ann", 28);
    menu().GetPlayerOpChoices().UpdatePlayerOpChoice(1, "Trade with", true);
    const MinimenuSubject ground = MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND, -1, 0, -1);
    // Fills the menu to 399 entries, one below the limit of 400. Cancel is already there, so 398
    // walk entries are added.
    while (menu().GetNumEntries() < Minimenu::ENTITY_ENTRY_LIMIT - 1)
        menu().AddEntry("Walk here", ground, Op::OP_WALK, false, 0, 0, 0, 0);
    menu().AddNpcOptions(*npc, 101, 52, 53);
    EXPECT_EQ(menu().GetNumEntries(), 399 + 4) << "below the limit the NPC's four entries go in";
    const int32_t full = menu().GetNumEntries();
    // The limit is tested before an entity's options and not before each entry, so the guard could
    // take the menu from 399 to 403. From there on neither an NPC nor a player adds anything.
    menu().AddNpcOptions(*npc, 101, 52, 53);
    menu().AddPlayerOptions(*client().GetPlayerTable().GetPlayer(7), 7, 54, 53);
    EXPECT_EQ(menu().GetNumEntries(), full);
}

TEST_F(MinimenuBuild, FollowersAreListedForTheirOwnerOnlyAndCanSink) {
    PlaceNpcs({{201, 52, 53, kPet}});
    Pick({NpcCode(201, 52, 53)});
    Build();
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Walk here", "Cancel"})) << "someone else's follower";

    // The follower's code is still picked from the first round, so only the follower index and its
    // priority differ in the second Build.
    menu().ResetMinimenu();
    menu().SetFollowerIndex(201);
    menu().SetFollowerLowPriority(true);
    Build();
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Walk here", "Pat", "Examine", "Cancel"}));
    // A first NPC op is stored as 9; sinking a follower adds 2000. Pat therefore drops below the
    // walk entry, yet stays above Examine.
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Pat")).R(), 2009);
}

TEST_F(MinimenuBuild, GroundObjectsOfferTheirOpsOrTakeThenExamine) {
    BuildArea::ObjStack& stack = client().GetBuildArea().GetObjStack(0, 55, 53);
    // The stack is listed with its last object on top, so the bread's Eat and Take come above the
    // coins' Take.
    stack.push_back(std::make_shared<ClientObj>(0, 250));
    stack.push_back(std::make_shared<ClientObj>(1, 1));
    Pick({MousePickingHelper::GetPackedTypeCode(55, 53, 0, 3, false, 0)});
    Build();
    // Bread has "Eat" of its own and the default "Take".
    EXPECT_EQ(VerbsTopDown(menu()),
              (std::vector<std::string> {"Eat", "Take", "Take", "Walk here", "Examine", "Examine", "Cancel"}));
    // Both objects have a Take. Find starts at the bottom and so returns the one of the coins,
    // which is why 250 is the expected count.
    const MinimenuEntry& take = menu().GetEntry(Find(menu(), "Take"));
    EXPECT_EQ(take.R(), Op::OP_OBJ3);
    EXPECT_EQ(take.T(), 0);
    EXPECT_EQ(take.GetObjCount(), 250);
    EXPECT_EQ(take.GetSubjectName(), "<col=ff9040>Coins");
    EXPECT_EQ(take.GetSubjectTypecode(), MousePickingHelper::GetPackedTypeCode(55, 53, 0, 3, false, 0));
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Eat")).R(), Op::OP_OBJ1);
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Examine")).R(), Op::OP_OBJ_EXAMINE);
}

TEST_F(MinimenuBuild, LocationsOnThePlayersLevelOfferTheirOpsAndExamine) {
    const long long door = MousePickingHelper::GetPackedTypeCodeLoc(56, 53, 0, false, 0, 3);
    dash3d::test::InitTrig();
    // A picked code alone is not enough for a location: the scene must hold something under the
    // same code at that tile, or no options are made.
    ASSERT_TRUE(client().GetBuildArea().GetScene().SetGroundDecor(0, 56, 53, 0, dash3d::test::Cube(10), door, 22));
    Pick({door, MousePickingHelper::GetPackedTypeCodeLoc(57, 53, 0, false, 0, 3)});  // the second is not in the scene
    Build();
    // The door has ops in slots 0 and 2 only. The gap adds no entry, and Knock keeps the code of
    // the third op instead of moving up to the second.
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Open", "Knock", "Walk here", "Examine", "Cancel"}));
    const MinimenuEntry& open = menu().GetEntry(Find(menu(), "Open"));
    EXPECT_EQ(open.R(), Op::OP_LOC1);
    EXPECT_EQ(open.GetSubjectName(), "<col=00ffff>Door");
    EXPECT_EQ(open.GetSubjectType(), MinimenuSubjType::LOC);
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Knock")).R(), Op::OP_LOC3);
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Examine")).R(), Op::OP_LOC_EXAMINE);
}

TEST_F(MinimenuBuild, TargetModeOffersTheVerbOnlyOnKindsOfItsMask) {
    PlaceNpcs({{101, 52, 53, kGuard}});
    AddPlayer(7, 54, 53, "Ann", 28);
    menu().GetPlayerOpChoices().UpdatePlayerOpChoice(1, "Trade with", true);
    menu().SetTargetStrings("Cast", "Fire bolt");
    // The mask names NPCs only. Ann is picked too but gets no entry, and the guard loses its own
    // ops and Examine in favour of the target verb.
    menu().EnterTargetMode(-1, -1, Minimenu::TARGET_NPC, -1);
    Pick({NpcCode(101, 52, 53), PlayerCode(7, 54, 53)});
    Build();
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Cast", "Cancel"}));
    const MinimenuEntry& cast = menu().GetEntry(1);
    EXPECT_EQ(cast.R(), Op::OP_NPC_TARGET);
    EXPECT_EQ(cast.GetSubjectName(), "Fire bolt -> <col=ffff00>Guard<col=40ff00>  (level-21)");
    menu().EndTargetMode();
}

TEST_F(MinimenuBuild, GlobalEntriesJoinTheirKindWhileShiftIsHeld) {
    PlaceNpcs({{101, 52, 53, kGuard}});
    // One entry is bound to NPCs and one to the ground, so the test sees both ways of joining: Tag
    // comes with the picked guard, Mark with the ground under the mouse.
    menu().AddGlobalEntry(1, "Tag", 77, Minimenu3DSubjectType::NPC);
    menu().AddGlobalEntry(2, "Mark", 5, Minimenu3DSubjectType::GROUND);
    Pick({NpcCode(101, 52, 53)});
    Build();
    EXPECT_EQ(Find(menu(), "Tag"), -1);
    menu().ResetMinimenu();
    // Stands in for the held key. The first Build, with the same picks and the same global
    // entries, showed no Tag, so shift alone makes the difference.
    menu().SetSimulatedShiftActive(true);
    Build();
    const MinimenuEntry& tag = menu().GetEntry(Find(menu(), "Tag"));
    EXPECT_EQ(tag.R(), Op::OP_GLOBAL_NPC);
    EXPECT_EQ(tag.T(), 101);
    EXPECT_EQ(tag.X(), 77);
    EXPECT_EQ(tag.Z(), 0);
    EXPECT_TRUE(tag.IsGlobalEntry());
    const MinimenuEntry& mark = menu().GetEntry(Find(menu(), "Mark"));
    EXPECT_EQ(mark.R(), Op::OP_GLOBAL_GROUND);
    EXPECT_EQ(mark.T(), 5);
    EXPECT_EQ(mark.X(), kMouseX);
}

TEST_F(MinimenuBuild, ARightPressWaitsUntilPickingHasSeenThePointer) {
    PlaceNpcs({{101, 52, 53, kGuard}});
    menu().SetRightClickBuild(true);
    // Picking last ran for x 201 while Build is asked about 200, so what was picked belongs to
    // another pointer position. The guard is left out and the build is marked as pending.
    MousePickingHelper::SetMouseCoords(kMouseX + 1, kMouseY, true);
    Pick({NpcCode(101, 52, 53)});
    Build();
    EXPECT_TRUE(menu().IsBuildingPending());
    // The request is used up even though the build has to wait; from here the pending flag carries
    // it.
    EXPECT_FALSE(menu().GetRightClickBuild());
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Walk here", "Cancel"}));

    menu().ResetMinimenu();
    // Now picking and Build agree on 200, 150, so the guard's four entries join Cancel and the
    // walk entry, and nothing is pending.
    MousePickingHelper::SetMouseCoords(kMouseX, kMouseY, true);
    Pick({NpcCode(101, 52, 53)});
    Build();
    EXPECT_FALSE(menu().IsBuildingPending());
    EXPECT_EQ(menu().GetNumEntries(), 6);
}

TEST_F(MinimenuBuild, NpcLabelsUseTheNpcsOwnNameAndLevel) {
    PlaceNpcs({{101, 52, 53, kGuard}});
    shared_ptr<ClientNpc> npc = client().GetNpcTable().GetNpc(101);
    ASSERT_TRUE(npc && npc->m_type);
    // The second argument is the level to compare with. At 21 against 21 there is no difference,
    // which gives plain yellow, ffff00.
    EXPECT_EQ(Minimenu::GetNpcOpBase(*npc->m_type, 21), "Guard<col=ffff00>  (level-21)");
    // Name and level set on the NPC itself win over those of its type. Comparing with -1 leaves
    // the level without a colour.
    npc->m_displayName = "Gate guard";
    npc->m_combatLevel = 35;
    EXPECT_EQ(Minimenu::GetNpcOpBase(*npc, *npc->m_type, -1), "Gate guard  (level-35)");
}

TEST_F(MinimenuBuild, ComponentEntriesByButtonTypeAndOps) {
    auto component = [](int32_t buttonType) {
        auto c = std::make_shared<vd2lib::IfType>();
        c->m_id = (12 << 16) | 3;
        c->m_buttonType = buttonType;
        c->m_tooltip = "Ok";
        return c;
    };
    struct Case {
        int32_t buttonType;
        const char* verb;
        int32_t op, x;
    };
    // The tooltip supplies the verb except for type 3, which says "Close" although the component's
    // tooltip is "Ok".
    const Case kCases[] = {{1, "Ok", 24, 0}, {3, "Close", 26, 0}, {4, "Ok", 28, 0}, {5, "Ok", 29, 0}, {6, "Ok", 30, -1}};
    for (const Case& c : kCases) {
        menu().ResetMinimenu();
        menu().AddComponent(component(c.buttonType));
        // Cancel and exactly one entry from the component, which is why the next line can read
        // index 1.
        ASSERT_EQ(menu().GetNumEntries(), 2) << c.buttonType;
        const MinimenuEntry& e = menu().GetEntry(1);
        EXPECT_EQ(e.GetVerb(), c.verb);
        EXPECT_EQ(e.R(), c.op);
        EXPECT_EQ(e.X(), c.x);
        EXPECT_EQ(e.Z(), (12 << 16) | 3);
        EXPECT_EQ(e.GetSubjectType(), MinimenuSubjType::COMPONENT);
    }

    // The newer format: ops the server enabled (bit op + 1 of the active
    // flags), 6 to 10 as menu-only entries, the target verb while a target
    // mask is set, and Continue on a pause button.
    auto scripted = std::make_shared<vd2lib::IfType>();
    scripted->m_id = (12 << 16) | 4;
    scripted->m_subId = -1;
    scripted->m_if3 = true;
    scripted->m_opBase = "<col=ff9040>Rune";
    scripted->m_ops = {"Wield", "  ", "Drop", "", "", "", "Inspect"};
    scripted->m_targetVerb = "Use";
    // Bits 1, 2, 3 and 7 enable ops 0, 1, 2 and 6: Wield, the blank one, Drop and Inspect. Bit 11
    // belongs to the target mask and brings Use, and bit 0 brings Continue. The blank op is
    // enabled but still adds no entry.
    scripted->m_events = (1 << 1) | (1 << 2) | (1 << 3) | (1 << 7) | (1 << 11) | 1;
    menu().ResetMinimenu();
    menu().AddComponent(scripted);
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Continue", "Wield", "Drop", "Use", "Inspect", "Cancel"}));
    // Sorting must not disturb the order in which the component's entries were added.
    menu().Sort();
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Continue", "Wield", "Drop", "Use", "Inspect", "Cancel"}));
    const MinimenuEntry& inspect = menu().GetEntry(Find(menu(), "Inspect"));
    EXPECT_EQ(inspect.R(), Op::OP_IF_MENU_ONLY);
    EXPECT_EQ(inspect.T(), 7);
    EXPECT_EQ(inspect.GetSubjectName(), "<col=ff9040>Rune");
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Wield")).T(), 1);
    EXPECT_EQ(menu().GetEntry(Find(menu(), "Use")).R(), Op::OP_IF_TARGET_VERB);
    EXPECT_EQ(menu().GetIftypeOpName(*scripted, 1), "") << "blank after trimming";
    EXPECT_EQ(menu().GetIftypeOpName(*scripted, 3), "") << "not enabled";
    EXPECT_EQ(menu().GetIftypeOpName(*scripted, 9), "") << "beyond the list";

    // In target mode only a use target of a mask with components takes the verb.
    scripted->m_events |= 1 << 21;
    menu().ResetMinimenu();
    menu().SetTargetStrings("Cast", "Fire bolt");
    menu().EnterTargetMode(-1, -1, Minimenu::TARGET_COMPONENT, -1);
    menu().AddComponent(scripted);
    // In target mode the component's ops, its own target verb and Continue all give way to the
    // single Cast entry.
    EXPECT_EQ(VerbsTopDown(menu()), (std::vector<std::string> {"Cast", "Cancel"}));
    EXPECT_EQ(menu().GetEntry(1).R(), Op::OP_IF_TARGET);
    EXPECT_EQ(menu().GetEntry(1).GetSubjectName(), "Fire bolt -> <col=ff9040>Rune");
    menu().EndTargetMode();
}

}  // namespace
}  // namespace tvk::quellmark::minimenu
