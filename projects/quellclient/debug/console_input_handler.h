#pragma once
// The developer console's keys, pointer and wheel: Alt with the grave accent
// (or releasing pointer 3) opens and closes it; while it is open and has the
// keys it edits the command line, walks the history, copies, pastes and
// scrolls; the pointer focuses, moves and resizes the window. Registered
// first in the client's input queue, so it sees every event before the
// game's handlers; what it does not take goes on to them. Logic thread.
#include <array>
#include <cstdint>

#include "math/geometry/point.h"
#include "quellmark/clientlib/input/input_handler.h"

namespace tvk::quellmark {

class QuellClientConsole;

class ConsoleInputHandler : public input::InputHandler {
public:
    static constexpr int32_t KEY_COUNT = 108;
    static constexpr char16_t GRAVE_ACCENT = 96;

    explicit ConsoleInputHandler(QuellClientConsole& console) : m_console(console) {}

    bool KeyPressed(int key, uint64_t time) override;
    bool KeyRepeat(int key, uint64_t time) override;
    bool KeyReleased(int key, uint64_t time) override;
    bool KeyTyped(char16_t character, uint64_t time) override;
    bool PointerPress(int pointer, int button, int x, int y, uint64_t time) override;
    bool PointerRelease(int pointer, int button, int x, int y, uint64_t time) override;
    bool PointerDrag(int pointer, int x, int y, uint64_t time) override;
    bool MouseMove(int x, int y, uint64_t time) override;
    bool PointerCancel(int, int, uint64_t) override { return false; }
    // Only while the console is open: a closed console leaves the wheel to
    // the game.
    bool WheelScroll(int rotation, uint64_t time) override;
    bool KeyboardInputFocusChange(int, uint64_t) override { return false; }
    bool TextCommandReceived(int, uint64_t) override { return false; }
    void ResetState() override { m_lastPoint = math::Point<int>(-1, -1); }
    bool OnLowLevelMouseDown(int, int, int, int) override { return false; }

    // 1 / the pixel toolkit's clamped UI zoom, and a window point in it.
    float GetUIScale() const;
    math::Point<int> GetUIScaledPoint(int x, int y) const;

    bool IsAltDown() const { return m_altDown; }
    bool IsCtrlDown() const { return m_ctrlDown; }
    bool IsDragging() const { return m_dragging; }
    int32_t GetDragType() const { return m_dragType; }
    const math::Point<int>& GetLastPoint() const { return m_lastPoint; }

private:
    // The bindings of an open, focused console; true for every bound key.
    bool HandleKeyDown(int key);
    bool OpenAndFocused() const;

    QuellClientConsole& m_console;
    bool m_altDown = false;
    bool m_ctrlDown = false;
    math::Point<int> m_lastPoint {0, 0};
    bool m_dragging = false;
    int32_t m_dragType = 0;  // a ConsoleDragType
    std::array<bool, KEY_COUNT> m_keyDown {};
};

}  // namespace tvk::quellmark
