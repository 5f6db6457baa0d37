// A component's hook tail decoded alone, on bytes from our encoder: the
// slots each version stores, the arguments of one slot (an unknown kind
// keeps its default), the toolkit's hook kinds mapped to the game's, and
// the answer of a tail without any hook.
#include "game/ui/game_ui_hook_properties.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "cachegen/ui_record_encoder.h"

namespace tvk::game {
namespace {

using cachegen::GameComponentHook;

using Hooks = std::vector<std::pair<uint8_t, GameComponentHook>>;
using Lists = std::array<std::vector<int32_t>, 5>;

TEST(GameUIHookProperties, EachVersionReadsItsOwnSlotsAndTheListsAfterThem) {
    // Every type any version stores, each with a script of its own: a
    // version reading one slot too many or too few would misplace the last
    // hooks and the lists.
    const std::vector<uint8_t> all = cachegen::GameComponentHookOrder(8);
    Hooks hooks;
    for (uint8_t t : all) {
        GameComponentHook h;
        h.scriptId = 1000 + t;
        h.args = {{false, t, ""}};
        hooks.push_back({t, h});
    }
    const Lists lists = {std::vector<int32_t>{7}, {}, {1, 2, 3}, {}, {-9}};
    struct Case {
        int32_t version;
        std::set<uint8_t> absent;
    };
    const Case cases[] = {{-1, {39, 50, 51, 52, 53}}, {0, {50, 51, 52, 53}}, {5, {50, 51, 52, 53}},
                          {6, {53}},                  {7, {53}},             {8, {}}};
    for (const Case& c : cases) {
        cachegen::Bytes bytes;
        cachegen::AppendGameComponentHooks(bytes, hooks, lists, c.version);
        Packet packet(bytes);
        GameUIHookProperties p;
        EXPECT_TRUE(p.Decode(packet, c.version)) << c.version;
        EXPECT_TRUE(packet.Ok()) << c.version;
        EXPECT_EQ(packet.GetPos(), bytes.size()) << c.version;
        for (uint8_t t : all) {
            const bool stored = c.absent.count(t) == 0;
            EXPECT_EQ(p.HasHook(HookType(t)), stored) << c.version << " type " << int(t);
            const Hook* h = p.GetProperties().GetHook(t);
            ASSERT_EQ(h != nullptr, stored) << c.version << " type " << int(t);
            if (h == nullptr) continue;
            EXPECT_EQ(h->GetScriptID(), 1000 + t);
            ASSERT_EQ(h->GetArgCount(), 1u);
            EXPECT_EQ(h->GetArgs()[0].GetInt(), t);
        }
        const HookProperties& props = p.GetProperties();
        EXPECT_EQ(std::vector<int32_t>(props.GetOnVarpTransmitVarps().begin(), props.GetOnVarpTransmitVarps().end()),
                  lists[0]);
        EXPECT_TRUE(props.GetOnInvTransmitInvs().empty());
        EXPECT_EQ(std::vector<int32_t>(props.GetOnStatTransmitStats().begin(), props.GetOnStatTransmitStats().end()),
                  lists[2]);
        EXPECT_EQ(props.GetOnVarCStrTransmitVars().size(), 1u);
        EXPECT_EQ(props.GetOnVarCStrTransmitVars()[0], -9);
    }
}

TEST(GameUIHookProperties, ASlotGivesItsScriptAndArgumentsAndAnUnknownKindKeepsTheDefault) {
    // Count 4: the script, an integer, a text, then kind 7, which has no
    // bytes of its own; the next slot's count follows at once.
    const cachegen::Bytes bytes = {4, 0, 0, 0, 0x01, 0xF4, 0, 0, 0, 0, 12, 1, 'h', 'i', 0, 7, 2, 0, 0, 0, 0, 5, 9};
    Packet packet(bytes);
    GameUIHookProperties p;
    EXPECT_TRUE(p.DecodeComponentHook(36, packet));
    const Hook* h = p.GetProperties().GetHook(36);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->GetScriptID(), 500);
    ASSERT_EQ(h->GetArgCount(), 3u);
    EXPECT_TRUE(h->GetArgs()[0].IsInt());
    EXPECT_EQ(h->GetArgs()[0].GetInt(), 12);
    EXPECT_TRUE(h->GetArgs()[1].IsString());
    EXPECT_EQ(h->GetArgs()[1].GetString(), "hi");
    EXPECT_TRUE(h->GetArgs()[2].IsUndefined());
    EXPECT_TRUE(p.DecodeComponentHook(4, packet));
    EXPECT_EQ(p.GetProperties().GetHook(4)->GetScriptID(), 5);
    EXPECT_EQ(p.GetProperties().GetHook(4)->GetArgCount(), 1u);
    EXPECT_TRUE(p.GetProperties().GetHook(4)->GetArgs()[0].IsUndefined());  // kind 9, then the end
    // An empty slot is one byte and no hook.
    const cachegen::Bytes empty = {0, 0xAA};
    Packet emptyPacket(empty);
    EXPECT_FALSE(p.DecodeComponentHook(6, emptyPacket));
    EXPECT_EQ(emptyPacket.GetPos(), 1u);
    EXPECT_FALSE(p.HasHook(HookType(6)));
}

TEST(GameUIHookProperties, TheToolkitsHookKindsAskTheirGameHooks) {
    // Of the stored slots only 38 and 9 stand behind a toolkit kind (6 and
    // 7); the swipe and pinch kinds ask types no definition stores.
    struct Case {
        uint8_t stored;
        int32_t kind;  // the one kind that sees it, -1 none
        bool input;
    };
    const Case cases[] = {{9, 7, true}, {38, 6, false}, {36, -1, false}, {4, -1, true}, {53, -1, false}};
    for (const Case& c : cases) {
        GameComponentHook h;
        h.scriptId = 3;
        cachegen::Bytes bytes;
        cachegen::AppendGameComponentHooks(bytes, {{c.stored, h}}, {}, 9);
        Packet packet(bytes);
        GameUIHookProperties p;
        ASSERT_TRUE(p.Decode(packet, 9)) << int(c.stored);
        for (int32_t kind = 0; kind < 8; ++kind)
            EXPECT_EQ(p.HasHook(ui::UIHook(kind)), kind == c.kind) << int(c.stored) << " asked as " << kind;
        EXPECT_FALSE(p.HasHook(ui::UIHook(8)));  // past the table
        EXPECT_EQ(p.HasInputHooks(), c.input) << int(c.stored);
    }
}

TEST(GameUIHookProperties, AHookWithoutScriptIsStoredButNotPresent) {
    GameComponentHook unset;
    unset.scriptId = Hook::NO_SCRIPT;
    cachegen::Bytes bytes;
    cachegen::AppendGameComponentHooks(bytes, {{38, unset}}, {}, 9);
    Packet packet(bytes);
    GameUIHookProperties p;
    EXPECT_TRUE(p.Decode(packet, 9));  // the slot was not empty
    EXPECT_FALSE(p.HasHook(HookType(38)));
    EXPECT_FALSE(p.HasHook(ui::UIHook::HOOK_6));
    EXPECT_EQ(p.GetProperties().GetHook(38), nullptr);
    EXPECT_FALSE(p.HasInputHooks());
}

TEST(GameUIHookProperties, ATailOfEmptySlotsDecodesToNothingWhateverItsLists) {
    cachegen::Bytes bytes;
    cachegen::AppendGameComponentHooks(bytes, {}, {std::vector<int32_t>{1, 2}, {3}, {}, {}, {4}}, 9);
    Packet packet(bytes);
    GameUIHookProperties p;
    EXPECT_FALSE(p.Decode(packet, 9));
    EXPECT_EQ(packet.GetPos(), bytes.size());
    EXPECT_EQ(p.GetProperties().GetOnVarpTransmitVarps().size(), 2u);
}

TEST(GameUIHookProperties, AShortTailFailsItsPacket) {
    GameComponentHook h;
    h.scriptId = 77;
    h.args = {{true, 0, "long text"}};
    cachegen::Bytes bytes;
    cachegen::AppendGameComponentHooks(bytes, {{9, h}}, {}, 9);
    for (size_t cut : {size_t(1), size_t(5), bytes.size() - 1}) {
        cachegen::Bytes shorter(bytes.begin(), bytes.end() - std::ptrdiff_t(cut));
        Packet packet(shorter);
        GameUIHookProperties p;
        p.Decode(packet, 9);
        EXPECT_FALSE(packet.Ok()) << cut;
    }
}

}  // namespace
}  // namespace tvk::game
