// The input adapter for the Debian build of Dear ImGui: the key table, the
// io's named keys and the queue that spreads a press and release between
// two frames over two frames.
#include <gtest/gtest.h>

#include <imgui.h>

#include "debug/imgui_input.h"

namespace tvk::debug {
namespace {

TEST(ImGuiInput, TheKeyTableMapsTheInputServicesCodes) {
    struct Case {
        int code;
        DebugUIKey key;
    };
    // The None rows probe the edges: a negative code, an unused low code, the gap between Home
    // (63273) and End (63275), and the neighbour of the console key's 7331.
    const Case cases[] = {
        {0, DebugUIKey::A},           {6, DebugUIKey::Z},
        {29, DebugUIKey::Key0},       {25, DebugUIKey::Key9},
        {7331, DebugUIKey::GraveAccent},
        {24, DebugUIKey::Equal},  // the equals key's own code
        {60, DebugUIKey::RightShift}, {61, DebugUIKey::RightAlt},
        {62, DebugUIKey::RightCtrl},  {59, DebugUIKey::LeftCtrl},
        {63232, DebugUIKey::UpArrow}, {63236, DebugUIKey::F1},
        {63247, DebugUIKey::F12},     {63289, DebugUIKey::NumLock},
        {91, DebugUIKey::Keypad8},    {36, DebugUIKey::Enter},
        {-1, DebugUIKey::None},       {10, DebugUIKey::None},
        {63274, DebugUIKey::None},    {7330, DebugUIKey::None},
    };
    for (const Case& c : cases) EXPECT_EQ(KeyToImGuiKey(c.code), c.key) << c.code;
}

// Gives each test its own Dear ImGui context and an empty queue. No frame is ever opened, so the
// io shows exactly what Apply wrote.
class QueueTest : public ::testing::Test {
protected:
    QueueTest() : m_context(ImGui::CreateContext()) {}
    ~QueueTest() override { ImGui::DestroyContext(m_context); }
    ImGuiIO& io() { return ImGui::GetIO(); }

    ImGuiContext* m_context;
    ImGuiInputQueue m_queue;
};

TEST_F(QueueTest, TheNamedKeysPointAtTheirSlots) {
    InstallKeyMap(io());
    EXPECT_EQ(io().KeyMap[ImGuiKey_Tab], int(DebugUIKey::Tab));
    EXPECT_EQ(io().KeyMap[ImGuiKey_Escape], int(DebugUIKey::Escape));
    EXPECT_EQ(io().KeyMap[ImGuiKey_A], int(DebugUIKey::A));
    // The keypad's Enter has a slot of its own, apart from the main Enter key.
    EXPECT_EQ(io().KeyMap[ImGuiKey_KeyPadEnter], int(DebugUIKey::KeypadEnter));
}

// The queue holds C down, C up, button down, button up. The first Apply stops at C up and leaves
// 3. The second applies C up and button down, then stops at button up, leaving 1. The third
// empties the queue.
TEST_F(QueueTest, APressAndReleaseBetweenTwoFramesTakeTwoFrames) {
    m_queue.AddKey(DebugUIKey::C, true);
    m_queue.AddKey(DebugUIKey::C, false);
    m_queue.AddMouseButton(0, true);
    m_queue.AddMouseButton(0, false);
    m_queue.Apply(io());
    EXPECT_TRUE(io().KeysDown[int(DebugUIKey::C)]);
    EXPECT_FALSE(io().MouseDown[0]) << "the button waits behind the key's release";
    EXPECT_EQ(m_queue.GetPendingCount(), 3u);
    m_queue.Apply(io());
    EXPECT_FALSE(io().KeysDown[int(DebugUIKey::C)]);
    EXPECT_TRUE(io().MouseDown[0]);
    m_queue.Apply(io());
    EXPECT_FALSE(io().MouseDown[0]);
    EXPECT_EQ(m_queue.GetPendingCount(), 0u);
}

// The second move waits behind the press, and the wheel waits behind that move although a wheel
// event never waits by itself. Events don't overtake one another.
TEST_F(QueueTest, ThePointerWaitsForAButtonThatChangedThisFrame) {
    m_queue.AddMousePos(10, 20);
    m_queue.AddMouseButton(1, true);
    m_queue.AddMousePos(30, 40);
    m_queue.AddMouseWheel(1.0f, -2.0f);
    m_queue.Apply(io());
    EXPECT_EQ(io().MousePos.x, 10);
    EXPECT_TRUE(io().MouseDown[1]);
    // Nothing has changed yet in this call, so the move and the wheel both go through.
    m_queue.Apply(io());
    EXPECT_EQ(io().MousePos.y, 40);
    EXPECT_EQ(io().MouseWheelH, 1.0f);
    EXPECT_EQ(io().MouseWheel, -2.0f);
}

TEST_F(QueueTest, DifferentKeysAndCharactersGoInOneFrame) {
    m_queue.AddKey(DebugUIKey::LeftCtrl, true);
    m_queue.AddKey(DebugUIKey::V, true);
    m_queue.AddCharacter('v');
    m_queue.AddKey(DebugUIKey::None, true);  // no key: not queued
    // Two keys and one character.
    EXPECT_EQ(m_queue.GetPendingCount(), 3u);
    m_queue.Apply(io());
    EXPECT_TRUE(io().KeysDown[int(DebugUIKey::LeftCtrl)]);
    // V goes down in the same frame as Ctrl because the limit of one change a frame holds for each
    // key separately.
    EXPECT_TRUE(io().KeysDown[int(DebugUIKey::V)]);
    EXPECT_FALSE(io().KeyCtrl) << "no modifier flags";
    ASSERT_EQ(io().InputQueueCharacters.Size, 1);
    // The character arrives from its own event; the V key going down doesn't produce one.
    EXPECT_EQ(io().InputQueueCharacters[0], 'v');
}

}  // namespace
}  // namespace tvk::debug
