#pragma once
// A callable wrapper whose callable lives inside the object: no heap use, one
// indirect call per invocation. A callable larger or more strictly aligned
// than the storage is rejected at compile time.
#include <cstddef>
#include <new>
#include <type_traits>
#include <utility>

namespace tvk::fixedfunction {

// Which generated operations a function carries; the program uses only the
// full set {call, copy, destroy}.
enum Methods : int {
    METHODS_CALL_COPY_DESTROY = 0,
};

template <class Signature, size_t Size = 128, size_t Align = 16, Methods M = METHODS_CALL_COPY_DESTROY>
class function;

template <class R, class... Args, size_t Size, size_t Align, Methods M>
class function<R(Args...), Size, Align, M> {
    static_assert(M == METHODS_CALL_COPY_DESTROY, "only the full method set is supported");

    using CallFn = R (*)(void* storage, Args... args);
    using CopyFn = void (*)(const void* from, void* to);
    using DestroyFn = void (*)(void* storage);

    // Callables that fit the inline storage; others do not convert at all.
    template <class F>
    static constexpr bool is_storable =
        !std::is_same_v<std::decay_t<F>, function> && std::is_invocable_r_v<R, std::decay_t<F>&, Args...> &&
        sizeof(std::decay_t<F>) <= Size && alignof(std::decay_t<F>) <= Align &&
        std::is_copy_constructible_v<std::decay_t<F>>;

public:
    static constexpr size_t STORAGE_SIZE = Size;
    static constexpr size_t STORAGE_ALIGNMENT = Align;

    function() noexcept = default;
    function(std::nullptr_t) noexcept {}

    template <class F>
        requires(!std::is_same_v<std::decay_t<F>, function>) && is_storable<F>
    function(F&& callable) {
        using Stored = std::decay_t<F>;
        ::new (static_cast<void*>(m_storage)) Stored(std::forward<F>(callable));
        m_call = &Call<Stored>;
        m_copy = &Copy<Stored>;
        m_destroy = std::is_trivially_destructible_v<Stored> ? nullptr : &Destroy<Stored>;
    }

    // Copy and "move" both copy: the source keeps its callable.
    function(const function& other) : m_call(other.m_call), m_copy(other.m_copy), m_destroy(other.m_destroy) {
        if (other.m_call != nullptr) {
            other.copy(m_storage);
        }
    }
    function(function&& other) : function(static_cast<const function&>(other)) {}

    function& operator=(const function& other) {
        if (this != &other) {
            if (m_call != nullptr) {
                destruct();
            }
            m_call = other.m_call;
            m_copy = other.m_copy;
            m_destroy = other.m_destroy;
            if (other.m_call != nullptr) {
                other.copy(m_storage);
            }
        }
        return *this;
    }
    function& operator=(function&& other) { return *this = static_cast<const function&>(other); }

    ~function() {
        if (m_call != nullptr) {
            destruct();
        }
    }

    // Calling an empty function is outside the contract.
    R operator()(Args... args) const {
        return m_call(const_cast<unsigned char*>(m_storage), std::forward<Args>(args)...);
    }

    bool allocated() const noexcept { return m_call != nullptr; }
    explicit operator bool() const noexcept { return m_call != nullptr; }

    // Copy-constructs the held callable at destination (storage of this size
    // and alignment).
    void copy(void* destination) const {
        if (m_call != nullptr) {
            m_copy(m_storage, destination);
        }
    }

    // Runs the held callable's destructor; the function is empty afterwards.
    void destruct() {
        if (m_destroy != nullptr) {
            m_destroy(m_storage);
        }
        m_call = nullptr;
        m_copy = nullptr;
        m_destroy = nullptr;
    }

private:
    template <class F>
    static R Call(void* storage, Args... args) {
        return (*static_cast<F*>(storage))(std::forward<Args>(args)...);
    }
    template <class F>
    static void Copy(const void* from, void* to) {
        ::new (to) F(*static_cast<const F*>(from));
    }
    template <class F>
    static void Destroy(void* storage) {
        static_cast<F*>(storage)->~F();
    }

    CallFn m_call = nullptr;
    alignas(Align) unsigned char m_storage[Size];
    CopyFn m_copy = nullptr;
    DestroyFn m_destroy = nullptr;
};

}  // namespace tvk::fixedfunction
