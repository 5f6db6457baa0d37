// Allocation and release of small blocks (16 to 256 bytes, and 512 bytes,
// which no bucket holds and so come from the heap): the calling thread's
// buckets, the thread-safe buckets and the global operator new (through the
// heap interface), each against malloc and free of the same sizes in the same
// rounds, on one thread and on four.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "heap/bucket_manager.h"
#include "support/baseline.h"

namespace {

constexpr int BATCH = 64;  // blocks held at once, well inside every bucket

constexpr size_t SLOT_SIZES[] = {16, 32, 48, 64, 96, 128, 192};

size_t AlignmentFor(size_t slot) { return slot % 64 == 0 ? 64 : 16; }

// The safe table is made by the main thread; every thread that runs a
// benchmark makes its own table once.
void SetUpBuckets() {
    static const bool safeMade = [] {
        tvk::BucketManager::Init(512, 2048);
        for (size_t slot : SLOT_SIZES) {
            tvk::BucketManager::CreateBucket(slot, 512, AlignmentFor(slot));
            tvk::BucketManager::CreateSafeBucket(slot, 2048, AlignmentFor(slot));
        }
        return true;
    }();
    (void)safeMade;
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

}  // namespace

BENCHMARK(BM_ThreadBuckets)->RangeMultiplier(2)->Range(16, 512)->ThreadRange(1, 4)->UseManualTime();
BENCHMARK(BM_SafeBuckets)->RangeMultiplier(2)->Range(16, 512)->ThreadRange(1, 4)->UseManualTime();
BENCHMARK(BM_OperatorNew)->RangeMultiplier(2)->Range(16, 512)->ThreadRange(1, 4)->UseManualTime();
