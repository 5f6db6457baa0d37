// Component commands 1000 to 1499 and their from-stack forms, run by the
// interpreter over scripts from the fixture encoder: geometry and layout,
// look and text, input-field settings, option keys and their rates, and
// hooks with their signatures and transmit lists, with the faults a script
// can make.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "quellclient/script/tests/script_fixture.h"
#include "quellmark/vd2lib/configdecoder/input_field.h"
#include "quellmark/vd2lib/configdecoder/input_field_wrapper.h"
#include "quellmark/vd2lib/configdecoder/obj_type.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;

// The value is 5 × 65536 + 3 = 327683, the number the fault messages below name.
constexpr int32_t kComponent = (5 << 16) | 3;
constexpr int32_t kMarker = 999;

// An operand of a script: an int or a string constant.
struct Operand {
    // Neither constructor is explicit, so that a braced list such as {1000, 5, "x", "is"} can mix
    // numbers and strings.
    Operand(int32_t v) : isString(false), value(v) {}  // NOLINT: a table of mixed operands reads best bare
    Operand(const char* s) : isString(true), text(s) {}  // NOLINT
    bool isString;
    int32_t value = 0;
    std::string text;
};

// The operands in push order, the command, then a marker that shows the run went on.
ScriptRecord Command(std::initializer_list<Operand> operands, int32_t op) {
    // The command's own operand is 0, so a plain command works on the active component; a
    // from-stack form takes the component id as its last pushed operand.
    std::vector<ScriptInstruction> code;
    for (const Operand& o : operands) code.push_back(o.isString ? Text(o.text) : Op(PUSH_CONSTANT_INT, o.value));
    code.push_back(Op(op, 0));
    code.push_back(Op(PUSH_CONSTANT_INT, kMarker));
    code.push_back(Op(RETURN));
    return Script("cmd" + std::to_string(op), code);
}

// Runs one command per script against a component the fixture host knows, then looks at the
// component and at what the host recorded. The component is put in active slot 0, where the plain
// commands find it.
class ComponentCommands : public ScriptTest {
protected:
    void SetUp() override {
        ScriptTest::SetUp();
        m_component = m_host.Component(kComponent);
        g_SRStatics.m_activeComponent[0] = m_component;
    }
    void TearDown() override {
        // The slots hold shared pointers in statics that outlast the test, so they are emptied
        // before the host goes.
        g_SRStatics.m_activeComponent = {};
        ScriptTest::TearDown();
    }
    // Runs the one command; true when the run went on past it.
    bool Run(std::initializer_list<Operand> operands, int32_t op) {
        // Each run is added under a new id, so an earlier script with other operands is not run
        // again.
        m_archive.AddById(m_nextId, Command(operands, op));
        Build();
        RunHook(m_nextId++);
        const std::vector<int32_t> stack = TakeInts();
        while (g_SRStatics.GetStringStackSize() > 0) g_SRStatics.PopString();
        // The marker has to be the last int, but a command may leave results of its own below it.
        // The leftover strings are dropped above so that they do not reach the next run.
        return !stack.empty() && stack.back() == kMarker && !g_SRStatics.GetErrorCapture().IsRaised();
    }
    const std::string& Message() { return g_SRStatics.GetErrorCapture().GetMessage(); }
    // The component holds its drag parent weakly, so the result is null both when none is set and
    // when the parent is gone.
    std::shared_ptr<IfType> DragParent() const { return m_component->m_dragParent.lock(); }
    static std::vector<int32_t> Ints(const vd2lib::HookList& hook) {
        std::vector<int32_t> out;
        // A string argument shows as -12345, so a mix-up of argument kinds fails the comparison
        // where it happened.
        for (const HookArg& a : hook) out.push_back(a.IsInt() ? a.IntValue() : -12345);
        return out;
    }

    std::shared_ptr<IfType> m_component;
    int32_t m_nextId = 1;
};

TEST_F(ComponentCommands, PositionAndSizeLayOutTheComponentAndTheFromStackFormOfALayerItsChildren) {
    struct Case {
        const char* what;
        int32_t op;
        int32_t type;
        bool fromStack;
        std::vector<int32_t> laidOutBelow;
    };
    // The children are laid out by the command only in its from-stack form and only on a layer;
    // the first and third cases each miss one of the two conditions.
    const Case cases[] = {
        {"1000 on the active layer", 1000, IfType::LAYER, false, {}},
        {"2000 on a layer", 2000, IfType::LAYER, true, {kComponent}},
        {"2000 on a graphic", 2000, IfType::GRAPHIC, true, {}},
        {"2001 on a layer", 2001, IfType::LAYER, true, {kComponent}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The host's lists grow across runs, so they are cleared to show the calls of one case.
        m_host.m_laidOut.clear();
        m_host.m_laidOutBelow.clear();
        m_component->m_type = c.type;
        const bool ran = c.fromStack ? Run({10, 20, 1, 2, kComponent}, c.op) : Run({10, 20, 1, 2}, c.op);
        EXPECT_TRUE(ran) << Message();
        // 1000 and 2000 leave 0 and set the position; 2001 leaves 1 and sets the size. Both take
        // two values and then their two modes.
        if (c.op % 1000 == 0) {
            EXPECT_EQ(m_component->m_x, 10);
            EXPECT_EQ(m_component->m_y, 20);
            EXPECT_EQ(m_component->m_xMode, 1);
            EXPECT_EQ(m_component->m_yMode, 2);
        } else {
            EXPECT_EQ(m_component->m_width, 10);
            EXPECT_EQ(m_component->m_height, 20);
            EXPECT_EQ(m_component->m_widthMode, 1);
            EXPECT_EQ(m_component->m_heightMode, 2);
        }
        // The component is laid out once in each case, whatever becomes of its children.
        EXPECT_EQ(m_host.m_laidOut, std::vector<int32_t> {kComponent});
        EXPECT_EQ(m_host.m_laidOutBelow, c.laidOutBelow);
    }
}

TEST_F(ComponentCommands, AnUnknownComponentStopsTheRunWithAScriptFault) {
    // The plain form fails because the active slot is empty; the from-stack form below fails
    // because the host has no component under the id it was given.
    g_SRStatics.m_activeComponent[0].reset();
    EXPECT_FALSE(Run({1}, 1003));
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
    EXPECT_FALSE(Run({1, (7 << 16) | 9}, 2003));
    EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
}

TEST_F(ComponentCommands, ValuesAlreadySetOrOutOfRangeChangeNothingAndAreNotRedrawn) {
    // These starting values make the next three commands changes of nothing: 1003 repeats the
    // hidden state, while 3 and -1 are no fill modes.
    m_component->m_hidden = true;
    m_component->m_fillMode = 1;
    EXPECT_TRUE(Run({1}, 1003));
    EXPECT_TRUE(Run({3}, 1125));
    EXPECT_TRUE(Run({-1}, 1125));
    // A redraw is asked for only when a value changes, and a refused fill mode is not a fault: the
    // runs above went on.
    EXPECT_TRUE(m_host.m_updated.empty());
    EXPECT_EQ(m_component->m_fillMode, 1);
    EXPECT_TRUE(Run({0}, 1003));
    EXPECT_TRUE(Run({2}, 1125));
    EXPECT_FALSE(m_component->m_hidden);
    EXPECT_EQ(m_component->m_fillMode, 2);
    // One redraw for each of the two real changes, and none from the three commands before them.
    EXPECT_EQ(m_host.m_updated.size(), 2u);
}

TEST_F(ComponentCommands, LookAndTextCommandsSetTheirValues) {
    // Six different numbers show that each operand lands in its own field, in push order: the
    // offsets, the three angles, then the zoom.
    EXPECT_TRUE(Run({1, 2, 3, 4, 5, 6}, 1109));
    EXPECT_EQ((std::vector<int32_t> {m_component->m_modelXOffset, m_component->m_modelYOffset,
                                     m_component->m_modelXAngle, m_component->m_modelYAngle,
                                     m_component->m_modelZAngle, m_component->m_modelZoom}),
              (std::vector<int32_t> {1, 2, 3, 4, 5, 6}));
    EXPECT_TRUE(Run({"hello"}, 1112));
    EXPECT_EQ(m_component->m_text, "hello");
    EXPECT_TRUE(Run({1, 2, 11}, 1114));
    EXPECT_EQ(m_component->m_textXAlign, 1);
    EXPECT_EQ(m_component->m_textYAlign, 2);
    EXPECT_EQ(m_component->m_lineHeight, 11);
    EXPECT_TRUE(Run({7, 8}, 1128));
    EXPECT_EQ(m_component->m_arcStart, 7);
    EXPECT_EQ(m_component->m_arcEnd, 8);
    EXPECT_TRUE(Run({1}, 1006));
    EXPECT_TRUE(m_component->m_noScrollThrough);
    // Option 11 does not exist: its name is dropped and the run goes on.
    EXPECT_TRUE(Run({11, "Eleventh"}, 1300));
    EXPECT_TRUE(m_component->m_ops.empty());
    EXPECT_TRUE(Run({2, "Second"}, 1300));
    // Options count from 1 and the list from 0, so naming option 2 alone makes the list two long,
    // with the name at place 1.
    ASSERT_EQ(m_component->m_ops.size(), 2u);
    EXPECT_EQ(m_component->m_ops[1], "Second");
}

TEST_F(ComponentCommands, ShowingAnObjectOnAGraphicDropsItsHeldObjectOverlay) {
    m_component->m_type = IfType::GRAPHIC;
    // At width 32 the scaling cancels out, so the object's own zoom is expected unchanged.
    m_component->m_width = 32;
    m_component->m_overlayId = 4;
    const shared_ptr<configdecoder::ObjType> type = configdecoder::ObjType::List(1234);
    ASSERT_TRUE(type);
    // The zoom is read from the object type and not written as a number, so the test does not
    // depend on what the record holds.
    const int32_t zoom = type->m_spriteZoom;
    EXPECT_TRUE(Run({1234, 1}, 1212));
    EXPECT_EQ(m_component->m_objId, 1234);
    EXPECT_EQ(m_component->m_objCount, 1);
    EXPECT_EQ(m_component->m_objNumMode, 3);
    EXPECT_EQ(m_component->m_modelZoom, zoom);  // zoom × 32 / width 32
    EXPECT_EQ(m_component->m_overlayId, -1);
    // The overlay has to be destroyed through the host as well as forgotten by the component, or
    // the host would keep it.
    EXPECT_EQ(m_host.m_destroyedOverlays, std::vector<int32_t> {4});
    EXPECT_TRUE(Run({55, 2, 7}, 1213));
    // The three commands differ in the number mode: 1212 sets 3, 1205 sets 0, and 1213 takes it as
    // a third operand.
    EXPECT_EQ(m_component->m_objNumMode, 7);
    EXPECT_TRUE(Run({55, 2}, 1205));
    EXPECT_EQ(m_component->m_objNumMode, 0);
    // A wider component shows the object smaller.
    m_component->m_width = 64;
    EXPECT_TRUE(Run({1234, 1}, 1212));
    // Multiplying comes before dividing, as 32 / 64 in whole numbers would be 0. The result is
    // half the zoom.
    EXPECT_EQ(m_component->m_modelZoom, zoom * 32 / 64);
}

TEST_F(ComponentCommands, OptionKeysStopAtTheFirstNegativeKeyAndRatesGoToTheirOptions) {
    // After the option number come five pairs of key and modifier. The third key is -1, so 65 and
    // 66 are kept and the pairs of 70 and 71 are dropped.
    EXPECT_TRUE(Run({3, 65, 0, 66, 1, -1, 0, 70, 0, 71, 0}, 1350));
    ASSERT_TRUE(m_component->m_serverKeyData);
    // Option 3 is at place 2 of these arrays. The reference is used to the end of the test, so the
    // later commands have to change this object and not put a new one in its place.
    const IfType::ServerKeyData& keys = *m_component->m_serverKeyData;
    EXPECT_EQ(keys.m_keys[2], (std::vector<uint8_t> {65, 66}));
    EXPECT_EQ(keys.m_modifiers[2], (std::vector<uint8_t> {0, 1}));
    EXPECT_TRUE(m_component->m_hasOpKeys);

    EXPECT_TRUE(Run({3, 10, 20}, 1352));
    EXPECT_EQ(keys.m_firstRate[2], 10);
    EXPECT_EQ(keys.m_secondRate[2], 20);
    // For the target option the value pushed last is the first rate.
    EXPECT_TRUE(Run({10, 20}, 1353));
    EXPECT_EQ(keys.m_firstRate[10], 20);
    EXPECT_EQ(keys.m_secondRate[10], 10);
    EXPECT_TRUE(Run({3}, 1354));
    // Holding is stored as the largest 32-bit int.
    EXPECT_EQ(m_component->m_opKeyIgnoreHeld[2], 2147483647);

    // The from-stack form sets one key; no key left clears the flag.
    EXPECT_TRUE(Run({3, -1, 0, kComponent}, 2350));
    // Key -1 empties option 3, the one option with keys so far. The rates set for place 10 do not
    // count as keys, so the flag goes too.
    EXPECT_TRUE(keys.m_keys[2].empty());
    EXPECT_FALSE(m_component->m_hasOpKeys);
    EXPECT_TRUE(Run({84, 2}, 1351));
    // 1351 takes no option number; its key goes to place 10, the target option, behind the ten
    // numbered ones.
    EXPECT_EQ(keys.m_keys[10], std::vector<uint8_t> {84});
    EXPECT_TRUE(m_component->m_hasOpKeys);
}

TEST_F(ComponentCommands, KeyCommandFaultsStopTheRun) {
    struct Case {
        const char* what;
        std::vector<int32_t> operands;
        int32_t op;
        bool withKeyData;
        const char* message;
    };
    // The last case fills all ten ints of its five pairs, so that it faults on the option number
    // and not on a short stack.
    const Case cases[] = {
        {"a rate of option 11", {11, 10, 20}, 1352, true, "setopkeyrate: Op ID out of range: 11"},
        {"holding option 0", {0}, 1354, true, "setopkeyrate: Op ID out of range: 0"},
        {"a rate without key data", {3, 10, 20}, 1352, false, "Component 327683 has no option keys to set a rate of"},
        {"holding without key data", {}, 1355, false, "Component 327683 has no option keys to hold"},
        {"keys of option 11", {11, 65, 0, -1, 0, -1, 0, -1, 0, -1, 0}, 1350, true, "setopkey: Op ID out of range: 11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The commands with key data must fault on the option number, those without it on the
        // missing data, so the data is made afresh or left out for each case.
        m_component->m_serverKeyData.reset();
        if (c.withKeyData) m_component->m_serverKeyData = std::make_unique<IfType::ServerKeyData>();
        // The script is put together here because the operands are in a vector, while Command
        // takes a braced list.
        m_archive.AddById(m_nextId, [&] {
            std::vector<ScriptInstruction> code;
            for (int32_t v : c.operands) code.push_back(Op(PUSH_CONSTANT_INT, v));
            code.push_back(Op(c.op, 0));
            code.push_back(Op(PUSH_CONSTANT_INT, kMarker));
            code.push_back(Op(RETURN));
            return Script("keys", code);
        }());
        Build();
        RunHook(m_nextId++);
        // The marker is missing, so the command stopped the run before the next instruction.
        EXPECT_TRUE(TakeInts().empty());
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
        EXPECT_EQ(Message(), c.message);
    }
}

// The drag parent is the layer a component is dragged in. The component
// itself, or any component inside it, would hold the component through its
// own drag parent: such a parent is refused and the one before stays.
TEST_F(ComponentCommands, TheDragParentIsALayerAroundTheComponentNeverItselfOrOneInsideIt) {
    constexpr int32_t kParent = (5 << 16) | 1;
    constexpr int32_t kChild = (5 << 16) | 4;
    constexpr int32_t kGrandchild = (5 << 16) | 6;
    const std::shared_ptr<IfType> parent = m_host.Component(kParent);
    // Each component names its layer by id: 6 lies in 4, 4 in 3 and 3 in 1. The refusal of the
    // grandchild needs more than one step up this chain.
    m_component->m_layer = kParent;
    const std::shared_ptr<IfType> child = m_host.Component(kChild);
    child->m_layer = kComponent;
    const std::shared_ptr<IfType> grandchild = m_host.Component(kGrandchild);
    grandchild->m_layer = kChild;
    // A created child shares the id of its layer and is told apart by its sub id, here 0. In the
    // operands below a sub id of -1 means the component itself.
    const std::shared_ptr<IfType> created = m_host.Component(kComponent, 0);
    created->m_layer = kComponent;
    created->m_subId = 0;
    m_component->m_children.push_back(created);

    // A component the host does not know leaves none.
    m_component->m_dragParent = parent;
    // A parent was set just before, so the null result shows that the command cleared it. An
    // unknown id is no fault, unlike the refused ones below.
    EXPECT_TRUE(Run({(5 << 16) | 40, -1}, 1301));
    EXPECT_EQ(DragParent(), nullptr);
    EXPECT_TRUE(Run({kParent, -1}, 1301));
    EXPECT_EQ(DragParent(), parent);
    struct Case {
        const char* what;
        int32_t id, subId;
    };
    const Case refused[] = {
        {"a child", kChild, -1},
        {"a grandchild", kGrandchild, -1},
        {"a created child", kComponent, 0},
        {"itself", kComponent, -1},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_FALSE(Run({c.id, c.subId}, 1301));
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
        EXPECT_EQ(Message(), "setdraggable: Component 327683 cannot be dragged in itself or a component inside it");
        // The valid parent set before the loop must survive each refusal.
        EXPECT_EQ(DragParent(), parent);
    }
}

TEST_F(ComponentCommands, HooksTakeTheirArgumentsInPushOrderAndScriptMinusOneRemovesThem) {
    // The script id comes first and the signature last; its letters give the kinds of the
    // arguments between them, 'i' for 5 and 's' for "x".
    EXPECT_TRUE(Run({1000, 5, "x", "is"}, 1400));
    ASSERT_EQ(m_component->m_onClick.size(), 3u);
    EXPECT_EQ(m_component->m_onClick[0].IntValue(), 1000);
    EXPECT_EQ(m_component->m_onClick[1].IntValue(), 5);
    EXPECT_EQ(m_component->m_onClick[2].StrValue(), "x");
    EXPECT_TRUE(m_component->m_hasHooks);
    // Removing a hook still takes the arguments its signature names, so the stacks stay balanced.
    EXPECT_TRUE(Run({-1, 5, "x", "is"}, 1400));
    EXPECT_EQ(m_component->m_onClick.size(), 0u);

    // 'Y' says that a transmit list lies on top of the arguments: the count 2 and, below it, the
    // ids 100 and 200. The 'i' then takes the 5.
    EXPECT_TRUE(Run({1001, 5, 100, 200, 2, "iY"}, 1407));
    EXPECT_EQ(Ints(m_component->m_onVarTransmit), (std::vector<int32_t> {1001, 5}));
    EXPECT_EQ(m_component->m_varTransmitList, (std::vector<int32_t> {100, 200}));
    // Set again without 'Y': any variable fires it.
    EXPECT_TRUE(Run({1001, ""}, 1407));
    EXPECT_TRUE(m_component->m_varTransmitList.empty());

    // Each command sets its own hook.
    const std::pair<int32_t, vd2lib::HookList IfType::*> table[] = {
        {1408, &IfType::m_onTimer},   {1412, &IfType::m_onMouseRepeat}, {1417, &IfType::m_onScrollWheel},
        {1430, &IfType::m_onKeyDown}, {1433, &IfType::m_onClientEvent}, {1435, &IfType::m_onTargetVerb},
    };
    for (const auto& [op, hook] : table) {
        SCOPED_TRACE(op);
        EXPECT_TRUE(Run({op, ""}, op));
        // The command's number doubles as the script id, so the stored value shows which command
        // wrote the hook.
        EXPECT_EQ(Ints((*m_component).*hook), std::vector<int32_t> {op});
    }
    // These two numbers do not set a hook here: the run does not go on past them.
    EXPECT_FALSE(Run({1, ""}, 1413));
    EXPECT_FALSE(Run({1, ""}, 1440));
}

TEST_F(ComponentCommands, AHookTheStackCannotFillOrATransmitListItDoesNotHaveIsAScriptFault) {
    struct Case {
        const char* what;
        std::initializer_list<Operand> operands;
        int32_t op;
    };
    // The operand lists stay valid as long as the table, because Case is an aggregate. A
    // constructor that copied a list into the member would leave it pointing at an array that is
    // gone. In the second case the count 9 asks for more ints than the three below it.
    const Case cases[] = {
        {"'Y' on a hook without a transmit list", {1000, 1, 2, 2, "iY"}, 1400},
        {"a count beyond the stack", {1000, 1, 2, 9, "iY"}, 1407},
        {"string arguments missing", {1000, "ss"}, 1403},
        {"int arguments missing", {"iii"}, 1403},
        {"an input-field hook on a component without a field", {1000, ""}, 1439},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        m_component->m_onClick.clear();
        m_component->m_onMouseOver.clear();
        // The list starts with a value no case uses, so that a fault which had already cleared or
        // partly filled it would show.
        m_component->m_varTransmitList = {42};
        EXPECT_FALSE(Run(c.operands, c.op));
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
        EXPECT_EQ(m_component->m_onClick.size(), 0u);
        EXPECT_EQ(m_component->m_onMouseOver.size(), 0u);
        EXPECT_EQ(m_component->m_varTransmitList, std::vector<int32_t> {42});
    }
}

TEST_F(ComponentCommands, InputFieldCommandsReachTheFieldItsKeysAndTheFocus) {
    m_component->m_type = IfType::INPUTFIELD;
    // The field and its wrapper are made here; the commands below need them, and so does the
    // reference taken next.
    m_component->InitialiseInputField();
    vd2lib::InputFieldWrapper& wrapper = *m_component->GetInputFieldWrapper();
    EXPECT_TRUE(Run({97, 1}, 1148));
    EXPECT_EQ(wrapper.m_keyMap.GetKey(97), input::CONSUME_ONLY);
    EXPECT_TRUE(Run({65, 0}, 1149));
    EXPECT_EQ(wrapper.m_keyMap.GetChar(65), input::NEITHER);
    // Codes outside the key map are faults, and the two commands have different limits: 1148
    // refuses 108 and -1, 1149 refuses 192.
    for (const auto& [code, op] : {std::pair {108, 1148}, std::pair {-1, 1148}, std::pair {192, 1149}}) {
        SCOPED_TRACE(code);
        EXPECT_FALSE(Run({code, 3}, op));
        EXPECT_EQ(g_SRStatics.GetErrorCapture().GetRaisedType(), 1);
    }
    // Key 97 was accepted above, so it is the mode 4 that stops this run.
    EXPECT_FALSE(Run({97, 4}, 1148));

    EXPECT_TRUE(Run({2}, 1145));
    EXPECT_EQ(wrapper.m_appearance.m_enterAction, 2);
    EXPECT_TRUE(Run({0xFF0000}, 1133));
    EXPECT_EQ(wrapper.m_appearance.m_textColour, 0xFF0000);

    // Focus is kept in two places, the host's focused component and the field itself. 1140 has to
    // set both, and 1141 with 0 has to clear both.
    EXPECT_TRUE(Run({1}, 1140));
    EXPECT_TRUE(wrapper.m_inputField.HasFocus());
    EXPECT_EQ(m_host.m_focused, m_component);
    EXPECT_TRUE(Run({0}, 1141));
    EXPECT_FALSE(m_host.m_focused);
    EXPECT_FALSE(wrapper.m_inputField.HasFocus());

    EXPECT_TRUE(Run({1000, 7, "i"}, 1436));
    // The input-field hooks are stored in the wrapper and not in the component, which is why a
    // component without a field cannot take one.
    EXPECT_EQ(Ints(wrapper.m_onInputHook1436), (std::vector<int32_t> {1000, 7}));
}

}  // namespace
}  // namespace tvk::quellmark::test
