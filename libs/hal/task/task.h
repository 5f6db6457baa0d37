#pragma once
// A long-lived worker with a thread of its own: it handles the packets posted
// to it with Message() in order, optionally runs OnInterval at a fixed period,
// and hands packets back to its owner with Response(), which the runner
// delivers to OnResponse on the thread that services it.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include <pthread.h>

#include "bytepacking/packet.h"
#include "hal/task/task_message.h"
#include "hal/thread/thread.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class TaskRunner;

enum TaskThreadPriority : int {
    TASK_THREAD_PRIORITY_NORMAL = 0,
    // Real-time FIFO scheduling (audio). Needs privileges here; without them
    // the task runs at normal priority.
    TASK_THREAD_PRIORITY_REALTIME = 1,
};

// The system's handle of a task's thread; the runner keys its tasks by it.
using TaskThreadId = pthread_t;

class Task {
public:
    virtual ~Task();
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;

    // Posts a packet to the task and wakes it. Any thread.
    void Message(const shared_ptr<Packet>& packet);
    // Hands a packet back to the runner that started the task; it reaches
    // OnResponse at the runner's next Service(). Called on the task's thread.
    void Response(const shared_ptr<Packet>& packet);

    // 0: OnInterval runs on every pass of the loop; > 0: every `milliseconds`.
    void SetInterval(int milliseconds);
    int GetInterval() const { return m_intervalMS.load(); }

    // Ends the loop at its next check (usually called by the task itself).
    void EndTask();
    // Ends the loop, wakes the task and waits for its thread to finish.
    // Must not be called on the task's own thread.
    void Join();
    // Detaches the thread (when still joinable) and drops the handle.
    void ReleaseThread();

    const std::string& GetTaskName() const { return m_taskName; }
    void SetTaskName(const char* name) { m_taskName = name != nullptr ? name : ""; }
    // Valid once started (HasThreadId()).
    TaskThreadId GetId() const { return m_threadId; }
    bool HasThreadId() const { return m_hasThreadId; }
    TaskThreadPriority GetPriority() const { return m_priority; }

    bool IsTaskJoining() const { return m_joining.load(); }
    bool IsReady() const { return m_ready.load(); }
    void SetReady(bool ready) { m_ready = ready; }
    bool IsComplete() const { return m_complete.load(); }
    void SetComplete(bool complete) { m_complete = complete; }

protected:
    explicit Task(TaskThreadPriority priority);

    // Delivered by the runner's Service(), on the servicing thread.
    virtual void OnResponse(Packet& packet);
    // Called by Service() once the task's thread has finished.
    virtual void OnComplete();

    // The message loop; runs again while the task is not joining.
    virtual void Run();
    virtual void OnInterval(float dtSeconds, uint64_t nowNS);
    virtual void OnMessage(Packet& packet);
    void OnReady() {}

    // Loop helpers, on the task's thread.
    shared_ptr<Packet> GetNextMessage();
    void Wait(uint64_t nowNS);
    void DoInterval();

private:
    friend class TaskRunner;

    // Starts the thread; `self` is the runner's reference to this task, kept by
    // the thread until it has finished.
    void StartTask(TaskRunner* runner, const shared_ptr<Task>& self);
    // A task the runner runs on its servicing thread: every message waiting,
    // then the interval when one is set.
    void RunOnCaller();
    void RunWrapper();
    void Notify();
    void SetRealTimePriority();

    std::string m_taskName;
    TaskThreadId m_threadId{};
    bool m_hasThreadId = false;
    shared_ptr<Thread> m_Thread;
    std::condition_variable m_wakeCondition;
    std::mutex m_waitLock;
    TaskRunner* m_runner = nullptr;
    std::atomic<bool> m_joining{false};
    std::atomic<bool> m_ready{false};
    std::atomic<bool> m_complete{false};
    std::atomic<int32_t> m_intervalMS{-1};
    uint64_t m_lastIntervalNS = 0;
    uint64_t m_nextIntervalNS = 0;
    TaskThreadPriority m_priority;
    std::mutex m_messageLock;
    std::deque<TaskMessage> m_messages;
};

}  // namespace tvk
