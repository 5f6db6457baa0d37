#pragma once
// The flags word the server sets per interface component and sub-component
// (which options it wants to hear about, the target mask, how far the
// component may be dragged, whether it takes drops), and the key the client
// keeps it under: the component id as an unsigned value in the high 32 bits
// plus the sub-component sign-extended, so sub-component -1 (a component of
// the interface archive) gives (id << 32) - 1.
#include <cstdint>

namespace tvk::quellmark::vd2lib {

struct ServerActive {
    static constexpr uint64_t Key(int32_t component, int32_t sub) {
        return (uint64_t(uint32_t(component)) << 32) + uint64_t(int64_t(sub));
    }
    // The component id a key was made from, for any sub-component: adding
    // 2^31 lifts every sign-extended sub-component into the low 32 bits, so
    // the borrow of a negative one never reaches the id.
    static constexpr int32_t KeyComponent(uint64_t key) { return int32_t(uint32_t((key + 0x80000000ull) >> 32)); }
    // The interface group of the key's component.
    static constexpr int32_t KeyGroup(uint64_t key) { return int32_t(uint32_t(KeyComponent(key)) >> 16); }

    static constexpr bool HasOp(int32_t flags, int32_t op) { return ((flags >> ((op + 1) & 31)) & 1) != 0; }
    static constexpr int32_t TargetMask(int32_t flags) { return (flags >> 11) & 0x3F; }
    static constexpr int32_t ServerDraggable(int32_t flags) { return (flags >> 17) & 7; }
    static constexpr bool IsDragTarget(int32_t flags) { return ((flags >> 20) & 1) != 0; }
    static constexpr bool IsCRMTarget(int32_t flags) { return ((flags >> 22) & 1) != 0; }
    // A pause button: choosing it answers the server's pause.
    static constexpr bool PauseButton(int32_t flags) { return (flags & 1) != 0; }
    // Target mode may apply its verb to the component.
    static constexpr bool IsUseTarget(int32_t flags) { return ((flags >> 21) & 1) != 0; }
};

}  // namespace tvk::quellmark::vd2lib
