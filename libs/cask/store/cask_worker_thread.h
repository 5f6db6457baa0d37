#pragma once
// The task that talks to the asset server for the resource provider: it takes
// the provider's messages and answers with responses that the task runner
// delivers to the provider's callback on the servicing thread. The protocol
// side is supplied by whoever installs a factory (the network worker, or a
// test's scripted worker); without one the provider runs without a worker.
#include <cstdint>
#include <functional>

#include "bytepacking/packet.h"
#include "hal/task/task.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class CaskWorkerThread : public Task {
public:
    using OnMessageFunction = std::function<void(Packet&)>;
    using Factory = std::function<shared_ptr<CaskWorkerThread>()>;

    static constexpr const char* TASK_NAME = "CaskWorkerThread";

    // The factory the provider's network constructor uses; empty clears it.
    static void SetFactory(const Factory& factory);
    // A new worker from the installed factory; empty when none is installed.
    static shared_ptr<CaskWorkerThread> Create();

    void SetWorkerOnMessage(const OnMessageFunction& callback) { m_onMessage = callback; }
    // Posts a message that is only its type byte (master-index requests).
    void Post(uint8_t type);
    // Whether a connection to the asset server exists (its traffic counts
    // towards the download speed).
    virtual bool HasClientStream() const { return false; }

protected:
    CaskWorkerThread() : Task(TASK_THREAD_PRIORITY_NORMAL) {}
    void OnResponse(Packet& packet) override;

private:
    OnMessageFunction m_onMessage;
};

}  // namespace tvk
