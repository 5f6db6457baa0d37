// Triggered scripts and hook requests reach the installed script engine; with
// none installed no script exists.
#include "quellclient/script/script_runner.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quellclient/quell_client.h"

namespace tvk::quellmark {
namespace {

using vd2lib::ClientTriggerType;

// Stands in for the interpreter: it runs nothing and only notes what ExecuteScript hands over.
class RecordingEngine : public ScriptEngine {
public:
    bool RunTrigger(ClientTriggerType::ID trigger, int32_t subject, int32_t category, int32_t maxOps) override {
        triggers.push_back({trigger, subject, category, maxOps});
        // One trigger is answered with false so that the test can tell the engine's own answer is
        // passed back, not a constant.
        return trigger != ClientTriggerType::NPC_REMOVED;
    }
    void RunHook(const HookReq& request, int32_t maxOps) override {
        // A hook is noted by its first argument, or as -1 when it has none.
        hooks.push_back(request.m_args.empty() ? -1 : request.m_args[0].IntValue());
        lastMaxOps = maxOps;
    }
    // One row per trigger, in the order of RunTrigger's parameters: trigger, subject, category,
    // operation limit.
    std::vector<std::vector<int32_t>> triggers;
    std::vector<int32_t> hooks;
    int32_t lastMaxOps = 0;
};

TEST(ScriptRunner, WithoutAnEngineNoTriggeredScriptRuns) {
    // The engine is a global, so the test clears it instead of relying on what ran before.
    g_SRStatics.SetEngine(nullptr);
    EXPECT_FALSE(ScriptRunner::ExecuteScript(ClientTriggerType::NPC_ADDED, 5, 2, ScriptRunner::DEFAULT_MAX_OPS));
    HookReq request;
    request.m_args.emplace_back(1000);
    // A hook request returns nothing to check; the point is that it comes back without an engine.
    ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
}

TEST(ScriptRunner, TriggersAndHooksReachTheEngineWithTheirKeys) {
    RecordingEngine engine;
    g_SRStatics.SetEngine(&engine);
    EXPECT_TRUE(ScriptRunner::ExecuteScript(ClientTriggerType::NPC_ADDED, 5, 2, ScriptRunner::DEFAULT_MAX_OPS));
    EXPECT_FALSE(ScriptRunner::ExecuteScript(ClientTriggerType::NPC_REMOVED, 5, -1, 7));
    HookReq request;
    request.m_args.emplace_back(1000);
    ScriptRunner::ExecuteScript(request, ScriptRunner::ONLOAD_MAX_OPS);
    // The engine is a local object. It is taken out before the first ASSERT, which could leave the
    // function early and keep a dangling pointer in the global.
    g_SRStatics.SetEngine(nullptr);

    ASSERT_EQ(engine.triggers.size(), 2u);
    // 35 and 36 are the numbers of NPC_ADDED and NPC_REMOVED, and 500000 is DEFAULT_MAX_OPS. The 7
    // in the next row shows that a limit of the caller's own passes unchanged.
    EXPECT_EQ(engine.triggers[0], (std::vector<int32_t> {35, 5, 2, 500000}));
    EXPECT_EQ(engine.triggers[1], (std::vector<int32_t> {36, 5, -1, 7}));
    EXPECT_EQ(engine.hooks, std::vector<int32_t> {1000});
    // ONLOAD_MAX_OPS, ten times the default limit.
    EXPECT_EQ(engine.lastMaxOps, 5000000);
}

TEST(ScriptRunner, ActiveObjectsStaySet) {
    ScriptRunner::SetActiveNPC(12);
    ScriptRunner::SetActivePlayer(2047);
    ScriptRunner::SetActiveTile(1, 3200, 3201);
    ScriptRunner::SetActiveLoc(LocInfo(2, 10, 20, 3, LocLayer::WALL, nullptr));
    EXPECT_EQ(g_SRStatics.m_activeNpc, 12);
    EXPECT_EQ(g_SRStatics.m_activePlayer, 2047);
    EXPECT_EQ(g_SRStatics.m_activeTile, vd2lib::CoordGrid(1, 3200, 3201));
    EXPECT_EQ(g_SRStatics.m_activeLoc.GetX(), 10);
    EXPECT_EQ(g_SRStatics.m_activeLoc.GetRotate(), 3);
    EXPECT_EQ(g_SRStatics.m_activeLoc.GetLayer(), LocLayer::WALL);
    // This counts on no engine being installed. The call answers false and must leave the active
    // player as it was.
    EXPECT_FALSE(ScriptRunner::ExecuteScript(ClientTriggerType::PLAYER_REMOVED, -1, -1, 1));
    EXPECT_EQ(g_SRStatics.m_activePlayer, 2047);
}

TEST(ScriptRunner, TheClientInstallsTheInterpreterWhileItLives) {
    g_SRStatics.SetEngine(nullptr);
    {
        // Constructing the client installs both the engine and the host; the end of this block
        // destroys it, and both must be null again.
        auto app = std::make_unique<QuellClient>();
        EXPECT_EQ(g_SRStatics.GetEngine(), &g_interpreterEngine);
        EXPECT_NE(g_SRStatics.GetHost(), nullptr);
        // No script archive yet: no triggered script exists.
        EXPECT_FALSE(ScriptRunner::ExecuteScript(ClientTriggerType::NPC_ADDED, 5, 2, ScriptRunner::DEFAULT_MAX_OPS));
    }
    EXPECT_EQ(g_SRStatics.GetEngine(), nullptr);
    EXPECT_EQ(g_SRStatics.GetHost(), nullptr);

    // An engine a test installed first stays.
    RecordingEngine engine;
    g_SRStatics.SetEngine(&engine);
    {
        auto app = std::make_unique<QuellClient>();
        EXPECT_EQ(g_SRStatics.GetEngine(), &engine);
    }
    // Destroying the client must remove only an engine it installed itself, so the test's engine
    // is still there and has to be taken out by hand.
    EXPECT_EQ(g_SRStatics.GetEngine(), &engine);
    g_SRStatics.SetEngine(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark
