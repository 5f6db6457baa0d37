#pragma once
// Test helper: counts the calls through GLEW's entry-point pointers by
// putting a counting wrapper in a pointer's place, forwarding every call
// unchanged to the driver's entry point. GLEW must be initialised (a current
// context made by the device) before a hook is installed.
#include <GL/glew.h>

#include <atomic>
#include <cstdint>
#include <type_traits>

namespace tvk::test {

// `Slot` is the address of one of GLEW's pointers (`&__glewUniform1i`).
template <auto* Slot, class Fn = std::remove_pointer_t<decltype(Slot)>>
struct GlewHook;
template <auto* Slot, class R, class... Args>
struct GlewHook<Slot, R(GLAPIENTRY*)(Args...)> {
    static inline R(GLAPIENTRY* s_next)(Args...) = nullptr;
    static inline std::atomic<uint64_t> s_calls{0};

    static R GLAPIENTRY Count(Args... args) {
        ++s_calls;
        return s_next(args...);
    }
    static void Install() {
        s_calls = 0;
        s_next = *Slot;
        *Slot = &Count;
    }
    static void Remove() { *Slot = s_next; }
    static uint64_t Calls() { return s_calls.load(); }
};

// Hooks the entry points while it lives; `Calls` sums their counts.
template <auto*... Slots>
class GlewHooks {
public:
    GlewHooks() { (GlewHook<Slots>::Install(), ...); }
    ~GlewHooks() { (GlewHook<Slots>::Remove(), ...); }
    GlewHooks(const GlewHooks&) = delete;
    GlewHooks& operator=(const GlewHooks&) = delete;

    static uint64_t Calls() { return (GlewHook<Slots>::Calls() + ...); }
    static void Reset() { ((GlewHook<Slots>::s_calls = 0), ...); }
};

}  // namespace tvk::test
