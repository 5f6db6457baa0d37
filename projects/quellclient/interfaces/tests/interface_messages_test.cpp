// The walk's messages end to end, from a client over a cachegen interface
// group logged in to the test world: a press on a web view whose action is
// a server option sends IF_CRMVIEW_OP with the view's three payload
// integers, its component and the server target its address names (a view
// the server has not made a target, or one whose payload is not integers,
// sends nothing); a component dragged onto a drag target and dropped sends
// IF_BUTTOND with both components and their objects; a script's answer to a
// pause button sends RESUME_PAUSEBUTTON and keeps the component waiting.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "bytepacking/shuffled_packet.h"
#include "client_home.h"
#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/interfaces/tests/walk_tree.h"
#include "quellclient/quell_client.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellclient/script/tests/script_text_test.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "testworld/world.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {

using shared::ClientProt;
using testworld::GameServer;
using vd2lib::IfType;

// Checks the bytes the client sends for interface actions by logging a real client in to an
// in-process test world and reading back what its server recorded. Each test logs in, enters the
// game state, triggers an action through the interface loop or a script, then waits for the
// message and decodes it field by field. Sent() filters the record by message type, View() and
// Press() serve the web view test, and LayOutDraggable() prepares the two drag tests. Login has to
// come first, since the messages travel over that connection.
constexpr int32_t CRM_TARGET = 1 << 22;
// Used both as the address in the view's JSON and as the key for its server target, so the two
// match and the target number 4321 is found.
constexpr char ENDPOINT[] = "https://127.0.0.1/offer";

class InterfaceMessagesTest : public ::testing::Test {
protected:
    // Built in the body, after the member initialisers, so the home and the world already exist
    // when the client is created.
    InterfaceMessagesTest() { m_tree = std::make_unique<test::ScriptInterfaceTree>(); }
    ~InterfaceMessagesTest() override {
        // The client goes before the world it is logged in to, and before the title screen is
        // cleared. The login user and message are static, so they would otherwise carry over to
        // the next test.
        m_tree.reset();
        TitleScreen::m_loginUser.clear();
        TitleScreen::LoginMes("", "", "");
    }
    Client& client() { return m_tree->client(); }
    GameServer& server() { return m_world.Game(); }
    // A web view of 100 x 50 with a server-option action of the given
    // behaviour members, the whole view clickable.
    std::shared_ptr<IfType> View(const std::string& payload) {
        // This component is not part of the walk's tree. No layout ever reaches it, so its type
        // and size are set by hand here.
        auto view = std::make_shared<IfType>((77 << 16) | 9);
        view->m_if3 = true;
        view->m_type = IfType::CRMVIEW;
        view->m_renderWidth = 100;
        view->m_renderHeight = 50;
        // The payload is spliced in ahead of the click bounds, so it must be a run of members
        // ending in a comma. Action 1 is the server option.
        view->InitialiseCRMFromJSON(std::string("{\"message\":{\"meta\":{\"action\":1},\"behaviour\":{\"endpoint\":\"") +
                                    ENDPOINT + "\"," + payload + "\"clickbounds\":[0,0,1,1]}}}");
        // A view whose JSON gave no handler is returned as it is, without a target.
        if (view->GetCRMViewHandler() != nullptr) view->GetCRMViewHandler()->AssignServerTarget(ENDPOINT, 4321);
        return view;
    }
    void Press(const std::shared_ptr<IfType>& view) {
        // Hands the press straight to the loop at (20, 10), inside the 100 x 50 view, so no tick
        // or pointer event is needed.
        client().GetInterfaceLoop().ExecuteHardcodedMouseEvent({20, 10, InterfaceMouseEvent::PRESS, view});
    }
    std::vector<GameServer::ClientMessage> Sent(int32_t type = ClientProt::IF_CRMVIEW_OP) {
        std::vector<GameServer::ClientMessage> out;
        // Goes through everything the server has recorded and removes nothing, so repeated calls
        // can only find the same messages or more.
        for (const GameServer::ClientMessage& m : server().ClientMessages())
            if (m.type == type) out.push_back(m);
        return out;
    }

    // The walk's tree with the graphic draggable within the root and the
    // inner layer a drop target, each holding an object.
    bool LayOutDraggable() {
        using Tree = test::ScriptInterfaceTree;
        if (!m_walk.LayOut()) return false;
        m_walk.graphic->m_objId = 1001;
        m_walk.inner->m_objId = 2002;
        m_walk.graphic->m_dragParent = m_walk.root;
        auto& active = client().GetInterfaceTree().GetServerActive();
        // The server's flags are looked up by component and sub-id; -1 is the sub-id of a static
        // component.
        active[vd2lib::ServerActive::Key(Tree::GRAPHIC, -1)] = 1 << 17;  // draggable
        active[vd2lib::ServerActive::Key(Tree::INNER, -1)] = 1 << 20;    // a drop target
        return true;
    }

    tvk::test::ClientHome m_home;
    testworld::World m_world {{}, nullptr};
    std::unique_ptr<test::ScriptInterfaceTree> m_tree;
    test::WalkTree m_walk;
};

TEST_F(InterfaceMessagesTest, AServerOptionOnAWebViewSendsItsPayloadComponentAndTarget) {
    ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
    client().GetMainStates().SetMainState(STATE_GAME);

    // Not a target the server made, then a payload that is not integers:
    // nothing is sent for either.
    const std::shared_ptr<IfType> untargeted = View("\"a\":11,\"b\":22,\"c\":33,");
    ASSERT_NE(untargeted->GetCRMViewHandler(), nullptr);
    Press(untargeted);
    const std::shared_ptr<IfType> text = View("\"a\":11,\"note\":\"x\",");
    // This one has the target bit, so it is the text in the payload that stops it.
    text->m_events = CRM_TARGET;
    Press(text);

    // The user_id text does not count as payload: the message still goes out, with 11, -22 and 33.
    const std::shared_ptr<IfType> view = View("\"a\":11,\"b\":-22,\"c\":33,\"user_id\":\"me\",");
    view->m_events = CRM_TARGET;
    Press(view);
    // The server receives in its own time, so the test polls for up to ten seconds rather than
    // reading the record at once.
    ASSERT_TRUE(tvk::test::WaitFor([&] { return !Sent().empty(); }, std::chrono::seconds(10)));
    const std::vector<GameServer::ClientMessage> sent = Sent();
    // Exactly one also proves the first two presses sent nothing, as their messages would have
    // arrived ahead of this one.
    ASSERT_EQ(sent.size(), 1u);
    const GameServer::ClientMessage& m = sent[0];
    // Five fields of 4 bytes and one of 2 make 22.
    ASSERT_EQ(m.payload.size(), 22u);
    BucketPacket p(m.payload.data(), m.payload.size());
    // The shuffled readers each take their own byte order but all advance the same packet, so the
    // reads must follow the wire order: b, component, sub-id, target, c, a.
    EXPECT_EQ(int32_t(ShuffledPacket3(p).g4()), -22);
    EXPECT_EQ(ShuffledPacket4(p).g4(), view->m_id);
    EXPECT_EQ(ShuffledPacket2(p).g2(), 0xffff) << "a static component's sub-id is -1";
    EXPECT_EQ(int32_t(p.g4()), 4321);
    EXPECT_EQ(ShuffledPacket4(p).g4(), 33);
    EXPECT_EQ(ShuffledPacket4(p).g4(), 11);
}

TEST_F(InterfaceMessagesTest, ADropOnADragTargetSendsBothComponentsAndTheirObjects) {
    using Tree = test::ScriptInterfaceTree;
    ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
    client().GetMainStates().SetMainState(STATE_GAME);
    // Makes the test group the top level, from which the loop's walk starts.
    client().GetInterfaceTree().SetToplevelInterface(Tree::GROUP);
    ASSERT_TRUE(LayOutDraggable());
    const IfType::Ptr& inner = m_walk.inner;
    const IfType::Ptr& graphic = m_walk.graphic;

    ClientInputHandler& input = client().GetInputHandler();
    input.Init();  // as the client's start-up does: press mode and the drag dead zone
    InterfaceLoop& loop = client().GetInterfaceLoop();
    int32_t cycle = 100;
    uint64_t time = 1000;
    // The input's per-tick state is cleared after the walk, because events are fed before each
    // call.
    const auto tick = [&] {
        client().GetGameSession().SetLoopCycleForTesting(++cycle);
        loop.Tick(800, 600);
        input.ServicePreDispatch();
    };
    input.MouseMove(130, 10, ++time);
    input.PointerPress(0, ClientInputHandler::BUTTON_LEFT, 130, 10, ++time);
    tick();
    ASSERT_EQ(loop.GetDragComponent(), graphic);
    for (int32_t x : {110, 90, 50}) {
        input.PointerDrag(0, x, 20, ++time);
        input.MouseMove(x, 20, ++time);
        tick();
    }
    // At (50, 20) the pointer is over the inner layer, which the walk has taken as the drop
    // target.
    ASSERT_EQ(loop.GetDragTarget(), inner);
    ASSERT_TRUE(loop.IsDragAccepted());
    input.PointerRelease(0, ClientInputHandler::BUTTON_LEFT, 50, 20, ++time);
    ASSERT_EQ(input.GetCurrentAction(), ClientInputHandler::ACTION_COMPONENT_DROPPED);
    // One more walk by hand carries out the drop and sends the message.
    client().GetGameSession().SetLoopCycleForTesting(++cycle);
    loop.Tick(800, 600);

    ASSERT_TRUE(tvk::test::WaitFor([&] { return !Sent(ClientProt::IF_BUTTOND).empty(); }, std::chrono::seconds(10)));
    const std::vector<GameServer::ClientMessage> sent = Sent(ClientProt::IF_BUTTOND);
    ASSERT_EQ(sent.size(), 1u);
    const GameServer::ClientMessage& m = sent[0];
    // Two component ids of 4 bytes, then two pairs of sub-id and object at 2 bytes each: 8 + 8 =
    // 16. The target's object 2002 comes before the dragged 1001.
    ASSERT_EQ(m.payload.size(), 16u);
    BucketPacket p(m.payload.data(), m.payload.size());
    EXPECT_EQ(int32_t(ShuffledPacket3(p).g4()), Tree::GRAPHIC);
    EXPECT_EQ(int32_t(ShuffledPacket2(p).g4()), Tree::INNER);
    EXPECT_EQ(p.g2(), 0xffff);
    EXPECT_EQ(p.g2(), 2002);
    EXPECT_EQ(ShuffledPacket4(p).g2(), 0xffff);
    EXPECT_EQ(ShuffledPacket4(p).g2(), 1001);
}

TEST_F(InterfaceMessagesTest, ADragFromQueuedPointerEventsSendsTheDropToTheServer) {
    using Tree = test::ScriptInterfaceTree;
    ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
    client().GetMainStates().SetMainState(STATE_GAME);
    client().GetInterfaceTree().SetToplevelInterface(Tree::GROUP);
    ASSERT_TRUE(LayOutDraggable());
    const IfType::Ptr& graphic = m_walk.graphic;

    // The platform's events go through the game shell's queue to the
    // client's handler, as the client's start-up registers it.
    ClientInputHandler& input = client().GetInputHandler();
    input.Init();
    // Without a registered handler DispatchInput() would have nobody to pass the queued events to.
    client().RegisterInputHandler(&input, ClientInputHandler::INPUT_SLOT);
    input::InputEventQueue& events = client().GetInputEventQueue();
    int32_t cycle = 100;
    uint64_t time = 1000;
    const auto tick = [&] {
        // Dispatch runs before the walk so that an event queued before this call is acted on in
        // the same tick.
        client().DispatchInput();
        client().GetGameSession().SetLoopCycleForTesting(++cycle);
        client().GetInterfaceLoop().Tick(800, 600);
        client().GetMinimenu().GameLoop();
    };
    events.MouseMove(130, 10, ++time);
    // A tick of its own for the move puts the pointer over the graphic before the press arrives.
    tick();
    events.PointerPress(0, ClientInputHandler::BUTTON_LEFT, 130, 10, ++time);
    tick();
    ASSERT_EQ(client().GetInterfaceLoop().GetDragComponent(), graphic);
    EXPECT_EQ(input.GetCurrentAction(), ClientInputHandler::ACTION_DRAG_COMPONENT);
    for (int32_t x : {110, 90, 50}) {
        // Unlike the test above, the drag event is sent alone, with no mouse move beside it.
        events.PointerDrag(0, x, 20, ++time);
        tick();
    }
    ASSERT_TRUE(client().GetInterfaceLoop().IsDragAccepted());
    events.PointerRelease(0, ClientInputHandler::BUTTON_LEFT, 50, 20, ++time);
    // A single tick does it all: dispatch turns the release into a drop and the walk then
    // completes it, which leaves no drag component.
    tick();
    EXPECT_FALSE(client().GetInterfaceLoop().GetDragComponent());

    ASSERT_TRUE(tvk::test::WaitFor([&] { return !Sent(ClientProt::IF_BUTTOND).empty(); }, std::chrono::seconds(10)));
    const std::vector<GameServer::ClientMessage> sent = Sent(ClientProt::IF_BUTTOND);
    ASSERT_EQ(sent.size(), 1u);
    BucketPacket p(sent[0].payload.data(), sent[0].payload.size());
    EXPECT_EQ(int32_t(ShuffledPacket3(p).g4()), Tree::GRAPHIC);
    EXPECT_EQ(int32_t(ShuffledPacket2(p).g4()), Tree::INNER);
    client().UnregisterInputHandler(ClientInputHandler::INPUT_SLOT);
}


TEST_F(InterfaceMessagesTest, AScriptsAnswerToAPauseButtonSendsTheResumeMessage) {
    using Tree = test::ScriptInterfaceTree;
    ASSERT_TRUE(tvk::test::LogInToTestWorld(m_world, client()));
    client().GetMainStates().SetMainState(STATE_GAME);
    ASSERT_TRUE(m_walk.LayOut());
    ClientScript::ResetCache();
    // The script has to be really executed here, so the interpreter's engine is set, with no
    // cached scripts from earlier tests.
    g_SRStatics.SetEngine(&g_interpreterEngine);
    // The script's commands act through the runner's host; this makes sure the host belongs to the
    // logged-in client.
    ASSERT_EQ(g_SRStatics.GetHost()->GetClient(), &client());
    test::ScriptArchive archive;
    const test::ScriptRun run =
        test::RunLineAs(archive, 1, test::ScriptFromLine("push_constant_int " + std::to_string(Tree::INNER) + "; 2121 0"));
    EXPECT_FALSE(run.raised) << run.message;
    EXPECT_EQ(client().GetInterfaceTree().GetPauseContinueComponent(), m_walk.inner) << "it shows \"Please wait...\"";
    ASSERT_TRUE(tvk::test::WaitFor([&] { return !Sent(ClientProt::RESUME_PAUSEBUTTON).empty(); },
                                   std::chrono::seconds(10)));
    const std::vector<GameServer::ClientMessage> sent = Sent(ClientProt::RESUME_PAUSEBUTTON);
    ASSERT_EQ(sent.size(), 1u);
    // A 4-byte component id and a 2-byte sub-id.
    ASSERT_EQ(sent[0].payload.size(), 6u);
    BucketPacket p(sent[0].payload.data(), sent[0].payload.size());
    EXPECT_EQ(int32_t(ShuffledPacket2(p).g4()), Tree::INNER);
    EXPECT_EQ(ShuffledPacket2(p).g2(), 0xffff) << "a static component's sub-id is -1";
    // The archive is a local of this test, so the static pointer to it is cleared before it goes
    // out of scope, and the cache is emptied of its scripts.
    ClientScript::SetArchive(nullptr);
    ClientScript::ResetCache();
}

}  // namespace
}  // namespace tvk::quellmark
