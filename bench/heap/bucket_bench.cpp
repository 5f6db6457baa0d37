// Allocation and release of small blocks (16 to 256 bytes, and 512 bytes,
// which no bucket holds and so come from the heap): the calling thread's
// buckets, the thread-safe buckets and the global operator new (through the
// heap interface), each against malloc and free of the same sizes in the same
// rounds, on one thread and on four; and frees of blocks another thread took.
#include <benchmark/benchmark.h>

#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <thread>

#include "heap/bucket_manager.h"
#include "support/baseline.h"

namespace {

constexpr int BATCH = 64;  // blocks held at once, well inside every bucket

// The client runs many threads, so its malloc never takes the C library's
// shortcuts for a process that has only ever had one: a thread started and
// ended before the first benchmark puts the baseline in that state for every
// case, whichever are run and in whatever order.
const bool g_multiThreaded = [] {
    std::thread([] {}).join();
    return true;
}();

constexpr size_t SLOT_SIZES[] = {16, 32, 48, 64, 96, 128, 192};

size_t AlignmentFor(size_t slot) { return slot % 64 == 0 ? 64 : 16; }

// The safe table is made by the main thread (in each benchmark's set-up,
// which runs there before the benchmark's threads start, whichever case comes
// first); every thread that runs a benchmark makes its own table once.
void MakeSafeTable(const benchmark::State&) {
    static const bool safeMade = [] {
        tvk::BucketManager::Init(512, 2048);
        for (size_t slot : SLOT_SIZES) {
            tvk::BucketManager::CreateBucket(slot, 512, AlignmentFor(slot));
            tvk::BucketManager::CreateSafeBucket(slot, 2048, AlignmentFor(slot));
        }
        return true;
    }();
    (void)safeMade;
}

void SetUpBuckets() {
    thread_local bool threadMade = tvk::BucketManager::GetBucketCount() > 0;
    if (!threadMade) {
        tvk::BucketManager::Init(512, 0);
        for (size_t slot : SLOT_SIZES) tvk::BucketManager::CreateBucket(slot, 512, AlignmentFor(slot));
        threadMade = true;
    }
}

template <class Alloc, class Free>
void Batch(size_t size, void* (&blocks)[BATCH], Alloc alloc, Free release) {
    for (void*& p : blocks) p = alloc(size);
    benchmark::DoNotOptimize(blocks);
    for (void* p : blocks) release(p);
}

// Rounds of many batches: each timed round takes some tens of microseconds.
template <class Alloc, class Free>
void RunBatches(benchmark::State& state, Alloc alloc, Free release) {
    constexpr int kBatches = 64;
    const size_t size = static_cast<size_t>(state.range(0));
    void* blocks[BATCH];
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            for (int b = 0; b < kBatches; ++b) Batch(size, blocks, alloc, release);
        },
        [&] {
            for (int b = 0; b < kBatches; ++b)
                Batch(size, blocks, [](size_t n) { return malloc(n); }, [](void* p) { free(p); });
        },
        // Several threads may wait for a lock, which their CPU time leaves out.
        state.threads() > 1 ? tvk::bench::RoundClock::Wall : tvk::bench::RoundClock::ThreadCpu);
    state.SetItemsProcessed(state.iterations() * BATCH * kBatches);
}

void BM_ThreadBuckets(benchmark::State& state) {
    SetUpBuckets();
    RunBatches(
        state, [](size_t n) { return tvk::BucketManager::Allocate(n, 0, 16); },
        [](void* p) { tvk::BucketManager::DeAllocate(p); });
}

void BM_SafeBuckets(benchmark::State& state) {
    SetUpBuckets();
    RunBatches(
        state, [](size_t n) { return tvk::BucketManager::Allocate(n, tvk::BucketManager::SAFE, 16); },
        [](void* p) { tvk::BucketManager::DeAllocate(p); });
}

void BM_OperatorNew(benchmark::State& state) {
    RunBatches(
        state, [](size_t n) { return ::operator new(n); }, [](void* p) { ::operator delete(p); });
}

// Blocks that another thread took, freed here: slots of that thread's
// buckets (handed back to it, which releases them at its next call) or, at 512
// bytes, blocks of the heap; against free() of blocks that thread took from
// malloc. Only the frees are timed; the helper fills both batches between
// the timed parts.
class Taker {
public:
    static constexpr int BLOCKS = 1024;

    explicit Taker(size_t size) : m_size(size), m_thread([this] { Run(); }) {}
    ~Taker() {
        Ask(STOP);
        m_thread.join();
    }
    void Fill() { Ask(FILL); }
    void* m_buckets[BLOCKS] = {};
    void* m_malloc[BLOCKS] = {};

private:
    enum Request { NONE, FILL, STOP };
    void Ask(Request r) {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_request = r;
        m_cv.notify_all();
        m_cv.wait(lock, [this] { return m_request == NONE; });
    }
    void Run() {
        tvk::BucketManager::Init(16, 0);
        for (size_t slot : SLOT_SIZES) tvk::BucketManager::CreateBucket(slot, 2 * BLOCKS, AlignmentFor(slot));
        for (;;) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_cv.wait(lock, [this] { return m_request != NONE; });
            if (m_request == STOP) break;
            for (void*& p : m_buckets) p = tvk::BucketManager::Allocate(m_size, 0, 16);
            for (void*& p : m_malloc) p = malloc(m_size);
            m_request = NONE;
            m_cv.notify_all();
        }
        // What was handed back since the last fill is released here.
        tvk::BucketManager::DeAllocate(tvk::BucketManager::Allocate(m_size, 0, 16));
        m_request = NONE;
        m_cv.notify_all();
    }

    size_t m_size;
    std::mutex m_mutex;
    std::condition_variable m_cv;
    Request m_request = NONE;
    std::thread m_thread;
};

void BM_FreeAnotherThreadsBlocks(benchmark::State& state) {
    SetUpBuckets();
    Taker taker(static_cast<size_t>(state.range(0)));
    double pathNs = 0;
    double baselineNs = 0;
    using tvk::bench::NowNs;
    using tvk::bench::RoundClock;
    for (auto _ : state) {
        state.PauseTiming();
        taker.Fill();
        state.ResumeTiming();
        const double t0 = NowNs(RoundClock::ThreadCpu);
        for (void* p : taker.m_buckets) tvk::BucketManager::DeAllocate(p);
        const double t1 = NowNs(RoundClock::ThreadCpu);
        for (void* p : taker.m_malloc) free(p);
        const double t2 = NowNs(RoundClock::ThreadCpu);
        pathNs += t1 - t0;
        baselineNs += t2 - t1;
        state.SetIterationTime((t1 - t0) * 1e-9);
    }
    tvk::bench::ReportAgainstBaseline(state, pathNs, baselineNs, double(state.iterations()));
    state.SetItemsProcessed(state.iterations() * Taker::BLOCKS);
}

}  // namespace

BENCHMARK(BM_FreeAnotherThreadsBlocks)->Arg(64)->Arg(512)->Setup(MakeSafeTable)->UseManualTime();
BENCHMARK(BM_ThreadBuckets)->RangeMultiplier(2)->Range(16, 512)->ThreadRange(1, 4)->Setup(MakeSafeTable)->UseManualTime();
BENCHMARK(BM_SafeBuckets)->RangeMultiplier(2)->Range(16, 512)->ThreadRange(1, 4)->Setup(MakeSafeTable)->UseManualTime();
BENCHMARK(BM_OperatorNew)->RangeMultiplier(2)->Range(16, 512)->ThreadRange(1, 4)->UseManualTime();
