// The newer engine's animation: curve sampling with the segment cache
// against a fresh entry per sample, building a key-frame animation on 1, 2
// and 4 pool workers, and interpolating converted frames per bone against a
// plain loop over the same twelve floats a bone.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "graphics/marrow7/animation/anim_curve.h"
#include "graphics/marrow7/animation/animation.h"
#include "hal/thread/thread_pool.h"
#include "key_frame_set_fixture.h"
#include "support/baseline.h"

namespace {

using namespace tvk::graphics;
using tvk::shared_ptr;

// Keys sit four frames apart, so the last of the 24 is at time 23 * 4 = 92.
constexpr int kKeys = 24;
constexpr int kBones = 120;

// A curve of kKeys keys, four frames apart, weighted or not.
AnimCurve MakeCurve(bool weighted) {
    std::vector<AnimKey> keys;
    for (int i = 0; i < kKeys; ++i) {
        AnimKey k;
        k.m_time = int16_t(i * 4);
        // Since 37 % 11 is 4, successive values run 0, 4, 8, 1, 5 and so on, so neighbouring keys
        // differ and no segment is flat between its ends.
        k.m_value = float((i * 37) % 11);
        k.m_inTanX = 3.0f;
        k.m_inTanY = float(i % 3) - 1.0f;
        k.m_outTanX = 2.0f;
        k.m_outTanY = float(i % 5) - 2.0f;
        keys.push_back(k);
    }
    AnimCurve c;
    c.SetKeys(keys, weighted, 0, 0);
    return c;
}

void CurveSamples(benchmark::State& state) {
    const AnimCurve curve = MakeCurve(state.range(0) != 0);
    const float end = float(curve.GetEnd());
    AnimCurveSegmentCacheData cached;
    // Each side keeps its own time, so both walk the same half-frame steps from 0 whatever order
    // the rounds run in. With keys four frames apart, about eight samples in a row fall in one
    // segment, which is the case the kept entry serves.
    float t = 0.0f, u = 0.0f;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            benchmark::DoNotOptimize(AnimCurveSampler::SampleCurve(&curve, t, cached));
            t = t >= end ? 0.0f : t + 0.5f;
        },
        [&] {
            AnimCurveSegmentCacheData fresh;
            benchmark::DoNotOptimize(AnimCurveSampler::SampleCurve(&curve, u, fresh));
            u = u >= end ? 0.0f : u + 0.5f;
        });
    state.SetItemsProcessed(state.iterations());  // samples
}
BENCHMARK(CurveSamples)->ArgName("weighted")->Arg(0)->Arg(1);

void KeyFrameAnimationConstruction(benchmark::State& state) {
    // A pool left from earlier is flushed and destroyed first, so that the one measured has
    // exactly the requested number of workers.
    if (tvk::ThreadPoolSingleton::Exists()) tvk::ThreadPoolSingleton::FlushAndDestroy();
    tvk::ThreadPoolSingleton::Create(unsigned(state.range(0)));
    // The set is built and parsed once, ahead of the loop, so the timing covers the animation
    // alone. The object's destruction at the end of each pass is inside the timing too.
    const shared_ptr<AnimKeyFrameSet> set = tvk::bench::MakeSampledKeyFrameSet();
    for (auto _ : state) {
        Animation animation;
        animation.ConstructAnimation(Animation::MW5Frames(), tvk::Array<uint32_t>(), tvk::Array<LabelData>(), set);
        benchmark::DoNotOptimize(animation.GetKeyFrameSampleCount());
    }
    // Frames 0 to 300 inclusive make 301 samples per construction.
    state.SetItemsProcessed(state.iterations() * (tvk::bench::kSampledEnd + 1));  // frames sampled
    tvk::ThreadPoolSingleton::FlushAndDestroy();
}
BENCHMARK(KeyFrameAnimationConstruction)->ArgName("workers")->Arg(1)->Arg(2)->Arg(4)->UseRealTime();

void MW7FrameInterpolation(benchmark::State& state) {
    tvk::cachegen::SkeletonRecord r;
    r.types = {1, 2};
    std::vector<uint16_t> bones;
    for (uint16_t b = 0; b < kBones; ++b) bones.push_back(b);
    r.labels = {bones, bones};
    const shared_ptr<AnimBase> base = [&] {
        const std::vector<uint8_t> bytes = tvk::cachegen::EncodeSkeleton(r);
        tvk::Packet packet(bytes);
        return AnimBase::Pool::MakeShared(1u, packet);
    }();
    // Only the first three values depend on x: 10 gives 10, 20, 30 and -20 gives -20, -40, -60, so
    // the two frames differ. The packet reads a local buffer, so parsing has to finish before the
    // lambda returns.
    const auto frame = [&](int x) {
        tvk::cachegen::SkeletonFrameRecord f;
        f.flags = {0x07, 0x03};
        f.values = {x, 2 * x, 3 * x, 4000, 15000, 3000, 16000};
        const std::vector<uint8_t> bytes = tvk::cachegen::EncodeSkeletonFrame(f);
        tvk::Packet packet(bytes);
        return AnimationFrameMW7::Pool::MakeShared(AnimationFrameMW5::Pool::MakeShared(base, packet), 1,
                                                   tvk::Array<LabelData>(size_t(kBones)), false);
    };
    const shared_ptr<AnimationFrameMW7> a = frame(10), b = frame(-20);
    // The output size, the baseline's 12 * 120 floats and the item count all assume 120 bones, so
    // a frame with any other count would make the comparison meaningless.
    if (a->GetBoneTransforms().size() != size_t(kBones)) std::abort();
    VertexTransformData out;
    out.SetMaxSize(kBones, 0, 0);
    std::vector<float> fa(12 * kBones, 1.0f), fb(12 * kBones, 2.0f), fo(12 * kBones);
    float w = 0.3f;
    tvk::bench::CompareWithBaseline(
        state,
        [&] {
            a->GetInterpolatedVertexTransformData(out, *b, w);
            benchmark::DoNotOptimize(out.GetBoneTransforms().data());
            benchmark::ClobberMemory();
        },
        [&] {
            // With the fills above, every float becomes 1 + (2 - 1) * 0.3 = 1.3.
            for (size_t i = 0; i < fo.size(); ++i) fo[i] = fa[i] + (fb[i] - fa[i]) * w;
            benchmark::DoNotOptimize(fo.data());
            benchmark::ClobberMemory();
        });
    state.SetItemsProcessed(state.iterations() * kBones);  // bones
}
BENCHMARK(MW7FrameInterpolation);

}  // namespace
