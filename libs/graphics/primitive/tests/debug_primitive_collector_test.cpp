/*
 * Checks the collector from its caller's side: what the add calls return when a list is full or a
 * group is out of range, what each group counts, and that the name registry merely borrows the
 * pointers it is given.
 */
#include "graphics/primitive/debug_primitive_collector.h"

#include <gtest/gtest.h>

namespace tvk {
namespace {

TEST(DebugPrimitiveCollector, FullListsAndBadGroupsRefuseAndGroupsCount) {
    DebugPrimitiveCollectorBasic::Config config;
    config.m_MaxAABBs = 2;
    DebugPrimitiveCollectorBasic collector(config);
    const math::AABB box(math::Vector3T<float>(0, 0, 0), math::Vector3T<float>(1, 1, 1));
    EXPECT_TRUE(collector.AddAABB(box, DebugDataBasic(0xFF00FF00u, 0)));
    EXPECT_TRUE(collector.AddAABB(box, DebugDataBasic(0xFF00FF00u, 5)));
    // Group 0 holds one box at this point; it is the list's capacity of 2, shared by all groups,
    // that refuses.
    EXPECT_FALSE(collector.AddAABB(box, DebugDataBasic(0xFF00FF00u, 0)));
    EXPECT_FALSE(collector.AddRect2D(math::Rect<int>(0, 0, 4, 4), false, DebugDataBasic(0, 8)));
    EXPECT_EQ(collector.GetAABBs().size(), 2u);
    EXPECT_EQ(collector.GetRenderGroupCount(0), 1u);
    EXPECT_EQ(collector.GetRenderGroupCount(5), 1u);
    EXPECT_EQ(collector.GetAABBs()[1].m_Data.m_Colour, 0xFF00FF00u);
    collector.Clear();
    EXPECT_EQ(collector.GetCount(), 0u);
    EXPECT_EQ(collector.GetRenderGroupCount(5), 0u);
}

TEST(DebugPrimitiveCollector, RegistryFindsByNameUntilRemoved) {
    EXPECT_EQ(DebugPrimitiveCollectorBasic::GetCollector(""), nullptr);
    DebugPrimitiveCollectorBasic collector;
    DebugPrimitiveCollectorBasic::RegisterCollector("", &collector);
    EXPECT_EQ(DebugPrimitiveCollectorBasic::GetCollector(""), &collector);
    EXPECT_EQ(DebugPrimitiveCollectorBasic::GetCollector("other"), nullptr);
    // Registering null frees the name. The collector is a local, so its pointer must leave the
    // registry before the test returns.
    DebugPrimitiveCollectorBasic::RegisterCollector("", nullptr);
    EXPECT_EQ(DebugPrimitiveCollectorBasic::GetCollector(""), nullptr);
}

}  // namespace
}  // namespace tvk
