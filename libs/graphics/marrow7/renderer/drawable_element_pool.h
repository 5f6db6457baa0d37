#pragma once
// Elements of one kind come from a process-wide fixed pool made on first
// use; a full pool warns and falls back to the heap, and Release returns
// the element wherever it came from. Used on the gathering thread only.
#include <new>
#include <utility>

#include "graphics/marrow7/renderer/drawable.h"
#include "logger/logger.h"
#include "tvl/memory/fast_pool.h"

namespace tvk::graphics {

template <class T, size_t PoolSize = 1024>
class DrawableElementPool : public DrawableElement {
public:
    using DrawableElement::DrawableElement;

    template <class... Args>
    static T* Create(Args&&... args) {
        FastPool<T>& pool = Pool();
        if (!pool.full()) return new (pool.allocate()) T(std::forward<Args>(args)...);
        LOG_WARN("%s requires more entries in pool, size: %d", "Create", int(PoolSize));
        return new T(std::forward<Args>(args)...);
    }
    static size_t GetPoolSize() { return Pool().size(); }

    void Release() override {
        T* self = static_cast<T*>(this);
        FastPool<T>& pool = Pool();
        if (pool.is_owner(self)) {
            self->~T();
            pool.deallocate(self);
        } else {
            delete self;
        }
    }

private:
    static FastPool<T>& Pool() {
        static FastPool<T> pool(PoolSize, 16);
        return pool;
    }
};

}  // namespace tvk::graphics
