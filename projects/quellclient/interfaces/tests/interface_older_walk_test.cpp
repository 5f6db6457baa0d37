// The walk over components of the older format, from a cachegen group in a
// real client with the pointer moved through the game shell's input queue:
// a scrolled layer's classic bar stands right of the layer, outside its
// box, and still answers its arrows and track, while hover and tooltips
// take only a pointer inside.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/interfaces/interface_loop.h"
#include "quellclient/interfaces/tests/older_interface_group.h"

namespace tvk::quellmark::test {
namespace {

using vd2lib::IfType;
using H = ClientInputHandler;

cachegen::OldComponent Old(uint8_t type, uint16_t w, uint16_t h) {
    cachegen::OldComponent c;
    c.type = type;
    c.width = w;
    c.height = h;
    return c;
}

// Component 0: a layer 100 x 200 over 1000 of content, its bar at x 100;
// 1: a tooltip text and 2: a rectangle lit under the pointer, both over
// the layer's box.
std::vector<cachegen::OldComponent> Components() {
    cachegen::OldComponent layer = Old(IfType::LAYER, 100, 200);
    layer.scrollHeight = 1000;
    cachegen::OldComponent tooltip = Old(IfType::HOVER_TEXT, 100, 200);
    tooltip.text = "a tip";
    cachegen::OldComponent lit = Old(IfType::RECTANGLE, 100, 200);
    lit.overColour = 0xFFFFFF;
    return {layer, tooltip, lit};
}

class InterfaceOlderWalk : public ::testing::Test {
protected:
    InterfaceOlderWalk() : m_group(Components()) {}
    void SetUp() override {
        input().Init();
        client().RegisterInputHandler(&input(), ClientInputHandler::INPUT_SLOT);
        client().GetInterfaceTree().SetToplevelInterface(OlderInterfaceGroup::GROUP);
        for (int32_t i = 0; i < 3; ++i) {
            m_c[i] = OlderInterfaceGroup::Component(i);
            ASSERT_TRUE(m_c[i]);
            ASSERT_FALSE(m_c[i]->m_if3);
            m_c[i]->m_renderX = m_c[i]->m_renderY = 0;
            m_c[i]->m_renderWidth = 100;
            m_c[i]->m_renderHeight = 200;
        }
        ASSERT_EQ(m_c[0]->m_scrollHeight, 1000);
        m_c[0]->m_scrollY = 100;
    }
    void TearDown() override { client().UnregisterInputHandler(ClientInputHandler::INPUT_SLOT); }
    Client& client() { return m_group.client(); }
    H& input() { return client().GetInputHandler(); }
    InterfaceLoop& loop() { return client().GetInterfaceLoop(); }
    // The pointer moved there, then one walk under the input action.
    void TickAt(int32_t x, int32_t y, int32_t action) {
        client().GetInputEventQueue().MouseMove(x, y, ++m_time);
        client().DispatchInput();
        input().SetCurrentAction(action);
        loop().Tick(800, 600);
    }

    OlderInterfaceGroup m_group;
    IfType::Ptr m_c[3];
    uint64_t m_time = 1000;
};

TEST_F(InterfaceOlderWalk, TheBarRightOfTheLayerAnswersItsArrowsAndTrack) {
    IfType& layer = *m_c[0];
    for (int tick = 0; tick < 3; ++tick) TickAt(105, 5, H::ACTION_DRAG_COMPONENT);
    EXPECT_EQ(layer.m_scrollY, 100 - 12) << "the up arrow, three ticks";
    TickAt(110, 195, H::ACTION_DRAG_COMPONENT);
    EXPECT_EQ(layer.m_scrollY, 92) << "the down arrow";
    TickAt(105, 5, H::ACTION_REST);
    EXPECT_EQ(layer.m_scrollY, 92) << "no arrows without the pointer held";
    // The thumb is 33 long over 135 of travel: its centre at the track's
    // top is scroll 0, at the bottom 800.
    TickAt(108, 32, H::ACTION_DRAG_COMPONENT);
    EXPECT_EQ(layer.m_scrollY, 0);
    EXPECT_TRUE(loop().GetScrollbar().IsGrabbed(m_c[0]));
    TickAt(108 + 25, 32 + 135, H::ACTION_DRAG_COMPONENT);
    EXPECT_EQ(layer.m_scrollY, 800) << "held beside the bar";
    // On the bar the pointer is outside every component's box.
    EXPECT_FALSE(loop().GetHovered());
    EXPECT_FALSE(loop().GetTooltip());
}

TEST_F(InterfaceOlderWalk, HoverAndTooltipStillTakeAPointerInside) {
    TickAt(50, 50, H::ACTION_REST);
    EXPECT_EQ(loop().GetHovered(), m_c[2]);
    EXPECT_EQ(loop().GetTooltip(), m_c[1]);
    EXPECT_EQ(m_c[0]->m_scrollY, 100) << "the layer's own box has no bar";
    TickAt(100, 50, H::ACTION_REST);  // the first column right of the box
    EXPECT_FALSE(loop().GetHovered());
    EXPECT_FALSE(loop().GetTooltip());
}

}  // namespace
}  // namespace tvk::quellmark::test
