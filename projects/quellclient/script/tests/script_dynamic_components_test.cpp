// Commands 100 to 999 run by a real client: dynamic children made in the
// root layer of an interface decoded from a cachegen interface archive and in
// the client's own entity overlays, deleted, emptied and found again into
// the active slots, and input fields whose changes queue their hooks on the
// client's hook queue.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/script/tests/script_fixture.h"
#include "quellclient/script/tests/script_interface_tree.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;

constexpr int32_t kLayer = ScriptInterfaceTree::ROOT;
constexpr int32_t kGraphic = ScriptInterfaceTree::GRAPHIC;
constexpr int32_t kMissing = (ScriptInterfaceTree::GROUP << 16) | 9;  // no such component

std::vector<ScriptInstruction> Push(std::initializer_list<int32_t> values) {
    std::vector<ScriptInstruction> code;
    for (int32_t v : values) code.push_back(Op(PUSH_CONSTANT_INT, v));
    return code;
}

// The pushed operands, the command, then a marker that shows the run went on.
ScriptRecord Command(std::initializer_list<int32_t> operands, int32_t op, int32_t secondary = 0) {
    std::vector<ScriptInstruction> code = Push(operands);
    code.push_back(Op(op, secondary));
    code.push_back(Op(PUSH_CONSTANT_INT, 999));
    code.push_back(Op(RETURN));
    return Script("cmd" + std::to_string(op), code);
}

class DynamicComponents : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        // The client installs its own side of the runner.
        g_SRStatics.SetHost(nullptr);
        m_tree = std::make_unique<ScriptInterfaceTree>();
        ASSERT_NE(g_SRStatics.GetHost(), nullptr);
        ASSERT_TRUE(IfType::Get(kLayer));
    }
    void TearDown() override {
        g_SRStatics.m_activeComponent = {};
        m_tree.reset();
        ScriptTest::TearDown();
    }
    Client& client() { return m_tree->client(); }
    const IfType::Ptr& Layer() { return IfType::Get(kLayer); }
    // Runs the script of that id and returns the int stack.
    std::vector<int32_t> Run(int32_t id) {
        RunHook(id);
        return TakeInts();
    }
    const std::string& Message() { return g_SRStatics.GetErrorCapture().GetMessage(); }

    std::unique_ptr<ScriptInterfaceTree> m_tree;
};

TEST_F(DynamicComponents, CreatingAChildKeepsItLastAndRefusesGapsBeforeTheListChanges) {
    struct Case {
        const char* what;
        size_t before;  // children already there
        int32_t type;
        int32_t index;
        size_t after;
        const char* message;  // empty: created
    };
    const Case cases[] = {
        {"child 0 of three cuts the list to one", 3, IfType::GRAPHIC, 0, 1, ""},
        {"child 2 after 0 and 1 appends", 2, IfType::TEXT, 2, 3, ""},
        {"the first child", 0, IfType::RECTANGLE, 0, 1, ""},
        {"child 3 of one would leave a gap", 1, IfType::GRAPHIC, 3, 1,
         "Creating component 3 would leave a gap in IfType 65536"},
        {"a huge index allocates nothing", 1, IfType::GRAPHIC, 0x7FFFFFFF, 1,
         "Creating component 2147483647 would leave a gap in IfType 65536"},
        {"a negative index", 2, IfType::GRAPHIC, -1, 2, "Creating component -1: a child index may not be negative"},
        {"a layer", 1, IfType::LAYER, 1, 1, "Dynamic layers aren't allowed"},
    };
    int32_t id = 1;
    for (const Case& c : cases) m_archive.AddById(id++, Command({kLayer, c.type, c.index}, CC_CREATE));
    Build();
    id = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const IfType::Ptr& layer = Layer();
        ASSERT_TRUE(layer);
        layer->m_children.clear();
        for (size_t i = 0; i < c.before; ++i) layer->m_children.push_back(std::make_shared<IfType>(kLayer));
        const IfType::Ptr previous = std::make_shared<IfType>(7);
        g_SRStatics.m_activeComponent[0] = previous;
        const std::vector<int32_t> stack = Run(id++);
        EXPECT_EQ(layer->m_children.size(), c.after);
        EXPECT_LT(layer->m_children.capacity(), 1000u);
        if (std::string(c.message).empty()) {
            EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
            EXPECT_EQ(stack, std::vector<int32_t> {999});
            const IfType::Ptr& child = layer->m_children.back();
            ASSERT_TRUE(child);
            EXPECT_EQ(g_SRStatics.m_activeComponent[0], child);
            EXPECT_EQ(child->m_id, kLayer);
            EXPECT_EQ(child->m_layer, kLayer);
            EXPECT_EQ(child->m_subId, c.index);
            EXPECT_EQ(child->m_type, c.type);
            EXPECT_TRUE(child->m_if3);
            EXPECT_FALSE(child->m_isEntityOverlay);
        } else {
            // The run stops at the command, quietly, with a script fault.
            EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
            EXPECT_EQ(Message(), c.message);
            EXPECT_TRUE(stack.empty());
            EXPECT_TRUE(g_SRStatics.GetLastErrorReport().empty());
            EXPECT_EQ(g_SRStatics.m_activeComponent[0], previous);
        }
    }
}

TEST_F(DynamicComponents, TheSecondarySlotTakesTheChildWhenTheCommandSaysSo) {
    m_archive.AddById(1, Command({kLayer, IfType::GRAPHIC, 0}, CC_CREATE, 1));
    Build();
    Run(1);
    ASSERT_EQ(Layer()->m_children.size(), 1u);
    EXPECT_EQ(g_SRStatics.m_activeComponent[1], Layer()->m_children[0]);
    EXPECT_FALSE(g_SRStatics.m_activeComponent[0]);
}

TEST_F(DynamicComponents, DeletedChildrenAreNotFoundAgain) {
    m_archive.AddById(1, Command({kLayer, IfType::GRAPHIC, 0}, CC_CREATE));
    m_archive.AddById(2, Command({kLayer, IfType::GRAPHIC, 1}, CC_CREATE));
    m_archive.AddById(3, Command({kLayer, 1}, CC_FIND));
    m_archive.AddById(4, Command({}, CC_DELETE));
    m_archive.AddById(5, Command({kLayer, -1}, CC_FIND));
    m_archive.AddById(6, Command({kLayer}, CC_DELETEALL));
    m_archive.AddById(7, Command({kGraphic}, IF_FIND));
    m_archive.AddById(8, Command({kMissing}, IF_FIND));
    m_archive.AddById(9, Command({kLayer, 0}, CC_FIND));
    Build();
    Run(1);
    Run(2);
    const IfType::Ptr second = Layer()->m_children[1];
    EXPECT_EQ(Run(3), (std::vector<int32_t> {1, 999}));
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], second);
    // 101 empties the active child's slot; finding it again fails and the
    // active slot keeps what it had.
    Run(4);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    ASSERT_EQ(Layer()->m_children.size(), 2u);
    EXPECT_FALSE(Layer()->m_children[1]);
    EXPECT_TRUE(Layer()->m_children[0]);
    EXPECT_EQ(Run(3), (std::vector<int32_t> {0, 999}));
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], second);
    // Sub-id -1 names no dynamic child even though the layer exists.
    EXPECT_EQ(Run(5), (std::vector<int32_t> {0, 999}));
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], second);
    // 201 finds a component of the interface.
    EXPECT_EQ(Run(7), (std::vector<int32_t> {1, 999}));
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], IfType::Get(kGraphic));
    EXPECT_EQ(Run(8), (std::vector<int32_t> {0, 999}));
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], IfType::Get(kGraphic));
    // 102 empties them all.
    Run(6);
    EXPECT_TRUE(Layer()->m_children.empty());
    EXPECT_EQ(Run(9), (std::vector<int32_t> {0, 999}));
}

TEST_F(DynamicComponents, DeletingWithoutADynamicActiveComponentIsAScriptFault) {
    m_archive.AddById(1, Command({}, CC_DELETE));
    m_archive.AddById(2, Command({kMissing}, CC_DELETEALL));
    Build();
    g_SRStatics.m_activeComponent = {};
    EXPECT_TRUE(Run(1).empty());
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
    EXPECT_EQ(Message(), "No active component to delete");
    // A component of the interface is no dynamic child.
    g_SRStatics.m_activeComponent[0] = IfType::Get(kGraphic);
    EXPECT_TRUE(Run(1).empty());
    EXPECT_EQ(Message(), "Component 65538:-1 is not a dynamic component");
    EXPECT_TRUE(Run(2).empty());
    EXPECT_EQ(Message(), "No IfType 65545 to empty");
}

TEST_F(DynamicComponents, EntityOverlayLayersTakeChildrenAndAreFound) {
    const int32_t overlay = client().GetEntityOverlays().CreateOverlay();
    const int32_t dead = overlay + 1;
    m_archive.AddById(1, Command({overlay}, OVERLAY_FIND));
    m_archive.AddById(2, Command({overlay, IfType::GRAPHIC, 0}, CC_CREATE_OVERLAY));
    m_archive.AddById(3, Command({overlay, 0}, OVERLAY_CC_FIND));
    m_archive.AddById(4, Command({overlay, 1}, OVERLAY_CC_FIND));
    m_archive.AddById(5, Command({dead}, OVERLAY_FIND));
    m_archive.AddById(6, Command({overlay, IfType::GRAPHIC, 2}, CC_CREATE_OVERLAY));
    m_archive.AddById(7, Command({overlay}, CC_DELETEALL_OVERLAY));
    m_archive.AddById(8, Command({}, CC_DELETE));
    m_archive.AddById(9, Command({dead, IfType::GRAPHIC, 0}, CC_CREATE_OVERLAY));
    Build();
    const IfType::Ptr root = client().GetEntityOverlays().GetOverlay(overlay)->front();

    EXPECT_EQ(Run(1), (std::vector<int32_t> {1, 999}));
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], root);
    EXPECT_EQ(Run(2), std::vector<int32_t> {999});
    ASSERT_EQ(root->m_children.size(), 1u);
    const IfType::Ptr child = root->m_children[0];
    EXPECT_TRUE(child->m_isEntityOverlay);
    EXPECT_EQ(child->m_id, overlay);
    EXPECT_EQ(child->m_layer, overlay);
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], child);
    // What the client's layout and walk see as the child's parent.
    EXPECT_EQ(client().GetInterfaceTree().GetInterfaceLayer(*child), root);
    EXPECT_EQ(client().GetParentInterface(child), root);

    g_SRStatics.m_activeComponent[0] = root;
    EXPECT_EQ(Run(3), (std::vector<int32_t> {1, 999}));
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], child);
    EXPECT_EQ(Run(4), (std::vector<int32_t> {0, 999}));
    EXPECT_EQ(Run(5), (std::vector<int32_t> {0, 999}));
    EXPECT_EQ(g_SRStatics.m_activeComponent[0], child);

    EXPECT_TRUE(Run(6).empty());
    EXPECT_EQ(Message(), "Creating component 2 would leave a gap in entity overlay " + std::to_string(overlay));
    // 101 on an overlay child goes through the overlays.
    g_SRStatics.m_activeComponent[0] = child;
    Run(8);
    EXPECT_FALSE(g_SRStatics.GetErrorCapture().IsRaised());
    EXPECT_FALSE(root->m_children[0]);
    Run(7);
    EXPECT_TRUE(root->m_children.empty());
    EXPECT_TRUE(Run(9).empty());
    EXPECT_EQ(Message(), "No entity overlay " + std::to_string(dead) + " to create component 0 in");
}

TEST_F(DynamicComponents, AnInputFieldQueuesItsHooksOnTheClientsHookQueue) {
    m_archive.AddById(1, Command({kLayer, IfType::INPUTFIELD, 0}, CC_CREATE));
    m_archive.AddById(2, Command({kLayer, IfType::GRAPHIC, 1}, CC_CREATE));
    Build();
    Run(1);
    ASSERT_EQ(Layer()->m_children.size(), 1u);
    IfType::Ptr field = Layer()->m_children[0];
    ASSERT_NE(field->GetInputField(), nullptr);
    ASSERT_NE(field->GetInputFieldWrapper(), nullptr);
    client().GetInterfaceTree().GetHookQueue().clear();

    // Without hooks nothing is queued.
    field->GetInputField()->SetText("abc");
    EXPECT_TRUE(client().GetInterfaceTree().GetHookQueue().empty());

    field->GetInputFieldWrapper()->m_onInputTextChange = vd2lib::HookList {HookArg(77), HookArg(int32_t(0x80000003u))};
    field->GetInputField()->SetText("abcd");
    ASSERT_EQ(client().GetInterfaceTree().GetHookQueue().size(), 1u);
    const HookReq& request = client().GetInterfaceTree().GetHookQueue()[0];
    EXPECT_EQ(request.m_source, field);
    ASSERT_EQ(request.m_args.size(), 2u);
    EXPECT_EQ(request.m_args[0].IntValue(), 77);
    EXPECT_EQ(request.m_args[1].IntValue(), int32_t(0x80000003u));
    // The selection hook is empty: a selection change queues nothing more.
    // (A field without a font keeps its selection unchecked and reports no
    // change itself, so the field's notice is given here.)
    field->GetInputField()->m_selectionChanged();
    EXPECT_EQ(client().GetInterfaceTree().GetHookQueue().size(), 1u);
    field->GetInputFieldWrapper()->m_onInputSelectionChange = vd2lib::HookList {HookArg(78)};
    field->GetInputField()->m_selectionChanged();
    ASSERT_EQ(client().GetInterfaceTree().GetHookQueue().size(), 2u);
    EXPECT_EQ(client().GetInterfaceTree().GetHookQueue()[1].m_args[0].IntValue(), 78);

    // Other types get no field.
    Run(2);
    EXPECT_EQ(Layer()->m_children[1]->GetInputField(), nullptr);

    // The field's handlers hold it weakly: once deleted it is gone, and a
    // handler left over queues nothing.
    const std::weak_ptr<IfType> weak = field;
    const std::function<void()> leftOver = field->GetInputField()->m_textChanged;
    field.reset();
    g_SRStatics.m_activeComponent = {};
    Layer()->m_children.clear();
    client().GetInterfaceTree().GetHookQueue().clear();
    EXPECT_TRUE(weak.expired());
    leftOver();
    EXPECT_TRUE(client().GetInterfaceTree().GetHookQueue().empty());
}

}  // namespace
}  // namespace tvk::quellmark::test
