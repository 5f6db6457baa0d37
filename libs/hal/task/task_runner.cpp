#include "hal/task/task_runner.h"

#include <utility>

#include "core/assert.h"
#include "logger/logger.h"

namespace tvk {

TaskRunner::TaskRunner() { m_completed.reserve(16); }

TaskRunner::~TaskRunner() {
    // No task thread may outlive the runner it reports to.
    ShutdownTasks();
}

bool TaskRunner::DeclareTask(const char* name, const char* /*group*/, const Factory& factory) {
    m_Factories[name] = factory;
    return true;
}

const TaskRunner::Factory& TaskRunner::GetTaskFactory(const char* name) const {
    auto it = m_Factories.find(name);
    if (!(it != m_Factories.end())) {
        LogFatalError("it != m_Factories.end()", __FILE__, __LINE__, 0, "Could not find registered class called: %s",
                      name);
        InlineFatalBreak();
    }
    return it->second;
}

bool TaskRunner::IsTaskDeclared(const char* name) const { return m_Factories.find(name) != m_Factories.end(); }

bool TaskRunner::AddTaskImpl(const char* name, const shared_ptr<Task>& task) {
    if (!TVK_VERIFY(task)) {
        return false;
    }
    task->SetTaskName(name);
    if (!IsTaskDeclared(name)) {
        LOG_ERROR("RUN_TASK(%s) used without DECLARE_TASK(%s)", name, name);
        return false;
    }
    // Held across the start so that a task whose thread ends at once is
    // already listed when Service() retires it.
    std::lock_guard<std::mutex> lock(m_tasksLock);
    if (m_runOnService.count(name) != 0) {
        task->m_runner = this;
        task->m_complete = false;
        m_servicedTasks.push_back(task);
        return true;
    }
    task->StartTask(this, task);
    m_tasks[task->GetId()] = task;
    return true;
}

void TaskRunner::RunOnService(const char* name) { m_runOnService.emplace(name); }

void TaskRunner::RemoveTaskImpl(const shared_ptr<Task>& task) {
    {
        std::lock_guard<std::mutex> lock(m_tasksLock);
        std::erase_if(m_servicedTasks, [&](const shared_ptr<Task>& t) { return t.get() == task.get(); });
        if (task->HasThreadId()) {
            auto it = m_tasks.find(task->GetId());
            if (it != m_tasks.end() && it->second.get() == task.get()) {
                m_tasks.erase(it);
            }
        }
    }
    task->Join();
}

void TaskRunner::Response(Task* task, const shared_ptr<Packet>& packet) {
    std::lock_guard<std::mutex> lock(m_responseLock);
    m_responses.emplace_back(task, packet);
}

void TaskRunner::TaskFinished(const shared_ptr<Task>& task) {
    std::lock_guard<std::mutex> lock(m_completedLock);
    m_completed.push_back(task);
    task->SetComplete(true);
}

void TaskRunner::Service() {
    // The finished tasks are taken first: a task joins that list only after
    // its last response, so each of them has all its responses in the queue
    // taken next and stays alive (held by the list) while they are delivered.
    std::vector<shared_ptr<Task>> finished;
    {
        std::lock_guard<std::mutex> lock(m_completedLock);
        finished.swap(m_completed);
        m_completed.reserve(16);
    }

    std::vector<shared_ptr<Task>> serviced;
    {
        std::lock_guard<std::mutex> lock(m_tasksLock);
        serviced = m_servicedTasks;
    }
    for (const shared_ptr<Task>& task : serviced) {
        task->RunOnCaller();
        // Ended by itself: retired below like a task whose thread ended.
        if (task->IsTaskJoining()) {
            std::lock_guard<std::mutex> lock(m_tasksLock);
            std::erase_if(m_servicedTasks, [&](const shared_ptr<Task>& t) { return t.get() == task.get(); });
            task->SetComplete(true);
            finished.push_back(task);
        }
    }

    // The queue is taken whole, so the handlers run without the lock: a task
    // thread (real-time audio among them) never waits on a handler, and a
    // handler may itself post responses.
    std::deque<TaskMessage> responses;
    {
        std::lock_guard<std::mutex> lock(m_responseLock);
        responses.swap(m_responses);
    }
    for (TaskMessage& message : responses) {
        const shared_ptr<Packet>& packet = message.GetPacket();
        if (message.GetTask() == nullptr || !packet) {
            continue;
        }
        packet->SetPos(0);
        message.GetTask()->OnResponse(*packet);
    }

    for (const shared_ptr<Task>& task : finished) {
        task->ReleaseThread();
        task->OnComplete();
        std::lock_guard<std::mutex> tasksLock(m_tasksLock);
        if (task->HasThreadId()) {
            auto it = m_tasks.find(task->GetId());
            // A recycled thread handle may already key a newer task.
            if (it != m_tasks.end() && it->second.get() == task.get()) {
                m_tasks.erase(it);
            }
        }
    }
}

void TaskRunner::ShutdownTasks() {
    for (;;) {
        shared_ptr<Task> task;
        {
            std::lock_guard<std::mutex> lock(m_tasksLock);
            if (m_tasks.empty()) {
                break;
            }
            auto it = m_tasks.begin();
            task = it->second;
            m_tasks.erase(it);
        }
        // Joined outside the lock: a finishing task reports through the
        // finished list, whose holder may be waiting for this lock.
        task->Join();
    }
    m_Factories.clear();
    {
        std::lock_guard<std::mutex> lock(m_tasksLock);
        m_servicedTasks.clear();
    }
    {
        std::lock_guard<std::mutex> lock(m_completedLock);
        m_completed.clear();
    }
    std::lock_guard<std::mutex> lock(m_responseLock);
    std::deque<TaskMessage>().swap(m_responses);
}

size_t TaskRunner::GetTaskCount() const {
    std::lock_guard<std::mutex> lock(m_tasksLock);
    return m_tasks.size() + m_servicedTasks.size();
}

size_t TaskRunner::GetPendingResponseCount() const {
    std::lock_guard<std::mutex> lock(m_responseLock);
    return m_responses.size();
}

TaskRunner& getTaskRunner() {
    static TaskRunner runner;
    return runner;
}

}  // namespace tvk
