/*
 * Turns the input service's key codes into KeysDown slots and buffers input events until a frame
 * takes them. The Add methods pack their arguments into one event shape and hand it to Push, which
 * appends it under the lock. Apply takes the whole batch, writes it into the io in arrival order,
 * stops at the first event that must wait, and puts the unapplied tail back at the front.
 * InstallKeyMap has to run on an io before Dear ImGui can find its named keys in the slots that
 * Apply writes.
 */
#include "debug/imgui_input.h"

#include <imgui.h>

#include <array>
#include <bitset>
#include <utility>

namespace tvk::debug {

namespace {

using K = DebugUIKey;

// The input service's codes: letters, digits and punctuation by macOS
// virtual key, then the function-key characters.
constexpr std::pair<int, DebugUIKey> kKeyRows[] = {
    {0, K::A}, {11, K::B}, {8, K::C}, {2, K::D}, {14, K::E}, {3, K::F}, {5, K::G}, {4, K::H}, {34, K::I},
    {38, K::J}, {40, K::K}, {37, K::L}, {46, K::M}, {45, K::N}, {31, K::O}, {35, K::P}, {12, K::Q}, {15, K::R},
    {1, K::S}, {17, K::T}, {32, K::U}, {9, K::V}, {13, K::W}, {7, K::X}, {16, K::Y}, {6, K::Z},
    {29, K::Key0}, {18, K::Key1}, {19, K::Key2}, {20, K::Key3}, {21, K::Key4}, {23, K::Key5}, {22, K::Key6},
    {26, K::Key7}, {28, K::Key8}, {25, K::Key9},
    {39, K::Apostrophe}, {43, K::Comma}, {27, K::Minus}, {47, K::Period}, {44, K::Slash}, {41, K::Semicolon},
    {33, K::LeftBracket}, {42, K::Backslash}, {30, K::RightBracket},
    // The equals key has its own code; the console key is the grave accent.
    {24, K::Equal}, {7331, K::GraveAccent},
    {48, K::Tab}, {49, K::Space}, {36, K::Enter}, {51, K::Backspace}, {53, K::Escape},
    {59, K::LeftCtrl}, {56, K::LeftShift}, {58, K::LeftAlt}, {55, K::LeftSuper}, {54, K::RightSuper},
    {57, K::CapsLock},
    // The right-hand modifiers reach the dependency as themselves.
    {62, K::RightCtrl}, {60, K::RightShift}, {61, K::RightAlt},
    {82, K::Keypad0}, {83, K::Keypad1}, {84, K::Keypad2}, {85, K::Keypad3}, {86, K::Keypad4}, {87, K::Keypad5},
    {88, K::Keypad6}, {89, K::Keypad7}, {91, K::Keypad8}, {92, K::Keypad9}, {65, K::KeypadDecimal},
    {75, K::KeypadDivide}, {67, K::KeypadMultiply}, {78, K::KeypadSubtract}, {69, K::KeypadAdd},
    {63232, K::UpArrow}, {63233, K::DownArrow}, {63234, K::LeftArrow}, {63235, K::RightArrow},
    {63236, K::F1}, {63237, K::F2}, {63238, K::F3}, {63239, K::F4}, {63240, K::F5}, {63241, K::F6},
    {63242, K::F7}, {63243, K::F8}, {63244, K::F9}, {63245, K::F10}, {63246, K::F11}, {63247, K::F12},
    {63271, K::Insert}, {63272, K::Delete}, {63273, K::Home}, {63275, K::End}, {63276, K::PageUp},
    {63277, K::PageDown}, {63278, K::PrintScreen}, {63279, K::ScrollLock}, {63280, K::Pause}, {63285, K::Menu},
    {63289, K::NumLock},
};

// The slot numbers index both KeysDown and the 512-bit set in Apply, so new enumerators must keep
// Count within that size.
static_assert(int(DebugUIKey::Count) <= 512, "the io's KeysDown has 512 slots");

}  // namespace

DebugUIKey KeyToImGuiKey(int code) {
    // A linear scan is enough for a table this small. No code appears twice, so the order of the
    // rows doesn't matter. A code in a gap, such as 63274 between Home and End, falls through to
    // None.
    for (const auto& [from, to] : kKeyRows)
        if (from == code) return to;
    return DebugUIKey::None;
}

void InstallKeyMap(ImGuiIO& io) {
    constexpr std::pair<ImGuiKey_, DebugUIKey> kNamed[] = {
        {ImGuiKey_Tab, K::Tab}, {ImGuiKey_LeftArrow, K::LeftArrow}, {ImGuiKey_RightArrow, K::RightArrow},
        {ImGuiKey_UpArrow, K::UpArrow}, {ImGuiKey_DownArrow, K::DownArrow}, {ImGuiKey_PageUp, K::PageUp},
        {ImGuiKey_PageDown, K::PageDown}, {ImGuiKey_Home, K::Home}, {ImGuiKey_End, K::End},
        {ImGuiKey_Insert, K::Insert}, {ImGuiKey_Delete, K::Delete}, {ImGuiKey_Backspace, K::Backspace},
        {ImGuiKey_Space, K::Space}, {ImGuiKey_Enter, K::Enter}, {ImGuiKey_Escape, K::Escape},
        {ImGuiKey_KeyPadEnter, K::KeypadEnter}, {ImGuiKey_A, K::A}, {ImGuiKey_C, K::C}, {ImGuiKey_V, K::V},
        {ImGuiKey_X, K::X}, {ImGuiKey_Y, K::Y}, {ImGuiKey_Z, K::Z},
    };
    // KeyMap is indexed by Dear ImGui's own key and holds a KeysDown index, so the slot goes in as
    // the value, not the subscript.
    for (const auto& [named, slot] : kNamed) io.KeyMap[named] = int(slot);
}

void ImGuiInputQueue::Push(const Event& event) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.push_back(event);
}

void ImGuiInputQueue::AddMousePos(float x, float y) { Push({Type::MousePos, false, 0, x, y}); }
// The button number isn't checked here; Apply drops one outside 0 to 4.
void ImGuiInputQueue::AddMouseButton(int button, bool down) { Push({Type::MouseButton, down, button, 0, 0}); }
void ImGuiInputQueue::AddMouseWheel(float horizontal, float vertical) {
    Push({Type::MouseWheel, false, 0, horizontal, vertical});
}
void ImGuiInputQueue::AddKey(DebugUIKey key, bool down) {
    // None is dropped here, so slot 0 never takes up a place in the queue.
    if (key != DebugUIKey::None) Push({Type::Key, down, int32_t(key), 0, 0});
}
// The character travels in the signed code field, and Apply casts it back to unsigned.
void ImGuiInputQueue::AddCharacter(unsigned int c) { Push({Type::Character, false, int32_t(c), 0, 0}); }

// Counts what is queued at this moment. Events that Apply has taken out but not yet put back
// aren't included.
size_t ImGuiInputQueue::GetPendingCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_events.size();
}

void ImGuiInputQueue::Apply(ImGuiIO& io) {
    std::vector<Event> events;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Swapping empties the shared queue in one step, so the input thread isn't held up while
        // the events are applied.
        events.swap(m_events);
    }
    // Both sets start clear on every call, so an event that waited behind a change in one frame
    // can go in the next.
    std::bitset<512> keysChanged;
    std::bitset<5> buttonsChanged;
    size_t applied = 0;
    for (; applied < events.size(); ++applied) {
        const Event& e = events[applied];
        // A break inside the switch leaves just the switch, so this flag carries the decision to
        // stop out to the loop.
        bool wait = false;
        switch (e.type) {
            case Type::MousePos:
                // Moving the pointer now would make the click appear at the later position. With
                // move to (10, 20), press, move to (30, 40), this frame sees the press at (10,
                // 20).
                if (buttonsChanged.any()) {
                    wait = true;
                    break;
                }
                io.MousePos = ImVec2(e.x, e.y);
                break;
            case Type::MouseButton:
                // An out-of-range button counts as applied, so it is discarded and can't block the
                // queue.
                if (e.code < 0 || e.code >= 5) break;
                if (buttonsChanged.test(size_t(e.code))) {
                    wait = true;
                    break;
                }
                io.MouseDown[e.code] = e.down;
                buttonsChanged.set(size_t(e.code));
                break;
            case Type::MouseWheel:
                // Wheel steps add up, so several in one frame aren't lost.
                io.MouseWheelH += e.x;
                io.MouseWheel += e.y;
                break;
            case Type::Key:
                // Changes are tracked per key, so Ctrl and V can both go down in one frame, while
                // a second event for either one waits.
                if (keysChanged.test(size_t(e.code))) {
                    wait = true;
                    break;
                }
                io.KeysDown[e.code] = e.down;
                keysChanged.set(size_t(e.code));
                break;
            case Type::Character: io.AddInputCharacter(unsigned(e.code)); break;
        }
        if (wait) break;
    }
    if (applied == events.size()) return;
    // What waits goes before anything queued meanwhile.
    std::lock_guard<std::mutex> lock(m_mutex);
    m_events.insert(m_events.begin(), events.begin() + long(applied), events.end());
}

}  // namespace tvk::debug
