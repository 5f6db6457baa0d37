/*
 * Exercises tvk::fixedfunction::function, a callable wrapper whose template arguments give the
 * signature, the storage size in bytes and the alignment. The tests detect copies and destructions
 * from outside, through Counted's static counters or the use_count of a captured shared_ptr, so a
 * leaked or doubly destroyed callable shows up as a wrong number. Size, alignment and copyability
 * limits are checked with static_assert, so a regression there stops the build instead of failing
 * a run.
 */
#include "tvl/fixed_function.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <type_traits>

namespace {

using Function128 = tvk::fixedfunction::function<int(int), 128, 16>;
using Function64 = tvk::fixedfunction::function<void(), 64, 16>;

// A capture that counts its live copies.
struct Counted {
    // Static, so the counts cover the copies inside stored callables as well; a test that uses
    // them has to reset both first.
    static inline int s_live = 0;
    static inline int s_destroyed = 0;
    Counted() { ++s_live; }
    Counted(const Counted&) { ++s_live; }
    ~Counted() {
        --s_live;
        ++s_destroyed;
    }
};

TEST(FixedFunctionTest, LargeCaptureFitsAndCopiesAreIndependent) {
    Counted::s_live = 0;
    Counted::s_destroyed = 0;
    {
        struct Payload {
            unsigned char bytes[119];
        };
        Payload payload{};
        payload.bytes[0] = 5;
        Counted counted;
        int calls = 0;
        // The call count is part of the closure's own state, which needs mutable and lets the test
        // tell whether two functions share one callable or hold separate ones.
        auto lambda = [payload, counted, calls](int x) mutable {
            (void)counted;
            return payload.bytes[0] + x + ++calls;
        };
        // The captures need at least 119 + 1 + 4 = 124 bytes, close to the 128 that Function128
        // can store. A range is tested because the language leaves the exact closure layout open.
        static_assert(sizeof(lambda) >= 120 && sizeof(lambda) <= 128);
        Function128 original(lambda);
        EXPECT_EQ(original(1), 7);  // 5 + 1 + first call
        Function128 copy(original);
        EXPECT_EQ(copy(1), 8);      // the copy carries the call count so far
        EXPECT_EQ(original(1), 8);  // and each then counts on its own
        EXPECT_EQ(copy(1), 9);
        EXPECT_EQ(Counted::s_live, 4);  // counted, lambda, original, copy
        // Discards the destructions of temporaries made so far, so that the count after the scope
        // covers just the four objects still alive here.
        Counted::s_destroyed = 0;
    }
    // Two stored callables plus the local lambda and capture.
    EXPECT_EQ(Counted::s_destroyed, 4);
    EXPECT_EQ(Counted::s_live, 0);
}

TEST(FixedFunctionTest, EmptyAndFilledStates) {
    Function64 empty;
    EXPECT_FALSE(empty);
    EXPECT_FALSE(empty.allocated());
    Function64 fromNull(nullptr);
    EXPECT_FALSE(fromNull.allocated());

    int hits = 0;
    Function64 filled([&hits] { ++hits; });
    EXPECT_TRUE(filled);
    EXPECT_TRUE(filled.allocated());
    filled();
    EXPECT_EQ(hits, 1);

    Function64 copyOfEmpty(empty);
    EXPECT_FALSE(copyOfEmpty);
}

TEST(FixedFunctionTest, MoveLeavesTheSourceCallable) {
    auto shared = std::make_shared<int>(3);
    Function128 source([shared](int x) { return *shared * x; });
    // Moving copies the callable and leaves the source filled. The use count of 3 below is the
    // local pointer plus one capture each in source and moved.
    Function128 moved(std::move(source));
    EXPECT_TRUE(source);
    EXPECT_EQ(source(2), 6);
    EXPECT_EQ(moved(3), 9);
    EXPECT_EQ(shared.use_count(), 3);
}

TEST(FixedFunctionTest, AssignmentReplacesAndDestroysTheOldCallable) {
    auto first = std::make_shared<int>(1);
    auto second = std::make_shared<int>(2);
    Function128 a([first](int x) { return *first + x; });
    Function128 b([second](int x) { return *second + x; });
    a = b;
    // Only the local pointer is left, so the assignment destroyed a's old callable. The count of 3
    // for second is the local pointer, b and the new copy in a.
    EXPECT_EQ(first.use_count(), 1);
    EXPECT_EQ(second.use_count(), 3);
    EXPECT_EQ(a(10), 12);
    const Function128& self = a;  // through a reference: the compiler would warn on a = a
    // Destroying the stored callable before copying it would lose it here; the result of 2 + 10 =
    // 12 shows that it survives.
    a = self;
    EXPECT_EQ(a(10), 12);
    a = Function128();
    EXPECT_FALSE(a);
    EXPECT_EQ(second.use_count(), 2);
    a.destruct();  // on an empty function: nothing to run
    b.destruct();
    EXPECT_FALSE(b);
    EXPECT_EQ(second.use_count(), 1);
}

TEST(FixedFunctionTest, ForwardsReferencesAndReturnsValues) {
    tvk::fixedfunction::function<bool(int&, const int&), 64> fn([](int& out, const int& in) {
        out = in * 2;
        return out > 5;
    });
    int out = 0;
    EXPECT_TRUE(fn(out, 4));
    EXPECT_EQ(out, 8);
    EXPECT_FALSE(fn(out, 1));
    EXPECT_EQ(out, 2);

    // A unique_ptr cannot be copied, so this compiles only if the wrapper moves a by-value
    // argument all the way to the callable.
    tvk::fixedfunction::function<int(std::unique_ptr<int>), 64> sink([](std::unique_ptr<int> p) { return *p; });
    EXPECT_EQ(sink(std::make_unique<int>(12)), 12);
}

TEST(FixedFunctionTest, CopyConstructsTheCallableAtADestination) {
    struct Adder {
        int amount;
        int operator()(int x) const { return x + amount; }
    };
    Function128 fn(Adder{4});
    // The caller of copy() supplies raw storage of sufficient size and alignment and owns the
    // object built there. Adder is trivially destructible, so no destructor call is needed.
    alignas(16) unsigned char destination[sizeof(Adder)];
    fn.copy(destination);
    EXPECT_EQ((*reinterpret_cast<Adder*>(destination))(1), 5);
}

TEST(FixedFunctionTest, StorageLimitsAreCheckedAtCompileTime) {
    struct Big {
        unsigned char bytes[65];
        void operator()() const {}
    };
    struct alignas(32) Overaligned {
        void operator()() const {}
    };
    struct MoveOnly {
        std::unique_ptr<int> p;
        void operator()() const {}
    };
    struct Fits {
        unsigned char bytes[64];
        void operator()() const {}
    };
    // is_constructible sees a constructor's declaration and not its body, so the limits have to be
    // part of overload resolution. Big is one byte over 64, Overaligned fits in size but asks for
    // 32 instead of 16, and Fits uses exactly 64 bytes.
    static_assert(!std::is_constructible_v<Function64, Big>);
    static_assert(!std::is_constructible_v<Function64, Overaligned>);
    static_assert(!std::is_constructible_v<Function64, MoveOnly>);
    static_assert(std::is_constructible_v<Function64, Fits>);
    static_assert(std::is_constructible_v<tvk::fixedfunction::function<void(), 128, 16>, Big>);
    static_assert(alignof(Function64) >= 16);
    SUCCEED();
}

}  // namespace
