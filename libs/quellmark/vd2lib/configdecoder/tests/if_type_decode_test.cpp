// Interface component files of both stored formats, decoded on their own.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "cachegen/component_fixture.h"
#include "cachegen/interface_encoder.h"
#include "log_capture.h"
#include "quellmark/vd2lib/constants/text.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::vd2lib {
namespace {

using cachegen::NewComponent;
using cachegen::OldComponent;

constexpr int32_t kGroup = 7;

struct Decoded {
    IfType component{(kGroup << 16) | 2};
    bool ok = false;
};

// Decoded as the group loader does: by the first byte.
void DecodeInto(Decoded& out, const std::vector<uint8_t>& bytes) {
    GamePacket packet(bytes);
    out.ok = !bytes.empty() && bytes[0] == 255 ? out.component.Decode3(packet) : out.component.Decode(packet);
}

TEST(IfTypeOldFormat, ButtonTypesGetTheirDefaultTooltipAndEventBit) {
    struct Case {
        uint8_t buttonType;
        std::string tooltip;
        std::string expected;
        int32_t events;
    };
    const Case cases[] = {
        {1, "", constants::text::ok, 1 << 22},
        {4, "", constants::text::select, 1 << 22},
        {5, "", constants::text::select, 1 << 22},
        {6, "", constants::text::continu, 1 << 0},
        {6, "Next", "Next", 1 << 0},
        {0, "", constants::text::ok, 0},  // no tooltip stored: the record's default
    };
    for (const Case& c : cases) {
        OldComponent record;
        record.type = 3;
        record.buttonType = c.buttonType;
        record.tooltip = c.tooltip;
        Decoded d;
        DecodeInto(d, cachegen::EncodeOldComponent(record));
        EXPECT_TRUE(d.ok) << int(c.buttonType);
        EXPECT_EQ(d.component.m_tooltip, c.expected) << int(c.buttonType);
        EXPECT_EQ(d.component.m_events, c.events) << int(c.buttonType);
        EXPECT_FALSE(d.component.m_if3);
    }
}

TEST(IfTypeOldFormat, ALayerReadsItsScrollHeightAndHiddenFlagButNoScrollWidth) {
    OldComponent record;
    record.type = 0;
    record.scrollHeight = 400;
    record.hidden = true;
    record.layer = 3;
    Decoded d;
    DecodeInto(d, cachegen::EncodeOldComponent(record));
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.component.m_scrollHeight, 400);
    EXPECT_EQ(d.component.m_scrollWidth, 0);
    EXPECT_TRUE(d.component.m_hidden);
    EXPECT_EQ(d.component.m_layer, (kGroup << 16) | 3);
}

TEST(IfTypeOldFormat, NoneValuesBecomeMinusOneAndTargetMaskGoesToBits11To16) {
    OldComponent record;
    record.type = 6;
    record.buttonType = 2;
    record.layer = 0xFFFF;
    record.model = 0xFFFF;
    record.activeModel = 12;
    record.anim = 0xFFFF;
    record.activeAnim = 30;
    record.zoom = 512;
    record.conditions = {{2, 100}, {4, 0xFFFF}};
    record.scripts = {{1, 0xFFFF, 3}, {}};
    record.targetVerb = "Use";
    record.targetName = "Rope";
    record.targetMask = 0xFFC5;  // only the low six bits count
    Decoded d;
    DecodeInto(d, cachegen::EncodeOldComponent(record));
    EXPECT_TRUE(d.ok);
    const IfType& c = d.component;
    EXPECT_EQ(c.m_layer, -1);
    EXPECT_EQ(c.m_modelId, -1);
    EXPECT_EQ(c.m_activeModelId, 12);
    EXPECT_EQ(c.m_anim, -1);
    EXPECT_EQ(c.m_activeAnim, 30);
    EXPECT_EQ(c.m_modelZoom, 512);
    EXPECT_EQ(c.m_scriptComparators, (std::vector<int32_t>{2, 4}));
    EXPECT_EQ(c.m_scriptOperands, (std::vector<int32_t>{100, 0xFFFF}));
    ASSERT_EQ(c.m_scripts.size(), 2u);
    EXPECT_EQ(c.m_scripts[0], (std::vector<int32_t>{1, -1, 3}));
    EXPECT_TRUE(c.m_scripts[1].empty());
    EXPECT_EQ(c.m_targetVerb, "Use");
    EXPECT_EQ(c.m_targetName, "Rope");
    EXPECT_EQ(c.m_events, 0x05 << 11);
}

TEST(IfTypeOldFormat, TextFieldsAndColoursOfATextComponent) {
    OldComponent record;
    record.type = 4;
    record.textXAlign = 1;
    record.textYAlign = 2;
    record.lineHeight = 12;
    record.font = 495;
    record.textShadow = true;
    record.text = "Caf\xe9";  // code page 1252
    record.activeText = "On";
    record.colour = 0xFF981F;
    record.colour2 = 0x00FF00;
    record.overColour = 0xFFFFFF;
    record.overColour2 = 0x123456;
    Decoded d;
    DecodeInto(d, cachegen::EncodeOldComponent(record));
    EXPECT_TRUE(d.ok);
    const IfType& c = d.component;
    EXPECT_EQ(c.m_text, "Caf\xc3\xa9");
    EXPECT_EQ(c.m_activeText, "On");
    EXPECT_EQ(c.m_font, 495);
    EXPECT_TRUE(c.m_textShadow);
    EXPECT_EQ(c.m_lineHeight, 12);
    EXPECT_EQ(c.m_textXAlign, 1);
    EXPECT_EQ(c.m_textYAlign, 2);
    EXPECT_EQ(c.m_colour, 0xFF981F);
    EXPECT_EQ(c.m_overColour2, 0x123456);
}

TEST(IfTypeOldFormat, ACutRecordReportsFailureAndHugeCountsDoNotAllocate) {
    OldComponent record;
    record.type = 5;
    record.graphic = 40;
    std::vector<uint8_t> bytes = cachegen::EncodeOldComponent(record);
    bytes.resize(bytes.size() - 2);
    Decoded cut;
    DecodeInto(cut, bytes);
    EXPECT_FALSE(cut.ok);
    EXPECT_EQ(cut.component.m_graphic, 40);

    // 255 scripts of 65535 entries each announced, none there.
    std::vector<uint8_t> header = cachegen::EncodeOldComponent(OldComponent{});
    header.resize(18);
    header.insert(header.end(), {255, 0xFF, 0xFF});
    Decoded huge;
    DecodeInto(huge, header);
    EXPECT_FALSE(huge.ok);
    size_t entries = 0;
    for (const auto& script : huge.component.m_scripts) entries += script.size();
    EXPECT_LT(entries, 4u);
}

NewComponent Graphic() {
    NewComponent record;
    record.type = 5;
    record.x = -5;
    record.y = 7;
    record.width = 32;
    record.height = 16;
    record.widthMode = 1;
    record.heightMode = 2;
    record.xMode = 3;
    record.yMode = 4;
    record.layer = 1;
    record.graphic = 1200;
    record.angle2d = 90;
    record.tiling = true;
    record.transparency = 100;
    record.outline = 2;
    record.graphicShadow = 0x333333;
    record.vFlip = true;
    record.events = 0x800001;
    record.opBase = "<col=ff9040>Rope";
    record.ops = {"Take", "", "Examine"};
    record.dragDeadZone = 5;
    record.dragDeadTime = 10;
    record.dragRenderBehaviour = true;
    record.targetVerb = "Use";
    record.hooks[NewComponent::LOAD] = {int32_t(501), std::string("hello"), int32_t(-1)};
    record.hooks[NewComponent::SCROLL_WHEEL] = {int32_t(77)};
    record.transmitLists[0] = {100, 101};
    record.transmitLists[2] = {-3};
    return record;
}

TEST(IfTypeNewFormat, AFirstByteOf255IsTheNewFormatWithItsHooksAndTriggers) {
    Decoded d;
    DecodeInto(d, cachegen::EncodeNewComponent(Graphic()));
    EXPECT_TRUE(d.ok);
    const IfType& c = d.component;
    EXPECT_TRUE(c.m_if3);
    EXPECT_EQ(c.m_type, IfType::GRAPHIC);
    EXPECT_EQ(c.m_x, -5);
    EXPECT_EQ(c.m_width, 32);
    EXPECT_EQ(c.m_widthMode, 1);
    EXPECT_EQ(c.m_heightMode, 2);
    EXPECT_EQ(c.m_xMode, 3);
    EXPECT_EQ(c.m_yMode, 4);
    EXPECT_EQ(c.m_layer, (kGroup << 16) | 1);
    EXPECT_EQ(c.m_graphic, 1200);
    EXPECT_EQ(c.m_angle2d, 90);
    EXPECT_TRUE(c.m_tiling);
    EXPECT_EQ(c.m_transparency, 100);
    EXPECT_EQ(c.m_outline, 2);
    EXPECT_EQ(c.m_graphicShadow, 0x333333);
    EXPECT_TRUE(c.m_vFlip);
    EXPECT_FALSE(c.m_hFlip);
    EXPECT_EQ(c.m_events, 0x800001);
    EXPECT_EQ(c.m_opBase, "<col=ff9040>Rope");
    EXPECT_EQ(c.m_ops, (std::vector<std::string>{"Take", "", "Examine"}));
    EXPECT_EQ(c.m_dragDeadZone, 5);
    EXPECT_EQ(c.m_dragDeadTime, 10);
    EXPECT_TRUE(c.m_dragRenderBehaviour);
    EXPECT_EQ(c.m_targetVerb, "Use");
    EXPECT_TRUE(c.m_hasHooks);
    ASSERT_EQ(c.m_onLoad.size(), 3u);
    EXPECT_EQ(c.m_onLoad[0], HookArg(501));
    EXPECT_EQ(c.m_onLoad[1], HookArg(std::string("hello")));
    EXPECT_EQ(c.m_onLoad[2], HookArg(-1));
    ASSERT_EQ(c.m_onScrollWheel.size(), 1u);
    EXPECT_EQ(c.m_onScrollWheel[0], HookArg(77));
    EXPECT_TRUE(c.m_onClick.empty());
    EXPECT_EQ(c.m_varTransmitList, (std::vector<int32_t>{100, 101}));
    EXPECT_TRUE(c.m_invTransmitList.empty());
    EXPECT_EQ(c.m_statTransmitList, (std::vector<int32_t>{-3}));
}

TEST(IfTypeNewFormat, FieldsOfEachType) {
    NewComponent layer;
    layer.type = 0;
    layer.scrollWidth = 300;
    layer.scrollHeight = 900;
    layer.noClickThrough = true;
    NewComponent model;
    model.type = 6;
    model.widthMode = 1;  // a reference width follows, no reference height
    model.model = 0xFFFF;
    model.anim = 44;
    model.modelZoom = 700;
    model.orthographic = true;
    model.modelRefWidth = 64;
    model.modelRefHeight = 99;
    NewComponent arc;
    arc.type = 10;
    arc.colour = 0x112233;
    arc.arcStart = 10;
    arc.arcEnd = 20;
    arc.lineWidth = 3;
    NewComponent line;
    line.type = 9;
    line.lineWidth = 4;
    line.lineDirection = true;
    NewComponent text;
    text.type = 4;
    text.font = 0xFFFF;
    text.text = "Hi";

    Decoded d;
    DecodeInto(d, cachegen::EncodeNewComponent(layer));
    EXPECT_TRUE(d.ok);
    EXPECT_EQ(d.component.m_scrollWidth, 300);
    EXPECT_EQ(d.component.m_scrollHeight, 900);
    EXPECT_TRUE(d.component.m_noClickThrough);
    Decoded m;
    DecodeInto(m, cachegen::EncodeNewComponent(model));
    EXPECT_TRUE(m.ok);
    EXPECT_EQ(m.component.m_modelId, -1);
    EXPECT_EQ(m.component.m_anim, 44);
    EXPECT_EQ(m.component.m_modelZoom, 700);
    EXPECT_TRUE(m.component.m_modelOrthographic);
    EXPECT_EQ(m.component.m_modelRefWidth, 64);
    EXPECT_EQ(m.component.m_modelRefHeight, 0);
    Decoded a;
    DecodeInto(a, cachegen::EncodeNewComponent(arc));
    EXPECT_TRUE(a.ok);
    EXPECT_EQ(a.component.m_colour, 0x112233);
    EXPECT_EQ(a.component.m_arcEnd, 20);
    EXPECT_EQ(a.component.m_lineWidth, 3);
    Decoded l;
    DecodeInto(l, cachegen::EncodeNewComponent(line));
    EXPECT_TRUE(l.ok);
    EXPECT_EQ(l.component.m_lineWidth, 4);
    EXPECT_TRUE(l.component.m_lineDirection);
    Decoded t;
    DecodeInto(t, cachegen::EncodeNewComponent(text));
    EXPECT_TRUE(t.ok);
    EXPECT_EQ(t.component.m_font, -1);
    EXPECT_EQ(t.component.m_text, "Hi");
    EXPECT_FALSE(t.component.m_hasHooks);
}

TEST(IfTypeNewFormat, EndingExactlyAfterTheTriggersIsValidEndingBeforeTheLastHookIsNot) {
    const std::vector<uint8_t> whole = cachegen::EncodeNewComponent(Graphic());
    Decoded full;
    DecodeInto(full, whole);
    EXPECT_TRUE(full.ok);

    // The last hook list (scroll wheel: count, kind, 4 bytes) and the three
    // trigger lists (1 + 8, 1, 1 + 4 bytes) cut away.
    std::vector<uint8_t> cut(whole.begin(), whole.end() - 6 - 15);
    Decoded partial;
    DecodeInto(partial, cut);
    EXPECT_FALSE(partial.ok);
    EXPECT_EQ(partial.component.m_graphic, 1200);
    EXPECT_EQ(partial.component.m_onLoad.size(), 3u);
    EXPECT_TRUE(partial.component.m_onScrollWheel.empty());
}

TEST(IfTypeNewFormat, AnUnknownHookArgumentKindIsLoggedAndFailsTheRecord) {
    NewComponent record = Graphic();
    record.hooks = {};
    record.transmitLists = {};
    std::vector<uint8_t> bytes = cachegen::EncodeNewComponent(record);
    // Eighteen empty hook lists and three empty trigger lists end the file;
    // the first hook list becomes one argument of kind 7.
    const size_t firstHook = bytes.size() - 21;
    bytes[firstHook] = 1;
    bytes.insert(bytes.begin() + long(firstHook) + 1, {7, 0, 0, 0, 1});
    test::LogCapture log;
    Decoded d;
    DecodeInto(d, bytes);
    EXPECT_FALSE(d.ok);
    EXPECT_TRUE(log.Contains("Invalid hook argument type: 7"));
}

TEST(IfTypeSpriteKey, IdAndSettingsHaveBitsOfTheirOwn) {
    struct Case {
        int32_t id, outline;
        bool vFlip, hFlip;
        int32_t shadow;
        int64_t key;
    };
    const Case cases[] = {
        {5, 0, false, false, 0, 5},
        {5, 1, false, false, 0, 5 + (int64_t(1) << 36)},
        {5, 2, true, false, 0, 5 + (int64_t(2) << 36) + (int64_t(1) << 38)},
        {5, 0, false, true, 0, 5 + (int64_t(1) << 39)},
        {5, 0, false, false, 0x333333, 5 + (int64_t(0x333333) << 40)},
        {5, 0, false, false, int32_t(0xFF000001), 5 + (int64_t(1) << 40)},  // 24 bits of shadow
        {-1, 0, false, false, 0, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CalcSpriteHashId(c.id, c.outline, c.vFlip, c.hFlip, c.shadow), c.key) << c.id << " " << c.shadow;
}

TEST(IfTypeMembers, OptionNamesGrowAndPredicatesFollowTheType) {
    IfType c(0);
    c.SetOpName(2, "Wield");
    EXPECT_EQ(c.m_ops, (std::vector<std::string>{"", "", "Wield"}));
    c.SetOpName(0, std::string("Eat"));
    EXPECT_EQ(c.m_ops[0], "Eat");

    c.m_invObjs = {1, 2, 3};
    c.m_invCounts = {10, 20, 30};
    c.SwapSlots(0, 2);
    EXPECT_EQ(c.m_invObjs, (std::vector<int32_t>{3, 2, 1}));
    EXPECT_EQ(c.m_invCounts, (std::vector<int32_t>{30, 20, 10}));

    EXPECT_TRUE(c.IsActiveComponent());  // older format
    c.m_if3 = true;
    c.m_type = IfType::GRAPHIC;
    EXPECT_FALSE(c.IsActiveComponent());
    c.m_overlayId = 0;
    EXPECT_TRUE(c.IsActiveComponent());
    EXPECT_TRUE(c.CanSkipLogicIfNotVisible());
    c.m_type = IfType::INPUTFIELD;
    EXPECT_FALSE(c.CanSkipLogicIfNotVisible());
    EXPECT_TRUE(c.HasHardcodedMouseInputBehaviour());

    EXPECT_EQ(c.GetHookList(IfType::HOOK_GROUP_EVENT), &c.m_onGroupEvent);
    EXPECT_EQ(c.GetHookList(IfType::HOOK_SUB_CHANGE), &c.m_onSubChange);
    EXPECT_EQ(c.GetHookList(IfType::HOOK_REBUILD), &c.m_onRebuild);
    EXPECT_EQ(c.GetHookList(IfType::HookTypes(3)), nullptr);
    EXPECT_EQ(int(IfType::HOOK_GROUP_EVENT), 23);
    EXPECT_EQ(int(IfType::HOOK_SUB_CHANGE), 24);
    EXPECT_EQ(int(IfType::HOOK_REBUILD), 26);
}

// The fixture's "component" descriptions (the game frame's layers,
// rectangles, texts and their opening hook) read back as described.
TEST(IfTypeComponentFixture, DescriptionsDecodeAsDescribed) {
    struct Case {
        const char* json;
        int32_t type, layer, x, y, width, height;
        int32_t font, colour, transparency;
        const char* text;
        bool filled, shadow, hidden;
        int32_t yAlign = 0;
    };
    const Case cases[] = {
        {R"({"type": 0, "width": 500, "height": 124})", 0, -1, 0, 0, 500, 124, -1, 0, 0, "", false, false, false},
        {R"({"type": 3, "layer": 0, "width": 500, "height": 124, "colour": 0, "filled": true, "transparency": 160})",
         3, 0, 0, 0, 500, 124, -1, 0, 160, "", true, false, false},
        {R"({"type": 4, "layer": 0, "x": 6, "y": 102, "width": 488, "height": 16, "font": 50, "colour": 8380415,
             "textShadow": true, "textYAlign": 1, "text": "tester: *"})",
         4, 0, 6, 102, 488, 16, 50, 8380415, 0, "tester: *", false, true, false, 1},
        {R"({"type": 4, "layer": 0, "x": -3, "width": 1, "height": 1, "hidden": true})", 4, 0, -3, 0, 1, 1, -1, 0, 0,
         "", false, false, true},
    };
    for (const Case& c : cases) {
        Json::Value v;
        ASSERT_TRUE(Json::Reader().parse(c.json, v)) << c.json;
        std::vector<uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(cachegen::ReadComponentFile(v, "file", bytes, error)) << error;
        Decoded d;
        DecodeInto(d, bytes);
        ASSERT_TRUE(d.ok) << c.json;
        const IfType& got = d.component;
        EXPECT_TRUE(got.m_if3) << c.json;
        EXPECT_EQ(got.m_type, c.type) << c.json;
        EXPECT_EQ(got.m_layer, c.layer == -1 ? -1 : (kGroup << 16 | c.layer)) << c.json;
        EXPECT_EQ(got.m_x, c.x) << c.json;
        EXPECT_EQ(got.m_y, c.y) << c.json;
        EXPECT_EQ(got.m_width, c.width) << c.json;
        EXPECT_EQ(got.m_height, c.height) << c.json;
        if (c.type == 4) {
            EXPECT_EQ(got.m_font, c.font) << c.json;
            EXPECT_EQ(got.m_text, c.text) << c.json;
            EXPECT_EQ(got.m_textShadow, c.shadow) << c.json;
            EXPECT_EQ(got.m_textYAlign, c.yAlign) << c.json;
        }
        if (c.type == 3 || c.type == 4) {
            EXPECT_EQ(got.m_colour, c.colour) << c.json;
        }
        if (c.type == 3) {
            EXPECT_EQ(got.m_filled, c.filled) << c.json;
            EXPECT_EQ(got.m_transparency, c.transparency) << c.json;
        }
        EXPECT_EQ(got.m_hidden, c.hidden) << c.json;
    }
}

TEST(IfTypeComponentFixture, TheOpeningHookKeepsItsScriptAndArguments) {
    Json::Value v;
    ASSERT_TRUE(Json::Reader().parse(R"({"type": 0, "onLoad": [100, -2147483640, "say", 7]})", v));
    std::vector<uint8_t> bytes;
    std::string error;
    ASSERT_TRUE(cachegen::ReadComponentFile(v, "file", bytes, error)) << error;
    Decoded d;
    DecodeInto(d, bytes);
    ASSERT_TRUE(d.ok);
    const HookList& hook = d.component.m_onLoad;
    ASSERT_EQ(hook.size(), 4u);
    EXPECT_EQ(hook[0].IntValue(), 100);
    EXPECT_EQ(uint32_t(hook[1].IntValue()), 0x80000008u);
    EXPECT_EQ(hook[2].StrValue(), "say");
    EXPECT_EQ(hook[3].IntValue(), 7);
    EXPECT_TRUE(d.component.m_onTimer.empty());
}

TEST(IfTypeComponentFixture, BadFieldsAreNamed) {
    const std::pair<const char*, const char*> cases[] = {
        {R"({"type": 4, "font": -2})", "file: \"component\": \"font\" must be a whole number from 0 to 65535"},
        {R"({"transparency": 256})", "file: \"component\": \"transparency\" must be a whole number from 0 to 255"},
        {R"({"textShadow": 1})", "file: \"component\": \"textShadow\" must be true or false"},
        {R"({"onLoad": []})", "file: \"component\": \"onLoad\" must be a list of a script id and its arguments"},
        {R"({"onLoad": [1, 2.5]})",
         "file: \"component\": \"onLoad\": an argument must be a 32-bit number or a text"},
        {R"({"text": 3})", "file: \"component\": \"text\" must be a text"},
    };
    for (const auto& [json, expected] : cases) {
        Json::Value v;
        ASSERT_TRUE(Json::Reader().parse(json, v)) << json;
        std::vector<uint8_t> bytes;
        std::string error;
        EXPECT_FALSE(cachegen::ReadComponentFile(v, "file", bytes, error)) << json;
        EXPECT_EQ(error, expected) << json;
    }
}

TEST(IfTypeMembers, TheDestroyCallbackSeesTheComponent) {
    int32_t seen = 0;
    {
        IfType c(0x50003);
        c.SetOnDestroyCallback([&seen](const IfType& component) { seen = component.m_id; });
    }
    EXPECT_EQ(seen, 0x50003);
}

}  // namespace
}  // namespace tvk::quellmark::vd2lib
