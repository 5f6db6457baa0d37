#pragma once
// Per-thread storage keyed by an object's address: each thread keeps its own
// map from key to (data, destructor), and the destructors of what is left run
// when the thread ends. The map serves its thread to the end: thread_local
// destructors (and, on the thread that ends the process, static ones) may
// still use it; what is left is destroyed after them.
namespace tvk {

namespace detail {
using TlsDestructor = void (*)(void*);

// The calling thread's data under `key`, null when none.
void* get_tls_data(const void* key);
// Stores `data` under `key` for the calling thread. An existing entry first has
// `destructor` (when non-null) run on its old data; null data then erases it.
void set_tls_data(const void* key, void* data, TlsDestructor destructor);
}  // namespace detail

// One pointer per thread, keyed by this object's address.
template <class T>
class thread_specific_ptr {
public:
    thread_specific_ptr() = default;
    thread_specific_ptr(const thread_specific_ptr&) = delete;
    thread_specific_ptr& operator=(const thread_specific_ptr&) = delete;

    static void DeleteData(void* data) { delete static_cast<T*>(data); }

    T* get_tls_data() const { return static_cast<T*>(detail::get_tls_data(this)); }
    void set_tls_data(T* data, detail::TlsDestructor destructor = &DeleteData) {
        detail::set_tls_data(this, data, destructor);
    }
    T* operator->() const { return get_tls_data(); }
    T& operator*() const { return *get_tls_data(); }
};

}  // namespace tvk
