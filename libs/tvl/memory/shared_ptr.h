#pragma once
// Shared ownership for the whole program: tvk::shared_ptr, tvk::weak_ptr,
// enable_shared_from_this and make_shared. A pointer is two words, the control
// block and the object; either both are set or both are null. Dereferencing an
// empty pointer is an assertion failure.
#include <cstddef>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>

#include "core/assert.h"
#include "tvl/memory/ref_counter.h"

namespace tvk {

template <class T>
class shared_ptr;
template <class T>
class weak_ptr;
template <class T>
class enable_shared_from_this;

// Tag of the converting form that static_pointer_cast uses.
struct shared_ptr_static_cast {};

namespace shared_ptr_detail {

// Tags of the internal constructors that adopt a block already counting the
// new owner: one for a fresh object (runs the shared-from-this hook), one for
// a reference taken from an existing family (lock).
struct take_ownership_t {};
struct already_counted_t {};
inline constexpr take_ownership_t take_ownership{};
inline constexpr already_counted_t already_counted{};

template <class Y, class T>
concept compatible = std::is_convertible_v<std::remove_extent_t<Y>*, std::remove_extent_t<T>*> &&
                     (std::is_array_v<Y> == std::is_array_v<T>);

}  // namespace shared_ptr_detail

// Shared-from-this hooks: the first binds an object deriving from
// enable_shared_from_this to its owning family, the second does nothing.
template <class X, class Y>
void shared_ptr_do_enable_shared_from_this(ref_counter_base* counter, const enable_shared_from_this<Y>* base,
                                           X* data);
inline void shared_ptr_do_enable_shared_from_this(ref_counter_base*, ...) {}

template <class T>
class shared_ptr {
public:
    using element_type = std::remove_extent_t<T>;
    using weak_type = weak_ptr<T>;

    constexpr shared_ptr() noexcept = default;
    constexpr shared_ptr(std::nullptr_t) noexcept {}

    // Takes ownership of p (allocated with new, or new[] for the array form).
    template <class Y>
        requires shared_ptr_detail::compatible<std::conditional_t<std::is_array_v<T>, Y[], Y>, T>
    explicit shared_ptr(Y* p) {
        if (p != nullptr) {
            m_counter = new ref_counter<std::conditional_t<std::is_array_v<T>, Y[], Y>>(p);
            m_data = p;
            shared_ptr_do_enable_shared_from_this(m_counter, p, p);
        }
    }

    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    shared_ptr(std::unique_ptr<Y>&& owner) : shared_ptr(owner.release()) {}

    shared_ptr(const shared_ptr& other) noexcept : m_counter(other.m_counter), m_data(other.m_data) {
        if (m_counter != nullptr) {
            m_counter->IncRef();
        }
    }
    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    shared_ptr(const shared_ptr<Y>& other) noexcept : m_counter(other.m_counter), m_data(other.m_data) {
        if (m_counter != nullptr) {
            m_counter->IncRef();
        }
    }

    shared_ptr(shared_ptr&& other) noexcept : m_counter(other.m_counter), m_data(other.m_data) {
        other.m_counter = nullptr;
        other.m_data = nullptr;
    }
    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    shared_ptr(shared_ptr<Y>&& other) noexcept : m_counter(other.m_counter), m_data(other.m_data) {
        other.m_counter = nullptr;
        other.m_data = nullptr;
    }

    // Shares other's block; the object pointer is converted with static_cast.
    template <class Y>
    shared_ptr(const shared_ptr<Y>& other, shared_ptr_static_cast) noexcept
        : m_counter(other.m_counter), m_data(static_cast<element_type*>(other.m_data)) {
        if (m_counter != nullptr) {
            m_counter->IncRef();
        }
    }

    // Adopts a combined block whose use count already includes this owner.
    shared_ptr(ref_counter_base* counter, element_type* data, shared_ptr_detail::take_ownership_t) noexcept
        : m_counter(counter), m_data(data) {
        if (m_counter != nullptr) {
            shared_ptr_do_enable_shared_from_this(m_counter, data, data);
        }
    }
    shared_ptr(ref_counter_base* counter, element_type* data, shared_ptr_detail::already_counted_t) noexcept
        : m_counter(counter), m_data(data) {}

    ~shared_ptr() {
        if (m_counter != nullptr) {
            m_counter->DecRef();
        }
    }

    shared_ptr& operator=(const shared_ptr& other) noexcept {
        shared_ptr(other).swap(*this);
        return *this;
    }
    shared_ptr& operator=(shared_ptr&& other) noexcept {
        shared_ptr(std::move(other)).swap(*this);
        return *this;
    }
    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    shared_ptr& operator=(const shared_ptr<Y>& other) noexcept {
        shared_ptr(other).swap(*this);
        return *this;
    }
    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    shared_ptr& operator=(shared_ptr<Y>&& other) noexcept {
        shared_ptr(std::move(other)).swap(*this);
        return *this;
    }

    void swap(shared_ptr& other) noexcept {
        std::swap(m_counter, other.m_counter);
        std::swap(m_data, other.m_data);
    }
    void reset() noexcept { shared_ptr().swap(*this); }

    element_type* operator->() const noexcept
        requires(!std::is_array_v<T>)
    {
        TVK_ASSERT(m_data != nullptr);
        return m_data;
    }
    std::add_lvalue_reference_t<element_type> operator*() const noexcept
        requires(!std::is_array_v<T>)
    {
        TVK_ASSERT(m_data != nullptr);
        return *m_data;
    }
    // No bound check: the array form does not know its length.
    std::add_lvalue_reference_t<element_type> operator[](ptrdiff_t i) const noexcept
        requires std::is_array_v<T>
    {
        TVK_ASSERT(m_data != nullptr);
        return m_data[i];
    }

    explicit operator bool() const noexcept { return m_data != nullptr; }
    int use_count() const noexcept { return m_counter != nullptr ? m_counter->GetRefCount() : 0; }
    bool unique() const noexcept { return use_count() == 1; }
    element_type* get() const noexcept { return m_data; }

private:
    template <class Y>
    friend class shared_ptr;
    template <class Y>
    friend class weak_ptr;

    ref_counter_base* m_counter = nullptr;
    element_type* m_data = nullptr;
};

template <class T, class U>
bool operator==(const shared_ptr<T>& a, const shared_ptr<U>& b) noexcept {
    return a.get() == b.get();
}
template <class T>
bool operator==(const shared_ptr<T>& a, std::nullptr_t) noexcept {
    return a.get() == nullptr;
}

template <class T, class U>
shared_ptr<T> static_pointer_cast(const shared_ptr<U>& p) noexcept {
    return shared_ptr<T>(p, shared_ptr_static_cast());
}

template <class T>
class weak_ptr {
public:
    using element_type = std::remove_extent_t<T>;

    constexpr weak_ptr() noexcept = default;

    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    weak_ptr(const shared_ptr<Y>& owner) noexcept : m_counter(owner.m_counter), m_data(owner.m_data) {
        if (m_counter != nullptr) {
            m_counter->IncWRef();
        }
    }
    weak_ptr(const weak_ptr& other) noexcept : m_counter(other.m_counter), m_data(other.m_data) {
        if (m_counter != nullptr) {
            m_counter->IncWRef();
        }
    }
    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    weak_ptr(const weak_ptr<Y>& other) noexcept : m_counter(other.m_counter), m_data(other.m_data) {
        if (m_counter != nullptr) {
            m_counter->IncWRef();
        }
    }
    weak_ptr(weak_ptr&& other) noexcept : m_counter(other.m_counter), m_data(other.m_data) {
        other.m_counter = nullptr;
        other.m_data = nullptr;
    }
    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    weak_ptr(weak_ptr<Y>&& other) noexcept : m_counter(other.m_counter), m_data(other.m_data) {
        other.m_counter = nullptr;
        other.m_data = nullptr;
    }
    // A weak reference to a block held by an owner.
    weak_ptr(ref_counter_base* counter, element_type* data) noexcept : m_counter(counter), m_data(data) {
        if (m_counter != nullptr) {
            m_counter->IncWRef();
        }
    }

    ~weak_ptr() {
        if (m_counter != nullptr) {
            m_counter->DecWRef();
        }
    }

    weak_ptr& operator=(const weak_ptr& other) noexcept {
        weak_ptr(other).swap(*this);
        return *this;
    }
    weak_ptr& operator=(weak_ptr&& other) noexcept {
        weak_ptr(std::move(other)).swap(*this);
        return *this;
    }
    template <class Y>
        requires shared_ptr_detail::compatible<Y, T>
    weak_ptr& operator=(const shared_ptr<Y>& owner) noexcept {
        weak_ptr(owner).swap(*this);
        return *this;
    }

    void swap(weak_ptr& other) noexcept {
        std::swap(m_counter, other.m_counter);
        std::swap(m_data, other.m_data);
    }
    void reset() noexcept { weak_ptr().swap(*this); }

    shared_ptr<T> lock() const noexcept {
        if (m_counter != nullptr && m_counter->IncRefIfNZ()) {
            return shared_ptr<T>(m_counter, m_data, shared_ptr_detail::already_counted);
        }
        return shared_ptr<T>();
    }
    bool expired() const noexcept { return m_counter == nullptr || m_counter->GetRefCount() == 0; }

private:
    template <class Y>
    friend class weak_ptr;

    ref_counter_base* m_counter = nullptr;
    element_type* m_data = nullptr;
};

// Base for objects that hand out shared pointers to themselves. The weak
// pointer is bound when the first shared pointer takes ownership.
template <class T>
class enable_shared_from_this {
public:
    shared_ptr<T> shared_from_this() { return m_internal_weak_ptr.lock(); }
    shared_ptr<const T> shared_from_this() const { return m_internal_weak_ptr.lock(); }

protected:
    constexpr enable_shared_from_this() noexcept = default;
    // A copy is a different object with no owner yet.
    enable_shared_from_this(const enable_shared_from_this&) noexcept {}
    enable_shared_from_this& operator=(const enable_shared_from_this&) noexcept { return *this; }
    ~enable_shared_from_this() = default;

private:
    template <class X, class Y>
    friend void shared_ptr_do_enable_shared_from_this(ref_counter_base*, const enable_shared_from_this<Y>*, X*);

    void BindOwner(ref_counter_base* counter, T* self) const {
        // An object belongs to one family of shared pointers only.
        if (!TVK_VERIFY(m_internal_weak_ptr.expired())) {
            return;
        }
        m_internal_weak_ptr = weak_ptr<T>(counter, self);
    }

    mutable weak_ptr<T> m_internal_weak_ptr;
};

template <class X, class Y>
void shared_ptr_do_enable_shared_from_this(ref_counter_base* counter, const enable_shared_from_this<Y>* base,
                                           X* data) {
    if (base != nullptr) {
        base->BindOwner(counter, static_cast<Y*>(const_cast<std::remove_cv_t<X>*>(data)));
    }
}

template <class T>
struct shared_ptr_if_not_array {
    using type = shared_ptr<T>;
};
template <class T>
struct shared_ptr_if_not_array<T[]> {};
template <class T, size_t N>
struct shared_ptr_if_not_array<T[N]> {};

// One heap block for control block and object, the control block first. An
// empty pointer when the heap has no block to give.
template <class T, class... Args>
typename shared_ptr_if_not_array<T>::type make_shared(Args&&... args) {
    using Counter = ref_counter_shared<T>;
    using Layout = combined_block_layout<Counter, T>;
    static_assert(Layout::ALIGNMENT == Counter::BLOCK_ALIGNMENT);
    void* block = memory::AlignedAlloc(Layout::SIZE, Layout::ALIGNMENT);
    if (block == nullptr) {
        return shared_ptr<T>();
    }
    T* data = ::new (static_cast<char*>(block) + Layout::DATA_OFFSET) T(std::forward<Args>(args)...);
    Counter* counter =
        ::new (block) Counter(managed_ptr_counter_and_data<Counter, T>{static_cast<Counter*>(block), data}, 1);
    return shared_ptr<T>(counter, data, shared_ptr_detail::take_ownership);
}

}  // namespace tvk
