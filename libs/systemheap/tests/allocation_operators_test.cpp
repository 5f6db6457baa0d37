#include "heap/allocation_operators.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <new>
#include <vector>

#include "heap/heap_interface.h"
#include "heap/tests/counting_proxy.h"

namespace tvk {
namespace {

using test::CountingProxy;

// Pushes a counting proxy on the global heap for the scope.
class ProxyScope {
public:
    ProxyScope() { HeapInterface::Instance()->PushAllocatorProxy(&proxy); }
    ~ProxyScope() { HeapInterface::Instance()->PopAllocatorProxy(); }
    CountingProxy proxy;
};

struct OperatorCase {
    const char* name;
    std::function<void*()> allocate;
    std::function<void(void*)> release;
    size_t alignment;
};

struct alignas(64) Wide {
    char bytes[64];
};

TEST(AllocationOperatorsTest, EveryFormGoesThroughTheHeapInterface) {
    const OperatorCase cases[] = {
        {"new", [] { return ::operator new(24); }, [](void* p) { ::operator delete(p); }, 16},
        {"new[]", [] { return ::operator new[](24); }, [](void* p) { ::operator delete[](p); }, 16},
        {"sized delete", [] { return ::operator new(24); }, [](void* p) { ::operator delete(p, 24); }, 16},
        {"nothrow", [] { return ::operator new(24, std::nothrow); },
         [](void* p) { ::operator delete(p, std::nothrow); }, 16},
        {"align_val_t", [] { return ::operator new(24, std::align_val_t(128)); },
         [](void* p) { ::operator delete(p, std::align_val_t(128)); }, 128},
        {"align_val_t[]", [] { return ::operator new[](24, std::align_val_t(256)); },
         [](void* p) { ::operator delete[](p, 24, std::align_val_t(256)); }, 256},
        {"typed aligned", [] { return static_cast<void*>(new Wide); }, [](void* p) { delete static_cast<Wide*>(p); },
         64},
        {"Alignment", [] { return ::operator new(24, Alignment(32)); }, [](void* p) { ::operator delete(p); }, 32},
        {"Alignment[]", [] { return ::operator new[](24, Alignment(512)); }, [](void* p) { ::operator delete[](p); },
         512},
        {"debug", [] { return ::operator new(24, __FILE__, __LINE__); }, [](void* p) { ::operator delete(p); }, 16},
        {"debug flags[]", [] { return ::operator new[](24, 3, __FILE__, __LINE__); },
         [](void* p) { ::operator delete[](p); }, 16},
        {"debug Alignment", [] { return ::operator new(24, Alignment(64), __FILE__, __LINE__); },
         [](void* p) { ::operator delete(p); }, 64},
        {"container array", [] { return ::operator new[](24, "EASTL", 0, 0u, __FILE__, __LINE__); },
         [](void* p) { ::operator delete[](p); }, 16},
        {"container aligned array",
         [] { return ::operator new[](24, size_t{128}, size_t{0}, "EASTL", 0, 0u, __FILE__, __LINE__); },
         [](void* p) { ::operator delete[](p); }, 128},
    };
    for (const OperatorCase& c : cases) {
        SCOPED_TRACE(c.name);
        int allocs = 0, frees = 0;
        size_t alignment = 0;
        void* p = nullptr;
        {
            ProxyScope scope;
            p = c.allocate();
            alignment = scope.proxy.lastAlignment;
            allocs = scope.proxy.alignedAllocs;
            c.release(p);
            frees = scope.proxy.alignedFrees;
        }
        EXPECT_EQ(allocs, 1);
        EXPECT_EQ(frees, 1);
        EXPECT_EQ(alignment, c.alignment);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % c.alignment, 0u);
    }
}

TEST(AllocationOperatorsTest, DeleteOfNullDoesNothing) {
    ProxyScope scope;
    ::operator delete(nullptr);
    ::operator delete[](nullptr);
    int* none = nullptr;
    delete none;
    EXPECT_EQ(scope.proxy.alignedFrees + scope.proxy.frees, 0);
}

TEST(AllocationOperatorsTest, PlacementWithAlignmentReturnsTheGivenBlock) {
    alignas(32) unsigned char storage[64];
    ProxyScope scope;
    void* p = ::operator new(sizeof(storage), Alignment(32), storage);
    EXPECT_EQ(p, storage);
    EXPECT_EQ(scope.proxy.alignedAllocs, 0);
}

TEST(AllocationOperatorsTest, ContainersAllocateThroughTheHeap) {
    ProxyScope scope;
    {
        std::vector<int> values(100, 3);
        EXPECT_EQ(values[99], 3);
    }
    EXPECT_GE(scope.proxy.alignedAllocs, 1);
    EXPECT_EQ(scope.proxy.alignedAllocs, scope.proxy.alignedFrees);
}

}  // namespace
}  // namespace tvk
