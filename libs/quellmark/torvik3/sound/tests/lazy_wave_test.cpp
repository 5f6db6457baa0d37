// Lazy waves: a handle of a wave or of a packed sound that real threads
// race to resolve; the sound is decoded once, whoever gets there first,
// TryGet gives up at once while another thread decodes, Get waits for it.
#include "quellmark/torvik3/sound/lazy_wave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "packed_vorbis_fixture.h"

namespace {

using namespace tvk::quellmark::sound;
using namespace tvk::quellmark::sound::test;
using tvk::shared_ptr;

struct LongSound {
    tvk::cachegen::PackedVorbisSet set = Pack({Tone(330, 12.0)});
    shared_ptr<const VorbisSetup> setup = VorbisSetup::Parse(set.m_setupRecord.data(), set.m_setupRecord.size());
    shared_ptr<TvkVorbis> Make() const {
        return TvkVorbis::FromBytes(set.m_soundFiles[0].data(), set.m_soundFiles[0].size(), setup);
    }
};

TEST(LazyWave, EmptyPointersGiveEmptyHandles) {
    const LazyWave none;
    const LazyWave noWave {shared_ptr<Wave>()};
    const LazyWave noSound {shared_ptr<TvkVorbis>()};
    for (const LazyWave* w : {&none, &noWave, &noSound}) {
        EXPECT_TRUE(w->Empty());
        EXPECT_FALSE(w->Get());
        EXPECT_FALSE(w->TryGet());
    }
}

TEST(LazyWave, HeldWaveAndDecodedSoundAreSharedByCopies) {
    auto wave = tvk::make_shared<Wave>(22050, 10);
    const LazyWave held(wave);
    EXPECT_EQ(held.Get().get(), wave.get());
    EXPECT_EQ(held.TryGet().get(), wave.get());

    const LongSound s;
    const LazyWave lazy(s.Make());
    const LazyWave copy = lazy;
    const shared_ptr<Wave> first = copy.TryGet();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->m_samples, s.Make()->ToWave()->m_samples);
    EXPECT_EQ(lazy.Get().get(), first.get()) << "decoded once, for every copy";
}

TEST(LazyWave, BothOrNeitherIsAProgrammingError) {
    EXPECT_DEATH(LazyWave::LazyWaveImpl(shared_ptr<TvkVorbis>(), shared_ptr<Wave>()),
                 "Either wave or vorbis exclusively must not be null.");
    const LongSound s;
    EXPECT_DEATH(LazyWave::LazyWaveImpl(s.Make(), tvk::make_shared<Wave>(22050, 1)),
                 "Either wave or vorbis exclusively must not be null.");
}

TEST(LazyWave, TryGetGivesUpWhileAnotherThreadDecodesAndGetWaitsForIt) {
    const LongSound s;
    const std::vector<int8_t> expected = s.Make()->ToWave()->m_samples;
    // The main thread has to catch the worker inside its decode; on a busy
    // machine it may come too early (and decode itself), so try afresh.
    bool caught = false;
    for (int attempt = 0; attempt < 20 && !caught; ++attempt) {
        const LazyWave lazy(s.Make());
        std::atomic<bool> started {false};
        shared_ptr<Wave> workerWave, waiterWave;
        std::thread worker([&] {
            started = true;
            workerWave = lazy.Get();
        });
        while (!started) std::this_thread::yield();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        const shared_ptr<Wave> tried = lazy.TryGet();
        if (!tried) {
            caught = true;
            std::thread waiter([&] { waiterWave = lazy.Get(); });
            waiter.join();
            worker.join();
            ASSERT_TRUE(waiterWave);
            EXPECT_EQ(waiterWave.get(), workerWave.get());
            EXPECT_EQ(waiterWave->m_samples, expected);
            EXPECT_EQ(lazy.TryGet().get(), workerWave.get());
        } else {
            worker.join();
            EXPECT_EQ(tried.get(), workerWave.get());
        }
    }
    EXPECT_TRUE(caught);
}

TEST(LazyWave, ThreadsRacingOnCopiesAllGetTheOneDecodedWave) {
    const LongSound s;
    for (int round = 0; round < 3; ++round) {
        const LazyWave lazy(s.Make());
        std::vector<shared_ptr<Wave>> got(8);
        std::atomic<int> ready {0};
        std::vector<std::thread> threads;
        for (size_t i = 0; i < got.size(); ++i) {
            threads.emplace_back([&, i, copy = lazy] {
                ++ready;
                while (ready < int(got.size())) std::this_thread::yield();
                // Half wait, half only try and then wait.
                got[i] = i % 2 ? copy.Get() : copy.TryGet();
                if (!got[i]) got[i] = copy.Get();
            });
        }
        for (std::thread& t : threads) t.join();
        for (const shared_ptr<Wave>& w : got) EXPECT_EQ(w.get(), got[0].get());
        ASSERT_TRUE(got[0]);
        EXPECT_EQ(got[0]->m_samples.size(), s.set.m_sampleCounts[0]);
    }
}

}  // namespace
