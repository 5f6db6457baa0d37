// The one-shot gate ended by its waiter (its opening and closing are tested
// with the thread's identity): safe to end as soon as a wait on it returns.
#include "hal/thread/fence.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace tvk {
namespace {

// A request's fence lives on the waiter's stack and ends the moment its
// wait returns; the signalling thread must touch nothing of it after the
// gate opens. Round after round, on a fresh fence each time.
TEST(Fence, AWaiterMayEndTheFenceAsSoonAsItsWaitReturns) {
    constexpr int kRounds = 2000;
    std::atomic<Fence*> posted{nullptr};
    std::thread signaller([&] {
        for (int i = 0; i < kRounds; ++i) {
            Fence* fence = nullptr;
            while ((fence = posted.exchange(nullptr)) == nullptr) std::this_thread::yield();
            fence->Signal();
        }
    });
    for (int i = 0; i < kRounds; ++i) {
        auto fence = std::make_unique<Fence>();
        posted.store(fence.get());
        fence->Wait();
    }
    signaller.join();
}

}  // namespace
}  // namespace tvk
