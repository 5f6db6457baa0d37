#pragma once
// For tests and benchmarks of tweak panels drawn by a real engine core: the
// core's host with the caller's own loop counter and main draw thread
// queue (run by `Drain`), a logic tick of 0 (blinking cursors off) and a
// clock standing at 0.
#include <cstdint>
#include <functional>
#include <vector>

#include "graphics/marrow7/gui/tweaky_gui_host.h"

namespace tvk::graphics::test {

class QueuedGuiHost : public TweakyGuiHost {
public:
    void QueueMainDrawThreadEvent(const std::function<void()>& task) override { queue.push_back(task); }
    uint64_t GetUniqueLoopID() const override { return loop; }
    uint32_t GetLogicTick() const override { return 0; }
    uint64_t GetCurrentTimeMS() const override { return 0; }
    // Runs what was queued, including what the tasks queue meanwhile.
    void Drain() {
        while (!queue.empty()) {
            std::vector<std::function<void()>> batch;
            batch.swap(queue);
            for (auto& task : batch) task();
        }
    }

    std::vector<std::function<void()>> queue;
    uint64_t loop = 1;
};

}  // namespace tvk::graphics::test
