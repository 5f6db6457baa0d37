/*
 * Tests the reference-counted pointers: sharing, conversion, weak references, shared_from_this,
 * bucket allocation and races between releases. Most tests watch an instance-counting type whose
 * static counters the fixture zeroes before a test and checks afterwards, so a test must have let
 * go of its objects by the time its body ends. Misuse is provoked under an assert capture, which
 * records the failed expression and lets the test go on. The racing tests use barriers to run many
 * rounds in step, and read their results only after the threads have met again.
 */
#include "tvl/shared_ptr.h"
#include "tvl/memory/bucket_make_shared.h"

#include <gtest/gtest.h>

#include <atomic>
#include <barrier>
#include <cstdint>
#include <thread>
#include <vector>

#include "assert_capture.h"

namespace {

// Counts live instances so a test sees every construction and destruction.
struct Tracked {
    // Atomic because several tests drop the last owner on another thread.
    static inline std::atomic<int> s_live{0};
    static inline std::atomic<int> s_destroyed{0};
    explicit Tracked(int v = 0) : value(v) { ++s_live; }
    // Copies are counted as well; otherwise their destructors would take s_live below zero.
    Tracked(const Tracked& other) : value(other.value) { ++s_live; }
    ~Tracked() {
        --s_live;
        ++s_destroyed;
    }
    int value;
};

struct Base {
    int base = 1;
};
// No virtual destructor: the owner must still destroy the derived object.
struct Derived : Base {
    // Makes the destruction of the derived part visible: s_destroyed moves only if the destructor
    // of Derived runs.
    Tracked tracked{7};
};

struct Self : tvk::enable_shared_from_this<Self> {
    int value = 5;
};

class SharedPtrTest : public ::testing::Test {
protected:
    void SetUp() override {
        Tracked::s_live = 0;
        Tracked::s_destroyed = 0;
    }
    // Runs after the locals of the test body are gone, so an object still alive here has leaked.
    void TearDown() override { EXPECT_EQ(Tracked::s_live.load(), 0); }
};

TEST_F(SharedPtrTest, EmptyPointerHasNoCountAndIsFalse) {
    tvk::shared_ptr<Tracked> empty;
    EXPECT_EQ(empty.use_count(), 0);
    // Unique means a count of exactly 1, so an empty pointer with count 0 is not unique.
    EXPECT_FALSE(empty.unique());
    EXPECT_FALSE(empty);
    EXPECT_EQ(empty.get(), nullptr);
    EXPECT_TRUE(empty == nullptr);
    // Holds both pointer types to the size of two raw pointers; one more data member would stop
    // the build.
    static_assert(sizeof(tvk::shared_ptr<Tracked>) == 2 * sizeof(void*));
    static_assert(sizeof(tvk::weak_ptr<Tracked>) == 2 * sizeof(void*));
}

TEST_F(SharedPtrTest, MakeSharedIsUniqueAndConstructsWithArguments) {
    auto p = tvk::make_shared<Tracked>(42);
    EXPECT_TRUE(p.unique());
    EXPECT_EQ(p->value, 42);
    EXPECT_EQ((*p).value, 42);
    EXPECT_EQ(Tracked::s_live.load(), 1);
}

TEST_F(SharedPtrTest, CopiesShareAndLastReleaseDestroysOnce) {
    auto p = tvk::make_shared<Tracked>(1);
    {
        tvk::shared_ptr<Tracked> copy = p;
        tvk::shared_ptr<Tracked> assigned;
        assigned = copy;
        // The owners are p, copy and assigned.
        EXPECT_EQ(p.use_count(), 3);
        // A move hands over the reference it takes: the count stays at 3 and the source becomes
        // empty.
        tvk::shared_ptr<Tracked> moved = std::move(copy);
        EXPECT_FALSE(copy);
        EXPECT_EQ(copy.use_count(), 0);
        EXPECT_EQ(p.use_count(), 3);
        EXPECT_TRUE(moved == p);
    }
    EXPECT_TRUE(p.unique());
    const auto& self = p;  // self-assignment keeps the object (through a reference: no warning)
    p = self;
    EXPECT_EQ(Tracked::s_live.load(), 1);
    p.reset();
    EXPECT_FALSE(p);
    EXPECT_EQ(Tracked::s_destroyed.load(), 1);
}

TEST_F(SharedPtrTest, RawPointerOwnerDeletesTheTypeItWasGiven) {
    {
        // The constructor is given a Derived pointer and has to remember that type for the
        // deletion, since the stored pointer is only a Base.
        tvk::shared_ptr<Base> base(new Derived);
        EXPECT_EQ(base->base, 1);
        EXPECT_EQ(Tracked::s_live.load(), 1);
    }
    EXPECT_EQ(Tracked::s_destroyed.load(), 1);

    // A null raw pointer makes an empty owner with count 0, unlike std::shared_ptr, which would
    // report 1.
    tvk::shared_ptr<Tracked> none(static_cast<Tracked*>(nullptr));
    EXPECT_FALSE(none);
    EXPECT_EQ(none.use_count(), 0);
}

TEST_F(SharedPtrTest, TakesOverUniquePtr) {
    auto owner = std::make_unique<Tracked>(3);
    Tracked* raw = owner.get();
    tvk::shared_ptr<Tracked> p(std::move(owner));
    EXPECT_EQ(owner.get(), nullptr);
    EXPECT_EQ(p.get(), raw);
    EXPECT_TRUE(p.unique());
}

TEST_F(SharedPtrTest, ArrayFormIndexesAndDeletesEveryElement) {
    {
        // Memory from new[] must go back through delete[]; the three destructions counted below
        // show that every element was reached.
        tvk::shared_ptr<Tracked[]> array(new Tracked[3]);
        array[1].value = 9;
        EXPECT_EQ(array.get()[1].value, 9);
        EXPECT_EQ(Tracked::s_live.load(), 3);
    }
    EXPECT_EQ(Tracked::s_destroyed.load(), 3);
}

TEST_F(SharedPtrTest, ConvertsToBaseAndStaticCastsBackSharingTheBlock) {
    tvk::shared_ptr<Derived> derived = tvk::make_shared<Derived>();
    tvk::shared_ptr<Base> base = derived;
    EXPECT_EQ(derived.use_count(), 2);
    // The cast adds a strong reference to the same control block, so derived, base and back make
    // 3.
    tvk::shared_ptr<Derived> back = tvk::static_pointer_cast<Derived>(base);
    EXPECT_EQ(derived.use_count(), 3);
    EXPECT_TRUE(back == derived);
    EXPECT_TRUE(base == derived);
    // A converting move also hands its reference over, leaving the count at 3 and back empty.
    tvk::shared_ptr<Base> movedBase = std::move(back);
    EXPECT_EQ(derived.use_count(), 3);
    EXPECT_FALSE(back);

    tvk::shared_ptr<Base> empty;
    EXPECT_EQ(tvk::static_pointer_cast<Derived>(empty).use_count(), 0);
}

TEST_F(SharedPtrTest, WeakPointerOutlivesTheObject) {
    auto p = tvk::make_shared<Tracked>(8);
    tvk::weak_ptr<Tracked> weak = p;
    EXPECT_FALSE(weak.expired());
    {
        // While locked lives it is a second strong owner. The scope ends it before p.reset(),
        // which can then be the last release.
        tvk::shared_ptr<Tracked> locked = weak.lock();
        EXPECT_EQ(locked->value, 8);
        EXPECT_EQ(p.use_count(), 2);
    }
    tvk::weak_ptr<Tracked> copy = weak;
    p.reset();
    // The object goes with the last strong owner, the block stays for the weak ones.
    EXPECT_EQ(Tracked::s_destroyed.load(), 1);
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(copy.expired());
    EXPECT_FALSE(weak.lock());
    EXPECT_EQ(weak.lock().use_count(), 0);

    tvk::weak_ptr<Tracked> none;
    EXPECT_TRUE(none.expired());
    EXPECT_FALSE(none.lock());
}

TEST_F(SharedPtrTest, DereferencingEmptyPointerAsserts) {
    tvk::test::AssertCapture capture;
    tvk::shared_ptr<Tracked> empty;
    // Called by name so that the returned null can be compared; writing the arrow would go on to
    // dereference it.
    Tracked* result = empty.operator->();
    EXPECT_EQ(result, nullptr);
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "m_data != nullptr");
}

TEST_F(SharedPtrTest, SharedFromThisJoinsTheOwningFamily) {
    auto p = tvk::make_shared<Self>();
    tvk::shared_ptr<Self> again = p->shared_from_this();
    EXPECT_TRUE(again == p);
    EXPECT_EQ(p.use_count(), 2);

    // The object must also learn its owner when a raw pointer is adopted, not only through
    // make_shared.
    tvk::shared_ptr<Self> raw(new Self);
    // The temporary is the second owner, and only until the end of this statement.
    EXPECT_EQ(raw->shared_from_this().use_count(), 2);

    const Self& constSelf = *raw;
    tvk::shared_ptr<const Self> constAgain = constSelf.shared_from_this();
    EXPECT_EQ(constAgain.get(), raw.get());

    // Copying the object does not copy its owner.
    Self copy = *p;
    EXPECT_FALSE(copy.shared_from_this());
}

// A control block that never frees anything, so a second family can be
// attempted without the object being destroyed twice.
class InertCounter final : public tvk::ref_counter_base {
protected:
    void DeleteData() override {}
    void DeleteSelf() override {}
};

TEST_F(SharedPtrTest, SecondOwningFamilyAsserts) {
    tvk::test::AssertCapture capture;
    auto p = tvk::make_shared<Self>();
    InertCounter inert;
    {
        // Tries to adopt an object that already has a live owner. The counter is declared outside
        // this scope, so it outlives second, whose release then does nothing to the object.
        tvk::shared_ptr<Self> second(&inert, p.get(), tvk::shared_ptr_detail::take_ownership);
        ASSERT_EQ(capture.Count(), 1u);
        EXPECT_EQ(capture.Asserts()[0].expression, "m_internal_weak_ptr.expired()");
    }
    // The first family keeps the object.
    EXPECT_TRUE(p->shared_from_this() == p);
}

TEST_F(SharedPtrTest, MakeSharedHonoursObjectAlignment) {
    struct alignas(64) Wide {
        char bytes[64];
    };
    // Plain operator new commonly guarantees 16 bytes, so the stricter alignment of the type has
    // to reach the allocation.
    auto p = tvk::make_shared<Wide>();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(p.get()) % 64, 0u);
}

TEST_F(SharedPtrTest, ConcurrentLastReleasesDestroyOnce) {
    constexpr int ROUNDS = 2000;
    tvk::shared_ptr<Tracked> copies[2];
    // Three parties: the two releasers and the main thread, which meet twice in a round.
    std::barrier sync(3);
    auto releaser = [&](int which) {
        for (int round = 0; round < ROUNDS; ++round) {
            sync.arrive_and_wait();  // copies set
            copies[which].reset();
            sync.arrive_and_wait();  // both released
        }
    };
    std::thread ta(releaser, 0);
    std::thread tb(releaser, 1);
    for (int round = 0; round < ROUNDS; ++round) {
        // No releaser touches anything at this point; both wait at the barrier for the next round.
        Tracked::s_destroyed = 0;
        {
            // The scope ends p before the barrier, so the two copies are the last owners and their
            // releases race for the final count.
            auto p = tvk::make_shared<Tracked>(round);
            copies[0] = p;
            copies[1] = p;
        }
        // This wait starts the releases and the next one ends them. Reading the count between the
        // two could come too early.
        sync.arrive_and_wait();
        sync.arrive_and_wait();
        EXPECT_EQ(Tracked::s_destroyed.load(), 1) << "round " << round;
    }
    ta.join();
    tb.join();
}

TEST_F(SharedPtrTest, LockRacingLastReleaseSeesLiveObjectOrNothing) {
    struct Flagged {
        std::atomic<bool>* alive;
        explicit Flagged(std::atomic<bool>* a) : alive(a) { *alive = true; }
        ~Flagged() { *alive = false; }
    };
    constexpr int ROUNDS = 1000;
    std::atomic<bool> alive{false};
    tvk::shared_ptr<Flagged> owner;
    std::barrier sync(2);
    std::thread releaser([&] {
        for (int round = 0; round < ROUNDS; ++round) {
            sync.arrive_and_wait();  // owner set
            owner.reset();
            sync.arrive_and_wait();  // round over
        }
    });
    for (int round = 0; round < ROUNDS; ++round) {
        owner = tvk::make_shared<Flagged>(&alive);
        // Taken before the barrier, because after it the other thread resets owner.
        tvk::weak_ptr<Flagged> weak = owner;
        sync.arrive_and_wait();
        for (;;) {
            // A successful lock keeps the object alive while the flag is read, so the flag must be
            // true. The loop ends once the other thread has released and no lock is held.
            tvk::shared_ptr<Flagged> locked = weak.lock();
            if (!locked) {
                break;
            }
            ASSERT_TRUE(alive.load());
        }
        sync.arrive_and_wait();
        // Whichever thread dropped the last reference, the destructor must have run by now.
        EXPECT_FALSE(alive.load());
    }
    releaser.join();
}

TEST_F(SharedPtrTest, ManyThreadsCopyingOneBlockBalanceTheCount) {
    auto p = tvk::make_shared<Tracked>(1);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        // Capturing by value gives each thread a strong reference of its own, so the count gets
        // back to 1 only when the threads and their closures are gone.
        threads.emplace_back([p] {
            for (int i = 0; i < 10000; ++i) {
                tvk::shared_ptr<Tracked> copy = p;
                tvk::weak_ptr<Tracked> weak = copy;
                // Must succeed every time, since copy is still a strong owner.
                EXPECT_TRUE(weak.lock());
            }
        });
    }
    for (std::thread& t : threads) {
        t.join();
    }
    EXPECT_TRUE(p.unique());
}

TEST_F(SharedPtrTest, BucketMakeSharedBuildsAndReleasesOnTheOwningThread) {
    tvk::test::AssertCapture capture;
    {
        auto p = tvk::bucket_make_shared<Tracked>(6);
        ASSERT_TRUE(p);
        EXPECT_EQ(p->value, 6);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p.get()) % 16, 0u);
        // Outlives the object, so the block itself is released at the end of the scope, still
        // before the assertions are counted.
        tvk::weak_ptr<Tracked> weak = p;
        p.reset();
        EXPECT_EQ(Tracked::s_live.load(), 0);
        EXPECT_TRUE(weak.expired());
    }
    EXPECT_EQ(capture.Count(), 0u);
}

TEST_F(SharedPtrTest, BucketBlockReleasedOnAnotherThreadAssertsUnlessSafe) {
    tvk::test::AssertCapture capture;
    auto local = tvk::bucket_make_shared<Tracked>(1);
    // The move leaves the new thread as sole owner, so the block is released away from the thread
    // that made it. Joining first makes the captured result complete.
    std::thread([p = std::move(local)]() mutable { p.reset(); }).join();
    ASSERT_EQ(capture.Count(), 1u);
    EXPECT_EQ(capture.Asserts()[0].expression, "tvk::this_thread::GetThreadID() == m_threadID");

    auto safe = tvk::bucket_make_shared<Tracked, tvk::BucketManager::SAFE>(2);
    std::thread([p = std::move(safe)]() mutable { p.reset(); }).join();
    // Still 1, from the release above: the SAFE variant added none.
    EXPECT_EQ(capture.Count(), 1u);
    EXPECT_EQ(Tracked::s_live.load(), 0);
}

}  // namespace
