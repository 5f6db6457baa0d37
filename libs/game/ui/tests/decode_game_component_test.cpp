// The game's component decoder on definitions from our encoder, through
// the toolkit's interface: which fields each version holds, the server,
// op, cursor, param and hook records, and the definitions it refuses.
#include "game/ui/decode_game_component.h"

#include <gtest/gtest.h>

#include "cachegen/ui_record_encoder.h"
#include "game/ui/game_ui_hook_properties.h"
#include "log_capture.h"
#include "ui/interfaces/interface.h"
#include "ui/stylesheets/style_sheet.h"
#include "ui/tests/test_components.h"

namespace tvk::game {
namespace {

using cachegen::GameComponentHook;
using cachegen::GameComponentRecord;
using ui::test::TestLeaf;

// One interface of the given definitions; the components by static id.
// The test leaf's own part is one byte.
GameComponentRecord Leaf() {
    GameComponentRecord r;
    r.typed = {0};
    return r;
}

shared_ptr<ui::Interface> Build(const std::vector<GameComponentRecord>& records) {
    std::vector<Packet> packets;
    // A record's place in the vector is the static id the tests look its component up by.
    for (const GameComponentRecord& r : records) packets.emplace_back(cachegen::EncodeGameComponent(r));
    return ui::Interface::Pool::MakeShared(6, false, packets, ui::Interface::Factory(&ui::test::MakeTestComponent),
                                           &DecodeGameComponent);
}

const TestLeaf& Leaf(const shared_ptr<ui::Interface>& i, uint32_t id) {
    // The cast is unchecked and a refused definition has no component, so use this only where one
    // must exist. The reference is borrowed: the interface has to outlive it.
    return *static_cast<const TestLeaf*>(i->GetStaticComponent(id).get());
}

// Sets the same telling values whatever the version, including fields the version does not hold.
// The table in FieldsFollowTheVersion says which of them must come through and which must stay at
// their defaults.
GameComponentRecord Full(uint8_t version) {
    GameComponentRecord r = Leaf();
    r.version = version;
    r.x = -4;
    r.y = 9;
    r.width = 120;
    r.height = 30;
    r.modeX = 1;
    r.modeY = 5;
    r.flags = 0;  // bit 1 clear: click-through
    r.typed = {0x42};
    r.styleSheet = 80;
    r.parentPage = 3;
    r.opFlags = 0x800 | 0x2;
    r.targetParam = 7;
    r.validCursor = 11;
    r.invalidCursor = 12;
    r.mouseOverCursor = 13;
    r.ops = {"Open", "Close"};
    r.targetVerb = "Cast";
    r.drag = {1, 2, 0};
    r.intParams = {{3, 33}};
    r.stringParams = {{4, "four"}};
    r.serverKeys = {{0x21, 0x05, 1, 2}};
    return r;
}

TEST(DecodeGameComponent, FieldsFollowTheVersion) {
    struct Case {
        uint8_t version;
        bool clickthroughRead, sheetRead, pageRead, cursorRead, paramsRead;
    };
    // Versions 5, 6 and 9 each hold more than the one before: 6 adds the style sheet, 9 the parent
    // page. Version 255 holds none of the five, so a plain "at least 5" test on the unsigned
    // number would get it wrong.
    const Case cases[] = {{255, false, false, false, false, false},
                          {5, true, false, false, true, true},
                          {6, true, true, false, true, true},
                          {9, true, true, true, true, true}};
    for (const Case& c : cases) {
        // A fresh capture for each case; otherwise the style sheet message of version 6 could
        // satisfy the check for version 9.
        tvk::test::LogCapture log;
        const shared_ptr<ui::Interface> i = Build({Full(c.version)});
        ASSERT_TRUE(i->GetStaticComponent(0)) << int(c.version);
        const TestLeaf& leaf = Leaf(i, 0);
        // A field read in a version that lacks it, or skipped in one that has it, shifts the reads
        // after it, so this byte and the fixed fields below also guard the record's layout.
        EXPECT_EQ(leaf.m_typedByte, 0x42);
        EXPECT_EQ(leaf.GetDataX(), -4);
        EXPECT_EQ(leaf.GetDataWidth(), 120);
        EXPECT_EQ(leaf.GetModeY(), ui::ComponentPositionMode::PROPORTIONAL_END);
        // Flags of 0 mean click-through here, as the bit is stored inverted. Version 255 ignores
        // the flag and stays at false.
        EXPECT_EQ(leaf.IsClickthrough(), c.clickthroughRead) << int(c.version);
        EXPECT_EQ(leaf.GetStyleSheetPackID(), c.sheetRead ? 80 : -1) << int(c.version);
        // Sheet 80 is not registered in this test, so reading its id must log the failed lookup,
        // yet the component is still built and keeps the id.
        EXPECT_EQ(log.Contains("Could not access style sheet 80"), c.sheetRead) << int(c.version);
        EXPECT_EQ(leaf.GetParentPageIndex(), c.pageRead ? 3 : 0) << int(c.version);
        EXPECT_EQ(leaf.GetCursorConfig().GetMouseOverCursor(), c.cursorRead ? 13 : 0xFFFF) << int(c.version);
        EXPECT_EQ(leaf.GetParams().GetInt(3, -1), c.paramsRead ? 33 : -1) << int(c.version);
        EXPECT_EQ(leaf.GetParams().GetString(4, ""), c.paramsRead ? "four" : "") << int(c.version);
        // From here on the values are expected in all four versions. 0x802 is 0x800 | 0x2 from
        // Full, beside its target param 7.
        EXPECT_EQ(leaf.GetServerConfig().GetServerActiveProperties(), ui::ServerActiveProperties(0x802, 7));
        EXPECT_EQ(leaf.GetCursorConfig().GetValidTargetCursor(), 11);
        EXPECT_EQ(leaf.GetCursorConfig().GetInvalidTargetCursor(), 12);
        // Op names count from 0, so 1 is the second name.
        EXPECT_STREQ(leaf.GetOpConfig().GetOpName(1).c_str(), "Close");
        EXPECT_EQ(leaf.GetOpConfig().GetTargetVerb(), "Cast");
        EXPECT_EQ(leaf.GetDragConfig().GetDragParameter1(), 2);
        ASSERT_NE(leaf.GetServerConfig().GetServerKeyProperties(), nullptr);
        EXPECT_EQ(leaf.GetServerConfig().GetServerKeyProperties()->m_keyCodes[1], 0x105);
        EXPECT_EQ(leaf.GetHooks(), nullptr);
    }
}

TEST(DecodeGameComponent, TheAspectRatioIsReadOnlyForItsMode) {
    GameComponentRecord ratio;
    ratio.modeWidth = 4;
    ratio.aspectWidth = 16;
    ratio.aspectHeight = 9;
    ratio.typed = {1};
    GameComponentRecord plain;
    plain.typed = {2};
    // Neither record comes from Leaf, so each sets its own typed byte. The 2 read back from the
    // plain record shows that no ratio was taken from it; its ratio width stays at the default 1.
    const shared_ptr<ui::Interface> i = Build({ratio, plain});
    EXPECT_EQ(Leaf(i, 0).GetAspectRatioWidth(), 16);
    EXPECT_EQ(Leaf(i, 0).GetAspectRatioHeight(), 9);
    EXPECT_EQ(Leaf(i, 0).m_typedByte, 1);
    EXPECT_EQ(Leaf(i, 1).GetAspectRatioWidth(), 1);
    EXPECT_EQ(Leaf(i, 1).m_typedByte, 2);
}

TEST(DecodeGameComponent, ATargetParamAloneLeavesTheDefaultActiveProperties) {
    GameComponentRecord r = Leaf();
    r.targetParam = 0xFFFF;
    r.opFlags = 0;
    const shared_ptr<ui::Interface> i = Build({r});
    // Must equal the default constant, unlike Full, whose op flags and param make a value of their
    // own.
    EXPECT_EQ(Leaf(i, 0).GetServerConfig().GetServerActiveProperties(),
              ui::ComponentServerConfig::DEFAULT_SERVER_ACTIVE_PROPERTIES);
}

TEST(DecodeGameComponent, HooksAreKeptWhenOneIsSet) {
    GameComponentRecord r = Leaf();
    GameComponentHook hook;
    hook.scriptId = 500;
    // The first member picks the kind of argument: false takes the number 12, true takes the
    // string.
    hook.args = {{false, 12, ""}, {true, 0, "text"}};
    GameComponentHook unset;
    unset.scriptId = -2;
    r.hooks = {{9, hook}, {38, unset}, {53, hook}};
    r.transmitLists[2] = {4, 5};
    // Transmit lists without any hook: the component must end up with no hook properties at all.
    GameComponentRecord onlyLists = Leaf();
    onlyLists.transmitLists[0] = {1};
    GameComponentRecord old = r;
    // Hook 9 remains in this older record, so its hook properties still exist and the last check
    // can dereference them.
    old.version = 7;  // no slot for hook 53
    const shared_ptr<ui::Interface> i = Build({r, onlyLists, old});
    const auto* hooks = static_cast<const GameUIHookProperties*>(Leaf(i, 0).GetHooks());
    ASSERT_NE(hooks, nullptr);
    EXPECT_TRUE(hooks->HasHook(HookType(9)));
    // The same hook asked for by its toolkit name, so both ways of naming it must agree.
    EXPECT_TRUE(hooks->HasHook(ui::UIHook::HOOK_7));   // 9
    EXPECT_FALSE(hooks->HasHook(ui::UIHook::HOOK_6));  // 38, stored without a script
    EXPECT_EQ(hooks->GetProperties().GetHook(38), nullptr);
    EXPECT_TRUE(hooks->HasInputHooks());
    EXPECT_TRUE(hooks->HasHook(HookType(53)));
    const Hook* h = hooks->GetProperties().GetHook(9);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetScriptID(), 500);
    ASSERT_EQ(h->GetArgCount(), 2u);
    EXPECT_EQ(h->GetArgs()[0].GetInt(), 12);
    EXPECT_EQ(h->GetArgs()[1].GetString(), "text");
    EXPECT_EQ(hooks->GetProperties().GetOnStatTransmitStats().size(), 2u);
    EXPECT_FALSE(Leaf(i, 0).GetSwipeable());
    EXPECT_EQ(Leaf(i, 1).GetHooks(), nullptr);
    ASSERT_TRUE(i->GetStaticComponent(2));
    EXPECT_FALSE(static_cast<const GameUIHookProperties*>(Leaf(i, 2).GetHooks())->HasHook(HookType(53)));
}

TEST(DecodeGameComponent, BadLayoutValuesAndShortRecordsAreRefused) {
    // Each copy is spoilt in its own way, so a refusal points to one rule. Records 0 to 2 have a
    // mode out of range, 3 has both sizes following the ratio, 4 and 6 have a ratio part of 0.
    std::vector<GameComponentRecord> records(7, Leaf());
    records[0].modeX = 6;
    records[1].modeHeight = 3;
    records[2].modeWidth = -1;
    records[3].modeWidth = 4;
    // Mode 4 is accepted for one size, as the aspect ratio test shows; with both on it, neither
    // size is left to work the other out from.
    records[3].modeHeight = 4;
    records[4].modeWidth = 4;
    records[4].aspectHeight = 0;
    records[5].typed = {0xEE};  // the kind refuses its part
    records[6].modeHeight = 4;
    records[6].aspectWidth = 0;
    std::vector<Packet> packets;
    for (const GameComponentRecord& r : records) packets.emplace_back(cachegen::EncodeGameComponent(r));
    cachegen::Bytes cut = cachegen::EncodeGameComponent(Leaf());
    // Three bytes short, so the decoder runs out of data. Build takes only records, which is why
    // this test makes its packets itself.
    cut.resize(cut.size() - 3);
    packets.emplace_back(cut);
    // Has to exist before the interface is built, so that no refusal goes unrecorded.
    tvk::test::LogCapture log;
    const shared_ptr<ui::Interface> i = ui::Interface::Pool::MakeShared(
        6, false, packets, ui::Interface::Factory(&ui::test::MakeTestComponent), &DecodeGameComponent);
    for (uint32_t id = 0; id < packets.size(); ++id) EXPECT_FALSE(i->GetStaticComponent(id)) << id;
    // One refusal for each of the eight packets: the seven records and the cut one.
    EXPECT_EQ(log.Count("definition refused"), packets.size());
    EXPECT_TRUE(log.Contains("position mode out of range"));
    EXPECT_TRUE(log.Contains("size mode out of range"));
    EXPECT_TRUE(log.Contains("aspect ratio of 0"));
    EXPECT_TRUE(log.Contains("both sizes follow the aspect ratio"));
}

TEST(DecodeGameComponent, TheStyleSheetIsAppliedAsItIsRead) {
    cachegen::StyleSheetRecord record;
    record.entries = {cachegen::StyleValue("rectangle.rgb", 0x102030)};
    shared_ptr<ui::StyleSheet> sheet = ui::StyleSheet::Pool::MakeShared();
    Packet packet(cachegen::EncodeStyleSheet(record));
    ASSERT_TRUE(sheet->LoadFromPacket(80, packet));
    // Registered before Build, because the decoder looks the sheet up while it reads the
    // component. The ASSERT above comes first, so a failed load leaves nothing in the registry.
    ui::StyleSheetRegistry::Instance().Register(80, sheet);
    const shared_ptr<ui::Interface> i = Build({Full(9)});
    EXPECT_EQ(Leaf(i, 0).m_sheetsLoaded, 1);
    EXPECT_EQ(Leaf(i, 0).m_rectangleRGB, 0x102030u);
    // The registry is shared between tests: sheet 80 left in it would take away the log message
    // that FieldsFollowTheVersion expects.
    ui::StyleSheetRegistry::Instance().Clear();
}

}  // namespace
}  // namespace tvk::game
