// Shader resource slots: handed out from 0 in registration order, shared by
// an id registered twice, a freed slot reused first, and the assertions for
// running out and for an unknown id.
#include "graphics/marrow7/materials/shader_slot_manager.h"

#include <gtest/gtest.h>

#include "assert_capture.h"

namespace tvk::graphics {
namespace {

TEST(ShaderResourceSlotManagerTest, SixteenUnitsGiveSixteenSlotsInOrder) {
    ShaderResourceSlotManager slots;
    slots.SetMaxSize(16);
    for (uint32_t id = 0; id < 16; ++id) EXPECT_EQ(slots.RegisterSlotID(100 + id), int32_t(id));
    EXPECT_EQ(slots.RegisterSlotID(105), 5);  // the same id shares its slot
    test::AssertCapture asserts;
    EXPECT_EQ(slots.RegisterSlotID(200), -1);
    EXPECT_EQ(asserts.LastMessage(), "Unable to register shader resource slot id, maximum number of slots exceeded");
}

TEST(ShaderResourceSlotManagerTest, AFreedSlotGoesToTheNextNewId) {
    ShaderResourceSlotManager slots;
    slots.SetMaxSize(8);
    for (uint32_t id = 0; id < 5; ++id) slots.RegisterSlotID(id);
    slots.UnregisterSlotID(3);
    slots.UnregisterSlotID(42);  // never registered: ignored
    EXPECT_EQ(slots.RegisterSlotID(9), 3);
    EXPECT_EQ(slots.GetTextureSlot(9), 3);
    EXPECT_EQ(slots.RegisterSlotID(10), 5);
    test::AssertCapture asserts;
    EXPECT_EQ(slots.GetTextureSlot(3), -1);
    EXPECT_EQ(asserts.Count(), 1u);
    slots.Clear();
    EXPECT_EQ(slots.RegisterSlotID(9), 0);
}

}  // namespace
}  // namespace tvk::graphics
