#pragma once
// The process's task runner: starts tasks under names declared beforehand,
// keeps them by thread, collects the packets they send back and, in
// Service(), delivers those responses and retires tasks whose thread ended.
//
// Nothing happens without Service(): the client application calls
// getTaskRunner().Service() once per pass on the app thread, so responses
// reach OnResponse there and finished tasks get their OnComplete.
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "bytepacking/packet.h"
#include "hal/task/task.h"
#include "hal/task/task_message.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class TaskRunner {
public:
    using Factory = std::function<Task*()>;

    TaskRunner();
    ~TaskRunner();
    TaskRunner(const TaskRunner&) = delete;
    TaskRunner& operator=(const TaskRunner&) = delete;

    // Registers (or replaces) the factory of `name`; the group is not kept.
    bool DeclareTask(const char* name, const char* group, const Factory& factory);
    // The factory declared under `name`; an undeclared name is fatal.
    const Factory& GetTaskFactory(const char* name) const;
    bool IsTaskDeclared(const char* name) const;

    // Tasks added under `name` from now on get no thread: Service() runs them
    // on its own thread (below). For a program that must know when a
    // worker's answer is in, a fuzz target driving a decoder: after a
    // Service() everything such a task could do with what it was sent is
    // done and delivered.
    void RunOnService(const char* name);

    // Names the task and starts its thread when `name` was declared; else logs
    // and returns false without starting anything.
    bool AddTaskImpl(const char* name, const shared_ptr<Task>& task);
    template <class T>
    shared_ptr<T> AddTask(const char* name, const shared_ptr<T>& task) {
        if (AddTaskImpl(name, shared_ptr<Task>(task))) {
            return task;
        }
        return shared_ptr<T>();
    }
    // Forgets the task and joins its thread.
    template <class T>
    void RemoveTask(const shared_ptr<T>& task) {
        if (task) {
            RemoveTaskImpl(shared_ptr<Task>(task));
        }
    }

    // Queues a packet from `task` for its OnResponse. Any thread.
    void Response(Task* task, const shared_ptr<Packet>& packet);

    // The per-frame hook: delivers the queued responses in order (OnResponse,
    // packets rewound), then retires every task whose thread had finished when
    // the call began (thread detached, OnComplete, removed from the runner).
    // Call it on the thread that is to receive responses; handlers may post
    // new responses, which wait for the next call. Tasks run on the service
    // first handle every message they were sent, then their interval (if
    // they set one, whatever its period), and their responses are delivered
    // in the same call.
    void Service();

    // Joins every task and drops factories, finished tasks and pending
    // responses.
    void ShutdownTasks();

    size_t GetTaskCount() const;
    size_t GetPendingResponseCount() const;

private:
    friend class Task;

    void RemoveTaskImpl(const shared_ptr<Task>& task);
    // Called on a task's thread when its loop has ended.
    void TaskFinished(const shared_ptr<Task>& task);

    std::map<std::string, Factory, std::less<>> m_Factories;
    mutable std::mutex m_tasksLock;
    std::map<TaskThreadId, shared_ptr<Task>> m_tasks;
    std::set<std::string, std::less<>> m_runOnService;
    std::vector<shared_ptr<Task>> m_servicedTasks;  // under m_tasksLock
    std::mutex m_completedLock;
    std::vector<shared_ptr<Task>> m_completed;
    mutable std::mutex m_responseLock;
    std::deque<TaskMessage> m_responses;
};

// The single runner, made on first use and destroyed at exit.
TaskRunner& getTaskRunner();

}  // namespace tvk
