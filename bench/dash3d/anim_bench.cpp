// Animation costs per model: a scratch copy (CopyForAnim), one rotation over
// every labelled vertex (Animate2) and smooth skinning by two joints a vertex
// (PoseSmooth), each against a plain loop of 4x3 multiplies over the same
// vertices; and the time a key-frame set takes from StartLoad to READY on all
// pool threads against one pool thread.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <thread>
#include <vector>

#include "cachegen/anim_encoder.h"
#include "hal/thread/thread_pool.h"
#include "quellmark/torvik3/dash3d/model/model_lit_impl.h"
#include "quellmark/torvik3/dash3d/raster/pix3d.h"
#include "quellmark/torvik3/graphics/animation/quellmark_anim_key_frame_set.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::dash3d;
using tvk::quellmark::graphics::animation::AnimBase;
using tvk::quellmark::graphics::animation::QuellmarkAnimKeyFrameSet;

constexpr int kJoints = 16;

std::array<float, 16> Bind(float tx, float ty, float tz) { return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, tx, ty, tz, 1}; }

// One transform per label of a 16-label model, and a chain of 16 joints.
tvk::shared_ptr<AnimBase> Base() {
    tvk::cachegen::AnimBaseRecord r;
    for (uint8_t l = 0; l < 16; ++l) {
        r.types.push_back(2);
        r.labels.push_back({l});
    }
    for (int j = 0; j < kJoints; ++j) r.joints.push_back({int16_t(j - 1), {Bind(0, 8, 0)}});
    const std::vector<uint8_t> bytes = tvk::cachegen::EncodeAnimBase(r);
    tvk::quellmark::GamePacket p(bytes.data(), bytes.size());
    return tvk::make_shared<AnimBase>(1, p);
}

// n vertices in 16 labels, each skinned to two neighbouring joints.
tvk::shared_ptr<ModelLitImpl> Model(int n) {
    tvk::shared_ptr<ModelLitImpl> m = ModelLitImpl::Create();
    m->m_numPoints = n;
    m->m_pointX = tvk::Array<int>(uint64_t(n));
    m->m_pointY = tvk::Array<int>(uint64_t(n));
    m->m_pointZ = tvk::Array<int>(uint64_t(n));
    m->m_vertexLabelGroups = tvk::make_shared<LabelGroups>(16);
    std::vector<std::vector<int32_t>> groups(16);
    m->m_skinBones = tvk::make_shared<LabelGroups>(uint64_t(n));
    m->m_skinWeights = tvk::make_shared<LabelGroups>(uint64_t(n));
    for (int v = 0; v < n; ++v) {
        const uint64_t i = uint64_t(v);
        m->m_pointX[i] = (v * 37) % 200 - 100;
        m->m_pointY[i] = (v * 53) % 300 - 250;
        m->m_pointZ[i] = (v * 71) % 180 - 90;
        groups[size_t(v % 16)].push_back(v);
        (*m->m_skinBones)[i] = tvk::Array<int32_t>{v % kJoints, (v + 1) % kJoints};
        (*m->m_skinWeights)[i] = tvk::Array<int32_t>{200, 55};
    }
    for (size_t l = 0; l < 16; ++l) (*m->m_vertexLabelGroups)[l] = tvk::Array<int32_t>(groups[l].begin(), groups[l].end());
    return m;
}

// The baseline: each vertex through one 4x3 matrix, as floats, back to ints.
struct PlainLoop {
    explicit PlainLoop(const ModelLitImpl& m)
        : x(m.m_pointX.begin(), m.m_pointX.end()), y(m.m_pointY.begin(), m.m_pointY.end()),
          z(m.m_pointZ.begin(), m.m_pointZ.end()) {}
    void operator()() {
        const float r[12] = {0.8f, 0.6f, 0, -0.6f, 0.8f, 0, 0, 0, 1, 3, 4, 5};
        for (size_t i = 0; i < x.size(); ++i) {
            const float fx = float(x[i]), fy = float(y[i]), fz = float(z[i]);
            x[i] = int(r[0] * fx + r[3] * fy + r[6] * fz + r[9]);
            y[i] = int(r[1] * fx + r[4] * fy + r[7] * fz + r[10]);
            z[i] = int(r[2] * fx + r[5] * fy + r[8] * fz + r[11]);
        }
        benchmark::ClobberMemory();
    }
    std::vector<int> x, y, z;
};

void BM_CopyForAnim(benchmark::State& state) {
    const tvk::shared_ptr<ModelLitImpl> m = Model(int(state.range(0)));
    PlainLoop plain(*m);
    tvk::bench::CompareWithBaseline(
        state, [&] { benchmark::DoNotOptimize(m->CopyForAnim(false, 1).get()); }, plain);
}
BENCHMARK(BM_CopyForAnim)->Arg(500)->Arg(2000);

void BM_Animate2(benchmark::State& state) {
    Pix3D::InitTables();
    const tvk::shared_ptr<ModelLitImpl> m = Model(int(state.range(0)));
    PlainLoop plain(*m);
    std::vector<int> labels;
    for (int l = 0; l < 16; ++l) labels.push_back(l);
    tvk::bench::CompareWithBaseline(state, [&] { m->Animate2(2, labels, 32, 16, 8); }, plain);
}
BENCHMARK(BM_Animate2)->Arg(500)->Arg(2000);

void BM_PoseSmooth(benchmark::State& state) {
    const tvk::shared_ptr<AnimBase> base = Base();
    tvk::quellmark::graphics::animation::Skeleton& skeleton = *base->GetSkeleton();
    tvk::math::Matrix44T<float> local;
    local[3][0] = 1;
    for (unsigned j = 0; j < skeleton.GetNumOfJoints(); ++j) skeleton.GetJoint(j)->SetLocal(local);
    const tvk::shared_ptr<ModelLitImpl> m = Model(int(state.range(0)));
    PlainLoop plain(*m);
    tvk::bench::CompareWithBaseline(state, [&] { m->PoseSmooth(skeleton, 0); }, plain);
}
BENCHMARK(BM_PoseSmooth)->Arg(500)->Arg(2000);

// 9 curves for each of 16 joints and 60 keys a curve.
std::vector<uint8_t> KeyFrameFile() {
    tvk::cachegen::KeyFrameRecord k;
    k.baseId = 1;
    k.end = 600;
    for (int j = 0; j < kJoints; ++j)
        for (uint8_t sub = 1; sub <= 9; ++sub) {
            tvk::cachegen::AnimCurveRecord c;
            c.type = 1;
            c.index = j;
            c.subType = sub;
            for (int t = 0; t < 60; ++t) c.keys.push_back({int16_t(t * 10), float((t * 7 + j) % 13) * 0.1f, 1, 0.2f, 1, -0.1f});
            k.curves.push_back(c);
        }
    return tvk::cachegen::EncodeKeyFrameFile(k);
}

// Wall time from StartLoad until the set reports READY, on a fresh pool.
double TimeToReady(unsigned threads, const tvk::shared_ptr<AnimBase>& base, const std::vector<uint8_t>& file) {
    if (tvk::ThreadPoolSingleton::Exists()) tvk::ThreadPoolSingleton::FlushAndDestroy();
    tvk::ThreadPoolSingleton::Create(threads);
    // Every worker up and idle before the clock starts.
    tvk::ThreadPoolSingleton::Instance().RunOnceOnAllThreads("warm", [] {});
    auto packet = tvk::make_shared<tvk::quellmark::GamePacket>(file.data(), file.size());
    packet->SetPos(3);
    double ns = 0;
    {
        QuellmarkAnimKeyFrameSet set(1);
        const double t0 = tvk::bench::NowNs(tvk::bench::RoundClock::Wall);
        set.StartLoad(base, packet, 1);
        while (set.GetStatus() != &tvk::DataStatus::READY) std::this_thread::yield();
        ns = tvk::bench::NowNs(tvk::bench::RoundClock::Wall) - t0;
    }
    tvk::ThreadPoolSingleton::FlushAndDestroy();
    return ns;
}

// The path: all hardware threads; the baseline: one pool thread. Pools are
// made and dropped outside the timed part of each round.
void BM_KeyFrameSetToReady(benchmark::State& state) {
    const tvk::shared_ptr<AnimBase> base = Base();
    const std::vector<uint8_t> file = KeyFrameFile();
    const unsigned all = std::max(2u, std::thread::hardware_concurrency());
    double pathNs = 0, baselineNs = 0;
    for (auto _ : state) {
        const double p = TimeToReady(all, base, file);
        baselineNs += TimeToReady(1, base, file);
        pathNs += p;
        state.SetIterationTime(p * 1e-9);
    }
    tvk::bench::ReportAgainstBaseline(state, pathNs, baselineNs, double(state.iterations()));
    state.counters["threads"] = all;
}
BENCHMARK(BM_KeyFrameSetToReady)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
