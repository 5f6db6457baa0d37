// Starting scripts: hook requests and their placeholders, map-element and
// held-object triggers, string results, on-load hooks and the deferred
// events after a run.
#include <gtest/gtest.h>

#include "cachegen/db_record_encoder.h"
#include "cachegen/interface_encoder.h"
#include "quellclient/quell_client.h"
#include "quellclient/script/tests/script_fixture.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/vd2lib/configdecoder/map_element_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::ClientTriggerType;

// Command handlers here capture nothing, so they reach the current test's host through this
// pointer, which SetUp sets again for every test.
RecordingHost* g_host = nullptr;
// 1928-like: queue op 1 and op 2 of components 10 and 11; 3103-like: ask
// for a close and note whether the host saw one yet.
int QueueOpsFamily(ScriptRunnerImpl& runner, ScriptOp op, const ClientScript&, bool, bool) {
    if (op == 1900) {
        runner.QueueTriggerOp(1, g_host->GetComponent(10, -1));
        runner.QueueTriggerOp(2, g_host->GetComponent(11, -1));
        // Queued between valid requests and the end of the script, this one must be dropped
        // without disturbing them; the test expects ops 1 and 2 only.
        runner.QueueTriggerOp(11, g_host->GetComponent(10, -1));  // not an op
        return 1;
    }
    if (op == 1901) {
        runner.RequestIfClose();
        // Pushes the number of closes seen so far. A close made at once would push 1 here instead
        // of 0.
        runner.PushInt(g_host->m_closes);
        return 1;
    }
    // Numbers the family does not know give 2 instead of the 1 of a handled command.
    return 2;
}

// Tests add scripts to m_archive, call Build, start a script by hook or trigger, and then read the
// outcome from the locals and stacks in g_SRStatics or from what the recording host noted.
class ScriptHooks : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        g_host = &m_host;
        // Registering under 1999 serves both 1900 and 1901. It is done for each test because one
        // of them replaces the handler.
        ScriptRunnerImpl::SetCommandHandler(1999, QueueOpsFamily);
    }
};

TEST_F(ScriptHooks, PlaceholdersAndTheOpBaseBecomeTheLocals) {
    // The trailing 2 and 1 are the numbers of int and string locals.
    m_archive.AddById(1000, Script("hook", {Op(RETURN)}, 2, 1));
    Build();
    HookReq request;
    // The first argument is the script's id. The rest fill int and string locals separately: the
    // placeholder becomes the mouse x 123 in int local 0, the string becomes "Bank" in string
    // local 0, and 7 lands in int local 1 although a string stands between.
    request.m_args = {HookArg(1000), HookArg(int32_t(0x80000001)), HookArg(std::string("event_opbase")), HookArg(7)};
    request.m_mouseX = 123;
    request.m_opBase = "Bank";
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    EXPECT_EQ(g_SRStatics.GetIntLocals(), (std::vector<int32_t> {123, 7}));
    EXPECT_EQ(g_SRStatics.GetStringLocals(), std::vector<std::string> {"Bank"});
}

TEST_F(ScriptHooks, EveryPlaceholderTakesItsEventValue) {
    // Eleven int locals: nine placeholders and the two values next to their range.
    m_archive.AddById(1, Script("all", {Op(RETURN)}, 11, 1));
    Build();
    const auto source = m_host.Component(5, 3);
    const auto drop = m_host.Component(6, 4);
    HookReq request;
    request.m_args.emplace_back(1);
    // Counted unsigned because these values lie past the top of int32_t; the cast gives the
    // negative numbers a hook carries.
    for (uint32_t v = 0x80000001u; v <= 0x80000009u; ++v) request.m_args.emplace_back(int32_t(v));
    // One below the first placeholder and one above the last: both must pass through as ordinary
    // numbers.
    request.m_args.emplace_back(int32_t(0x80000000u));
    request.m_args.emplace_back(int32_t(0x8000000Au));
    request.m_args.emplace_back(std::string("plain"));
    request.m_source = source;
    request.m_drop = drop;
    request.m_mouseX = 1;
    request.m_mouseY = 2;
    request.m_opIndex = 4;
    request.m_keyCode = 8;
    request.m_keyChar = 9;
    // No argument is "event_opbase", so this text must not appear among the locals.
    request.m_opBase = "unused";
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    // In placeholder order: mouse x and y, source id 5, op index 4, source sub id 3, drop id 6,
    // drop sub id 4, key code 8, key char 9.
    EXPECT_EQ(g_SRStatics.GetIntLocals(), (std::vector<int32_t> {1, 2, 5, 4, 3, 6, 4, 8, 9, int32_t(0x80000000u),
                                                                 int32_t(0x8000000Au)}));
    EXPECT_EQ(g_SRStatics.GetStringLocals(), std::vector<std::string> {"plain"});

    // Without a source or drop component their placeholders are -1.
    request.m_source.reset();
    request.m_drop.reset();
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    // Locals 2 and 4 come from the source's id and sub id, 5 and 6 from the drop's.
    const auto& locals = g_SRStatics.GetIntLocals();
    EXPECT_EQ(locals[2], -1);
    EXPECT_EQ(locals[4], -1);
    EXPECT_EQ(locals[5], -1);
    EXPECT_EQ(locals[6], -1);
}

TEST_F(ScriptHooks, AMapElementHookRunsItsTypeThenCategoryThenGlobalScript) {
    const auto trigger = ClientTriggerType::WORLDMAPELEMENTMOUSEOVER;
    m_archive.AddByHash(ScriptTriggerHelpers::GetScriptHash(40, trigger), Script("type40", {Op(PUSH_CONSTANT_INT, 40), Op(RETURN)}));
    m_archive.AddByHash(ScriptTriggerHelpers::GetCategoryScriptHash(3, trigger), Script("cat3", {Op(PUSH_CONSTANT_INT, 3), Op(RETURN)}));
    m_archive.AddByHash(ScriptTriggerHelpers::GetGlobalScriptHash(trigger), Script("all", {Op(PUSH_CONSTANT_INT, -1), Op(RETURN)}));
    Build();
    // 40 has a script of its own and also a category with one, so its own must win. 41 has only
    // the category's, and 42's category 9 has none, which leaves the global script.
    m_host.m_elementCategories = {{40, 3}, {41, 3}, {42, 9}};
    for (auto [type, ran] : {std::pair {40, 40}, {41, 3}, {42, -1}}) {
        const vd2lib::worldmap::MapElementPosition position {type, vd2lib::CoordGrid(0, 3200, 3200),
                                                             vd2lib::CoordGrid(1, 10, 20)};
        HookReq request;
        request.m_triggerType = trigger;
        // For a map-element trigger the first argument is the position, not a script id; the
        // script is found from the element's type.
        request.m_args.emplace_back(position);
        ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
        EXPECT_EQ(TakeInts(), std::vector<int32_t> {ran}) << type;
        // The active element is the whole position, whichever of the three scripts was chosen.
        EXPECT_EQ(g_SRStatics.m_activeMapElement, position);
    }
}

TEST_F(ScriptHooks, AStringTriggerHandsOverTheTopString) {
    const auto trigger = ClientTriggerType::OP_NPC;
    m_archive.AddByHash(ScriptTriggerHelpers::GetScriptHash(1, trigger), Script("abc", {Text("x"), Text("abc"), Op(RETURN)}));
    m_archive.AddByHash(ScriptTriggerHelpers::GetScriptHash(2, trigger), Script("bad", {Text("abc"), Op(3114), Op(RETURN)}));
    m_archive.AddByHash(ScriptTriggerHelpers::GetScriptHash(3, trigger), Script("none", {Op(RETURN)}));
    Build();
    struct Case {
        int32_t subject;
        bool ran;
        const char* out;
    };
    // The result tells whether a script was found, not whether it gave a string: 2 and 3 return
    // true with an empty string, and only 4, which has no script, returns false.
    for (const Case& c : {Case {1, true, "abc"}, Case {2, true, ""}, Case {3, true, ""}, Case {4, false, ""}}) {
        // The old text must be gone in every case, including when no script is found.
        std::string out = "stale";
        EXPECT_EQ(ScriptRunner::ExecuteStringScriptTrigger(out, trigger, c.subject, -1, ScriptRunner::DEFAULT_MAX_OPS),
                  c.ran)
            << c.subject;
        EXPECT_EQ(out, c.out) << c.subject;
    }
}

TEST_F(ScriptHooks, TriggersRunThroughTheInstalledInterpreter) {
    const auto trigger = ClientTriggerType::NPC_ADDED;
    m_archive.AddByHash(ScriptTriggerHelpers::GetCategoryScriptHash(2, trigger), Script("npc", {Op(PUSH_CONSTANT_INT, 35), Op(RETURN)}, 3));
    Build();
    // Type 5 has no script of its own, so the lookup falls back to category 2.
    EXPECT_TRUE(ScriptRunner::ExecuteScript(trigger, 5, 2, ScriptRunner::DEFAULT_MAX_OPS));
    EXPECT_EQ(TakeInts(), std::vector<int32_t> {35});
    // A trigger started this way passes no arguments, so the three locals stay zero.
    EXPECT_EQ(g_SRStatics.GetIntLocals(), (std::vector<int32_t> {0, 0, 0}));
    // The trigger is part of the script's hash, so the same type and category find nothing under
    // another trigger.
    EXPECT_FALSE(ScriptRunner::ExecuteScript(ClientTriggerType::NPC_REMOVED, 5, 2, ScriptRunner::DEFAULT_MAX_OPS));
}

TEST_F(ScriptHooks, QueuedComponentOpsRunInOrderAfterTheScript) {
    m_archive.AddById(1, Script("ops", {Op(1900), Op(RETURN)}));
    Build();
    const auto first = m_host.Component(10, -1, 500);
    const auto second = m_host.Component(11, -1, 600);
    RunHook(1);
    // Each entry starts with the op and the component id and ends with the object the component
    // was made with.
    EXPECT_EQ(m_host.m_ops, (std::vector<std::string> {"1:10::500", "2:11::600"}));
    EXPECT_EQ(m_host.m_opsWhileRunning, 0);
    EXPECT_TRUE(g_SRStatics.m_triggerOps.empty());

    // A component deleted before the events run is skipped.
    ScriptRunnerImpl::SetCommandHandler(1999, [](ScriptRunnerImpl& runner, ScriptOp, const ClientScript&, bool, bool) {
        runner.QueueTriggerOp(1, g_host->GetComponent(10, -1));
        runner.QueueTriggerOp(2, g_host->GetComponent(11, -1));
        g_host->m_components.erase({10, -1});
        return 1;
    });
    m_host.m_ops.clear();
    RunHook(1);
    EXPECT_EQ(m_host.m_ops, std::vector<std::string> {"2:11::600"});
}

TEST_F(ScriptHooks, ACloseWaitsForTheEndOfTheRunAndHappensOnce) {
    m_archive.AddById(1, Script("close", {Op(1901), Op(1901), Op(RETURN)}));
    Build();
    RunHook(1);
    // Both requests came back with no close seen yet, and the two of them lead to a single close
    // after the run.
    EXPECT_EQ(TakeInts(), (std::vector<int32_t> {0, 0}));
    EXPECT_EQ(m_host.m_closes, 1);
    EXPECT_EQ(m_host.m_closesWhileRunning, 0);
    EXPECT_FALSE(g_SRStatics.m_closeRequested);

    // The ban holds across runs until it is lifted. A request made under it is dropped, not kept
    // for later: the count stays at 1, and the next close belongs to the run after AllowIfClose.
    ScriptRunner::DisallowIfClose();
    RunHook(1);
    EXPECT_FALSE(g_SRStatics.m_closeRequested);
    EXPECT_EQ(m_host.m_closes, 1);
    ScriptRunner::AllowIfClose();
    RunHook(1);
    EXPECT_EQ(m_host.m_closes, 2);
}

TEST_F(ScriptHooks, OnLoadRunsTheGroupsHooksInComponentOrder) {
    ScriptRecord record = Script("load", {Op(PUSH_INT_LOCAL, 0), Op(RETURN)}, 1);
    m_archive.AddById(20, record);
    Build();
    // A component's id has its group in the high 16 bits and its place in the group in the low
    // ones, so these are 0, 1 and 2 of group 5.
    const auto a = m_host.Component(0x00050000, -1);
    const auto b = m_host.Component(0x00050001, -1);
    const auto c = m_host.Component(0x00050002, -1);
    // The middle component has no hook and is passed over. The first would push its own id through
    // the source placeholder, the last pushes 2.
    m_host.m_onLoad[5] = {{a, {HookArg(20), HookArg(int32_t(0x80000003u))}}, {b, {}}, {c, {HookArg(20), HookArg(2)}}};
    ScriptRunner::OnLoad(5);
    EXPECT_EQ(m_host.m_opened, std::vector<int32_t> {5});
    // Each run starts from an empty stack: only the last push is left.
    EXPECT_EQ(TakeInts(), std::vector<int32_t> {2});

    m_host.m_opened.clear();
    // -1 names no group and is ignored, while group 6 is reported as opened even though it has no
    // hooks.
    ScriptRunner::OnLoad(-1);
    ScriptRunner::OnLoad(6);
    EXPECT_EQ(m_host.m_opened, std::vector<int32_t> {6});
}

TEST_F(ScriptHooks, AHeldObjectOverlayRunsItsObjectsScriptWithTheOverlayId) {
    const auto trigger = ClientTriggerType::HELD_OBJ_OVERLAY;
    // Only category 4 has a script, so it is reached from the component through its object 1511 to
    // that object's category.
    m_archive.AddByHash(ScriptTriggerHelpers::GetCategoryScriptHash(4, trigger), Script("overlay", {Op(PUSH_INT_LOCAL, 0), Op(RETURN)}, 2));
    Build();
    const auto shown = m_host.Component(9, -1, 1511);
    m_host.m_overlayIds[shown.get()] = 12;
    m_host.m_objCategories[1511] = 4;
    EXPECT_TRUE(ScriptRunner::ExecuteHeldObjOverlayTrigger(shown, ScriptRunner::DEFAULT_MAX_OPS));
    // The overlay id arrives as the first int local; the second local is left unfilled.
    EXPECT_EQ(TakeInts(), std::vector<int32_t> {12});
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], shown);
    // This one has an overlay id as well, but its object 1512 was given no category and no script,
    // so nothing runs.
    const auto other = m_host.Component(8, -1, 1512);
    m_host.m_overlayIds[other.get()] = 3;
    EXPECT_FALSE(ScriptRunner::ExecuteHeldObjOverlayTrigger(other, ScriptRunner::DEFAULT_MAX_OPS));
}

TEST_F(ScriptHooks, MalformedHookListsRunNothingOrSkipTheBadArgument) {
    m_archive.AddById(1, Script("hook", {Op(RETURN)}, 2));
    Build();
    HookReq request;
    // A string is not read as a number, so "1" does not start script 1.
    request.m_args = {HookArg(std::string("1"))};
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    request.m_args = {HookArg(1), HookArg(vd2lib::worldmap::MapElementPosition {}), HookArg(4)};
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    // The position is dropped without using up a local: 4 lands in local 0 and local 1 stays 0.
    EXPECT_EQ(g_SRStatics.GetIntLocals(), (std::vector<int32_t> {4, 0}));
    // A map-element hook whose first argument is no position runs nothing.
    request.m_triggerType = ClientTriggerType::OPWORLDMAPELEMENT1;
    // Without the trigger type this list would run script 1 with no arguments and leave 0, 0. The
    // locals still reading 4, 0 show that no script started.
    request.m_args = {HookArg(1)};
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    EXPECT_EQ(g_SRStatics.GetIntLocals(), (std::vector<int32_t> {4, 0}));
}

TEST_F(ScriptHooks, ComponentCommandsFindTheActiveOrTheNamedComponent) {
    const auto first = m_host.Component(0x00020003);
    const auto second = m_host.Component(0x00020004);
    g_SRStatics.m_activeComponent = {first, second};
    // With the second argument false the id is ignored, and the third picks between the two active
    // components. With it true the id is looked up, and -1 or an unknown id gives null.
    EXPECT_EQ(g_SRStatics.SafeGetComponent(0, false, false), first);
    EXPECT_EQ(g_SRStatics.SafeGetComponent(0, false, true), second);
    EXPECT_EQ(g_SRStatics.SafeGetComponent(0x00020004, true, false), second);
    EXPECT_EQ(g_SRStatics.SafeGetComponent(-1, true, false), nullptr);
    EXPECT_EQ(g_SRStatics.SafeGetComponent(0x00020005, true, false), nullptr);
    // g_SRStatics outlives the test, so its references to these components are let go here.
    g_SRStatics.m_activeComponent = {};
}

// The client's own side: on-load hooks and component ops of interface
// components decoded from an interface archive.
TEST_F(ScriptHooks, TheClientRunsTheOnLoadHooksOfADecodedInterface) {
    // Results go into variables 1 and 2, since each hook starts with an empty stack and the first
    // one's push would be lost.
    m_archive.AddById(1000, Script("first", {Op(PUSH_INT_LOCAL, 0), Op(POP_VAR, 1), Op(RETURN)}, 1));
    m_archive.AddById(1001, Script("third", {Op(PUSH_INT_LOCAL, 0), Op(POP_VAR, 2), Op(RETURN)}, 1));
    Build();
    cachegen::NewComponent withHook;
    withHook.hooks[cachegen::NewComponent::LOAD] = {1000, int32_t(0x80000003u)};
    cachegen::NewComponent plain;
    cachegen::NewComponent third;
    third.hooks[cachegen::NewComponent::LOAD] = {1001, 7};
    graphics::test::SpriteArchive interfaces(
        3, {{"g0", {{"", {0}}}},
            {"g1", {{"c0", cachegen::EncodeNewComponent(withHook)}, {"c1", cachegen::EncodeNewComponent(plain)},
                    {"c2", cachegen::EncodeNewComponent(third)}}}});
    ASSERT_TRUE(interfaces.ok);
    vd2lib::IfType::Init(interfaces.archive, nullptr, nullptr, nullptr);
    // With the recording host taken off, the client must install its own, as the check below
    // confirms.
    g_SRStatics.SetHost(nullptr);
    {
        // The inner scope ends the client before the interface groups it used are closed.
        auto app = std::make_unique<QuellClient>();
        ASSERT_NE(g_SRStatics.GetHost(), nullptr);
        // The group's first request only asks for its download.
        ScriptRunner::OnLoad(1);
        EXPECT_EQ(ClientVarCache::m_var.Get(1), 0);
        ScriptRunner::OnLoad(1);
        // The source placeholder gives the component's id: group 1, component 0, so 1 << 16 =
        // 0x10000.
        EXPECT_EQ(ClientVarCache::m_var.Get(1), 0x10000);
        EXPECT_EQ(ClientVarCache::m_var.Get(2), 7);
        // A queued op finds its component again through the interface table.
        const vd2lib::IfType::Ptr& component = vd2lib::IfType::Get(0x10002);
        ASSERT_TRUE(component);
        EXPECT_EQ(g_SRStatics.SafeGetComponent(0x10002, true, false), component);
        EXPECT_TRUE(g_SRStatics.QueueTriggerOp(3, component));
        // The queue keeps the component's id, so running the op has to find the component again.
        EXPECT_EQ(g_SRStatics.m_triggerOps.back().m_componentId, 0x10002);
        g_SRStatics.RunDeferredEvents();
        EXPECT_TRUE(g_SRStatics.m_triggerOps.empty());
    }
    // The interface table is the process's: the groups this archive filled
    // are closed again, or a later test would find them open.
    for (int32_t group = 0; group <= 1; ++group) vd2lib::IfType::CloseInterface(group);
    vd2lib::IfType::Init(nullptr, nullptr, nullptr, nullptr);
    vd2lib::IfType::ResetCache();
}

// The client answers an element's category from the map-element types it
// loaded, so an element whose type has no script of its own runs its
// category's script.
TEST_F(ScriptHooks, TheClientRunsTheCategoryScriptOfAMapElementsType) {
    const auto trigger = ClientTriggerType::OPWORLDMAPELEMENT1;
    m_archive.AddByHash(ScriptTriggerHelpers::GetScriptHash(2, trigger), Script("own", {Op(PUSH_CONSTANT_INT, 2), Op(RETURN)}));
    m_archive.AddByHash(ScriptTriggerHelpers::GetCategoryScriptHash(6, trigger), Script("cat6", {Op(PUSH_CONSTANT_INT, 6), Op(RETURN)}));
    m_archive.AddByHash(ScriptTriggerHelpers::GetGlobalScriptHash(trigger), Script("all", {Op(PUSH_CONSTANT_INT, -1), Op(RETURN)}));
    Build();
    cachegen::MapElementRecord plain;
    cachegen::MapElementRecord categorised;
    categorised.category = 6;
    // A record's place in the list is its type: 0 has no category, 1 and 2 have category 6.
    configdecoder::test::ConfigArchive config({{configdecoder::MapElementType::CONFIG_GROUP,
                                                {cachegen::EncodeMapElement(plain), cachegen::EncodeMapElement(categorised),
                                                 cachegen::EncodeMapElement(categorised)}}});
    ASSERT_TRUE(config.ok);
    configdecoder::MapElementType::Init(config.archive, nullptr);
    g_SRStatics.SetHost(nullptr);
    {
        auto app = std::make_unique<QuellClient>();
        ASSERT_NE(g_SRStatics.GetHost(), nullptr);
        EXPECT_EQ(g_SRStatics.GetHost()->GetMapElementCategory(1), 6);
        // Types the list does not hold (map data is outside data) have none.
        EXPECT_EQ(g_SRStatics.GetHost()->GetMapElementCategory(3), -1);
        EXPECT_EQ(g_SRStatics.GetHost()->GetMapElementCategory(-1), -1);
        // type, the script it runs: its own, its category's, everyone's.
        for (auto [type, ran] : {std::pair {1, 6}, {2, 2}, {0, -1}, {9, -1}}) {
            HookReq request;
            request.m_triggerType = trigger;
            request.m_args.emplace_back(vd2lib::worldmap::MapElementPosition {type, vd2lib::CoordGrid(0, 3200, 3200),
                                                                             vd2lib::CoordGrid(0, 3200, 3200)});
            ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
            EXPECT_EQ(TakeInts(), std::vector<int32_t> {ran}) << type;
        }
    }
    // The types are held by the class, not by this test, so they are emptied before the local
    // archive goes away.
    configdecoder::MapElementType::Init(nullptr, nullptr);
}

}  // namespace
}  // namespace tvk::quellmark::test
