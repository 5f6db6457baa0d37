#pragma once
// For tests of tweak panels without an application: a host whose main draw
// thread queue is run by the test (`Drain`), whose loop counter, tick and
// clock the test sets, and which counts the shapes it is asked to draw
// (drawing itself needs a graphics core and is dropped when there is none).
#include <functional>
#include <vector>

#include "tweaky/tweaky_host.h"

namespace tvk::tweak::test {

class QueuedHost : public TweakyHost {
public:
    QueuedHost() : m_previous(GetTweakyHost()) { SetTweakyHost(this); }
    ~QueuedHost() override { SetTweakyHost(m_previous); }
    QueuedHost(const QueuedHost&) = delete;
    QueuedHost& operator=(const QueuedHost&) = delete;

    // Runs what was queued, including what the handlers queue meanwhile;
    // returns how many tasks ran.
    int Drain() {
        int ran = 0;
        while (!m_queue.empty()) {
            std::vector<std::function<void()>> batch;
            batch.swap(m_queue);
            for (auto& task : batch) {
                task();
                ++ran;
            }
        }
        return ran;
    }
    size_t Pending() const { return m_queue.size(); }

    void QueueMainDrawThreadEvent(const std::function<void()>& task) override { m_queue.push_back(task); }
    uint64_t GetUniqueLoopID() const override { return loopId; }
    uint32_t GetLogicTick() const override { return logicTick; }
    uint64_t GetCurrentTimeMS() const override { return timeMs; }
    void AddColouredRectangle(graphics::MW7Core&, int, int, int, int, uint32_t, int) override {}
    void AddElement(graphics::MW7Core&, int, int, int, int, uint32_t, int) override {}
    void AddGeneralLine(graphics::MW7Core&, float, float, float, float, float, uint32_t, int) override {}
    ClipEdges GetClipping(graphics::MW7Core&) const override { return ClipEdges(); }
    void SetClipping(graphics::MW7Core&, int, int, int, int, bool) override {}
    void RestoreClipping(graphics::MW7Core&, const ClipEdges&) override {}

    uint64_t loopId = 1;
    uint32_t logicTick = 0;
    uint64_t timeMs = 1000;

private:
    std::vector<std::function<void()>> m_queue;
    TweakyHost* m_previous;
};

}  // namespace tvk::tweak::test
