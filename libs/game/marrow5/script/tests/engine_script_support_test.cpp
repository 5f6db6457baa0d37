// The engine's client-script support: the trigger table, the default
// opcode table, a run's state and its reset, the script queue's ids and
// removals, and the telemetry grid's limits and pinned rows.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/marrow5/script/client_script_op_code.h"
#include "game/marrow5/script/client_trigger_type.h"
#include "game/marrow5/script/script_queue.h"
#include "game/marrow5/script/script_state.h"
#include "game/marrow5/script/telemetry_grid.h"
#include "log_capture.h"

namespace tvk::game {
namespace {

// Exercises the script support classes directly, without running a script or creating a real
// interface component. Tables are compared with literal ids and names, while the queue and the
// grid are driven through short sequences in which each step depends on the state left by the one
// before. Refusals are checked twice where they are logged, by the returned -1 and by the captured
// message.
TEST(ClientTriggerTypeTable, NamedEntriesSitAtTheirIdsAndTheRestAreUnnamed) {
    struct Case {
        int32_t id;
        const char* name;
        bool flag;
    };
    // The samples sit at the edges of the runs of named ids, and 15 and 17 bound the stretch whose
    // flag is true.
    const Case cases[] = {{10, "opworldmapelement1", false}, {14, "opworldmapelement5", false},
                          {15, "worldmapelementmouseover", true}, {17, "worldmapelementmouserepeat", true},
                          {18, "video_end", false},            {27, "if_process_active_obj", false},
                          {30, "minimenu_event", false},       {45, "updateobjstack", false},
                          {46, "updateobjcount", false},       {73, "proc", false},
                          {76, "clientscript", false}};
    int named = 0;
    for (const Case& c : cases) {
        const ClientTriggerType& t = ClientTriggerType::GetByID(c.id);
        EXPECT_STREQ(t.m_name, c.name);
        EXPECT_EQ(t.m_id, c.id);
        EXPECT_EQ(t.m_flag, c.flag) << c.name;
    }
    // The total catches entries the samples miss: 18 for ids 10 to 27, plus 30, 45, 46, 73 and 76,
    // makes 23.
    for (const ClientTriggerType& t : ClientTriggerType::enumArray) named += t.m_id != -1 ? 1 : 0;
    EXPECT_EQ(named, 23);
    EXPECT_EQ(ClientTriggerType::ENUM_SIZE, 77);
    // These ids lie just outside the named runs, where an entry placed one off would show up.
    for (int32_t id : {0, 9, 28, 29, 31, 44, 47, 72, 74, 75}) {
        EXPECT_EQ(ClientTriggerType::GetByID(id).m_id, -1) << id;
        EXPECT_STREQ(ClientTriggerType::GetByID(id).m_name, "") << id;
    }
    // Comparing addresses proves that the named constant is the table's element and not an equal
    // copy.
    EXPECT_EQ(&ClientTriggerType::WORLDMAPELEMENTMOUSEOVER, &ClientTriggerType::enumArray[15]);
    EXPECT_EQ(ClientTriggerType::CLIENTSCRIPT.m_id, 76);
}

// Fails as soon as something fills the table in, since it expects the default values in every
// entry.
TEST(ClientScriptOpCodeTable, EveryEntryStartsAsItsDefault) {
    EXPECT_EQ(ClientScriptOpCode::OPCODES.size(), 2137u);
    for (const ClientScriptOpCode& op : ClientScriptOpCode::OPCODES) {
        EXPECT_EQ(op.m_id, 0u);
        EXPECT_EQ(op.m_internalOpCode, 65535);
        EXPECT_FALSE(op.m_wide);
    }
}

TEST(EngineScriptState, LocalsFollowTheScriptAndResetLetsGo) {
    auto script = std::make_shared<ClientScript>();
    // The three counts differ, so locals sized from the wrong count would be noticed.
    script->m_localIntCount = 3;
    script->m_localObjCount = 2;
    script->m_localLongCount = 1;
    // The state embeds three 1000-entry stacks and 50 frames, so it is kept on the heap and off
    // the test's stack.
    auto state = std::make_unique<ScriptState>(script);
    EXPECT_EQ(state->m_intLocals.size(), 3u);
    EXPECT_EQ(state->m_objLocals.size(), 2u);
    EXPECT_EQ(state->m_longLocals.size(), 1u);
    EXPECT_EQ(state->m_pc, 0);
    EXPECT_EQ(state->m_lastOp, -1);
    state->m_intValues[1] = 2;
    state->m_objValues[3] = VarValue(std::string("x"));
    state->Reset();
    EXPECT_FALSE(state->m_script);
    // A count of 1 means the test's own pointer is the last one, so Reset really released the
    // script.
    EXPECT_EQ(script.use_count(), 1);
    EXPECT_TRUE(state->m_intValues.empty());
    EXPECT_TRUE(state->m_objValues.empty());
}

// The queue only compares components by identity; owners of any type stand
// in for the interface toolkit's components.
std::shared_ptr<ui::Component> AComponent(const std::shared_ptr<int>& owner) {
    // The aliasing constructor shares the owner's control block under another pointer type.
    // Separate calls for one owner therefore match in the queue, and the pointer itself must never
    // be dereferenced.
    return std::shared_ptr<ui::Component>(owner, reinterpret_cast<ui::Component*>(owner.get()));
}

TEST(EngineScriptQueue, IdsCountUpWrapAndEntriesGoByIdComponentOrType) {
    auto a = std::make_shared<int>(1);
    auto b = std::make_shared<int>(2);
    // The threshold of 2 lets the n values 1 and 0 keep type 4, while 3 is raised.
    ScriptQueue queue(2);
    Hook hook {5, {VarValue(7)}};
    EXPECT_EQ(queue.AddScript(AComponent(a), hook, 4, 1), 0);
    EXPECT_EQ(queue.AddScript(AComponent(a), hook, 4, 3), 1);  // above the threshold: type 5
    EXPECT_EQ(queue.AddScript(AComponent(b), hook, 4, 0), 2);
    EXPECT_EQ(queue.GetScriptTypeCount(4), 2u);
    EXPECT_EQ(queue.GetScriptTypeCount(5), 1u);
    EXPECT_EQ(queue.GetScripts()[0].m_hook.GetScriptID(), 5);
    EXPECT_TRUE(queue.RemoveScriptTypeID(AComponent(a), 5));
    // Id 1 was the one entry of type 5, so a second removal finds nothing and reports false.
    EXPECT_FALSE(queue.RemoveScriptTypeID(AComponent(a), 5));
    EXPECT_TRUE(queue.HasQueueID(2));
    EXPECT_TRUE(queue.RemoveQueueID(2));
    EXPECT_FALSE(queue.HasQueueID(2));
    // Id 0 is the last entry left, as ids 1 and 2 went above.
    EXPECT_TRUE(queue.RemoveAll(AComponent(a)));
    EXPECT_EQ(queue.GetCount(), 0u);
    // Starting at the largest id makes the wrap reachable in two calls: the first returns
    // INT64_MAX, the second 0.
    queue.SetNextId(INT64_MAX);
    EXPECT_EQ(queue.AddScript(AComponent(a), hook, 1, 0), INT64_MAX);
    EXPECT_EQ(queue.AddScript(AComponent(a), hook, 1, 0), 0);
}

TEST(EngineTelemetryGrid, LimitsAndRepeatedIdsAreRefusedAndLogged) {
    tvk::test::LogCapture log;
    TelemetryGrid grid;
    for (int32_t id = 0; id < 5; ++id) EXPECT_EQ(grid.AddGroup(TelemetryGridGroup(id), -1), id);
    // Id 9 is new to the grid, so the refusal can come from the group limit alone.
    EXPECT_EQ(grid.AddGroup(TelemetryGridGroup(9), -1), -1);
    EXPECT_TRUE(log.Contains("Reached group limit"));
    TelemetryGrid other;
    other.AddGroup(TelemetryGridGroup(3), -1);
    // This grid has room for more groups, which leaves the repeated id as the reason for refusal.
    EXPECT_EQ(other.AddGroup(TelemetryGridGroup(3), 0), -1);
    EXPECT_TRUE(log.Contains("Already have group with id: 3"));
    EXPECT_EQ(other.AddGroup(TelemetryGridGroup(4), 0), 0);

    // The reference points at the grid's own copy and stays valid because no group is added to
    // this grid afterwards.
    TelemetryGridGroup& group = *grid.FindGroup(2);
    for (int32_t c = 0; c < 8; ++c) EXPECT_EQ(group.AddColumn(c, -1), c);
    EXPECT_EQ(group.AddColumn(8, -1), -1);
    EXPECT_TRUE(log.Contains("Reached column limit"));
    TelemetryGridGroup small(6);
    small.AddColumn(1, -1);
    EXPECT_EQ(small.AddColumn(1, 0), -1);
    EXPECT_TRUE(log.Contains("Already have column with id 1 in group 6"));
    for (int32_t r = 0; r < 40; ++r) EXPECT_EQ(group.AddRow(r, -1), r);
    EXPECT_EQ(group.AddRow(40, -1), -1);
    EXPECT_TRUE(log.Contains("Reached row limit"));
    small.AddRow(5, -1);
    EXPECT_EQ(small.AddRow(5, -1), -1);
    EXPECT_TRUE(log.Contains("Already have row with id 5 in group 6"));
    // New cells and columns start unset.
    EXPECT_EQ(small.AddColumn(2, 0), 0);
    // Column 2 went in at the front, so cell 0 belongs to it and column 1 has moved to index 1.
    EXPECT_EQ(small.GetCell(0, 0), TelemetryGridGroup::NOT_SET);
    small.SetCell(0, 1, 42);
    EXPECT_EQ(small.GetCell(0, 1), 42);
}

// Flattens the row order into a vector so that a whole layout can be compared at once.
std::vector<int32_t> RowIds(const TelemetryGridGroup& g) {
    std::vector<int32_t> ids;
    for (int32_t i = 0; i < g.GetRowCount(); ++i) ids.push_back(g.GetRowId(i));
    return ids;
}

TEST(EngineTelemetryGrid, PinnedRowsKeepTheirPlaces) {
    TelemetryGridGroup g(1);
    for (int32_t r : {10, 11, 12, 13}) g.AddRow(r, -1);
    g.PinRow(12, true);  // pinned at index 2
    g.AddRow(20, 0);
    // Row 20 pushed 12 to index 3, and the swap with 11 brought it back to 2.
    EXPECT_EQ(RowIds(g), (std::vector<int32_t> {20, 10, 12, 11, 13}));
    g.RemoveRow(20);
    g.RemoveRow(10);
    // Each removal lifted row 12 to index 1, and each time it changed places with the row below:
    // first 11, then 13.
    EXPECT_EQ(RowIds(g), (std::vector<int32_t> {11, 13, 12}));
    // A move pins every pinned row where it now stands.
    EXPECT_EQ(g.MoveRow(2, 0), 0);
    EXPECT_EQ(RowIds(g), (std::vector<int32_t> {12, 11, 13}));
    // The pin was 2 before the move and now follows the row to index 0.
    EXPECT_EQ(g.GetRowPin(0), 0);
    EXPECT_EQ(g.RemoveRow(99), -1);
}

}  // namespace
}  // namespace tvk::game
