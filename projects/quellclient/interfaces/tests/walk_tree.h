#pragma once
// What the interface walk's tests share over the cachegen group of
// ScriptInterfaceTree: the three components laid out as the tests expect
// (a 200 x 200 root, a 100 x 100 inner layer at its corner and a 40 x 40
// graphic beside it, all with hooks), hook lists naming a script, and an
// engine that records which scripts the tick's runs start; and a fixture
// over the tree's game client with that engine.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::test {

inline vd2lib::HookList Hook(int32_t script) { return vd2lib::HookList {HookArg(script)}; }

inline void Place(vd2lib::IfType& c, int32_t x, int32_t y, int32_t w, int32_t h) {
    c.m_renderX = x;
    c.m_renderY = y;
    c.m_renderWidth = w;
    c.m_renderHeight = h;
    c.m_hasHooks = true;
}

struct WalkTree {
    vd2lib::IfType::Ptr root, inner, graphic;
    // False when the group's components are not there.
    bool LayOut() {
        root = vd2lib::IfType::Get(ScriptInterfaceTree::ROOT);
        inner = vd2lib::IfType::Get(ScriptInterfaceTree::INNER);
        graphic = vd2lib::IfType::Get(ScriptInterfaceTree::GRAPHIC);
        if (!root || !inner || !graphic) return false;
        Place(*root, 0, 0, 200, 200);
        Place(*inner, 0, 0, 100, 100);
        Place(*graphic, 120, 0, 40, 40);
        return true;
    }
};

// Records the scripts runs start, by the id in argument 0.
class RecordingEngine : public ScriptEngine {
public:
    bool RunTrigger(vd2lib::ClientTriggerType::ID, int32_t, int32_t, int32_t) override { return false; }
    void RunHook(const HookReq& request, int32_t) override {
        ran.push_back(request.m_args[0].IntValue());
        requests.push_back(request);
    }
    // What ran since the last call.
    std::vector<int32_t> Take() {
        std::vector<int32_t> out;
        out.swap(ran);
        return out;
    }
    std::vector<int32_t> ran;
    std::vector<HookReq> requests;
};

// A test over the tree's game client, with the recording engine in the
// runner's place for the test's length if it asks; its ticks count on the
// clock and cycle here.
class WalkTreeTest : public ::testing::Test, protected WalkTree {
protected:
    void TearDown() override {
        if (m_engineInstalled) g_SRStatics.SetEngine(m_previousEngine);
        m_tree.reset();
    }
    // The tree's game client made, its input set up and the group the top
    // level, laid out (assertions: call it under ASSERT_NO_FATAL_FAILURE).
    // With the recording engine, what the group's load queued or ran is
    // dropped.
    void MakeTree(bool recordingEngine) {
        m_tree = std::make_unique<ScriptInterfaceTree>();
        input().Init();
        if (recordingEngine) {
            m_previousEngine = g_SRStatics.GetEngine();
            g_SRStatics.SetEngine(&m_engine);
            m_engineInstalled = true;
        }
        client().GetInterfaceTree().SetToplevelInterface(ScriptInterfaceTree::GROUP);
        if (recordingEngine) {
            m_engine.ran.clear();
            client().GetInterfaceTree().GetHookQueue().clear();
        }
        ASSERT_TRUE(LayOut());
    }
    Client& client() { return m_tree->client(); }
    InterfaceLoop& loop() { return client().GetInterfaceLoop(); }
    ClientInputHandler& input() { return client().GetInputHandler(); }
    std::vector<int32_t> Ran() { return m_engine.Take(); }

    std::unique_ptr<ScriptInterfaceTree> m_tree;
    ScriptEngine* m_previousEngine = nullptr;
    bool m_engineInstalled = false;
    RecordingEngine m_engine;
    uint64_t m_time = 1000;
    int32_t m_cycle = 100;
};

}  // namespace tvk::quellmark::test
