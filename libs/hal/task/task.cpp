/*
 * Runs a worker's loop on its own thread or, through RunOnCaller, on the thread that services the
 * runner. A started thread goes through RunWrapper and Run, where GetNextMessage sleeps in Wait
 * while nothing is due, and it ends by reporting to the runner's TaskFinished. m_messageLock
 * guards the queue, while m_waitLock pairs the sleep with Notify and holds a new thread back until
 * its handle is stored. Code that needs both takes m_waitLock first.
 */
#include "hal/task/task.h"

#include <sched.h>

#include <chrono>
#include <cstring>
#include <thread>

#include "core/assert.h"
#include "hal/task/task_runner.h"
#include "hal/thread/this_thread.h"
#include "hal/time/system_timer.h"
#include "heap/bucket_manager.h"
#include "logger/logger.h"

namespace tvk {

Task::Task(TaskThreadPriority priority) : m_priority(priority) {}

Task::~Task() {
    // A task whose last owner goes while its thread still exists must not
    // leave a joinable handle behind (this may run on the task's own thread).
    ReleaseThread();
}

void Task::Message(const shared_ptr<Packet>& packet) {
    {
        std::lock_guard<std::mutex> lock(m_messageLock);
        m_messages.emplace_back(this, packet);
    }
    // Called with the queue lock released: Wait takes the two locks in the opposite order, so
    // holding both here could deadlock.
    Notify();
}

void Task::Response(const shared_ptr<Packet>& packet) {
    if (!TVK_VERIFY_MSG(m_runner != nullptr, "Task %s responded before it was started", m_taskName.c_str())) {
        return;
    }
    m_runner->Response(this, packet);
}

void Task::SetInterval(int milliseconds) {
    if (!(milliseconds >= 0)) {
        LogFatalError("milliseconds >= 0", __FILE__, __LINE__, 0, "SetInterval(%d)", milliseconds);
        InlineFatalBreak();
    }
    m_intervalMS = milliseconds;
}

void Task::EndTask() {
    m_joining = true;
    // Set while the calling handler may still be running; the task joins the runner's finished
    // list only after its loop has ended.
    m_complete = true;
    // A task asleep without an interval would otherwise never reach the check.
    Notify();
}

void Task::Join() {
    m_joining = true;
    if (m_Thread && m_Thread->Joinable()) {
        Notify();
        m_Thread->Join();
        m_Thread.reset();
    }
}

void Task::ReleaseThread() {
    if (m_Thread) {
        if (m_Thread->Joinable()) {
            m_Thread->Detach();
        }
        m_Thread.reset();
    }
}

void Task::Notify() {
    // Taking the wait lock orders the wake-up after a waiter's emptiness test,
    // so a message posted just before the wait still ends it.
    std::lock_guard<std::mutex> lock(m_waitLock);
    // One wake-up is enough, as only the task's own thread waits on this condition.
    m_wakeCondition.notify_one();
}

void Task::StartTask(TaskRunner* runner, const shared_ptr<Task>& self) {
    m_complete = false;
    m_runner = runner;
    {
        // Held until the handle and id are stored: the new thread takes it
        // before doing anything, so it never runs ahead of its own handle.
        std::lock_guard<std::mutex> startLock(m_waitLock);
        shared_ptr<Thread> thread(new Thread());
        // The thread's copy of self keeps the task alive until TaskFinished has put it in the
        // runner's list, so the raw pointer stays valid throughout.
        const int result = thread->Start(nullptr, nullptr, [self]() {
            Task* task = self.get();
            { std::lock_guard<std::mutex> wait(task->m_waitLock); }
            task->SetReady(true);
            this_thread::SetThreadName(task->m_taskName.c_str());
            task->RunWrapper();
            task->m_runner->TaskFinished(self);
        });
        if (result == 0) {
            m_Thread = thread;
        } else {
            LOG_ERROR("Task %s: thread creation failed: %s", m_taskName.c_str(), strerror(result));
        }
        if (!(m_Thread != nullptr)) {
            LogFatalError("m_Thread != nullptr", __FILE__, __LINE__, 0, "Task %s has no thread", m_taskName.c_str());
            InlineFatalBreak();
        }
        m_threadId = m_Thread->NativeHandle();
        m_hasThreadId = true;
    }
    // The new thread is already free to run here, so it may handle its first messages at normal
    // priority.
    if (m_priority == TASK_THREAD_PRIORITY_REALTIME) {
        SetRealTimePriority();
    }
}

void Task::RunOnCaller() {
    for (;;) {
        shared_ptr<Packet> packet;
        {
            std::lock_guard<std::mutex> lock(m_messageLock);
            // The loop ends only on an empty queue, so a packet that a handler posts to its own
            // task is handled in this same call, even after EndTask.
            if (m_messages.empty()) break;
            packet = m_messages.front().GetPacket();
            m_messages.pop_front();
        }
        if (packet) {
            packet->SetPos(0);
            OnMessage(*packet);
        }
    }
    if (m_intervalMS.load() >= 0) DoInterval();
}

void Task::SetRealTimePriority() {
    sched_param param{};
    param.sched_priority = 1;
    const int result = pthread_setschedparam(m_threadId, SCHED_FIFO, &param);
    if (result != 0) {
        // Unprivileged processes may not use real-time scheduling here; the
        // task still works, only with normal priority.
        TVK_LOG_ONCE(logger::LOGLEVEL_WARN, "Real-time priority refused for task %s (%s); running at normal priority",
                     m_taskName.c_str(), strerror(result));
    }
}

void Task::RunWrapper() {
    BucketManager::Init(16, 0);
    while (!IsTaskJoining()) {
        Run();
    }
    BucketManager::PrintMetrics();
}

void Task::Run() {
    while (!IsTaskJoining()) {
        shared_ptr<Packet> packet = GetNextMessage();
        if (packet) {
            packet->SetPos(0);
            OnMessage(*packet);
        }
    }
}

void Task::OnInterval(float /*dtSeconds*/, uint64_t /*nowNS*/) {
    LOG_ERROR("SetInterval(%d) used, but no OnInterval handler defined", m_intervalMS.load());
}

void Task::OnMessage(Packet& /*packet*/) { LOG_ERROR("%s called with no OnMessage handler", "OnMessage"); }

void Task::OnResponse(Packet& /*packet*/) { LOG_ERROR("%s called with no OnResponse handler", "OnResponse"); }

void Task::OnComplete() {}

shared_ptr<Packet> Task::GetNextMessage() {
    // Read before the sleep and not refreshed after it. With an interval due at 100 ms and a pass
    // starting at 40 ms, Wait sleeps 60 ms, this pass still compares 40 with 100 and returns no
    // packet, and the next pass runs the interval.
    const uint64_t now = SystemTimer::GetTimeNS();
    bool empty;
    {
        std::lock_guard<std::mutex> lock(m_messageLock);
        // Only a hint, since a packet may arrive right after; Wait tests the queue again before it
        // sleeps.
        empty = m_messages.empty();
    }
    if (empty) {
        Wait(now);
    }
    const int32_t interval = m_intervalMS.load();
    if (interval > 0 && now >= m_nextIntervalNS) {
        // Counted from now and not from the missed due time: an interval due at 100 ms but run at
        // 130 ms is next due at 230 ms, with no burst to catch up.
        m_nextIntervalNS = now + static_cast<uint64_t>(interval) * 1000000ull;
        OnInterval(static_cast<float>(static_cast<double>(now - m_lastIntervalNS) * 1e-9), now);
        m_lastIntervalNS = now;
    } else if (interval == 0) {
        DoInterval();
    }
    // The queue is tested afresh, because a packet may have come during the wait or from
    // OnInterval itself.
    std::lock_guard<std::mutex> lock(m_messageLock);
    if (m_messages.empty()) {
        return shared_ptr<Packet>();
    }
    TaskMessage message = m_messages.front();
    m_messages.pop_front();
    return message.GetPacket();
}

void Task::DoInterval() {
    const uint64_t now = SystemTimer::GetTimeNS();
    OnInterval(static_cast<float>(static_cast<double>(now - m_lastIntervalNS) * 1e-9), now);
    m_lastIntervalNS = now;
}

void Task::Wait(uint64_t nowNS) {
    const int32_t interval = m_intervalMS.load();
    if (interval == 0) {
        std::this_thread::yield();
        return;
    }
    // Returning when the time has passed also keeps the unsigned subtraction below from wrapping
    // to a huge wait.
    if (interval > 0 && m_nextIntervalNS <= nowNS) {
        std::this_thread::yield();
        return;
    }
    std::unique_lock<std::mutex> lock(m_waitLock);
    {
        std::lock_guard<std::mutex> messages(m_messageLock);
        if (!m_messages.empty() || IsTaskJoining()) {
            return;
        }
    }
    // Neither wait needs a predicate: a spurious wake-up costs one pass that finds no packet.
    if (interval > 0) {
        m_wakeCondition.wait_for(lock, std::chrono::nanoseconds(m_nextIntervalNS - nowNS));
    } else {
        m_wakeCondition.wait(lock);
    }
}

}  // namespace tvk
