#pragma once
// The mouse handling of the classic 16-pixel scrollbar beside an older
// layer: its arrows move 4 pixels a tick while the pointer holds them, its
// track puts the thumb under the pointer (and keeps hold of it while the
// pointer drifts up to 32 pixels beside the bar), and the wheel moves 45
// pixels a notch over the layer or the bar. Also the scripts' setter of a
// layer's scroll position. Logic thread only.
#include <cstdint>
#include <memory>

namespace tvk::quellmark {

class Client;
namespace vd2lib {
class IfType;
}

class ClassicScrollbar {
public:
    static constexpr int32_t BAR_WIDTH = 16;
    static constexpr int32_t ARROW_STEP = 4;
    static constexpr int32_t WHEEL_STEP = 45;
    static constexpr int32_t GRAB_MARGIN = 32;
    static constexpr int32_t MIN_THUMB = 8;

    explicit ClassicScrollbar(Client& client) : m_client(client) {}

    // The bar's top-left is (x, y); the layer lies to its left.
    void DoScrollbar(const std::shared_ptr<vd2lib::IfType>& component, int32_t x, int32_t y, int32_t height,
                     int32_t scrollHeight, int32_t mouseX, int32_t mouseY);
    bool IsGrabbed() const { return !m_grabbed.expired(); }
    bool IsGrabbed(const std::shared_ptr<vd2lib::IfType>& component) const { return m_grabbed.lock() == component; }

    // Each offset kept inside [0, scroll size - size].
    static void SetIf3ComponentScrollPos(Client& client, const std::shared_ptr<vd2lib::IfType>& component,
                                         int32_t scrollX, int32_t scrollY);

private:
    Client& m_client;
    // The layer whose thumb the last call dragged.
    std::weak_ptr<vd2lib::IfType> m_grabbed;
};

}  // namespace tvk::quellmark
