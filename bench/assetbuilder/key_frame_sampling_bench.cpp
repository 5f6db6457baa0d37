// A sequence's key-frame set (120 animated transforms) sampled into its 300
// frames on a pool of four workers, as the sequences' animation builds start
// it, against the same sampling on a pool of one, in the same rounds (wall
// clock: the work is on the pools' threads, the caller only waits).
#include <benchmark/benchmark.h>

#include "animation/key_frame_set_fixture.h"
#include "game/marrow5/assetbuilder/jobs/buildanimation/seq_animation.h"
#include "hal/thread/thread_pool.h"
#include "support/baseline.h"

namespace {

using namespace tvk;
using namespace tvk::game;

// Starts the sampling and waits for it, as the build's polling would.
void SampleAll(const shared_ptr<graphics::AnimKeyFrameSet>& set, ThreadPool& pool) {
    SeqType::AnimationBuild build;
    StartSampling(set, build, pool);
    for (std::future<void>& task : build.m_animationSampleTasks) task.wait();
    benchmark::DoNotOptimize(SamplingDone(build));
    benchmark::DoNotOptimize(build.m_frameObjects.data());
}

void BM_KeyFrameSetSampledOnFourWorkersAgainstOne(benchmark::State& state) {
    const shared_ptr<graphics::AnimKeyFrameSet> set = bench::MakeSampledTransformKeyFrameSet();
    ThreadPool four(4, "Bench4");
    ThreadPool one(1, "Bench1");
    bench::CompareWithBaseline(
        state, [&] { SampleAll(set, four); }, [&] { SampleAll(set, one); }, bench::RoundClock::Wall);
    state.SetItemsProcessed(state.iterations() * bench::kSampledEnd);  // frames sampled
}
BENCHMARK(BM_KeyFrameSetSampledOnFourWorkersAgainstOne)->UseRealTime()->Unit(benchmark::kMillisecond);

}  // namespace
