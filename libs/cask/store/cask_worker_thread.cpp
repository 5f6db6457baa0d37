/*
 * Holds one process-wide factory behind a lock, makes workers from it, and hands each worker's
 * responses to the callback set on it.
 */
#include "cask/store/cask_worker_thread.h"

#include <mutex>

namespace tvk {

namespace {
std::mutex g_factoryLock;
CaskWorkerThread::Factory& FactorySlot() {
    static CaskWorkerThread::Factory factory;
    return factory;
}
}  // namespace

void CaskWorkerThread::SetFactory(const Factory& factory) {
    std::lock_guard<std::mutex> lock(g_factoryLock);
    FactorySlot() = factory;
}

shared_ptr<CaskWorkerThread> CaskWorkerThread::Create() {
    Factory factory;
    {
        // Copied under the lock but called after it is released, so a factory that itself calls
        // SetFactory cannot deadlock.
        std::lock_guard<std::mutex> lock(g_factoryLock);
        factory = FactorySlot();
    }
    return factory ? factory() : shared_ptr<CaskWorkerThread>();
}

void CaskWorkerThread::Post(uint8_t type) {
    auto packet = make_shared<Packet>(1);
    packet->p1(type);
    Message(packet);
}

void CaskWorkerThread::OnResponse(Packet& packet) {
    if (m_onMessage) m_onMessage(packet);
}

}  // namespace tvk
