// The flags the server sets per component and sub-component: the key they
// are kept under, what their bits say, and the purge of a group's flags
// when its sub-interface closes, in a real client's interface tree.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "quellmark/vd2lib/shared/server_active.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::ServerActive;

constexpr int32_t Com(int32_t group, int32_t index) { return (group << 16) | index; }

TEST(ServerActiveTest, KeysGiveBackTheirComponentAtEverySubComponent) {
    struct Case {
        int32_t component, sub;
    };
    const Case cases[] = {{Com(11, 0), -1}, {Com(11, 0), 0},      {Com(11, 5), 3},      {Com(11, 65535), 65535},
                          {Com(0, 0), -1},  {Com(0xFFFF, 7), -1}, {Com(12, 1), -32768}, {Com(12, 1), 0x7FFFFFFF}};
    for (const Case& c : cases) {
        const uint64_t key = ServerActive::Key(c.component, c.sub);
        EXPECT_EQ(ServerActive::KeyComponent(key), c.component) << c.component << " sub " << c.sub;
        EXPECT_EQ(ServerActive::KeyGroup(key), int32_t(uint32_t(c.component) >> 16));
    }
    EXPECT_EQ(ServerActive::Key(Com(11, 0), -1), (uint64_t(11) << 48) - 1);
}

TEST(ServerActiveTest, BitsOfTheFlagsWord) {
    EXPECT_TRUE(ServerActive::HasOp(1 << 1, 0));
    EXPECT_FALSE(ServerActive::HasOp(1 << 0, 0));
    EXPECT_TRUE(ServerActive::HasOp(1 << 10, 9));
    EXPECT_EQ(ServerActive::TargetMask(0x1F << 11), 31);
    EXPECT_EQ(ServerActive::TargetMask(0x3F << 11), 63);
    EXPECT_EQ(ServerActive::ServerDraggable(2 << 17), 2);
    EXPECT_TRUE(ServerActive::IsDragTarget(1 << 20));
}

TEST(ServerActiveTest, PurgingAGroupTakesAllItsComponentsAndKeepsTheNeighbours) {
    auto app = std::make_unique<QuellClient>();
    InterfaceTree& tree = app->GetClient().GetInterfaceTree();
    auto& active = tree.GetServerActive();
    const std::pair<int32_t, int32_t> purged[] = {{Com(11, 0), -1}, {Com(11, 0), 0}, {Com(11, 5), 3},
                                                  {Com(11, 5), -1}, {Com(11, 65535), 9}};
    const std::pair<int32_t, int32_t> kept[] = {{Com(10, 65535), -1}, {Com(10, 3), 0}, {Com(12, 0), -1},
                                                {Com(12, 0), 0},      {Com(12, 4), 2}};
    for (const auto& [com, sub] : purged) active[ServerActive::Key(com, sub)] = 2;
    for (const auto& [com, sub] : kept) active[ServerActive::Key(com, sub)] = 4;
    tree.PurgeServerActive(11);
    EXPECT_EQ(active.size(), std::size(kept));
    for (const auto& [com, sub] : kept) EXPECT_EQ(active.count(ServerActive::Key(com, sub)), 1u) << com << " " << sub;

    // Component 0 of a group at sub-component -1 goes with its own group,
    // not with the group below it.
    active.clear();
    active[ServerActive::Key(Com(11, 0), -1)] = 2;
    tree.PurgeServerActive(10);
    EXPECT_EQ(active.size(), 1u);
    tree.PurgeServerActive(11);
    EXPECT_TRUE(active.empty());
}

}  // namespace
}  // namespace tvk::quellmark::test
