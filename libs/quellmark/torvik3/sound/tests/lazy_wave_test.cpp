// Lazy waves: a handle of a wave or of a packed sound that real threads
// race to resolve; the sound is decoded once, whoever gets there first,
// TryGet gives up at once while another thread decodes, Get waits for it.
#include "quellmark/torvik3/sound/lazy_wave.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

#include "packed_vorbis_fixture.h"
#include "wait_for.h"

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

// Keeps every thread that begins a decode inside it until released, so that
// the test sees the handle's lock held by a decode, at any speed; its end
// lets everyone go and takes the hook away.
class DecodeHold;
DecodeHold* g_decodeHold = nullptr;

class DecodeHold {
public:
    DecodeHold() {
        g_decodeHold = this;
        LazyWave::SetDecodeHookForTesting([] { g_decodeHold->Enter(); });
    }
    ~DecodeHold() {
        Release();
        LazyWave::SetDecodeHookForTesting(nullptr);
        g_decodeHold = nullptr;
    }
    // False when no decode has begun within a bound that only a broken
    // handle reaches.
    bool WaitForEntry() {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::seconds(10), [this] { return m_entries > 0; });
    }
    void Release() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    int Entries() {
        const std::lock_guard<std::mutex> lock(m_mutex);
        return m_entries;
    }

private:
    void Enter() {
        std::unique_lock<std::mutex> lock(m_mutex);
        ++m_entries;
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_entries = 0;
    bool m_released = false;
};

TEST(LazyWave, TryGetGivesUpWhileAnotherThreadDecodesAndGetWaitsForIt) {
    const LongSound s;
    const std::vector<int8_t> expected = s.Make()->ToWave()->m_samples;
    const LazyWave lazy(s.Make());
    DecodeHold hold;
    shared_ptr<Wave> workerWave, triedWave, waiterWave;
    std::atomic<bool> tried {false}, waiterBack {false};

    std::thread worker([&] { workerWave = lazy.Get(); });
    const bool entered = hold.WaitForEntry();
    if (!entered) hold.Release();  // so that the others cannot be held
    // TryGet on a thread of its own: one that waited for the held decode
    // fails the test instead of hanging it.
    std::thread trier([&] {
        triedWave = lazy.TryGet();
        tried = true;
    });
    const bool triedWhileHeld = tvk::test::WaitFor([&] { return tried.load(); });
    std::thread waiter([&] {
        waiterWave = lazy.Get();
        waiterBack = true;
    });
    const bool waiterBackWhileHeld = waiterBack;
    hold.Release();
    trier.join();
    waiter.join();
    worker.join();

    ASSERT_TRUE(entered) << "the worker never began its decode";
    EXPECT_TRUE(triedWhileHeld) << "TryGet waited for the decode";
    EXPECT_FALSE(triedWave) << "TryGet gave a wave while another thread decoded";
    EXPECT_FALSE(waiterBackWhileHeld) << "Get came back before the decode ended";
    ASSERT_TRUE(workerWave);
    ASSERT_TRUE(waiterWave);
    EXPECT_EQ(waiterWave.get(), workerWave.get());
    EXPECT_EQ(waiterWave->m_samples, expected);
    EXPECT_EQ(lazy.TryGet().get(), workerWave.get());
    EXPECT_EQ(hold.Entries(), 1) << "decoded once";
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
