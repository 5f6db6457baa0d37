// The walk with hook scripts from the script encoder run by the client's
// interpreter over a cachegen interface group: a click hook's script gets
// the click's position in the component and the component's id through its
// placeholders and moves the component there with a from-stack component
// command; a hook whose script faults leaves the rest of the tick's hooks
// to run.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/interfaces/tests/walk_tree.h"
#include "quellclient/script/tests/script_fixture.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "log_capture.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;
using Tree = ScriptInterfaceTree;

constexpr int32_t MOUSE_X = ScriptRunnerImpl::PLACEHOLDER_MOUSE_X;
constexpr int32_t MOUSE_Y = static_cast<int32_t>(0x80000002u);
constexpr int32_t MISSING = (Tree::GROUP << 16) | 9;

class InterfaceHookScripts : public ScriptTest, protected WalkTree {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The client installs its own side of the runner.
        g_SRStatics.SetHost(nullptr);
        m_tree = std::make_unique<Tree>();
        client().GetInputHandler().Init();
        client().GetInterfaceTree().SetToplevelInterface(Tree::GROUP);
        client().GetInterfaceTree().GetHookQueue().clear();
        ASSERT_TRUE(LayOut());
    }
    void TearDown() override {
        g_SRStatics.m_activeComponent = {};
        m_tree.reset();
        ScriptTest::TearDown();
    }
    Client& client() { return m_tree->client(); }
    void Tick() {
        client().GetGameSession().SetLoopCycleForTesting(++m_cycle);
        client().GetInterfaceLoop().Tick(800, 600);
        client().GetInputHandler().ServicePreDispatch();
    }
    // Script `id` of three int arguments: x, y and a component, moved there.
    void AddMoveScript(int32_t id) {
        ScriptRecord move = Script("move", {Op(PUSH_INT_LOCAL, 0), Op(PUSH_INT_LOCAL, 1), Op(PUSH_CONSTANT_INT, 0),
                                            Op(PUSH_CONSTANT_INT, 0), Op(PUSH_INT_LOCAL, 2), Op(2000, 0), Op(RETURN)},
                                   3);
        move.intArgs = 3;
        m_archive.AddById(id, move);
    }

    std::unique_ptr<Tree> m_tree;
    int32_t m_cycle = 100;
    uint64_t m_time = 1000;
};

TEST_F(InterfaceHookScripts, AClickScriptGetsThePositionInTheComponentAndMovesItAfterAFaultingTimerScript) {
    AddMoveScript(10);
    // A script that faults: hiding a component the group does not have.
    m_archive.AddById(11, Script("fault", {Op(PUSH_CONSTANT_INT, 1), Op(PUSH_CONSTANT_INT, MISSING), Op(2003, 0),
                                           Op(RETURN)}));
    Build();
    graphic->m_onClick = {HookArg(10), HookArg(MOUSE_X), HookArg(MOUSE_Y), HookArg(Tree::GRAPHIC)};
    // The timer hooks run before the click's, so the fault comes first.
    graphic->m_onTimer = {HookArg(11)};
    graphic->m_xMode = 2;
    tvk::test::LogCapture log;
    ClientInputHandler& input = client().GetInputHandler();
    input.MouseMove(133, 17, ++m_time);
    input.PointerPress(0, ClientInputHandler::BUTTON_LEFT, 133, 17, ++m_time);
    Tick();
    EXPECT_EQ(graphic->m_x, 13);
    EXPECT_EQ(graphic->m_y, 17);
    EXPECT_EQ(graphic->m_xMode, 0);
    EXPECT_FALSE(graphic->m_hidden);
    EXPECT_EQ(log.Count("IfType::Get: 00010009"), 1u) << "the faulting script ran once";
    input.PointerRelease(0, ClientInputHandler::BUTTON_LEFT, 133, 17, ++m_time);
}

}  // namespace
}  // namespace tvk::quellmark::test
