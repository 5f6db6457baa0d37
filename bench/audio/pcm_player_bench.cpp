// The classic player's worker with 500 wave streams under the sound-effect
// mixer (20 streams to each of 25 waves, at assorted volumes, so priorities
// and the claimed costs of shared waves both count), each against a pass
// over the same streams' mix costs alone in the same rounds:
// BM_Reprioritise: one re-prioritisation pass, the budget admitting 32.
// BM_WorkerService: one 1 ms service, which generates one 256-frame block
// (re-prioritising every sixteenth of a second as the worker does), 32
// streams mixing and the rest only advancing.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "quellmark/torvik3/sound/mixer.h"
#include "quellmark/torvik3/sound/pcm_player.h"
#include "quellmark/torvik3/sound/sound_threads.h"
#include "quellmark/torvik3/sound/wave_stream.h"
#include "support/baseline.h"

namespace {

using namespace tvk::quellmark::sound;
using tvk::make_shared;
using tvk::shared_ptr;

class BenchPlayer final : public PCMPlayer {
public:
    ~BenchPlayer() override { StopWorker(); }
    void Service() override { Generate(m_mixBuffer.data(), BUF_SIZE); }
    void RunReprioritise() { Reprioritise(); }
};

class BenchFactory final : public PCMPlayerFactory {
public:
    std::unique_ptr<PCMPlayer> CreatePCMPlayer() override { return std::make_unique<BenchPlayer>(); }
};

struct Tree {
    std::unique_ptr<PCMPlayer> player;
    std::vector<shared_ptr<WaveStream>> streams;

    Tree() {
        SetMainThread();
        PCMPlayer::SetPCMPlayerFactory(std::make_unique<BenchFactory>());
        PCMPlayer::Init(22050, true);
        player = PCMPlayer::GetPlayer(0, 2048);
        auto top = make_shared<Mixer>();
        auto effects = make_shared<Mixer>();
        top->PlayStream(effects);
        for (int w = 0; w < 25; ++w) {
            const int length = 4000 + 100 * w;
            std::vector<int8_t> samples(size_t(length), 0);
            for (size_t i = 0; i < samples.size(); ++i) samples[i] = int8_t(i * size_t(w + 3));
            // Looping over the whole wave: no stream ends during a run.
            auto wave = tvk::make_shared<Wave>(22050, std::move(samples), 0, length);
            for (int i = 0; i < 20; ++i) {
                auto stream = WaveStream::NewRatePercent(wave, 90 + i, 16 + 12 * i, 128);
                stream->SetLoopCount(-1);
                effects->PlayStream(stream);
                streams.push_back(stream);
            }
        }
        // The worker is stopped again at once: the benchmark thread is the
        // worker from then on, and the input stays installed.
        player->SetInput(top);
        player->QueueQuit();
    }

    int CostPass() const {
        int total = 0;
        for (const auto& s : streams) total += s->SelfMixCost();
        return total;
    }
};

void BM_Reprioritise(benchmark::State& state) {
    Tree tree;
    auto& player = static_cast<BenchPlayer&>(*tree.player);
    tvk::bench::CompareWithBaseline(
        state, [&] { player.RunReprioritise(); }, [&] { benchmark::DoNotOptimize(tree.CostPass()); });
    int admitted = 0;
    for (const auto& s : tree.streams) admitted += s->m_wantMix ? 1 : 0;
    state.counters["admitted"] = admitted;
}
BENCHMARK(BM_Reprioritise);

void BM_WorkerService(benchmark::State& state) {
    Tree tree;
    tvk::bench::CompareWithBaseline(
        state, [&] { tree.player->Service(); }, [&] { benchmark::DoNotOptimize(tree.CostPass()); });
    int linked = 0;
    for (const auto& s : tree.streams) linked += s->IsLinked() ? 1 : 0;
    state.counters["streams_left"] = linked;
    state.SetItemsProcessed(int64_t(state.iterations()) * PCMPlayer::BUF_SIZE);
}
BENCHMARK(BM_WorkerService);

}  // namespace
