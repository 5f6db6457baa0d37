// The interface tree and interface component messages, encoded as the test
// world's game server sends them and applied by a real client to interface
// groups decoded from a cachegen interface archive: sub-interfaces opened,
// closed, moved and resynchronised with their hooks, the server's event
// flags, client scripts the server runs, the layout they trigger and the
// single-property changes of components; and the same messages over the
// loopback connection to the test world after a login.
#include "quellclient/messages/interface_messages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "cachegen/classic_record_encoder.h"
#include "cachegen/interface_encoder.h"
#include "in_game_client.h"
#include "log_capture.h"
#include "login_first_message.h"
#include "quellclient/login/login_manager.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/torvik3/graphics/tests/sprite_archive.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/torvik3/shared/server_prot.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"
#include "quellmark/vd2lib/configdecoder/tests/config_archive.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "testworld/world.h"
#include "testworld/world_messages/interface_messages.h"
#include "testworld/world_messages/message_writer.h"
#include "wait_for.h"
#include "world_login.h"

namespace tvk::quellmark {
namespace {
using shared::ClientProt;
using shared::ServerProt;

namespace ifm = testworld::iface;
using Bytes = std::vector<uint8_t>;
using cachegen::NewComponent;
using cachegen::OldComponent;
using vd2lib::IfType;
using vd2lib::ServerActive;

// Packs a component id: the group in the upper 16 bits, the component's index within the group in
// the lower 16. Com(4, 1) is 4 * 65536 + 1 = 262145, the number the trace test expects in the log.
// An index that is negative or above 65535 would spill into the group bits.
constexpr int32_t Com(int32_t group, int32_t index) { return (group << 16) | index; }

// The groups of the fixture archive: a top level with three layers to
// mount on, two sub-interfaces, one in the older format, and a group of
// components for the property messages.
constexpr int32_t kTop = 0;
// The ids from here to kParts are positions in the list InterfaceGroups() returns, so reordering
// that list without these constants makes the tests open the wrong group.
constexpr int32_t kSubA = 1;
constexpr int32_t kSubB = 2;
constexpr int32_t kOld = 3;
constexpr int32_t kParts = 4;
// The number of groups in the fixture, used as the loop bound in LoadAll(). A group added to
// InterfaceGroups() stays unloaded until this is raised.
constexpr int32_t kGroups = 5;
constexpr int32_t kMountA = Com(kTop, 1);
constexpr int32_t kMountB = Com(kTop, 2);
constexpr int32_t kMountC = Com(kTop, 3);
constexpr int32_t kPartsLayer = Com(kParts, 0);
constexpr int32_t kPartsModel = Com(kParts, 1);
constexpr int32_t kPartsText = Com(kParts, 2);
constexpr int32_t kPartsGraphic = Com(kParts, 3);
constexpr int32_t kOldModel = Com(kOld, 1);
// The index of the one object record that sets a sprite zoom. Objects() makes its list just long
// enough to reach it.
constexpr int32_t kObject = 5;
// Divides without remainder in every case the object test uses: 2000 at 50 percent, 250 at 400
// percent, and 500 for a component 64 pixels wide.
constexpr int32_t kObjectZoom = 1000;

// The parent is the index of another component in the same group. The default of 0xFFFF makes a
// root, while the mounts pass 0 to sit inside the first component of the top level.
NewComponent Layer(uint16_t width, uint16_t height, uint16_t parent = 0xFFFF) {
    NewComponent c;
    c.type = IfType::LAYER;
    c.width = width;
    c.height = height;
    c.layer = parent;
    return c;
}

// Builds the encoded files of the five groups. Their order gives the group ids, and the order of
// files within a group gives the component indices that the constants above name. The sizes are
// chosen so that the tests can tell from a computed width which layer a group was laid out in.
std::vector<graphics::test::NamedGroup> InterfaceGroups() {
    NewComponent mountA = Layer(200, 100, 0);
    mountA.x = 10;
    mountA.y = 20;
    // In width mode 2 the base width is a fraction of the parent in 16384ths: 765 * 8192 / 16384
    // is 382.5, cut to 382.
    NewComponent mountB = Layer(8192, 50, 0);
    mountB.widthMode = 2;  // half the parent
    NewComponent mountC = Layer(90, 90, 0);
    // Both sub-interfaces share this root. It fills its mount less one pixel, so on the 200 x 100
    // layer it becomes 199 x 99 and on the 382 pixel wide one it becomes 381 wide.
    NewComponent subRoot = Layer(1, 1);
    subRoot.widthMode = 1;  // the parent's width less 1
    subRoot.heightMode = 1;
    // These two are written by the older encoder, which gives the object and legacy redraw tests a
    // group in the older format.
    OldComponent oldLayer;
    oldLayer.type = IfType::LAYER;
    OldComponent oldModel;
    oldModel.type = IfType::MODEL;
    oldModel.layer = 0;
    NewComponent partsLayer = Layer(200, 100);
    // With a height of 100 this leaves 200 as the furthest scroll position, the limit the scroll
    // test checks.
    partsLayer.scrollHeight = 300;
    NewComponent model;
    model.type = IfType::MODEL;
    model.layer = 0;
    // The width matters to the object test: in the newer format the zoom becomes 1000 * 32 / 64 =
    // 500.
    model.width = 64;
    NewComponent text;
    text.type = IfType::TEXT;
    text.text = "Hello";
    text.layer = 0;
    NewComponent graphic;
    graphic.type = IfType::GRAPHIC;
    graphic.layer = 0;
    graphic.width = 40;
    const auto newFile = [](const NewComponent& c) { return cachegen::EncodeNewComponent(c); };
    return {
        {"top", {{"root", newFile(Layer(765, 503))}, {"a", newFile(mountA)}, {"b", newFile(mountB)},
                 {"c", newFile(mountC)}}},
        {"suba", {{"root", newFile(subRoot)}, {"text", newFile(text)}}},
        {"subb", {{"root", newFile(subRoot)}}},
        {"old", {{"layer", cachegen::EncodeOldComponent(oldLayer)}, {"model", cachegen::EncodeOldComponent(oldModel)}}},
        {"parts", {{"layer", newFile(partsLayer)}, {"model", newFile(model)}, {"text", newFile(text)},
                   {"graphic", newFile(graphic)}}},
    };
}

// Records the hook requests the client starts instead of interpreting them.
class RecordingEngine : public ScriptEngine {
public:
    // Answers false without recording anything, so m_runs holds hook requests and no triggers.
    bool RunTrigger(vd2lib::ClientTriggerType::ID, int32_t, int32_t, int32_t) override { return false; }
    // Stores the request before calling m_onRun, because the callback may change the interface
    // tree and so start further hooks. Runs nested in this way are then listed after the one that
    // caused them.
    void RunHook(const HookReq& request, int32_t maxOps) override {
        m_runs.push_back(request);
        m_maxOps.push_back(maxOps);
        if (m_onRun) m_onRun(request);
    }
    // The script id of each run.
    std::vector<int32_t> Scripts() const {
        // A request carries its script id as the first argument. One without arguments is listed
        // as -1, so the result keeps one entry for every run.
        std::vector<int32_t> out;
        for (const HookReq& r : m_runs) out.push_back(r.m_args.empty() ? -1 : r.m_args[0].IntValue());
        return out;
    }
    // Entry i belongs with entry i of m_maxOps as long as the two are cleared together. A test
    // that empties this list alone can no longer pair them.
    std::vector<HookReq> m_runs;
    std::vector<int32_t> m_maxOps;
    // What a script does while it runs.
    std::function<void(const HookReq&)> m_onRun;
};

// The interface archive installed, every group loaded; an object record
// with a sprite zoom for the object message.
class InterfaceStore {
public:
    // The archives are handed to static state in IfType and ObjType, so one store at a time can be
    // in use. The groups are loaded last, once both types point at their archives, and the tests
    // can then read components that no message has opened.
    InterfaceStore()
        : m_interfaces(3, InterfaceGroups()),
          m_config(std::map<int, std::vector<cachegen::Bytes>> {{configdecoder::ObjType::CONFIG_GROUP, Objects()}}) {
        IfType::Init(m_interfaces.archive, nullptr, nullptr, nullptr);
        // Emptied before the new archive goes in, so that no record cached from an earlier test's
        // archive answers for one of this archive.
        configdecoder::ObjType::ResetCache();
        configdecoder::ObjType::Init(m_config.archive, nullptr, false, nullptr);
        LoadAll();
    }
    // Undoes the static setup. The body of a destructor runs before the members are destroyed, so
    // the static pointers to the two archives are replaced with null while the archives still
    // exist. Groups are closed first, while IfType can still count them.
    ~InterfaceStore() {
        for (int32_t g = 0; g < IfType::GetGroupCount(); ++g) IfType::CloseInterface(g);
        IfType::ResetCache();
        IfType::Init(nullptr, nullptr, nullptr, nullptr);
        configdecoder::ObjType::ResetCache();
        configdecoder::ObjType::Init(nullptr, nullptr, false, nullptr);
    }
    // Whether both fixture archives were built. Test setup checks this before relying on any
    // component.
    bool Ok() const { return m_interfaces.ok && m_config.ok; }
    // The store answers a group on the call after the one that asked.
    static bool Load(int32_t group) { return IfType::OpenInterface(group) || IfType::OpenInterface(group); }
    // Ignores the result of each load. It is also called in the middle of a test, to bring back
    // groups that an earlier case unloaded.
    static void LoadAll() {
        for (int32_t g = 0; g < kGroups; ++g) Load(g);
    }

private:
    // Makes records 0 to 5 so that the one with a zoom lands at id 5; the five before it are
    // default records that fill the gap.
    static std::vector<cachegen::Bytes> Objects() {
        std::vector<cachegen::ObjRecord> records(kObject + 1);
        records[kObject].spriteZoom = kObjectZoom;
        return configdecoder::test::EncodeAll(records, cachegen::EncodeObj);
    }
    // The static state in IfType and ObjType points at these two members, so they have to last
    // until the destructor body has cleared it.
    graphics::test::SpriteArchive m_interfaces;
    configdecoder::test::ConfigArchive m_config;
};

// Runs an in-game client over the fixture archive with a recording engine in place of the
// interpreter. Tests send encoded payloads through Dispatch() and then read the tree, the
// components and the recorded runs. The engine and the archives are reached through globals, so
// the order of setup and teardown matters.
class InterfaceMessages : public test::InGameClientTest {
protected:
    // The engine and the archives go in before the base class sets up its client, so the client
    // finds them from its first step. ASSERT_TRUE returns from SetUp when an archive failed to
    // build, and the base setup is then skipped.
    void SetUp() override {
        g_SRStatics.SetEngine(&m_engine);
        m_store = std::make_unique<InterfaceStore>();
        ASSERT_TRUE(m_store->Ok());
        InGameClientTest::SetUp();
    }
    // Reverse order of SetUp: the client goes while the components and the engine it may still use
    // exist, then the store clears the static interface state. The global engine pointer is
    // dropped last, before m_engine itself is destroyed with the fixture.
    void TearDown() override {
        InGameClientTest::TearDown();
        m_store.reset();
        g_SRStatics.SetEngine(nullptr);
    }
    static IfType::Ptr C(int32_t com) { return IfType::Get(com); }
    InterfaceTree::SubInterfaceMap& Subs() { return client().GetInterfaceTree().GetSubInterfaces(); }
    // Gives the group mounted on a layer, or -1 when there is none. It looks up with find, so
    // asking about an empty layer adds no entry and the size and empty checks on the map stay
    // true.
    int32_t OpenOn(int32_t layer) {
        const auto found = Subs().find(layer);
        return found != Subs().end() ? found->second.m_interface : -1;
    }
    // The component as drawn in the last redraw, in redraw area `area`.
    void Drawn(int32_t com, int32_t area) {
        // Stamping the tree's present draw cycle makes the component count as drawn in the latest
        // redraw. A change to it then marks the given area, which the tests read back with
        // GetRedraw().
        C(com)->m_drawCycle = client().GetInterfaceTree().GetDrawCycle();
        C(com)->m_drawRectIndex = area;
    }
    // A failed ASSERT_TRUE returns from this helper and not from the test that called it: the
    // remaining messages are skipped and the test goes on with its own checks.
    void ApplyAll(const std::vector<std::pair<int32_t, Bytes>>& messages) {
        for (const auto& [type, payload] : messages) ASSERT_TRUE(Dispatch(type, payload)) << "type " << type;
    }

    RecordingEngine m_engine;
    // Held by pointer so that TearDown can destroy the store at a chosen moment, after the client
    // and before the engine is detached.
    std::unique_ptr<InterfaceStore> m_store;
};

TEST(InterfaceMessageEncoding, EveryFixedPayloadHasItsSize) {
    // The argument values are arbitrary, since the check is on length alone. Messages that carry
    // strings or lists, such as IF_SETTEXT, IF_RESYNC and RUNCLIENTSCRIPT, have no fixed size and
    // are left out.
    const std::pair<int32_t, Bytes> cases[] = {
        {ServerProt::IF_OPENTOP, ifm::IfOpenTop(1)},
        {ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, 2, 3)},
        {ServerProt::IF_CLOSESUB, ifm::IfCloseSub(kMountA)},
        {ServerProt::IF_MOVESUB, ifm::IfMoveSub(kMountA, kMountB)},
        {ServerProt::IF_SETEVENTS, ifm::IfSetEvents(kMountA, 0, 9, 1)},
        {ServerProt::IF_RUNHOOK_TOPLEVEL, ifm::IfRunHookToplevel()},
        {ServerProt::IF_SETANIM, ifm::IfSetAnim(1, 2)},
        {ServerProt::IF_SETANGLE, ifm::IfSetAngle(1, 2, 3, 4)},
        {ServerProt::IF_SETNPCHEAD_ACTIVE, ifm::IfSetNpcHeadActive(1, 2)},
        {ServerProt::IF_SETPOSITION, ifm::IfSetPosition(1, 2, 3)},
        {ServerProt::IF_SETMODEL, ifm::IfSetModel(1, 2)},
        {ServerProt::IF_SETOBJECT, ifm::IfSetObject(1, 2, 3)},
        {ServerProt::IF_SETNPCHEAD, ifm::IfSetNpcHead(1, 2)},
        {ServerProt::IF_SETROTATESPEED, ifm::IfSetRotateSpeed(1, 2, 3)},
        {ServerProt::IF_SETPLAYERMODEL_COLOUR, ifm::IfSetPlayerModelColour(1, 2, 3)},
        {ServerProt::IF_SETHIDE, ifm::IfSetHide(1, 1)},
        {ServerProt::IF_SETPLAYERHEAD, ifm::IfSetPlayerHead(1)},
        {ServerProt::IF_SETPLAYERMODEL_BODYTYPE, ifm::IfSetPlayerModelBodyType(1, 2)},
        {ServerProt::IF_SETSCROLLPOS, ifm::IfSetScrollPos(1, 2)},
        {ServerProt::IF_SETCOLOUR, ifm::IfSetColour(1, 2)},
        {ServerProt::IF_CLEARINV, ifm::IfClearInv(1)},
        {ServerProt::IF_SETPLAYERMODEL_OBJ, ifm::IfSetPlayerModelObj(1, 2)},
        {ServerProt::IF_SETPLAYERMODEL_SELF, ifm::IfSetPlayerModelSelf(1, true)},
    };
    // Compares the test world's encoders with the client's own size table. A mismatch would make
    // the client cut the stream at the wrong byte and misread whatever follows.
    for (const auto& [type, payload] : cases)
        EXPECT_EQ(int32_t(payload.size()), shared::ServerProt::SIZES[type]) << "type " << type;
}

// ---- the interface tree ----

TEST_F(InterfaceMessages, OpeningTheTopLevelLaysItOutAndAsksForAFullRedraw) {
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    EXPECT_EQ(client().GetInterfaceTree().GetToplevelInterface(), kTop);
    for (int32_t i = 0; i < ScreenAreas::MAX_AREAS; ++i) EXPECT_TRUE(client().GetScreenAreas().GetRedraw(i)) << i;
    // Half of the root's 765 pixels; the layer at its base position.
    EXPECT_EQ(C(kMountB)->m_renderWidth, 382);
    // Both position modes of this mount are 0, so its base position of 10, 20 comes through the
    // layout unchanged.
    EXPECT_EQ(C(kMountA)->m_renderX, 10);
    EXPECT_EQ(C(kMountA)->m_renderY, 20);
}

TEST_F(InterfaceMessages, ReopeningTheSameInterfaceKeepsItsGroupAndAnotherUnloadsIt) {
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kSubA, 1)));
    EXPECT_EQ(OpenOn(kMountA), kSubA);
    EXPECT_EQ(Subs()[kMountA].m_type, 1);
    // Holding the pointer keeps the first decoded component alive, so the later comparison cannot
    // succeed by a newly decoded one landing at the same address.
    const IfType::Ptr subRoot = C(Com(kSubA, 0));
    ASSERT_TRUE(subRoot);
    // Laid out inside the 200 x 100 layer it is mounted on.
    EXPECT_EQ(subRoot->m_renderWidth, 199);
    EXPECT_EQ(subRoot->m_renderHeight, 99);

    // A marker that differs from the start frame, so that a restart shows as a return to 0.
    subRoot->m_animFrame = 4;
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kSubA, 3)));
    EXPECT_TRUE(IfType::IsOpen(kSubA));
    EXPECT_EQ(IfType::Get(Com(kSubA, 0)), subRoot);  // the same decoded component
    EXPECT_EQ(subRoot->m_animFrame, 0);              // its animation restarted
    EXPECT_EQ(Subs()[kMountA].m_type, 3);

    // A different group on the same layer replaces the old one: kSubA is unloaded and the layer's
    // entry now names kSubB.
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kSubB, 0)));
    EXPECT_FALSE(IfType::IsOpen(kSubA));
    EXPECT_EQ(OpenOn(kMountA), kSubB);
}

TEST_F(InterfaceMessages, OpeningAndClosingRunTheTopLevelsSubChangeHooks) {
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    // The first argument of a hook is its script id and the others go to the script: this one runs
    // script 900 with 7.
    C(Com(kTop, 0))->m_onSubChange = {HookArg(900), HookArg(7)};
    C(Com(kTop, 2))->m_onGroupEvent = {HookArg(901)};  // another kind: not run
    // The hook belongs to the top level's root and not to the layer being mounted on, so the run
    // shows that opening a sub-interface reaches hooks elsewhere in the top level.
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kSubA, 0)));
    ASSERT_EQ(m_engine.Scripts(), (std::vector<int32_t> {900}));
    EXPECT_EQ(m_engine.m_runs[0].m_args[1].IntValue(), 7);
    EXPECT_EQ(m_engine.m_runs[0].m_source, C(Com(kTop, 0)));
    // The limit on operations passed with a hook run. A script the server starts gets the same
    // one, as the client script test checks.
    EXPECT_EQ(m_engine.m_maxOps[0], 500000);
    ASSERT_TRUE(Dispatch(ServerProt::IF_CLOSESUB, ifm::IfCloseSub(kMountA)));
    // The list is not cleared in between, so the second 900 is the run caused by the close.
    EXPECT_EQ(m_engine.Scripts(), (std::vector<int32_t> {900, 900}));
    EXPECT_EQ(OpenOn(kMountA), -1);
    EXPECT_FALSE(IfType::IsOpen(kSubA));
}

TEST_F(InterfaceMessages, ASubInterfaceItsOwnHooksCloseStaysClosed) {
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    C(Com(kTop, 0))->m_onSubChange = {HookArg(900)};
    // Closing a sub-interface runs the same hook again. Without this flag the callback would enter
    // itself for the close it has just made.
    bool closed = false;
    m_engine.m_onRun = [&](const HookReq&) {
        if (closed) return;
        closed = true;
        client().CloseSubinterface(kMountA, kSubA, true);
    };
    // The resync mounts kSubA, which runs hook 900, which closes kSubA again before the message
    // has finished. The map must end up empty, so code that continues after the hooks may not
    // assume that the entry it added is still there.
    ASSERT_TRUE(Dispatch(ServerProt::IF_RESYNC, ifm::IfResync(kTop, {{kMountA, kSubA, 0}}, {})));
    EXPECT_TRUE(closed);
    EXPECT_TRUE(Subs().empty());
}

TEST_F(InterfaceMessages, ClosingDropsTheGroupsFlagsAndAnyPendingContinue) {
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kSubA, 0)));
    // Sub-components 0 to 3 give four entries for kSubA and the second message gives one for
    // kSubB, five together.
    ApplyAll({{ServerProt::IF_SETEVENTS, ifm::IfSetEvents(Com(kSubA, 1), 0, 3, 0x7E)},
              {ServerProt::IF_SETEVENTS, ifm::IfSetEvents(Com(kSubB, 0), 0, 0, 0x2)}});
    ASSERT_EQ(client().GetInterfaceTree().GetServerActive().size(), 5u);
    // The pending component lies in kParts, a group the close does not touch. That separates
    // clearing the continue from dropping the closed group's flags.
    Drawn(Com(kParts, 3), 41);
    client().GetInterfaceTree().SetPauseContinueComponent(C(Com(kParts, 3)));
    ASSERT_TRUE(Dispatch(ServerProt::IF_CLOSESUB, ifm::IfCloseSub(kMountA)));
    // The four entries whose ids lie in kSubA are gone. The one for kSubB stays, although that
    // group was not opened as a sub-interface here.
    EXPECT_EQ(client().GetInterfaceTree().GetServerActive().size(), 1u);
    EXPECT_EQ(client().GetInterfaceTree().GetServerActive().count(ServerActive::Key(Com(kSubB, 0), 0)), 1u);
    EXPECT_EQ(client().GetInterfaceTree().GetPauseContinueComponent(), nullptr);
    // Clearing the continue also redraws the component that was waiting, in the area it was last
    // drawn in.
    EXPECT_TRUE(client().GetScreenAreas().GetRedraw(41));

    // An empty layer still clears a pending continue.
    client().GetInterfaceTree().SetPauseContinueComponent(C(Com(kParts, 3)));
    ASSERT_TRUE(Dispatch(ServerProt::IF_CLOSESUB, ifm::IfCloseSub(kMountC)));
    EXPECT_EQ(client().GetInterfaceTree().GetPauseContinueComponent(), nullptr);
}

TEST_F(InterfaceMessages, MovingASubInterface) {
    // One row for each combination of source and destination. groupAfter is what the destination
    // layer shows after the move, and destinationUnloaded says whether the group that stood there
    // before was closed.
    struct Case {
        const char* what;
        int32_t sourceGroup;       // -1: nothing open on the source
        int32_t destinationGroup;  // -1: nothing open on the destination
        int32_t groupAfter;        // on the destination afterwards
        bool destinationUnloaded;
    };
    const Case cases[] = {
        {"onto an empty layer", kSubA, -1, kSubA, false},
        {"from an empty source", -1, kSubB, -1, true},
        {"onto the same interface", kSubA, kSubA, kSubA, false},
        {"onto another interface", kSubA, kSubB, kSubA, true},
    };
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Clearing the map forgets the mounts without closing any group. LoadAll() then brings
        // back what the last case unloaded, such as kSubB after the move from an empty source.
        Subs().clear();
        InterfaceStore::LoadAll();
        if (c.sourceGroup != -1) client().OpenSubinterface(kMountA, c.sourceGroup, 1);
        // The destination opens as type 2 and the source as type 1, so finding type 1 on the
        // destination afterwards proves that the source's entry moved there, even when both show
        // the same group.
        if (c.destinationGroup != -1) client().OpenSubinterface(kMountB, c.destinationGroup, 2);
        ASSERT_TRUE(Dispatch(ServerProt::IF_MOVESUB, ifm::IfMoveSub(kMountA, kMountB)));
        EXPECT_EQ(OpenOn(kMountA), -1);
        // A move from an empty source still closes what was on the destination: kSubB is unloaded
        // and the layer is left with nothing. When both layers show the same group it must survive
        // the close of the destination, since the moved entry needs it.
        EXPECT_EQ(OpenOn(kMountB), c.groupAfter);
        if (c.groupAfter != -1) {
            // Read only when a group is expected, because the subscript would add an entry for an
            // empty layer.
            EXPECT_EQ(Subs()[kMountB].m_type, 1);
        }
        if (c.destinationGroup != -1) {
            EXPECT_EQ(!IfType::IsOpen(c.destinationGroup), c.destinationUnloaded);
        }
    }
    // The moved group is laid out in its new layer (half of 765, less 1).
    EXPECT_EQ(C(Com(kSubA, 0))->m_renderWidth, 381);
}

TEST_F(InterfaceMessages, ResyncClosesWhatIsNotListedAndSetsTheEventsAfresh) {
    client().OpenSubinterface(kMountA, kSubA, 1);
    client().OpenSubinterface(kMountB, kSubA, 1);
    client().OpenSubinterface(kMountC, kSubB, 1);
    // A flag from before the message, which the resync must remove because its own list does not
    // name it.
    client().GetInterfaceTree().GetServerActive()[ServerActive::Key(Com(kTop, 0), 0)] = 1;
    // Three mounts meet a list of two. kMountA shows the listed group already and is left alone,
    // kMountB changes from kSubA to kSubB, and kMountC is not listed and so is closed.
    ASSERT_TRUE(Dispatch(ServerProt::IF_RESYNC,
                         ifm::IfResync(kTop,
                                       {{kMountA, kSubA, 3},   // same interface, another type: kept as it is
                                        {kMountB, kSubB, 2}},  // another interface: replaced
                                       {{Com(kParts, 1), 2, 4, 0x10},
                                        {Com(kParts, 1), 4, 5, 0x20},
                                        {Com(kParts, 2), 3, 1, 0x40}})));  // last below first: nothing
    EXPECT_EQ(client().GetInterfaceTree().GetToplevelInterface(), kTop);
    EXPECT_EQ(Subs().size(), 2u);
    EXPECT_EQ(OpenOn(kMountA), kSubA);
    // Still the type it was opened with and not the 3 in the message: a mount that already shows
    // the listed group is not opened again.
    EXPECT_EQ(Subs()[kMountA].m_type, 1);
    EXPECT_EQ(OpenOn(kMountB), kSubB);
    EXPECT_EQ(Subs()[kMountB].m_type, 2);
    EXPECT_EQ(OpenOn(kMountC), -1);
    // The mark tells listed mounts from unlisted ones during the message. One left standing would
    // make a later resync take an unlisted mount for a listed one.
    for (const auto& [layer, sub] : Subs()) EXPECT_FALSE(sub.m_resyncMark);
    // The ranges 2 to 4 and 4 to 5 overlap at 4, where the earlier 0x10 wins. That differs from
    // IF_SETEVENTS, where a later message replaces the flags.
    const std::map<uint64_t, int32_t> expected = {{ServerActive::Key(Com(kParts, 1), 2), 0x10},
                                                  {ServerActive::Key(Com(kParts, 1), 3), 0x10},
                                                  {ServerActive::Key(Com(kParts, 1), 4), 0x10},  // the first kept
                                                  {ServerActive::Key(Com(kParts, 1), 5), 0x20}};
    // Copied into an ordered map so that the comparison does not depend on the order in which the
    // client's table iterates.
    const std::map<uint64_t, int32_t> stored(client().GetInterfaceTree().GetServerActive().begin(),
                                             client().GetInterfaceTree().GetServerActive().end());
    EXPECT_EQ(stored, expected);
}

TEST_F(InterfaceMessages, ACutResyncChangesNothing) {
    client().OpenSubinterface(kMountA, kSubA, 1);
    // The payload names another top level and lists no mounts, so applying even its first part
    // would show: the top level would become kSubB and kMountA would be closed. The client has to
    // read the whole message before it changes anything.
    Bytes cut = ifm::IfResync(kSubB, {}, {{Com(kParts, 1), 0, 1, 1}});
    cut.pop_back();
    // Dispatch still returns true: a payload that ends early is dropped without counting as a
    // failed message.
    ASSERT_TRUE(Dispatch(ServerProt::IF_RESYNC, cut));
    EXPECT_EQ(client().GetInterfaceTree().GetToplevelInterface(), -1);
    EXPECT_EQ(OpenOn(kMountA), kSubA);
}

TEST_F(InterfaceMessages, SetEventsStoresARangeOfSubComponents) {
    // A range includes both ends, and one whose last lies below its first, such as 5 to 3, stores
    // nothing.
    struct Case {
        int32_t first, last;
        std::vector<uint64_t> keys;
    };
    // A key is the component id shifted up by 32 bits plus the sub-component number. For
    // sub-component -1 the sum borrows from the upper half: 0x00040001 becomes 0x00040000 with a
    // lower half of 0xFFFFFFFF. Code that splits a key back into its parts has to allow for that.
    const int32_t com = Com(kParts, 1);
    const Case cases[] = {
        {5, 3, {}},
        {-1, -1, {(uint64_t(uint32_t(com)) << 32) - 1}},
        {0, 2, {uint64_t(com) << 32, (uint64_t(com) << 32) + 1, (uint64_t(com) << 32) + 2}},
    };
    for (const Case& c : cases) {
        // Each row has to see its own entries alone, since the keys are compared as a complete
        // list.
        client().GetInterfaceTree().GetServerActive().clear();
        ASSERT_TRUE(Dispatch(ServerProt::IF_SETEVENTS, ifm::IfSetEvents(com, c.first, c.last, 0x1234)));
        std::vector<uint64_t> keys;
        for (const auto& [key, flags] : client().GetInterfaceTree().GetServerActive()) {
            keys.push_back(key);
            EXPECT_EQ(flags, 0x1234);
        }
        std::sort(keys.begin(), keys.end());
        EXPECT_EQ(keys, c.keys) << c.first << ".." << c.last;
    }
    // A second message replaces the flags.
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETEVENTS, ifm::IfSetEvents(com, 1, 1, 0x55)));
    EXPECT_EQ(client().GetInterfaceTree().GetServerActive()[ServerActive::Key(com, 1)], 0x55);
    // Without an entry of its own in the table, a component falls back on the event flags it was
    // decoded with.
    EXPECT_EQ(client().GetInterfaceTree().GetActive(*C(com)), C(com)->m_events);  // sub-component -1 has no entry now
}

TEST_F(InterfaceMessages, TheTopLevelHookDescendsIntoOpenSubInterfaces) {
    // Sent before any top level is open, when the walk has nothing to start from and must end
    // without running a hook.
    ASSERT_TRUE(Dispatch(ServerProt::IF_RUNHOOK_TOPLEVEL, ifm::IfRunHookToplevel()));
    EXPECT_TRUE(m_engine.m_runs.empty());  // no top level
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    client().OpenSubinterface(kMountA, kSubA, 0);
    C(Com(kTop, 0))->m_onGroupEvent = {HookArg(800)};
    C(Com(kTop, 3))->m_onGroupEvent = {HookArg(802)};
    C(Com(kSubA, 1))->m_onGroupEvent = {HookArg(801), HookArg(std::string("x"))};
    ASSERT_TRUE(Dispatch(ServerProt::IF_RUNHOOK_TOPLEVEL, ifm::IfRunHookToplevel()));
    // The walk follows component order and enters a mount at the layer that holds it: kSubA sits
    // on component 1, so its 801 comes before the 802 of component 3.
    EXPECT_EQ(m_engine.Scripts(), (std::vector<int32_t> {800, 801, 802}));
    EXPECT_EQ(m_engine.m_runs[1].m_args[1].StrValue(), "x");
}

TEST_F(InterfaceMessages, AGroupShownInsideItselfEndsItsDescent) {
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    C(Com(kTop, 0))->m_onGroupEvent = {HookArg(800)};
    // The top level on one of its own layers: its hooks run once and layout
    // ends instead of recursing for ever.
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kTop, 0)));
    ASSERT_TRUE(Dispatch(ServerProt::IF_RUNHOOK_TOPLEVEL, ifm::IfRunHookToplevel()));
    EXPECT_EQ(m_engine.Scripts(), (std::vector<int32_t> {800}));
    // A new position lays the layer out again, and the layer shows the group that contains it. The
    // call returning at all is the main point; the new x shows that the layout was still done.
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETPOSITION, ifm::IfSetPosition(kMountA, 1, 2)));
    EXPECT_EQ(C(kMountA)->m_renderX, 1);
}

TEST_F(InterfaceMessages, AGroupMountedInTwoPlacesRunsItsHooksOnce) {
    // Mounts that branch would double the walk at every level: each open
    // group is entered once a walk.
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kSubA, 0)));
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountB, kSubA, 0)));
    C(Com(kSubA, 1))->m_onGroupEvent = {HookArg(801)};
    ASSERT_TRUE(Dispatch(ServerProt::IF_RUNHOOK_TOPLEVEL, ifm::IfRunHookToplevel()));
    EXPECT_EQ(m_engine.Scripts(), (std::vector<int32_t> {801}));
    // A second walk enters it again.
    ASSERT_TRUE(Dispatch(ServerProt::IF_RUNHOOK_TOPLEVEL, ifm::IfRunHookToplevel()));
    EXPECT_EQ(m_engine.Scripts(), (std::vector<int32_t> {801, 801}));
}

TEST_F(InterfaceMessages, AClientScriptGetsItsArgumentsInSignatureOrder) {
    // "is": the string comes first on the wire, then the integer, then the id.
    const Bytes payload = ifm::RunClientScript(4321, {ifm::ScriptArg(-7), ifm::ScriptArg(std::string("word"))});
    // Written out by hand, so that the encoder is checked as well as the client: the signature,
    // the arguments from last to first, then the script id.
    const Bytes expected = testworld::MessageWriter()
                               .PString("is")
                               .PString("word")
                               .P4(uint32_t(-7))
                               .P4(4321)
                               .GetBytes();
    ASSERT_EQ(payload, expected);
    ASSERT_TRUE(Dispatch(ServerProt::RUNCLIENTSCRIPT, payload));
    ASSERT_EQ(m_engine.m_runs.size(), 1u);
    const std::vector<HookArg>& args = m_engine.m_runs[0].m_args;
    ASSERT_EQ(args.size(), 3u);
    // The client puts the id in front and turns the arguments round again, so a script sees them
    // in the order of the signature.
    EXPECT_EQ(args[0].IntValue(), 4321);
    EXPECT_EQ(args[1].IntValue(), -7);
    EXPECT_EQ(args[2].StrValue(), "word");
    EXPECT_EQ(m_engine.m_maxOps[0], 500000);

    // A character other than 's' (here a two-byte one) reads an integer.
    m_engine.m_runs.clear();
    // Two characters in the signature must give two arguments. The second is 's', so its string is
    // first on the wire, then 9 for the first character, then the id 77.
    const Bytes other = testworld::MessageWriter().PString("\xE9s").PString("t").P4(9).P4(77).GetBytes();
    ASSERT_TRUE(Dispatch(ServerProt::RUNCLIENTSCRIPT, other));
    ASSERT_EQ(m_engine.m_runs.size(), 1u);
    ASSERT_EQ(m_engine.m_runs[0].m_args.size(), 3u);
    EXPECT_EQ(m_engine.m_runs[0].m_args[1].IntValue(), 9);
    EXPECT_EQ(m_engine.m_runs[0].m_args[2].StrValue(), "t");

    // Cut short: no script runs.
    m_engine.m_runs.clear();
    // The missing byte belongs to the script id at the very end. The signature and both arguments
    // still read correctly, so the client has to notice the short id before it starts anything.
    Bytes cut = payload;
    cut.pop_back();
    ASSERT_TRUE(Dispatch(ServerProt::RUNCLIENTSCRIPT, cut));
    EXPECT_TRUE(m_engine.m_runs.empty());
}

TEST_F(InterfaceMessages, OlderSubInterfacesAreRedrawnOnLegacyChanges) {
    client().OpenSubinterface(kMountA, kOld, 0);
    client().OpenSubinterface(kMountB, kSubA, 0);
    // The stamps go on the layers and not on the mounted components, because the redraw is asked
    // for on the layer that holds an older group.
    Drawn(kMountA, 12);
    Drawn(kMountB, 13);
    client().GetInterfaceTree().LegacyUpdated();
    EXPECT_TRUE(client().GetScreenAreas().GetRedraw(12));
    // kSubA is in the newer format, so a legacy change leaves the area of its layer alone.
    EXPECT_FALSE(client().GetScreenAreas().GetRedraw(13));
}

TEST_F(InterfaceMessages, AModalCloseRemovesTypesZeroAndThreeAndTellsTheServer) {
    // Taking the messages also empties the queue, so each call lists what was sent since the one
    // before.
    const auto sentTypes = [&] {
        std::vector<int32_t> types;
        for (shared::ClientMessage& m : connection().TakeOutgoingMessages()) types.push_back(m.GetType());
        return types;
    };
    // Discards whatever the client queued during setup, so that the first comparison sees the
    // modal close alone.
    sentTypes();
    client().GetInterfaceTree().CloseModal();
    EXPECT_EQ(sentTypes(), (std::vector<int32_t>{ClientProt::CLOSE_MODAL}));  // even with nothing open
    // One sub-interface of each type: 0 and 3 are to be closed, 1 is to stay.
    client().OpenSubinterface(kMountA, kSubA, 0);
    client().OpenSubinterface(kMountB, kSubB, 1);
    client().OpenSubinterface(kMountC, kOld, 3);
    client().GetInterfaceTree().SetPauseContinueComponent(C(kPartsText));
    client().GetInterfaceTree().CloseModal();
    // Two sub-interfaces close, yet the server is told once.
    EXPECT_EQ(sentTypes(), (std::vector<int32_t>{ClientProt::CLOSE_MODAL}));
    EXPECT_EQ(OpenOn(kMountA), -1);
    EXPECT_EQ(OpenOn(kMountB), kSubB);
    EXPECT_EQ(OpenOn(kMountC), -1);
    EXPECT_EQ(client().GetInterfaceTree().GetPauseContinueComponent(), nullptr);
    // The flag must not be left set once the close is done.
    EXPECT_FALSE(g_SRStatics.m_ifCloseDisallowed);
}

TEST_F(InterfaceMessages, ALayoutThatResizesAComponentQueuesItsResizeHook) {
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    client().OpenSubinterface(kMountA, kSubA, 0);
    EXPECT_TRUE(client().GetInterfaceTree().GetHookQueue().empty());
    // Set after the group's first layout, so the hook can be queued by a later change of size
    // alone. The move takes the root from 199 x 99 to 381 x 49.
    C(Com(kSubA, 0))->m_onResize = {HookArg(700)};
    // Moved into the wider layer the root grows: its hook is queued with a
    // flag-true layout and runs with the tick's hooks.
    ASSERT_TRUE(Dispatch(ServerProt::IF_MOVESUB, ifm::IfMoveSub(kMountA, kMountB)));
    ASSERT_EQ(client().GetInterfaceTree().GetHookQueue().size(), 1u);
    EXPECT_EQ(client().GetInterfaceTree().GetHookQueue()[0].m_source, C(Com(kSubA, 0)));
    // Handling the message only queues the hook. It runs in GameLoop(), when the layout that
    // queued it is complete.
    EXPECT_TRUE(m_engine.m_runs.empty());
    client().GameLoop();
    EXPECT_EQ(m_engine.Scripts(), (std::vector<int32_t> {700}));
    EXPECT_TRUE(client().GetInterfaceTree().GetHookQueue().empty());
    // The same size again queues nothing.
    client().GetInterfaceTree().InterfaceCalculateSizeAndPosSubcomponents(InterfaceTree::LoadedInterfaceGroup(kTop),
                                                                          C(kMountB), true);
    EXPECT_TRUE(client().GetInterfaceTree().GetHookQueue().empty());
}

TEST_F(InterfaceMessages, TheProtocolTraceNamesEachTreeMessage) {
    client().GetGameSession().SetTraceProtocol(true);
    test::LogCapture log;
    // The messages build on each other. The sub-interface opened as type 3 moves to layer 2, the
    // resync then finds nothing on layer 3, mounts group 2 there and purges layer 2, and the close
    // takes layer 3 down again.
    ApplyAll({{ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)},
              {ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kSubA, 3)},
              {ServerProt::IF_MOVESUB, ifm::IfMoveSub(kMountA, kMountB)},
              {ServerProt::IF_SETEVENTS, ifm::IfSetEvents(kMountB, -1, 2, 9)},
              {ServerProt::IF_RESYNC, ifm::IfResync(kTop, {{kMountC, kSubB, 1}}, {{kMountC, 0, 1, 4}})},
              {ServerProt::IF_CLOSESUB, ifm::IfCloseSub(kMountC)},
              {ServerProt::RUNCLIENTSCRIPT, ifm::RunClientScript(3, {ifm::ScriptArg(1)})},
              {ServerProt::IF_SETMODEL, ifm::IfSetModel(kPartsModel, 9)},
              {ServerProt::IF_SETOBJECT, ifm::IfSetObject(kPartsModel, kObject, 2)}});
    // Switched off before the checks, so the log holds the traces of the messages above.
    client().GetGameSession().SetTraceProtocol(false);
    // The test looks for each line anywhere in the log, so their order is not checked. Component
    // ids appear packed: 2 is kMountB in group 0, and 262145 is component 1 of group 4.
    for (const char* line :
         {"if_opentop - ifid:0", "if_opensub - layer:1 ifid:1 interfacetype:3", "if_movesub - srclayer:1 destlayer:2",
          "if_setevents - com:2 subid1:-1 subid2:2 serveractive:9", "Received if resync - toplevel:0",
          "Received if resync - layer:3 ifid:2 type:1", "if not found!",
          "Purging unopen SubInterface - layer:2 ifid:1 type:3",
          "if_setevents resync - com:3 subid1:0 subid2:1 serveractive:4", "if_closesub - layer:3",
          "runclientscript - params:i", "if_setmodel - com:262145 m:9",
          "if_setobject c:262145 obj:5 zoomorcount:2"}) {
        EXPECT_TRUE(log.Contains(line)) << line;
    }
}

// ---- layout ----

TEST_F(InterfaceMessages, LayoutModes) {
    // Width modes, by the rows: 0 takes the base width, 1 subtracts it from the parent (400 - 30 =
    // 370), 2 takes 16384ths of the parent, 3 leaves the computed width alone and 4 derives it
    // from the height by the aspect (90 * 16 / 9 = 160).
    struct Case {
        int32_t widthMode, heightMode, xMode, baseWidth, baseHeight, baseX;
        // Used in mode 4 alone. With both modes at 4 the order shows: the width is 7 * 16 / 9 = 12
        // from the old height, and the height is then 12 * 9 / 16 = 6 from that new width.
        int32_t aspectWidth, aspectHeight;
        int32_t width, height, x;
    };
    // In a 400 x 200 parent; the component's computed size starts at 7 x 7.
    const Case cases[] = {
        {0, 0, 0, 30, 20, 5, 1, 1, 30, 20, 5},
        {1, 1, 1, 30, 20, 5, 1, 1, 370, 180, 20},
        {2, 0, 3, 8192, 20, 16384, 1, 1, 200, 20, 400},
        {4, 0, 2, 0, 90, 10, 16, 9, 160, 90, 230},
        {4, 4, 0, 0, 0, 0, 16, 9, 12, 6, 0},    // width from the old height, height from the new width
        {3, 3, 4, 30, 20, 8192, 1, 1, 7, 7, 396},
        {0, 0, 5, 100, 20, 8192, 1, 1, 100, 20, 100},
        {4, 0, 0, 0, 20, 0, 1, 0, 7, 20, 0},    // a zero aspect term keeps the width
    };
    // Position modes, by the rows: 0 is the base x, 1 centres and adds it ((400 - 370) / 2 + 5 =
    // 20), 2 counts from the far edge (400 - 160 - 10 = 230). Modes 3, 4 and 5 do the same with
    // the base as 16384ths of the parent: 400, then 196 + 200 = 396, then 400 - 100 - 200 = 100.
    for (const Case& c : cases) {
        const IfType::Ptr shared = std::make_shared<IfType>();
        IfType& component = *shared;
        component.m_widthMode = c.widthMode;
        component.m_heightMode = c.heightMode;
        component.m_xMode = c.xMode;
        component.m_width = c.baseWidth;
        component.m_height = c.baseHeight;
        component.m_x = c.baseX;
        component.m_aspectWidth = c.aspectWidth;
        component.m_aspectHeight = c.aspectHeight;
        // A size from an earlier layout. It shows through in the rows whose mode keeps the old
        // value or whose aspect has a zero term.
        component.m_renderWidth = 7;
        component.m_renderHeight = 7;
        client().GetInterfaceTree().InterfaceCalculateSize(shared, 400, 200, false, false);
        // Has to follow the size step, because the centred and far-edge modes subtract the
        // computed width from the parent's.
        InterfaceTree::InterfaceCalculatePosition(component, 400, 200);
        EXPECT_EQ(component.m_renderWidth, c.width) << c.widthMode << "/" << c.heightMode;
        EXPECT_EQ(component.m_renderHeight, c.height) << c.widthMode << "/" << c.heightMode;
        EXPECT_EQ(component.m_renderX, c.x) << "x mode " << c.xMode;
    }
}

// ---- single properties of a component ----

TEST_F(InterfaceMessages, ColourKeepsEachChannelsFiveBitsAtTheTop) {
    // Each channel of 5 bits is shifted up by 3, so the full 31 becomes 248, or 0xF8, and white
    // arrives as 0xF8F8F8. The row with 0 has to stay last, because the redraw check below starts
    // from that colour.
    const std::pair<int32_t, int32_t> cases[] = {{0x7FFF, 0xF8F8F8}, {0x001F, 0x0000F8}, {0x7C00, 0xF80000},
                                                 {0x03E0, 0x00F800}, {0, 0}};
    for (const auto& [sent, rgb] : cases) {
        EXPECT_EQ(messages::Rgb15To24(sent), rgb);
        ASSERT_TRUE(Dispatch(ServerProt::IF_SETCOLOUR, ifm::IfSetColour(kPartsText, sent)));
        EXPECT_EQ(C(kPartsText)->m_colour, rgb) << std::hex << sent;
    }
    // A change redraws the component where it was drawn; the same colour
    // again does not.
    Drawn(kPartsText, 3);
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETCOLOUR, ifm::IfSetColour(kPartsText, 0)));
    EXPECT_FALSE(client().GetScreenAreas().GetRedraw(3));
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETCOLOUR, ifm::IfSetColour(kPartsText, 0x001F)));
    EXPECT_TRUE(client().GetScreenAreas().GetRedraw(3));
}

TEST_F(InterfaceMessages, HideReadsTheNegatedByte) {
    // The encoder negates the byte, and the client negates it back before it compares.
    const Bytes hide = ifm::IfSetHide(kPartsGraphic, 1);
    EXPECT_EQ(hide[0], 255);  // 1 travels as 255
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETHIDE, hide));
    EXPECT_TRUE(C(kPartsGraphic)->m_hidden);
    // The client recovers 255 here, which is not zero and still shows the component, so the value
    // is not treated as a plain true or false.
    const Bytes show = ifm::IfSetHide(kPartsGraphic, 255);
    EXPECT_EQ(show[0], 1);  // read as 255: shown
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETHIDE, show));
    EXPECT_FALSE(C(kPartsGraphic)->m_hidden);
}

TEST_F(InterfaceMessages, ObjectsOnOlderAndNewerComponents) {
    // Older format: the value is a zoom percentage, and 0 stands for 100.
    struct Case {
        // The zoom is the object's own zoom times 100 divided by the percentage: 1000 * 100 / 50 =
        // 2000 and 1000 * 100 / 400 = 250.
        int32_t percent, zoom;
    };
    for (const Case& c : {Case {50, kObjectZoom * 2}, Case {100, kObjectZoom}, Case {0, kObjectZoom},
                          Case {400, kObjectZoom / 4}}) {
        ASSERT_TRUE(Dispatch(ServerProt::IF_SETOBJECT, ifm::IfSetObject(kOldModel, kObject, c.percent)));
        EXPECT_EQ(C(kOldModel)->m_modelType, 4);
        EXPECT_EQ(C(kOldModel)->m_modelId, kObject);
        EXPECT_EQ(C(kOldModel)->m_modelZoom, c.zoom) << c.percent << "%";
    }
    // An object without a record changes the model but not the view.
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETOBJECT, ifm::IfSetObject(kOldModel, 3000, 0)));
    EXPECT_EQ(C(kOldModel)->m_modelId, 3000);
    // Still the 250 left by the last row of the loop, since without a record there is no zoom to
    // compute from.
    EXPECT_EQ(C(kOldModel)->m_modelZoom, kObjectZoom / 4);
    // Object -1 takes the model away: the type goes to 0, and the percentage sent with it plays no
    // part in that.
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETOBJECT, ifm::IfSetObject(kOldModel, -1, 5)));
    EXPECT_EQ(C(kOldModel)->m_modelType, 0);

    // Newer format: the value is a count; the zoom is scaled to 32 pixels
    // of the component's width.
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETOBJECT, ifm::IfSetObject(kPartsModel, kObject, 12)));
    EXPECT_EQ(C(kPartsModel)->m_objId, kObject);
    EXPECT_EQ(C(kPartsModel)->m_objCount, 12);
    EXPECT_EQ(C(kPartsModel)->m_modelZoom, kObjectZoom * 32 / 64);
    // Removing the object still stores the count that came with the message.
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETOBJECT, ifm::IfSetObject(kPartsModel, -1, 3)));
    EXPECT_EQ(C(kPartsModel)->m_objId, -1);
    EXPECT_EQ(C(kPartsModel)->m_objCount, 3);
}

TEST_F(InterfaceMessages, AnimationRestartsOnlyForANewSequenceOrNone) {
    const IfType::Ptr model = C(kPartsModel);
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETANIM, ifm::IfSetAnim(kPartsModel, 40)));
    EXPECT_EQ(model->m_anim, 40);
    // The frame and cycle stand for an animation in progress. Sending sequence 40 again must leave
    // it running where it was.
    model->m_animFrame = 3;
    model->m_animFrameCycle = 2;
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETANIM, ifm::IfSetAnim(kPartsModel, 40)));
    EXPECT_EQ(model->m_animFrame, 3);
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETANIM, ifm::IfSetAnim(kPartsModel, -1)));
    EXPECT_EQ(model->m_anim, -1);
    EXPECT_EQ(model->m_animFrame, 0);
    // Sequence -1 resets the frame even when there is no animation already, unlike a repeated
    // sequence.
    model->m_animFrame = 3;
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETANIM, ifm::IfSetAnim(kPartsModel, -1)));
    EXPECT_EQ(model->m_animFrame, 0);
}

TEST_F(InterfaceMessages, PositionMakesTheModesAbsoluteAndLaysOutAgain) {
    ASSERT_TRUE(Dispatch(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop)));
    client().OpenSubinterface(kMountA, kSubA, 0);
    const IfType::Ptr layer = C(kMountA);
    layer->m_xMode = 2;  // from the far edge: 765 - 200 - 10
    // 10 and 20 are the base values the layer already has. The mode is the one difference, so a
    // check that compared the position alone would skip the layout and leave the layer at 555.
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETPOSITION, ifm::IfSetPosition(kMountA, 10, 20)));  // the same base values
    EXPECT_EQ(layer->m_xMode, 0);
    EXPECT_EQ(layer->m_renderX, 10);
    // Changed directly, without a layout, so the new width shows up only if the next message lays
    // the layer out again.
    layer->m_width = 100;
    // A negative x has to come through the message with its sign.
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETPOSITION, ifm::IfSetPosition(kMountA, -5, 30)));
    EXPECT_EQ(layer->m_renderX, -5);
    EXPECT_EQ(layer->m_renderY, 30);
    EXPECT_EQ(layer->m_renderWidth, 100);
    // The layer's sub-interface follows its new size.
    EXPECT_EQ(C(Com(kSubA, 0))->m_renderWidth, 99);
}

TEST_F(InterfaceMessages, ScrollPositionStaysWithinTheScrolledHeight) {
    const IfType::Ptr layer = C(kPartsLayer);
    // Set by hand, as kParts is not mounted here and no layout has given it a height. The limit is
    // the scroll height less this: 300 - 100 = 200.
    layer->m_renderHeight = 100;
    const std::pair<int32_t, int32_t> cases[] = {{150, 150}, {200, 200}, {201, 200}, {65535, 200}, {0, 0}};
    for (const auto& [sent, stored] : cases) {
        ASSERT_TRUE(Dispatch(ServerProt::IF_SETSCROLLPOS, ifm::IfSetScrollPos(kPartsLayer, sent)));
        EXPECT_EQ(layer->m_scrollY, stored) << sent;
    }
    // 50 - 100 is negative, so the upper limit has to be held at 0 or the stored position would
    // drop below zero.
    layer->m_scrollHeight = 50;  // below the height: always 0
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETSCROLLPOS, ifm::IfSetScrollPos(kPartsLayer, 30)));
    EXPECT_EQ(layer->m_scrollY, 0);
    ASSERT_TRUE(Dispatch(ServerProt::IF_SETSCROLLPOS, ifm::IfSetScrollPos(kPartsText, 30)));  // not a layer
    EXPECT_EQ(C(kPartsText)->m_scrollY, 0);
}

TEST_F(InterfaceMessages, ClearingAnInventoryEmptiesTheObjectsOnly) {
    const IfType::Ptr grid = C(kPartsGraphic);
    // The message needs just the slot lists, so a graphic component serves as the inventory. Its
    // three slots remain and become 0 rather than being removed.
    grid->m_invObjs = {5, 6, 7};
    grid->m_invCounts = {1, 2, 3};
    ASSERT_TRUE(Dispatch(ServerProt::IF_CLEARINV, ifm::IfClearInv(kPartsGraphic)));
    EXPECT_EQ(grid->m_invObjs, (std::vector<int32_t> {0, 0, 0}));
    EXPECT_EQ(grid->m_invCounts, (std::vector<int32_t> {1, 2, 3}));
}

TEST_F(InterfaceMessages, EachPropertyMessageSetsItsField) {
    using Check = std::function<bool(const IfType&)>;
    // A row pairs a message with a check on the component it names, so each property needs one
    // line in the table.
    struct Case {
        const char* what;
        int32_t type;
        Bytes payload;
        Check check;
    };
    const Case cases[] = {
        {"text", ServerProt::IF_SETTEXT, ifm::IfSetText(kPartsText, "Bye"),
         [](const IfType& c) { return c.m_text == "Bye"; }},
        {"model", ServerProt::IF_SETMODEL, ifm::IfSetModel(kPartsModel, 321),
         [](const IfType& c) { return c.m_modelType == 1 && c.m_modelId == 321; }},
        {"npc head", ServerProt::IF_SETNPCHEAD, ifm::IfSetNpcHead(kPartsModel, 50),
         [](const IfType& c) { return c.m_modelType == 2 && c.m_modelId == 50; }},
        {"scene npc head", ServerProt::IF_SETNPCHEAD_ACTIVE, ifm::IfSetNpcHeadActive(kPartsModel, 77),
         [](const IfType& c) { return c.m_modelType == 6 && c.m_modelId == 77; }},
        {"player head", ServerProt::IF_SETPLAYERHEAD, ifm::IfSetPlayerHead(kPartsModel),
         [](const IfType& c) { return c.m_modelType == 3 && c.m_modelId == -1; }},
        {"angle", ServerProt::IF_SETANGLE, ifm::IfSetAngle(kPartsModel, 512, 1024, 300),
         [](const IfType& c) { return c.m_modelXAngle == 512 && c.m_modelYAngle == 1024 && c.m_modelZoom == 300; }},
        {"rotate speed", ServerProt::IF_SETROTATESPEED, ifm::IfSetRotateSpeed(kOldModel, 3, 65535),
         [](const IfType& c) { return c.m_modelRotateSpeed == int32_t((3u << 16) | 65535u); }},
    };
    // The check follows its own message at once, because several rows set the type and id of the
    // same model and the next row overwrites them. The rotate speed packs both values in one
    // integer: 3 * 65536 + 65535 = 262143.
    for (const Case& c : cases) {
        ASSERT_TRUE(Dispatch(c.type, c.payload)) << c.what;
        // Picks the component by message type and has to agree with the one named in the row's
        // payload. A row for another component needs its own branch here.
        const int32_t com = c.type == ServerProt::IF_SETROTATESPEED ? kOldModel
                            : c.type == ServerProt::IF_SETTEXT      ? kPartsText
                                                                    : kPartsModel;
        EXPECT_TRUE(c.check(*C(com))) << c.what;
    }
}

TEST_F(InterfaceMessages, MessagesForMissingComponentsChangeNothing) {
    // kParts is loaded but has four components, so index 40 is past its end. The colour row covers
    // the other case, a group that the archive does not have.
    const int32_t missing = Com(kParts, 40);
    const std::pair<int32_t, Bytes> cases[] = {
        {ServerProt::IF_SETTEXT, ifm::IfSetText(missing, "x")},
        {ServerProt::IF_SETCOLOUR, ifm::IfSetColour(missing, 1)},
        {ServerProt::IF_SETHIDE, ifm::IfSetHide(missing, 1)},
        {ServerProt::IF_SETOBJECT, ifm::IfSetObject(missing, 1, 0)},
        {ServerProt::IF_SETPOSITION, ifm::IfSetPosition(missing, 1, 1)},
        {ServerProt::IF_CLEARINV, ifm::IfClearInv(missing)},
        {ServerProt::IF_SETPLAYERMODEL_SELF, ifm::IfSetPlayerModelSelf(missing, true)},
        {ServerProt::IF_SETPLAYERMODEL_COLOUR, ifm::IfSetPlayerModelColour(Com(99, 0), 1, 1)},
        {ServerProt::IF_CLOSESUB, ifm::IfCloseSub(missing)},
        {ServerProt::IF_MOVESUB, ifm::IfMoveSub(missing, kMountA)},
    };
    // True means that the message was accepted: a component that cannot be found is no reason to
    // fail the session.
    for (const auto& [type, payload] : cases) EXPECT_TRUE(Dispatch(type, payload)) << type;
    EXPECT_TRUE(Subs().empty());
}

// ---- over the loopback connection ----

TEST(InterfaceMessagesWorld, TheGameServerOpensAndChangesInterfacesOverLoopback) {
    // A plain test without the fixture, so it installs the engine and the store itself, in the
    // same order and before there is a client.
    RecordingEngine engine;
    g_SRStatics.SetEngine(&engine);
    InterfaceStore store;
    ASSERT_TRUE(store.Ok());
    VovoVodur3Cache::m_uidDat.reset();
    testworld::World world {{}, nullptr};
    auto app = std::make_unique<QuellClient>();
    Client& client = app->GetClient();
    // A new login starts with no sub-interface open.
    client.OpenSubinterface(kMountC, kSubB, 0);
    ASSERT_TRUE(test::LogInToTestWorld(world, client));
    EXPECT_TRUE(client.GetInterfaceTree().GetSubInterfaces().empty());

    world.Game().SendServerMessage(ServerProt::IF_OPENTOP, ifm::IfOpenTop(kTop));
    world.Game().SendServerMessage(ServerProt::IF_OPENSUB, ifm::IfOpenSub(kMountA, kSubA, 1));
    world.Game().SendServerMessage(ServerProt::IF_SETEVENTS, ifm::IfSetEvents(Com(kSubA, 1), -1, -1, 0x7E));
    world.Game().SendServerMessage(ServerProt::IF_SETTEXT, ifm::IfSetText(kPartsText, "Over the wire"));
    world.Game().SendServerMessage(ServerProt::RUNCLIENTSCRIPT,
                                   ifm::RunClientScript(55, {ifm::ScriptArg(std::string("a"))}));
    // Taken after the sends but before the first TcpIn(), so none of the five messages has been
    // handled yet on this side.
    const int64_t before = client.GetGameSession().GetServerMessagesHandled();
    ASSERT_TRUE(test::WaitFor([&] {
        // Nothing else drives the client here, so the wait itself has to read the connection on
        // every pass.
        client.GetGameSession().TcpIn();
        // The number of messages sent above. One more send means raising it, or the checks may run
        // before the last message has arrived.
        return client.GetGameSession().GetServerMessagesHandled() - before >= 5;
    }));
    EXPECT_EQ(client.GetInterfaceTree().GetToplevelInterface(), kTop);
    // Checked before the subscript below, which would otherwise add an entry for a missing mount.
    ASSERT_EQ(client.GetInterfaceTree().GetSubInterfaces().count(kMountA), 1u);
    EXPECT_EQ(client.GetInterfaceTree().GetSubInterfaces()[kMountA].m_interface, kSubA);
    // The range -1 to -1 sets the flags of the component itself, so they are returned in place of
    // the ones it was decoded with.
    EXPECT_EQ(client.GetInterfaceTree().GetActive(*IfType::Get(Com(kSubA, 1))), 0x7E);
    EXPECT_EQ(IfType::Get(kPartsText)->m_text, "Over the wire");
    ASSERT_EQ(engine.Scripts(), (std::vector<int32_t> {55}));
    EXPECT_EQ(engine.m_runs[0].m_args[1].StrValue(), "a");
    // The client goes first, while the engine and the store still exist. The store is a local and
    // clears the static interface state when the test returns.
    app.reset();
    // The login name is static and would carry over into the next test that shows the title
    // screen.
    TitleScreen::m_loginUser.clear();
    g_SRStatics.SetEngine(nullptr);
}

}  // namespace
}  // namespace tvk::quellmark
