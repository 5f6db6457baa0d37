#pragma once
// Work a subject must do once every benchmark of its program has run, before
// the process's statics go: by then the main thread's graphics context is no
// longer current, so a device cannot be ended from a static's destructor.
// The one main (bench_main.cpp) runs the hooks, the last registered first.
#include <functional>
#include <utility>
#include <vector>

namespace tvk::bench {

inline std::vector<std::function<void()>>& EndOfRunHooks() {
    static std::vector<std::function<void()>> hooks;
    return hooks;
}

// True, so that a subject can register at namespace scope:
//   const bool g_ended = bench::AtEndOfRun([] { ... });
inline bool AtEndOfRun(std::function<void()> hook) {
    EndOfRunHooks().push_back(std::move(hook));
    return true;
}

inline void RunEndOfRunHooks() {
    std::vector<std::function<void()>>& hooks = EndOfRunHooks();
    while (!hooks.empty()) {
        std::function<void()> hook = std::move(hooks.back());
        hooks.pop_back();
        hook();
    }
}

}  // namespace tvk::bench
