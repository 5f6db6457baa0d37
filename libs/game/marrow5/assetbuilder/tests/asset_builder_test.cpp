// The asset builder on real threads: jobs through their states on the owner
// thread, workers by priority on the named "AssetWorker-%u" threads with
// their own bucket tables, pinned jobs, results and failures, the
// requester's handle, shutdown with work queued, and the function job.
#include "game/marrow5/assetbuilder/asset_builder.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "assert_capture.h"
#include "game/marrow5/assetbuilder/build_request.h"
#include "game/marrow5/assetbuilder/jobs/buildfunction/build_function.h"
#include "game/marrow5/assetbuilder/tests/scripted_job.h"
#include "log_capture.h"
#include "wait_for.h"

namespace tvk::game {
namespace {

using test::Gate;
using test::Journal;
using test::Script;
using test::ScriptedJob;
using tvk::test::WaitFor;

// Drives builders from the test thread, which plays the owner: a test scripts a job's answers,
// submits it and calls Service until the job ends. Worker runs are recorded in one journal per
// test, so order, thread and count can be checked after the threads have moved on. Where a test
// needs a worker at a known point, the script holds it at a gate, and the test waits for the gate
// to report it before it looks at any state.
class AssetBuilderTest : public ::testing::Test {
protected:
    // Returned by pointer so that a test can end the builder at a moment it picks, as the shutdown
    // test does with reset(). With 0 threads only the owner-thread part of a job can run.
    std::unique_ptr<AssetBuilder> Make(unsigned threads) {
        auto builder = std::make_unique<AssetBuilder>(threads);
        test::InitialiseWithStandIns(*builder);
        return builder;
    }
    // A wantedThread of -1 pins the job to no thread; 0 and up name a worker by its index. Script
    // and journal are passed by reference, so a test declares them ahead of the job.
    shared_ptr<ScriptedJob> Job(Script& script, AssetJobPriority priority = 1, int wantedThread = -1) {
        return bucket_make_shared<ScriptedJob>(script, m_journal, priority, wantedThread);
    }
    // Services until the job is finished (or ten seconds).
    static bool ServiceUntilFinished(AssetBuilder& builder, const AssetJob& job) {
        // The condition does work as well as testing: a job reaches its finished state inside
        // Service, so a wait that only looked at the job would time out. Other pending jobs of the
        // builder advance in the same polls. False means that the time ran out, and finished does
        // not mean successful, so callers check the result separately.
        return WaitFor([&] {
            builder.Service();
            return job.IsFinished();
        });
    }

    Journal m_journal;
};

TEST_F(AssetBuilderTest, RunFirstIsAskedOncePerServiceUntilReadyAndQueuedInTheSameCall) {
    auto builder = Make(1);
    Script script;
    // One answer per ask: Service calls 1 to 3 get NOTLOADED and the fourth gets READY, which is
    // where the counts 3 and 4 below come from.
    script.first = {&DataStatus::NOTLOADED, &DataStatus::NOTLOADED, &DataStatus::NOTLOADED, &DataStatus::READY};
    Gate gate;
    script.gate = &gate;
    auto job = Job(script);
    builder->SubmitJob(job);
    EXPECT_EQ(job->GetState(), AssetJob::STATE_QUEUED);
    // Call n must leave the count at exactly n. A Service that asked twice, or skipped a job that
    // was not ready, would break the equality on its first round.
    for (int call = 1; call <= 3; ++call) {
        builder->Service();
        EXPECT_EQ(job->m_firstAsked, call);
        EXPECT_EQ(job->GetState(), AssetJob::STATE_QUEUED);
        EXPECT_EQ(m_journal.workersMade.load(), 0);
    }
    // The READY answer and the making of the worker fall in this one call; a builder that left the
    // queueing to the next Service would still show no worker here.
    builder->Service();
    EXPECT_EQ(job->m_firstAsked, 4);
    EXPECT_EQ(m_journal.workersMade.load(), 1);
    // Only a lower bound holds here, because the worker thread may already have taken the entry
    // and moved the state on. The exact state is checked after the gate has reported the worker.
    EXPECT_GE(job->GetState(), AssetJob::STATE_AWAIT_WORKER_REPLY);
    // The worker reaches the gate: it took the entry in state 3 and moved it on.
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting() == 1; }));
    EXPECT_EQ(job->GetState(), AssetJob::STATE_AWAIT_WORKER_SERVICE);
    builder->Service();  // never waits for the worker
    // A job held in its worker still counts as pending; it leaves the count only when the owner
    // finishes it.
    EXPECT_EQ(builder->GetPendingJobCount(), 1u);
    gate.Open();
    ASSERT_TRUE(ServiceUntilFinished(*builder, *job));
    // Still 4 after all the polling above: once the first stage has answered READY it is not asked
    // again.
    EXPECT_EQ(job->m_firstAsked, 4);
    EXPECT_TRUE(job->IsSuccessful());
    EXPECT_EQ(job->m_decoded, 1);
    EXPECT_EQ(builder->GetPendingJobCount(), 0u);
}

TEST_F(AssetBuilderTest, AJobEndsWithoutAWorkerWhenItsInputsAreMissingOrGiveNoRequest) {
    struct Case {
        const char* name;
        const DataStatus* first;
        bool setRequestData;
        AssetJobResult result;
    } const cases[] = {
        {"missing", &DataStatus::MISSING, true, ASSET_JOB_RESULT_MISSING_DATA},
        {"ready without a request", &DataStatus::READY, false, ASSET_JOB_RESULT_FAILED},
    };
    // Both cases share the builder and the journal, so the pending count has to be back at zero
    // after each one, and the final worker count covers the two together.
    auto builder = Make(2);
    for (const Case& c : cases) {
        Script script;
        script.first = {c.first};
        script.setRequestData = c.setRequestData;
        auto job = Job(script);
        builder->SubmitJob(job);
        // One Service is enough and no wait is needed, since neither case reaches a worker thread.
        builder->Service();
        EXPECT_TRUE(job->IsFinished()) << c.name;
        EXPECT_EQ(job->GetResult(), c.result) << c.name;
        // Missing inputs and a READY that set no request data both end the job without a result;
        // this flag is how a requester tells the first from the second.
        EXPECT_EQ(job->IsMissingData(), c.result == ASSET_JOB_RESULT_MISSING_DATA) << c.name;
        EXPECT_EQ(job->GetFinalResult(), nullptr) << c.name;
        EXPECT_EQ(builder->GetPendingJobCount(), 0u) << c.name;
        EXPECT_EQ(job->m_decoded, 0) << c.name;
    }
    EXPECT_EQ(m_journal.workersMade.load(), 0);
}

TEST_F(AssetBuilderTest, OneWorkerServesTheHigherPriorityFirst) {
    auto builder = Make(1);
    Gate gate;
    Script blocker;
    blocker.tag = 1;
    blocker.gate = &gate;
    auto first = Job(blocker, 100);
    builder->SubmitJob(first);
    builder->Service();
    // The only worker must be inside the blocker before the other two are submitted. From then on
    // it cannot choose again until the gate opens, so both candidates are sure to be in the queue
    // at its next choice.
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting() == 1; }));
    Script low;
    low.tag = 5;
    Script high;
    high.tag = 9;
    auto five = Job(low, 5);
    auto nine = Job(high, 9);
    // The lower priority goes in first, so a plain first-come queue would give 1, 5, 9 instead of
    // the expected 1, 9, 5.
    builder->SubmitJob(five);
    builder->SubmitJob(nine);
    builder->Service();  // both queued while the worker is held
    gate.Open();
    // Job 5 runs last, so waiting for it lets job 9 through on the way.
    ASSERT_TRUE(ServiceUntilFinished(*builder, *five));
    ASSERT_TRUE(ServiceUntilFinished(*builder, *nine));
    const std::vector<test::WorkerRun> runs = m_journal.Runs();
    ASSERT_EQ(runs.size(), 3u);
    EXPECT_EQ(runs[0].job, 1);
    EXPECT_EQ(runs[1].job, 9);
    EXPECT_EQ(runs[2].job, 5);
}

TEST_F(AssetBuilderTest, WorkersAreNamedAndHaveTheirOwnBucketTables) {
    auto builder = Make(3);
    std::vector<shared_ptr<ScriptedJob>> jobs;
    // Sized before the loop so that no element moves while jobs are made from references to them.
    std::vector<Script> scripts(3);
    for (int i = 0; i < 3; ++i) {
        scripts[i].tag = i;
        // Job i is tagged i and pinned to thread i, which lets the checks below compare the tag
        // with the thread index. Unpinned, one quick thread could take all three jobs and the
        // other two names would never appear.
        jobs.push_back(Job(scripts[i], 1, i));
        builder->SubmitJob(jobs.back());
    }
    for (const auto& job : jobs) ASSERT_TRUE(ServiceUntilFinished(*builder, *job));
    std::set<std::string> names;
    for (const test::WorkerRun& run : m_journal.Runs()) {
        EXPECT_EQ(run.threadIndex, run.job);
        EXPECT_EQ(run.threadName, "AssetWorker-" + std::to_string(run.threadIndex));
        EXPECT_EQ(run.buckets, 11u);  // bucket 0 and ten more
        names.insert(run.threadName);
    }
    // A set drops repeats, so three names mean three different threads.
    EXPECT_EQ(names.size(), 3u);
}

TEST_F(AssetBuilderTest, AJobPinnedToAThreadIsNeverRunByAnother) {
    // Declared ahead of the builder and so destroyed after it: the capture covers everything the
    // worker threads log during the builder's life.
    tvk::test::LogCapture log;
    auto builder = Make(2);
    // Thread 1 is held by a first pinned job; thread 0 then meets the second
    // one on top and leaves it for thread 1.
    Gate gate;
    Script holder;
    holder.tag = 1;
    holder.gate = &gate;
    auto held = Job(holder, 10, 1);
    builder->SubmitJob(held);
    builder->Service();
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting() == 1; }));
    Script pinned;
    pinned.tag = 2;
    auto job = Job(pinned, 10, 1);
    builder->SubmitJob(job);
    builder->Service();
    // Two messages show that thread 0 put the entry back and met it again, so the job is neither
    // lost nor run after its first retrieval by the wrong thread.
    ASSERT_TRUE(WaitFor([&] { return log.Count("Job was retrieved on wrong asset thread (wanted 1), retrying...") >= 2; }));
    EXPECT_FALSE(job->IsFinished());
    gate.Open();
    ASSERT_TRUE(ServiceUntilFinished(*builder, *job));
    for (const test::WorkerRun& run : m_journal.Runs()) EXPECT_EQ(run.threadIndex, 1) << run.job;
    // Exactly two runs, the holder and the pinned job: the retrievals by thread 0 ended before the
    // job's worker was run.
    EXPECT_EQ(m_journal.Runs().size(), 2u);
}

TEST_F(AssetBuilderTest, AWorkerThatIsNotReadyRunsAgainWithTheRequestDataItAlreadyHas) {
    auto builder = Make(2);
    Script script;
    // Two NOTLOADED answers and then READY make three runs of one worker, which is the 3 expected
    // in both the journal and the request data count.
    script.worker = {&DataStatus::NOTLOADED, &DataStatus::NOTLOADED, &DataStatus::READY};
    auto job = Job(script);
    builder->SubmitJob(job);
    ASSERT_TRUE(ServiceUntilFinished(*builder, *job));
    EXPECT_TRUE(job->IsSuccessful());
    EXPECT_EQ(m_journal.Runs().size(), 3u);
    EXPECT_EQ(m_journal.workersMade.load(), 1);  // the same entry came back
    EXPECT_EQ(job->m_worker->m_requestDataSeen[1], 3);
    // After three runs the worker still refers to the request data that the job holds, so a retry
    // does not start from a different request.
    EXPECT_EQ(job->m_worker->GetRequestData(), job->GetJobRequestData());
}

TEST_F(AssetBuilderTest, WorkerAnswersEndTheJob) {
    struct Case {
        const char* name;
        const DataStatus* answer;
        // Set to true in the missing case as well, so that case shows the MISSING answer deciding
        // the outcome even when the script lets the worker give a result.
        bool givesResult;
        AssetJobResult result;
    } const cases[] = {
        {"ready with a result", &DataStatus::READY, true, ASSET_JOB_RESULT_SUCCESS},
        {"ready without one", &DataStatus::READY, false, ASSET_JOB_RESULT_FAILED},
        {"missing", &DataStatus::MISSING, true, ASSET_JOB_RESULT_MISSING_DATA},
    };
    auto builder = Make(2);
    for (const Case& c : cases) {
        Script script;
        script.worker = {c.answer};
        script.workerGivesResult = c.givesResult;
        auto job = Job(script);
        // A request that held an older object.
        BuildRequest<test::ScriptedResult, ScriptedJob> request(tvk::make_shared<test::ScriptedResult>(), job);
        builder->SubmitJob(job);
        ASSERT_TRUE(ServiceUntilFinished(*builder, *job)) << c.name;
        EXPECT_EQ(job->GetResult(), c.result) << c.name;
        // Decoding belongs to success alone: it runs once there and not at all after a failure or
        // missing data.
        EXPECT_EQ(job->m_decoded, c.result == ASSET_JOB_RESULT_SUCCESS ? 1 : 0) << c.name;
        const bool success = c.result == ASSET_JOB_RESULT_SUCCESS;
        EXPECT_EQ(request.IsTaskDone(), success) << c.name;
        // The request began with an object, so being empty after a failure means the older object
        // was let go too. A requester that wants to keep it needs its own reference.
        EXPECT_EQ(request.IsEmpty(), !success) << c.name;
        EXPECT_FALSE(request.IsTaskRunning()) << c.name;
    }
}

TEST_F(AssetBuilderTest, ASuccessWhoseDecodeGivesNothingAssertsAndFails) {
    tvk::test::AssertCapture asserts;
    auto builder = Make(1);
    Script script;
    // The worker succeeds and only the owner's decode comes back with nothing, so the job is
    // already marked successful when the check fires.
    script.decodeGivesResult = false;
    auto job = Job(script);
    builder->SubmitJob(job);
    ASSERT_TRUE(ServiceUntilFinished(*builder, *job));
    ASSERT_EQ(asserts.Count(), 1u);
    EXPECT_EQ(asserts.LastMessage(), "Asset job marked as successful but result is null");
    // The result is turned from success to failure, so a requester never sees a successful job
    // with a null result.
    EXPECT_EQ(job->GetResult(), ASSET_JOB_RESULT_FAILED);
    EXPECT_EQ(job->GetFinalResult(), nullptr);
    EXPECT_EQ(builder->GetPendingJobCount(), 0u);
}

TEST_F(AssetBuilderTest, ARequestHoldingAnObjectAndARunningJobIsRunningUntilTheNewAssetArrives) {
    auto builder = Make(1);
    Gate gate;
    Script script;
    script.tag = 7;
    script.gate = &gate;
    auto job = Job(script);
    auto old = tvk::make_shared<test::ScriptedResult>();
    BuildRequest<test::ScriptedResult, ScriptedJob> request;
    EXPECT_TRUE(request.IsEmpty());
    EXPECT_FALSE(request.IsTaskRunning());
    // Handing over the old object together with the job lets the requester go on using the old one
    // while the new one is built.
    request.SetObjAndTask(old, job);
    builder->SubmitJob(job);
    builder->Service();
    // No wait for the gate is needed: whether the worker is still queued or already held, the job
    // cannot finish, and the request must answer the same in both cases.
    EXPECT_FALSE(request.IsTaskDone());
    EXPECT_TRUE(request.IsTaskRunning());
    EXPECT_EQ(request.GetObj(), old);
    gate.Open();
    ASSERT_TRUE(ServiceUntilFinished(*builder, *job));
    EXPECT_TRUE(request.IsTaskDone());
    ASSERT_NE(request.GetObj(), nullptr);
    EXPECT_NE(request.GetObj(), old);
    EXPECT_EQ(request.GetObj()->tag, 7);
    // Once done, the request no longer refers to its job, so a finished handle does not keep the
    // job alive.
    EXPECT_EQ(request.GetTask(), nullptr);
    // An object that is already constructed counts as done without any job having run.
    request.SetConstructedObj(old);
    EXPECT_TRUE(request.IsTaskDone());
    request.Clear();
    EXPECT_TRUE(request.IsEmpty());
}

TEST_F(AssetBuilderTest, JobIdsStartAgainAtZeroAfter65536) {
    // No worker threads are needed, since a MISSING first answer ends each job in the owner's
    // Service.
    auto builder = Make(0);
    Script script;
    script.first = {&DataStatus::MISSING};
    // Ids are counted for the process: run on to 65535 first.
    int32_t previous = -1;
    // The counter may stand anywhere when this test starts. From a start of 0, the id 65535 comes
    // with the 65536th job, so the bound is enough from every start. The loop stops on the last
    // id, before the wrap would break the previous + 1 check.
    for (int i = 0; i <= 65536 && previous != AssetJob::ID_LIMIT; ++i) {
        auto job = Job(script);
        builder->SubmitJob(job);
        if (previous != -1) {
            EXPECT_EQ(job->GetID(), previous + 1);
        }
        previous = job->GetID();
        // Ends the job at once, so the pending list does not grow over tens of thousands of
        // rounds.
        builder->Service();
    }
    ASSERT_EQ(previous, AssetJob::ID_LIMIT);
    // Expecting 1 after 0 shows that counting goes on normally after the wrap.
    for (int32_t expected : {0, 1}) {
        auto job = Job(script);
        builder->SubmitJob(job);
        EXPECT_EQ(job->GetID(), expected);
        builder->Service();
    }
}

TEST_F(AssetBuilderTest, DestroyingTheBuilderFinishesTheCurrentJobAndDropsTheQueue) {
    auto builder = Make(1);
    Gate gate;
    Script current;
    current.tag = 1;
    current.gate = &gate;
    auto running = Job(current, 10);
    builder->SubmitJob(running);
    builder->Service();
    ASSERT_TRUE(WaitFor([&] { return gate.Waiting() == 1; }));
    std::vector<Script> scripts(3);
    std::vector<shared_ptr<ScriptedJob>> queued;
    for (Script& s : scripts) {
        s.tag = 2;
        queued.push_back(Job(s));
        builder->SubmitJob(queued.back());
    }
    // Gives the three jobs their workers and puts them in the queue, where the held thread cannot
    // reach them. This is the state they are expected to keep to the end.
    builder->Service();
    // The held job ends only once the destruction has told the threads to
    // stop, however long this thread takes to get there.
    static Gate* heldGate = nullptr;
    heldGate = &gate;
    // Opening the gate before reset() would race: the worker could finish the held job and take a
    // queued one before it was told to stop.
    AssetBuilder::SetStopHookForTesting([] { heldGate->Open(); });
    builder.reset();  // returns once the held job is done
    // The hook is set for the class and not for one builder, so it is cleared before the gate it
    // points to goes out of scope.
    AssetBuilder::SetStopHookForTesting(nullptr);
    const std::vector<test::WorkerRun> runs = m_journal.Runs();
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].job, 1);
    // The worker's part is complete, but no Service followed it, so the job stays short of
    // finished.
    EXPECT_EQ(running->GetState(), AssetJob::STATE_WORKER_DONE);
    for (const auto& job : queued) EXPECT_EQ(job->GetState(), AssetJob::STATE_AWAIT_WORKER_REPLY);
}

TEST_F(AssetBuilderTest, AFunctionRunsOnceOnEveryThread) {
    for (unsigned threads : {0u, 1u, 3u}) {
        auto builder = Make(threads);
        std::mutex mutex;
        // A multiset keeps repeats, so a thread that ran the function twice while another ran it
        // not at all would show, even though the total would be right.
        std::multiset<std::string> names;
        std::atomic<unsigned> calls{0};
        builder->RunFunctionOnAllThreads([&] {
            {
                std::lock_guard<std::mutex> lock(mutex);
                names.insert(this_thread::GetThreadName());
            }
            // Counted once the lock is given back: the waiter may leave the
            // scope of the mutex as soon as it sees the count.
            ++calls;
        });
        ASSERT_TRUE(WaitFor([&] { return calls.load() == threads; })) << threads;
        builder->Service();  // the jobs bypass the pending list
        EXPECT_EQ(builder->GetPendingJobCount(), 0u);
        // Leaves time for a surplus call to arrive. The wait above ends as soon as the count is
        // reached and could not see one.
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        EXPECT_EQ(calls.load(), threads);
        std::multiset<std::string> expected;
        for (unsigned i = 0; i < threads; ++i) expected.insert("AssetWorker-" + std::to_string(i));
        EXPECT_EQ(names, expected) << threads;
    }
}

TEST_F(AssetBuilderTest, AFunctionJobRunsOnItsThreadAndAnEmptyCallableCompletes) {
    auto builder = Make(3);
    std::atomic<int> ranOn{-1};
    // The name is "AssetWorker-" and a number; skipping its 12 characters leaves the number, so
    // "AssetWorker-2" stores 2. The start value of -1 would show that the function never ran.
    auto pinned = bucket_make_shared<BuildFunctionMain>(
        1, tvk::make_shared<BuildFunction>([&] { ranOn = std::stoi(this_thread::GetThreadName() + 12); }), 2);
    auto empty = bucket_make_shared<BuildFunctionMain>(1, tvk::make_shared<BuildFunction>(), -1);
    // Here there is no function object at all, where the job above has one with nothing in it.
    // Both are expected to complete like a normal job.
    auto none = bucket_make_shared<BuildFunctionMain>(1, shared_ptr<BuildFunction>(), -1);
    for (const auto& job : {pinned, empty, none}) builder->SubmitJob(job);
    for (const auto& job : {pinned, empty, none}) {
        ASSERT_TRUE(ServiceUntilFinished(*builder, *job));
        EXPECT_TRUE(job->IsSuccessful());
        EXPECT_EQ(job->GetType(), ASSET_JOB_FUNCTION);
        // Even a job with nothing to call gives a result object, as a success with a null result
        // would be turned into a failure.
        EXPECT_NE(job->GetFinalResult(), nullptr);
    }
    EXPECT_EQ(ranOn.load(), 2);
}

}  // namespace
}  // namespace tvk::game
