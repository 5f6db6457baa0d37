/*
 * Exercises the runner and its tasks with real threads, mostly through a fixture that owns a
 * private runner. RecordingTask stores what reaches each handler, under a lock for what the worker
 * writes and in a separately owned Outcome for what Service() delivers. Tests post packets, poll
 * with WaitFor until the worker has handled them, then call Service() themselves, which makes the
 * test thread the receiver of responses and completions. Fixed sleeps appear where a test shows
 * that something does not happen, or to let a thread finish.
 */
#include <gtest/gtest.h>

#include <pthread.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "bytepacking/packet.h"
#include "hal/task/task.h"
#include "hal/task/task_runner.h"
#include "hal/thread/this_thread.h"
#include "blocked_in.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk {
namespace {

using namespace std::chrono_literals;

// A packet holding `value`, its position left at the end as a writer leaves it.
shared_ptr<Packet> MakePacket(uint8_t value) {
    shared_ptr<Packet> packet = make_shared<Packet>(1);
    packet->p1(value);
    return packet;
}

// Records what reaches each handler.
class RecordingTask : public Task {
public:
    explicit RecordingTask(TaskThreadPriority priority = TASK_THREAD_PRIORITY_NORMAL) : Task(priority) {}

    // Returns a copy made under the lock, since the worker may be appending while the test
    // compares.
    std::vector<int> Messages() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_messages;
    }
    std::vector<float> IntervalDts() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_dts;
    }
    size_t IntervalCount() const {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_dts.size();
    }

    // What reaches the servicing thread; kept apart so that it outlives the task.
    struct Outcome {
        std::vector<int> responses;
        std::vector<std::thread::id> threads;
        int completeCalls = 0;
    };
    // Must stay declared before the three references below, which are bound to its fields in
    // declaration order during construction.
    std::shared_ptr<Outcome> m_outcome = std::make_shared<Outcome>();
    std::vector<int>& m_responses = m_outcome->responses;
    std::vector<std::thread::id>& m_responseThreads = m_outcome->threads;
    int& m_completeCalls = m_outcome->completeCalls;
    std::string m_threadName;
    std::atomic<pid_t> m_tid{0};
    int m_policy = -1;
    // Message value that makes the task answer and end itself.
    int m_endOn = -1;
    std::function<void(RecordingTask&, int)> m_onResponse;

    using Task::Response;

protected:
    void OnMessage(Packet& packet) override {
        const int value = packet.g1();
        {
            // The value and the facts about the thread are stored under one hold of the lock, so a
            // test that has seen the message through Messages() can then read m_threadName and
            // m_policy directly.
            std::lock_guard<std::mutex> lock(m_lock);
            m_messages.push_back(value);
            m_threadName = this_thread::GetThreadName();
            m_tid = gettid();
            sched_param param{};
            pthread_getschedparam(pthread_self(), &m_policy, &param);
        }
        // Values read back are 0 to 255, so the default of -1 matches no message. Adding 100 lets
        // a test tell the answer from the message: 5 comes back as 105.
        if (value == m_endOn) {
            Response(MakePacket(static_cast<uint8_t>(value + 100)));
            EndTask();
        }
    }
    void OnInterval(float dt, uint64_t) override {
        std::lock_guard<std::mutex> lock(m_lock);
        m_dts.push_back(dt);
    }
    void OnResponse(Packet& packet) override {
        const int value = packet.g1();
        // No lock is taken here or in OnComplete: both run on the thread that calls Service(),
        // which in these tests is the test's own thread.
        m_responses.push_back(value);
        m_responseThreads.push_back(std::this_thread::get_id());
        if (m_onResponse) {
            m_onResponse(*this, value);
        }
    }
    void OnComplete() override { ++m_completeCalls; }

private:
    mutable std::mutex m_lock;
    std::vector<int> m_messages;
    std::vector<float> m_dts;
};

// A task that overrides nothing.
class BareTask : public Task {
public:
    BareTask() : Task(TASK_THREAD_PRIORITY_NORMAL) {}
    using Task::SetInterval;
};

class TaskRunnerTest : public ::testing::Test {
protected:
    void SetUp() override {
        // AddTask only checks that the name is declared and does not call the factory, so the
        // tests create their tasks themselves and hand them in.
        m_runner.DeclareTask("TestWorker", "tests", [] { return new RecordingTask(); });
    }
    void TearDown() override { m_runner.ShutdownTasks(); }

    shared_ptr<RecordingTask> Start(int intervalMS = -1) {
        shared_ptr<RecordingTask> task(new RecordingTask());
        // -1 leaves the task without an interval, as passing it to SetInterval would be fatal. The
        // interval is set before the thread exists, so the first pass already sees it.
        if (intervalMS >= 0) {
            task->SetInterval(intervalMS);
        }
        // Empty when the runner refuses the task, hence the ASSERT_TRUE that follows each use.
        return m_runner.AddTask("TestWorker", task);
    }

    TaskRunner m_runner;
};

TEST_F(TaskRunnerTest, UndeclaredNameLogsAndStartsNoThread) {
    test::LogCapture log;
    shared_ptr<RecordingTask> task(new RecordingTask());
    EXPECT_FALSE(m_runner.AddTask("NoSuchWorker", task));
    EXPECT_TRUE(log.Contains("RUN_TASK(NoSuchWorker) used without DECLARE_TASK(NoSuchWorker)"));
    EXPECT_FALSE(task->HasThreadId());
    EXPECT_EQ(m_runner.GetTaskCount(), 0u);
    // Gives a thread started by mistake the time to raise the ready flag.
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(task->IsReady());
}

TEST_F(TaskRunnerTest, StartedTaskRunsOnAThreadNamedAfterIt) {
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    EXPECT_EQ(m_runner.GetTaskCount(), 1u);
    EXPECT_EQ(task->GetTaskName(), "TestWorker");
    task->Message(MakePacket(1));
    ASSERT_TRUE(test::WaitFor([&] { return task->Messages().size() == 1; }));
    // The flag is raised before the loop starts, so it is certain to be set once a message has
    // been handled.
    EXPECT_TRUE(task->IsReady());
    EXPECT_EQ(task->m_threadName, "TestWorker");
}

TEST_F(TaskRunnerTest, MessagesAreHandledInOrderFromTheStart) {
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    for (uint8_t i = 1; i <= 5; ++i) {
        task->Message(MakePacket(i));  // each packet is read from position 0
    }
    ASSERT_TRUE(test::WaitFor([&] { return task->Messages().size() == 5; }));
    EXPECT_EQ(task->Messages(), (std::vector<int>{1, 2, 3, 4, 5}));
    EXPECT_EQ(task->IntervalCount(), 0u);  // no interval: nothing but messages
}

TEST_F(TaskRunnerTest, NoMessageIsLeftWaitingWhenPostedOneByOne) {
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    // Posting from another thread races with the worker going to sleep; the yield at every seventh
    // packet gives it chances to empty the queue and do so. A lost wake-up at the end would leave
    // the count short of 2000.
    std::thread poster([&] {
        for (int i = 0; i < 2000; ++i) {
            task->Message(MakePacket(static_cast<uint8_t>(i)));
            if (i % 7 == 0) std::this_thread::yield();
        }
    });
    poster.join();
    ASSERT_TRUE(test::WaitFor([&] { return task->Messages().size() == 2000; }));
    const std::vector<int> got = task->Messages();
    for (int i = 0; i < 2000; ++i) {
        // Each value travels as one byte, so 256 reads back as 0 and the last one, 1999, as 207.
        ASSERT_EQ(got[i], i % 256) << i;
    }
}

TEST_F(TaskRunnerTest, HundredMillisecondIntervalRunsAboutTenTimesASecond) {
    const auto started = std::chrono::steady_clock::now();
    shared_ptr<RecordingTask> task = Start(100);
    ASSERT_TRUE(task);
    // However long a loaded machine takes over the first few calls: they are
    // at least one interval apart and all fall inside the window.
    ASSERT_TRUE(test::WaitFor([&] { return task->IntervalCount() >= 4; }));
    // Joined before the clock is read, so no call can fall outside the measured window.
    task->Join();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
    const std::vector<float> dts = task->IntervalDts();
    // The first call comes at once and the others at least 0.1 s apart: a window of 0.35 s allows
    // 3 + 1 = 4 calls, at 0, 0.1, 0.2 and 0.3 s.
    EXPECT_LE(dts.size(), static_cast<size_t>(elapsed / 0.1) + 1);
    double spanned = 0;
    // Skips the first entry, which is measured from a last-interval time of zero and so holds the
    // whole clock reading. The bound of 0.099 leaves room for rounding to float.
    for (size_t i = 1; i < dts.size(); ++i) {
        EXPECT_GT(dts[i], 0.099f) << i;
        spanned += dts[i];
    }
    // The sum is the time from the first call to the last, which must fit in the window; the extra
    // millisecond absorbs rounding.
    EXPECT_LE(spanned, elapsed + 0.001);
}

TEST_F(TaskRunnerTest, ZeroIntervalRunsOnEveryPass) {
    shared_ptr<RecordingTask> task = Start(0);
    ASSERT_TRUE(task);
    // So many calls without one message show that a zero interval makes Wait yield instead of
    // sleeping.
    EXPECT_TRUE(test::WaitFor([&] { return task->IntervalCount() > 200; }));
    task->Message(MakePacket(9));
    EXPECT_TRUE(test::WaitFor([&] { return task->Messages().size() == 1; }));
}

TEST_F(TaskRunnerTest, JoinWakesATaskAsleepWithoutInterval) {
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    task->Message(MakePacket(1));
    ASSERT_TRUE(test::WaitFor([&] { return task->Messages().size() == 1; }));
    // Asleep on its wake condition, with nothing to wake it but the join.
    ASSERT_TRUE(test::WaitUntilBlockedIn(task->m_tid, test::FutexCalls()));
    std::atomic<bool> joined{false};
    // Joining on a second thread lets the test report a join that hangs, instead of hanging with
    // it.
    std::thread joiner([&] {
        task->Join();
        joined = true;
    });
    EXPECT_TRUE(test::WaitFor([&] { return joined.load(); }));
    if (!joined) task->Message(MakePacket(2));  // wakes it, so that a join that did not ends
    joiner.join();
    // TaskFinished sets this on the task's thread before that thread ends, so it holds once Join
    // has returned.
    EXPECT_TRUE(task->IsComplete());
    EXPECT_TRUE(task->IsTaskJoining());
}

TEST_F(TaskRunnerTest, ResponsesReachTheOwnerOnlyThroughService) {
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    task->Message(MakePacket(1));
    ASSERT_TRUE(test::WaitFor([&] { return task->Messages().size() == 1; }));
    // Posted from the task's thread, as a worker does.
    std::thread([&] {
        task->Response(MakePacket(7));
        task->Response(MakePacket(8));
    }).join();
    // Leaves time for a response delivered without Service() to show up.
    std::this_thread::sleep_for(10ms);
    EXPECT_TRUE(task->m_responses.empty());
    EXPECT_EQ(m_runner.GetPendingResponseCount(), 2u);

    m_runner.Service();
    EXPECT_EQ(task->m_responses, (std::vector<int>{7, 8}));
    ASSERT_EQ(task->m_responseThreads.size(), 2u);
    EXPECT_EQ(task->m_responseThreads[0], std::this_thread::get_id());
    EXPECT_EQ(m_runner.GetPendingResponseCount(), 0u);
    // The first call took the queue whole, so a second one must deliver nothing again.
    m_runner.Service();
    EXPECT_EQ(task->m_responses.size(), 2u);
}

TEST_F(TaskRunnerTest, AResponseHandlerMayRespondAgain) {
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    task->m_onResponse = [](RecordingTask& self, int value) {
        // Runs while Service() walks the batch it has taken, so the new packet lands in the queue
        // for the next call. 1 posts 2, 2 posts 3 and 3 posts nothing, which takes three calls.
        if (value < 3) self.Response(MakePacket(static_cast<uint8_t>(value + 1)));
    };
    task->Response(MakePacket(1));
    m_runner.Service();
    EXPECT_EQ(task->m_responses, (std::vector<int>{1}));
    m_runner.Service();
    m_runner.Service();
    EXPECT_EQ(task->m_responses, (std::vector<int>{1, 2, 3}));
}

// A task run on the service has no thread: Service() handles its messages,
// then its interval, and delivers what it answered in the same call, so the
// caller knows the task has done everything it was sent.
TEST_F(TaskRunnerTest, ATaskRunOnTheServiceFinishesItsWorkWithinOneCall) {
    // Must come before Start(): the runner chooses between a thread and the service when the task
    // is added.
    m_runner.RunOnService("TestWorker");
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    EXPECT_FALSE(task->HasThreadId());
    EXPECT_EQ(m_runner.GetTaskCount(), 1u);
    task->m_onResponse = [](RecordingTask& self, int value) { self.Response(MakePacket(uint8_t(value + 1))); };
    task->Message(MakePacket(1));
    task->Message(MakePacket(2));
    EXPECT_TRUE(task->Messages().empty());  // nothing before Service()
    m_runner.Service();
    EXPECT_EQ(task->Messages(), (std::vector<int>{1, 2}));
    // Equal to the caller's name because OnMessage ran on this very thread.
    EXPECT_EQ(task->m_threadName, this_thread::GetThreadName());
    EXPECT_EQ(task->IntervalCount(), 0u);  // none set

    task->SetInterval(1000);  // the period does not matter on the service
    m_runner.Service();
    m_runner.Service();
    // Two calls give two intervals although 1000 ms have not passed, since RunOnCaller does not
    // look at the due time.
    EXPECT_EQ(task->IntervalCount(), 2u);

    // Its answer arrives in the Service() that ran it; one a handler posts
    // waits for the next, as for any task.
    task->m_endOn = 3;
    task->Message(MakePacket(3));
    m_runner.Service();
    // Message 3 is answered with 103 and delivered in this call; the handler then posts 104, which
    // stays queued.
    EXPECT_EQ(task->m_responses, (std::vector<int>{103}));
    // It ended itself: retired once, like a task whose thread ended.
    EXPECT_EQ(task->m_completeCalls, 1);
    EXPECT_EQ(m_runner.GetTaskCount(), 0u);
    task->Message(MakePacket(4));
    m_runner.Service();
    // Still 1, 2 and 3: the task has left the serviced list, so message 4 stays in its queue. Only
    // the waiting response 104 was delivered by this call.
    EXPECT_EQ(task->Messages().size(), 3u);
    EXPECT_EQ(task->m_completeCalls, 1);

    shared_ptr<RecordingTask> removed = Start();
    ASSERT_TRUE(removed);
    // There is no thread to join here, so removal takes the task off the serviced list and marks
    // it as joining.
    m_runner.RemoveTask(removed);
    EXPECT_EQ(m_runner.GetTaskCount(), 0u);
    removed->Message(MakePacket(5));
    m_runner.Service();
    EXPECT_TRUE(removed->Messages().empty());
    // Other names still get threads.
    m_runner.DeclareTask("Threaded", "tests", [] { return new RecordingTask(); });
    shared_ptr<RecordingTask> threaded = m_runner.AddTask("Threaded", make_shared<RecordingTask>());
    ASSERT_TRUE(threaded);
    EXPECT_TRUE(threaded->HasThreadId());
}

TEST_F(TaskRunnerTest, ServiceDeliversTheLastResponsesThenRetiresTheTaskOnce) {
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    task->m_endOn = 5;
    task->Message(MakePacket(5));
    ASSERT_TRUE(test::WaitFor([&] { return task->IsComplete() && task->IsReady(); }));
    // The runner alone keeps the finished task now; it must stay alive for
    // its last response and its completion.
    std::shared_ptr<RecordingTask::Outcome> outcome = task->m_outcome;
    // From here on results are read through outcome alone, as Service() may drop the last
    // reference and destroy the task.
    task.reset();
    // IsComplete() turns true as early as EndTask(), inside the handler, so the pause gives the
    // thread time to reach the runner's finished list.
    std::this_thread::sleep_for(10ms);
    EXPECT_EQ(m_runner.GetTaskCount(), 1u);

    m_runner.Service();
    EXPECT_EQ(outcome->responses, (std::vector<int>{105}));
    EXPECT_EQ(outcome->completeCalls, 1);
    EXPECT_EQ(m_runner.GetTaskCount(), 0u);
}

TEST_F(TaskRunnerTest, RetirementHappensOnlyInService) {
    shared_ptr<RecordingTask> task = Start();
    ASSERT_TRUE(task);
    task->m_endOn = 1;
    task->Message(MakePacket(1));
    // The response is posted before the task ends itself, so seeing it does not mean that the
    // thread has finished.
    ASSERT_TRUE(test::WaitFor([&] { return m_runner.GetPendingResponseCount() == 1; }));
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(task->m_completeCalls, 0);
    EXPECT_EQ(m_runner.GetTaskCount(), 1u);
    // Service() is repeated inside the wait because the thread may join the finished list just
    // after a call has looked at it.
    ASSERT_TRUE(test::WaitFor([&] {
        m_runner.Service();
        return task->m_completeCalls > 0;
    }));
    m_runner.Service();
    EXPECT_EQ(task->m_completeCalls, 1);
    EXPECT_EQ(task->m_responses, (std::vector<int>{101}));
    EXPECT_EQ(m_runner.GetTaskCount(), 0u);
}

TEST_F(TaskRunnerTest, RemoveTaskJoinsAndForgetsTheTask) {
    shared_ptr<RecordingTask> a = Start();
    shared_ptr<RecordingTask> b = Start(10);
    ASSERT_TRUE(a && b);
    EXPECT_EQ(m_runner.GetTaskCount(), 2u);
    m_runner.RemoveTask(a);
    EXPECT_TRUE(a->IsComplete());
    EXPECT_EQ(m_runner.GetTaskCount(), 1u);
    m_runner.Service();
    // Removal takes the task out of the runner's map, but its ending thread still put it in the
    // finished list, so the next Service() calls OnComplete once.
    EXPECT_EQ(a->m_completeCalls, 1);
    EXPECT_FALSE(b->IsComplete());
}

TEST_F(TaskRunnerTest, ShutdownJoinsEverythingAndDropsPendingWork) {
    // One worker that sleeps without an interval and one that never sleeps, so the shutdown has to
    // end both kinds.
    shared_ptr<RecordingTask> a = Start();
    shared_ptr<RecordingTask> b = Start(0);
    ASSERT_TRUE(a && b);
    a->Response(MakePacket(1));
    m_runner.ShutdownTasks();
    EXPECT_TRUE(a->IsComplete());
    EXPECT_TRUE(b->IsComplete());
    EXPECT_EQ(m_runner.GetTaskCount(), 0u);
    m_runner.Service();
    EXPECT_TRUE(a->m_responses.empty());
    // Unlike RemoveTask, a shutdown clears the finished list too, so a later Service() has nothing
    // to complete.
    EXPECT_EQ(a->m_completeCalls, 0);
    EXPECT_FALSE(m_runner.IsTaskDeclared("TestWorker"));
}

TEST_F(TaskRunnerTest, DeclaringAgainReplacesTheFactory) {
    int made = 0;
    m_runner.DeclareTask("TestWorker", "other", [&made] {
        ++made;
        return new RecordingTask();
    });
    // The factory returns a plain pointer that the caller owns, hence the delete below. Only the
    // second factory counts its calls, so a count of 1 shows that it replaced the first.
    Task* task = m_runner.GetTaskFactory("TestWorker")();
    EXPECT_EQ(made, 1);
    delete task;
}

TEST_F(TaskRunnerTest, RealTimeTaskRunsWithOrWithoutPrivileges) {
    test::LogCapture log;
    m_runner.DeclareTask("AudioWorker", "tests", [] { return new RecordingTask(); });
    shared_ptr<RecordingTask> task(new RecordingTask(TASK_THREAD_PRIORITY_REALTIME));
    ASSERT_TRUE(m_runner.AddTask("AudioWorker", task));
    // Posted after AddTask has returned, by which time the priority change has been made or
    // refused, so the policy recorded with this message is the final one.
    task->Message(MakePacket(3));
    ASSERT_TRUE(test::WaitFor([&] { return task->Messages().size() == 1; }));
    if (task->m_policy != SCHED_FIFO) {
        EXPECT_TRUE(log.Contains("running at normal priority"));
    }
}

TEST(TaskDefaults, MissingHandlersLogEachTime) {
    test::LogCapture log;
    TaskRunner runner;
    runner.DeclareTask("Bare", "tests", [] { return new BareTask(); });
    shared_ptr<BareTask> task(new BareTask());
    task->SetInterval(20);
    ASSERT_TRUE(runner.AddTask("Bare", task));
    task->Message(MakePacket(1));
    task->Message(MakePacket(2));
    task->Response(MakePacket(3));
    // Two messages give exactly two log entries, while intervals keep coming every 20 ms, so their
    // count has only a lower bound.
    ASSERT_TRUE(test::WaitFor([&] {
        return log.Count("OnMessage called with no OnMessage handler") == 2 &&
               log.Count("SetInterval(20) used, but no OnInterval handler defined") >= 2;
    }));
    runner.Service();
    EXPECT_EQ(log.Count("OnResponse called with no OnResponse handler"), 1u);
    runner.ShutdownTasks();
}

TEST(TaskRunnerDeathTest, NegativeIntervalIsFatal) {
    // This style runs the test again in a fresh process instead of carrying on from a fork, which
    // matters in a program that starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    BareTask task;
    EXPECT_DEATH(task.SetInterval(-1), "milliseconds >= 0");
}

TEST(TaskRunnerDeathTest, FactoryOfAnUndeclaredNameIsFatal) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TaskRunner runner;
    EXPECT_DEATH(runner.GetTaskFactory("Nowhere"), "Could not find registered class called: Nowhere");
}

TEST(TaskRunnerGlobal, OneRunnerForTheProcess) {
    EXPECT_EQ(&getTaskRunner(), &getTaskRunner());
    std::atomic<TaskRunner*> other{nullptr};
    // Asks from a second thread as well, where a runner kept per thread would have a different
    // address.
    std::thread([&] { other = &getTaskRunner(); }).join();
    EXPECT_EQ(other.load(), &getTaskRunner());
}

}  // namespace
}  // namespace tvk
