// Carrying out a chosen entry: the request reaches the dispatcher as the
// minimenu stored it, and every op but the component target verb ends
// target mode.
#include "quellclient/actions/action_dispatch.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "log_capture.h"
#include "quellclient/actions/action_rows.h"
#include "quellclient/client/client.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/scene/client_obj.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/npc_update.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"
#include "quellmark/torvik3/dash3d/world/world.h"
#include "quellmark/vd2lib/configdecoder/client_var_cache.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"
#include "quellmark/vd2lib/configdecoder/npc_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "entity_types.h"
#include "recording_client.h"

namespace tvk::quellmark::actions {
namespace {

using minimenu::Minimenu;
using minimenu::MinimenuSubject;
using minimenu::MinimenuSubjType;

class ActionDispatchTest : public tvk::test::RecordingClientTest {
protected:
    void SetUp() override {
        RecordingClientTest::SetUp();
        ActionDispatch::SetWatcher([this](const ActionRequest& request) { seen.push_back(request); });
    }
    void TearDown() override {
        // The watcher captures this fixture by pointer, so it has to go before the fixture does; a
        // later action would otherwise push into a destroyed vector.
        ActionDispatch::SetWatcher({});
        RecordingClientTest::TearDown();
    }
    std::vector<ActionRequest> seen;
};

TEST_F(ActionDispatchTest, TheRequestArrivesAsStoredWithItsOffset) {
    const MinimenuSubject subject = MinimenuSubject::CreateSubject("<col=ffff00>Guard", MinimenuSubjType::NPC, 77, 0, -1);
    // Op 2010 carries the priority offset of 2000. The watcher sees it still in place, because it
    // is taken off only when the op is looked up.
    client().DoAction(12, 34, 2010, 101, "Attack", subject, 5, 6, nullptr);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].x, 12);
    EXPECT_EQ(seen[0].z, 34);
    EXPECT_EQ(seen[0].r, 2010);
    EXPECT_EQ(seen[0].t, 101);
    EXPECT_EQ(seen[0].verb, "Attack");
    EXPECT_EQ(seen[0].subject.name, "<col=ffff00>Guard");
    EXPECT_EQ(seen[0].subject.typecode, 77);
    EXPECT_EQ(seen[0].mouseX, 5);
    EXPECT_EQ(seen[0].mouseY, 6);
}

TEST_F(ActionDispatchTest, OnlyTheComponentTargetVerbKeepsTargetMode) {
    struct Case {
        int32_t r;
        bool stays;
    };
    // 2025 is op 25 with the 2000 offset, so the pair shows that the target verb is recognised
    // with and without it.
    const Case kCases[] = {{25, true}, {2025, true}, {8, false}, {58, false}, {23, false}, {1006, false}};
    Minimenu& menu = client().GetMinimenu();
    for (const Case& c : kCases) {
        // Entered anew for each case, because most of the ops end it. The link object 9 is the
        // marker: it survives with target mode and reads -1 once the mode has ended.
        menu.EnterTargetMode(-1, -1, Minimenu::TARGET_NPC, 9);
        // The component is null, so op 25 opens no new target mode here; what the check sees is
        // the mode entered just above, left untouched.
        client().DoAction(0, 0, c.r, 0, "", MinimenuSubject(), -1, -1, nullptr);
        EXPECT_EQ(menu.GetTargetMode(), c.stays) << c.r;
        EXPECT_EQ(menu.GetTargetLinkObject(), c.stays ? 9 : -1) << c.r;
        menu.EndTargetMode();
    }
}

}  // namespace
}  // namespace tvk::quellmark::actions

// ---- The ops' rows, inside a client with NPCs, players and objects ----

namespace tvk::quellmark::actions {
namespace {

using minimenu::MinimenuSubject;
using minimenu::MinimenuSubjType;

using configdecoder::LocType;
using configdecoder::NpcType;
using configdecoder::ObjType;
using shared::ClientProt;
using Bytes = std::vector<uint8_t>;
using MPH = dash3d::MousePickingHelper;

// The two bytes differ, so a payload shows which one was written first and which one was
// transformed.
constexpr int32_t kNpcType = 0x1234;
constexpr int32_t kNpcSlot = 300, kPlayerSlot = 40, kLocType = 1234, kObjType = 995;

// A record's position in its vector is its config id, so each vector is filled with default
// records up to the one id the tests use. Only the NPC at 0x1234 gets a name.
std::map<int, std::vector<cachegen::Bytes>> Records() {
    std::vector<cachegen::Bytes> npcs(kNpcType + 1, cachegen::EncodeNpc({}));
    cachegen::NpcRecord guard;
    guard.name = "Guard";
    npcs[kNpcType] = cachegen::EncodeNpc(guard);
    std::vector<cachegen::Bytes> locs(kLocType + 1, cachegen::EncodeLoc({}));
    std::vector<cachegen::Bytes> objs(kObjType + 1, cachegen::EncodeObj({}));
    return {{NpcType::CONFIG_GROUP, npcs}, {LocType::CONFIG_GROUP, locs}, {ObjType::CONFIG_GROUP, objs}};
}

class ActionRowsInAClient : public tvk::test::RecordingClientTest {
protected:
    ActionRowsInAClient() : config(Records()) {}
    void SetUp() override {
        RecordingClientTest::SetUp();
        tvk::test::UseEntityTypes(config.archive);
        // With the origin at 3200, scene tile 10 is world tile 3210. The tests pass scene tiles
        // and expect world tiles in the payloads.
        client().GetBuildArea().SetOriginForTesting(3200, 3200);
    }
    void TearDown() override {
        // Origin and types are put back while config, which owns the archive behind the types, is
        // still alive.
        client().GetBuildArea().SetOriginForTesting(0, 0);
        tvk::test::UseEntityTypes(nullptr);
        RecordingClientTest::TearDown();
    }
    // A negative type adds the NPC with a null type, which fills the slot but leaves the NPC
    // without a config record.
    void PlaceNpc(int32_t slot, int32_t type) {
        NpcUpdate update;
        NpcUpdate::Added added;
        added.index = slot;
        added.jump = true;
        added.type = type >= 0 ? NpcType::List(type) : nullptr;
        update.added.push_back(added);
        ASSERT_TRUE(client().GetNpcTable().Apply(update));
    }
    void Hold(int32_t key, bool down) {
        if (down) client().GetInputHandler().KeyPressed(key, 1);
        else client().GetInputHandler().KeyReleased(key, 1);
        // Checks that the input handler took the key; otherwise a wrong run mode in a payload
        // would look like a fault of the row.
        ASSERT_EQ(client().GetInputHandler().KeyHeld(key), down);
    }
    // For component ops x and z are not a tile: x carries the subinterface id and z the packed
    // component id.
    void Act(int32_t op, int32_t x, int32_t z, int32_t id, const MinimenuSubject& subject = MinimenuSubject(),
             const std::shared_ptr<vd2lib::IfType>& component = nullptr, const std::string& verb = "") {
        client().DoAction(x, z, op, id, verb, subject, -1, -1, component);
    }
    // Decodes a sent payload with the row that wrote it. This checks values and their order, not
    // the bytes themselves, so tests that care about the byte layout compare the payload directly.
    // The payload is copied because the packet reads through a pointer that must stay valid for
    // the whole call.
    std::vector<uint32_t> Fields(size_t index, const ActionRow& row) const {
        Bytes bytes = Sent().at(index).payload;
        BucketPacket p(bytes.data(), bytes.size());
        return ReadActionFields(p, row);
    }

    configdecoder::test::ConfigArchive config;
};

TEST_F(ActionRowsInAClient, UseItemOnALocationWritesTheFieldsInTheirOrder) {
    ItemSelection& selection = client().GetActionState().GetItemSelection();
    // The selection holds its active flag, slot 5, component 11:5 packed into one int, and object
    // id 995.
    selection = {true, 5, 11 << 16 | 5, 995};
    Act(1, 10, 20, kLocType);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].type, ClientProt::OPLOCU);
    // In order: id 995 (0x03E3) low byte first with 128 added, 0xE3 + 0x80 = 0x63, then 0x03; the
    // component as four plain bytes; slot 5; loc 1234 (0x04D2) high byte first, its low byte 0xD2
    // becoming 0x52; world z 3220 (0x0C94) as 0x14, 0x0C; world x 3210 (0x0C8A) as 0x0A, 0x0C; and
    // 0 for no forced run.
    EXPECT_EQ(Sent()[0].payload,
              (Bytes {0x63, 0x03, 0x00, 0x0B, 0x00, 0x05, 0x00, 0x05, 0x04, 0x52, 0x14, 0x0C, 0x0A, 0x0C, 0x00}));
    // The tail ends the selection; the walk went to the location's tile.
    EXPECT_FALSE(selection.active);
    EXPECT_EQ(client().GetWorldEffects().GetDestinationFlagX(), 10);
}

TEST_F(ActionRowsInAClient, EveryWorldRowSendsItsValuesWithAndWithoutForceRun) {
    // The rows that target NPCs and players need a filled slot, or the op would be skipped and
    // nothing sent.
    PlaceNpc(kNpcSlot, kNpcType);
    ClientPlayer& player = client().GetPlayerTable().CreatePlayer(kPlayerSlot);
    (void)player;
    // Each selection value is different, so two fields swapped in a row cannot pass unnoticed. The
    // selection is inactive, yet its values are still written.
    client().GetActionState().GetItemSelection() = {false, 7, 0x00AA00BB, 9};
    for (const bool ctrl : {false, true}) {
        Hold(107, ctrl);
        for (const ActionRow& row : GetActionRows()) {
            // Cleared for each row, so that index 0 is this row's message and a size of 1 proves
            // that the walk sends none of its own.
            m_sink.Clear();
            // Needed in every round, since each op ends target mode, as the last check of the loop
            // confirms.
            client().GetMinimenu().EnterTargetMode(0x00220033, 4, 0, 66);
            // NPC and player rows are given a slot in the client's table, the others a config id.
            // Whichever it is must come back unchanged in the ID field.
            const int32_t id = row.target == ActionTarget::NPC ? kNpcSlot
                               : row.target == ActionTarget::PLAYER ? kPlayerSlot
                               : row.target == ActionTarget::LOC ? kLocType
                                                                   : kObjType;
            Act(row.op, 12, 34, id);
            ASSERT_EQ(Sent().size(), 1u) << row.op;
            EXPECT_EQ(Sent()[0].type, row.message) << row.op;
            const std::vector<uint32_t> got = Fields(0, row);
            for (uint8_t i = 0; i < row.fieldCount; ++i) {
                uint32_t want = 0;
                switch (row.fields[i].field) {
                    case ActionField::SEL1: want = 7; break;
                    case ActionField::SELC: want = 0x00AA00BB; break;
                    case ActionField::SEL2: want = 9; break;
                    case ActionField::ID: want = uint32_t(id); break;
                    // Origin 3200 plus the scene tile passed to Act: 3200 + 12 = 3212, and 3200 +
                    // 34 = 3234 for z.
                    case ActionField::WORLD_X: want = 3212; break;
                    case ActionField::WORLD_Z: want = 3234; break;
                    case ActionField::CTRL: want = ctrl ? 1 : 0; break;
                    case ActionField::TARGET_COMPONENT: want = 0x00220033; break;
                    case ActionField::TARGET_SUB: want = 4; break;
                    case ActionField::TARGET_LINK: want = 66; break;
                    case ActionField::COUNT: break;
                }
                EXPECT_EQ(got[i], want) << "op " << row.op << " field " << int(i);
            }
            EXPECT_FALSE(client().GetMinimenu().GetTargetMode()) << row.op;
        }
    }
    // The second pass leaves the key down, so it is released here.
    Hold(107, false);
}

TEST_F(ActionRowsInAClient, AnEmptySlotSkipsTheWholeOp) {
    // A destination of 1, 1 serves as a marker: an op that walked would have moved the flag to x
    // 12.
    client().GetWorldEffects().SetPlayerDestination(1, 1);
    // No NPC or player has been placed, so slot 77 is empty for each of these ops.
    for (const int32_t op : {7, 9, 13, 1003, 2009, 14, 44, 51}) Act(op, 12, 34, 77);
    EXPECT_TRUE(Sent().empty());
    EXPECT_EQ(client().GetWorldEffects().GetDestinationFlagX(), 1) << "no walk either";
}

TEST_F(ActionRowsInAClient, ExamineNpcSendsItsConfigIdAndThePriorityOffsetIsRemovedFirst) {
    PlaceNpc(kNpcSlot, kNpcType);
    // 3003 is examine (1003) deprioritised; 1999 has no row.
    Act(3003, 0, 0, kNpcSlot);
    Act(1999, 0, 0, kNpcSlot);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].type, ClientProt::OPNPC6);
    // The sent value is the config id 0x1234, not the slot 300: low byte first with 128 added,
    // 0x34 + 0x80 = 0xB4, then 0x12. Op 1999 lies below the offset, stays as it is and adds no
    // message.
    EXPECT_EQ(Sent()[0].payload, (Bytes {0xB4, 0x12}));
}

TEST_F(ActionRowsInAClient, TriggersLogWhenTheirTargetIsGoneButTheMessageIsSent) {
    tvk::test::LogCapture log;
    // An NPC whose type never arrived, and a ground object op without a subject.
    PlaceNpc(kNpcSlot, -1);
    // The slot is filled, so the op itself goes ahead and sends; only the trigger needs the type
    // and gives up.
    Act(9, 5, 5, kNpcSlot);
    Act(18, 5, 6, kObjType);
    ASSERT_EQ(Sent().size(), 2u);
    EXPECT_EQ(Sent()[1].type, ClientProt::OPOBJ1);
    EXPECT_EQ(client().GetWorldEffects().GetDestinationFlagZ(), 6) << "the object op walked";
    EXPECT_TRUE(log.Contains("Trying to fire onclicknpc script trigger, but NPC no longer exists. NPC id: 300"));
    // A default subject has typecode -1, which is the number the log line ends with.
    EXPECT_TRUE(log.Contains("Trying to fire onclickobj script trigger, but could not find obj based on typecode: -1"));
    // With the object lying there the trigger finds it.
    log.Clear();
    client().GetBuildArea().GetObjStack(0, 5, 6).push_back(std::make_shared<ClientObj>(kObjType, 3));
    // The trigger takes the tile, level and id from this code rather than from the op's arguments,
    // so it has to describe the same tile as the stack above. The subject's count of 3 must equal
    // the object's as well.
    const int64_t code = MPH::GetPackedTypeCode(5, 6, 0, 3, false, kObjType);
    Act(18, 5, 6, kObjType, MinimenuSubject::CreateSubject("", MinimenuSubjType::GROUND_OBJ, code, 3, kObjType));
    // Counts by the start of the message alone, so the id behind it does not matter.
    EXPECT_EQ(log.Count("Trying to fire onclickobj"), 0u);
    client().GetBuildArea().GetObjStack(0, 5, 6).clear();
}

TEST_F(ActionRowsInAClient, ExamineObjectSendsItsWorldTile) {
    Act(1004, 10, 20, kObjType);
    ASSERT_EQ(Sent().size(), 1u);
    // World x is 3200 + 10 = 3210, or 0x0C8A; id 995 is 0x03E3 with its low byte shifted to 0x63;
    // world z is 3220, or 0x0C94, sent low byte first.
    EXPECT_EQ(Sent()[0].type, ClientProt::OPOBJ6_COORD);
    // p2 x, S3.p2 id, S2.p2 z.
    EXPECT_EQ(Sent()[0].payload, (Bytes {0x0C, 0x8A, 0x03, 0x63, 0x94, 0x0C}));
    // Examining without a tile is a separate message that holds the id alone, here low byte first
    // with 128 added.
    client().SendExamineObj(kObjType);
    EXPECT_EQ(Sent()[1].type, ClientProt::OPOBJ6);
    EXPECT_EQ(Sent()[1].payload, (Bytes {0x63, 0x03}));
}

TEST_F(ActionRowsInAClient, WalkHereWaitsForTheGroundTileAndSendsTheRunMode) {
    struct Case {
        bool shift, ctrl;
        uint8_t mode;
    };
    // Shift counts only together with ctrl: both give mode 2, ctrl alone gives 1, and shift alone
    // is the same as no key.
    const Case cases[] = {{true, true, 2}, {true, false, 0}, {false, true, 1}, {false, false, 0}};
    for (const Case& c : cases) {
        m_sink.Clear();
        Hold(81, c.shift);
        Hold(107, c.ctrl);
        // The op is only stored at this point. Its tile 100, 100 is not used: the destination
        // below is the ground tile 30.
        Act(23, 100, 100, 0);
        EXPECT_EQ(client().GetActionState().GetDeferredGroundOp(), 23);
        // The scene has not found the tile yet: nothing goes out.
        actions::ServiceDeferredGroundOp(client());
        EXPECT_TRUE(Sent().empty());
        // Plays the part of the scene's picking, which supplies the ground tile that the deferred
        // op waits for.
        dash3d::world::m_groundX = 30;
        dash3d::world::m_groundZ = 40;
        dash3d::world::m_groundY = 0;
        actions::ServiceDeferredGroundOp(client());
        ASSERT_EQ(Sent().size(), 1u);
        // For tile 30, 40 the world tile is 3230, 3240, or 0x0C9E, 0x0CA8. Adding 128 to the low
        // bytes gives 0x1E and 0x28, and z goes low byte first. The mode is taken from 128, so
        // mode 2 is sent as 126.
        EXPECT_EQ(Sent()[0].type, ClientProt::MOVE_GAMECLICK);
        // Length 5, S3.p2 3230, S4.p2 3240, S4.p1 mode.
        EXPECT_EQ(Sent()[0].payload, (Bytes {5, 0x0C, 0x1E, 0x28, 0x0C, uint8_t(128 - c.mode)})) << int(c.mode);
        EXPECT_EQ(client().GetActionState().GetDeferredGroundOp(), ActionState::NO_GROUND_OP);
        EXPECT_EQ(client().GetWorldEffects().GetDestinationFlagX(), 30);
        // The ground tile is used up along with the op; if it stayed valid, the next round would
        // send before a tile was found.
        EXPECT_FALSE(dash3d::world::HasValidGroundOpToExecute());
    }
    Hold(81, false);
    Hold(107, false);
}

TEST_F(ActionRowsInAClient, WalkHereFromTheOpenMenuUsesTheTileFoundWhenItOpened) {
    // Drops a tile left from earlier, so the check after opening speaks for this menu alone.
    dash3d::world::ResetGroundOp();
    client().GetMinimenu().Open(50, 60);
    // The opening asked for the tile without acting on it.
    EXPECT_FALSE(dash3d::world::HasValidGroundOpToExecute());
    dash3d::world::m_groundX = 7;
    dash3d::world::m_groundZ = 8;
    Act(23, 0, 0, 0);
    EXPECT_TRUE(dash3d::world::HasValidGroundOpToExecute()) << "the found tile is acted on";
    // One call is enough, because the tile was known before the op was chosen. The flag lands on x
    // 7 from the found tile, not on the op's 0, 0.
    actions::ServiceDeferredGroundOp(client());
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(client().GetWorldEffects().GetDestinationFlagX(), 7);
    client().GetMinimenu().Close();
}

TEST_F(ActionRowsInAClient, PauseContinueOnceUntilTheComponentIsCleared) {
    const auto component = std::make_shared<vd2lib::IfType>();
    Act(30, 3, 0x00A10005, 0, MinimenuSubject(), component);
    Act(30, 3, 0x00A10005, 0, MinimenuSubject(), component);
    ASSERT_EQ(Sent().size(), 1u) << "the pending component holds the second";
    EXPECT_EQ(Sent()[0].type, ClientProt::RESUME_PAUSEBUTTON);
    // The pressed component itself is kept as pending, and while it is set a further press sends
    // nothing.
    EXPECT_EQ(client().GetInterfaceTree().GetPauseContinueComponent(), component);
    // With the pending component gone, the last press can be stopped only by its null component.
    client().GetInterfaceTree().ClearPauseContinueComponent();
    Act(30, 3, 0x00A10005, 0, MinimenuSubject(), nullptr);
    EXPECT_EQ(Sent().size(), 1u) << "no component, nothing";
}


TEST_F(ActionRowsInAClient, AButtonSendsItsComponentUnlessTheClientHandlesItsCode) {
    const auto plain = std::make_shared<vd2lib::IfType>();
    const auto clientSide = std::make_shared<vd2lib::IfType>();
    clientSide->m_contentType = 301;  // a client button the server never hears of
    // The three ids differ in their last digit, so the payload tells which press was sent: the
    // first, with 0x00C80003 as four plain bytes.
    Act(24, 0, 0x00C80003, 0, MinimenuSubject(), plain);
    Act(24, 0, 0x00C80004, 0, MinimenuSubject(), clientSide);
    Act(24, 0, 0x00C80005, 0, MinimenuSubject(), nullptr);
    ASSERT_EQ(Sent().size(), 1u);
    EXPECT_EQ(Sent()[0].type, ClientProt::IF_BUTTON);
    EXPECT_EQ(Sent()[0].payload, (Bytes {0x00, 0xC8, 0x00, 0x03}));
}

TEST_F(ActionRowsInAClient, ToggleAndSelectButtonsSetTheVariableTheirScriptReads) {
    constexpr int32_t kVar = 7;
    ClientVarCache::m_var.Set(kVar, 0);
    const auto toggle = std::make_shared<vd2lib::IfType>();
    // The button finds its variable in its first script: opcode 5 followed by the variable's id.
    // Toggling flips that variable between 0 and 1.
    toggle->m_scripts = {{5, kVar, 0}};
    Act(28, 0, 0x00010002, 0, MinimenuSubject(), toggle);
    EXPECT_EQ(ClientVarCache::m_var.Get(kVar), 1);
    Act(28, 0, 0x00010002, 0, MinimenuSubject(), toggle);
    EXPECT_EQ(ClientVarCache::m_var.Get(kVar), 0);
    // Select sets the comparison value, and leaves a variable already there.
    const auto select = std::make_shared<vd2lib::IfType>();
    select->m_scripts = {{5, kVar, 0}};
    select->m_scriptOperands = {3};
    // The first press takes the variable from 0 to the operand 3; the second finds 3 already there
    // and changes nothing, but still sends.
    Act(29, 0, 0x00010003, 0, MinimenuSubject(), select);
    EXPECT_EQ(ClientVarCache::m_var.Get(kVar), 3);
    Act(29, 0, 0x00010003, 0, MinimenuSubject(), select);
    EXPECT_EQ(ClientVarCache::m_var.Get(kVar), 3);
    // A first script that does not read a variable only sends.
    const auto other = std::make_shared<vd2lib::IfType>();
    other->m_scripts = {{6, kVar, 0}};
    Act(28, 0, 0x00010004, 0, MinimenuSubject(), other);
    EXPECT_EQ(ClientVarCache::m_var.Get(kVar), 3);
    // Three presses of op 28 and two of op 29, including the two that left the variable alone.
    EXPECT_EQ(Sent().size(), 5u) << "every press tells the server";
    // The variable cache is static and outlives the test, so the value is put back to 0.
    ClientVarCache::m_var.Set(kVar, 0);
}

TEST_F(ActionRowsInAClient, ATargetVerbStartsTargetModeAndWithoutAComponentNothingHappens) {
    Minimenu& menu = client().GetMinimenu();
    const auto component = std::make_shared<vd2lib::IfType>();
    component->m_targetName = "Rune";
    // The mode's subinterface id 4 comes from x, its component from z, and its link object 995
    // from the subject's last argument.
    Act(25, 4, 0x00050006, 0, MinimenuSubject::CreateSubject("", MinimenuSubjType::PICKED, -1, 0, 995), component);
    EXPECT_TRUE(menu.GetTargetMode());
    EXPECT_EQ(menu.GetTargetComponent(), 0x00050006);
    EXPECT_EQ(menu.GetTargetSubinterfaceId(), 4);
    EXPECT_EQ(menu.GetTargetLinkObject(), 995);
    EXPECT_EQ(menu.GetTargetVerb(), "null") << "an empty verb";
    // The name is wrapped in a green colour tag and followed by a white one, so the text after it
    // returns to white.
    EXPECT_EQ(menu.GetTargetName(), "<col=00ff00>Rune<col=ffffff>");
    // No component: not even the tail runs, so target mode stays.
    client().GetActionState().GetItemSelection().active = true;
    // The tail would clear the item selection, as it does after op 1. The selection set active
    // just above therefore shows that the op left before reaching it.
    Act(25, 0, 0, 0);
    EXPECT_TRUE(menu.GetTargetMode());
    EXPECT_TRUE(client().GetActionState().GetItemSelection().active);
    menu.EndTargetMode();
}

}  // namespace
}  // namespace tvk::quellmark::actions
