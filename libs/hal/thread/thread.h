#pragma once
// Named threads. Every thread the program starts goes through
// internal::PThreadCreateHook, which gives it a stack of at least 1 MiB and an
// alternate signal stack for the crash handler; tvk::Thread is the owning
// handle built on it (use it instead of std::thread).
#include <pthread.h>

#include <cstddef>
#include <string>
#include <utility>

#include "core/assert.h"
#include "hal/thread/this_thread.h"

namespace tvk {

namespace internal {

constexpr size_t MIN_THREAD_STACK_SIZE = 0x100000;

// pthread_create with the program's guarantees: attributes whose stack is
// above 0xFFFFF bytes are used unchanged, anything else is replaced by default
// attributes with a 1 MiB stack. The start routine runs between the creation
// and the removal of the thread's alternate signal stack. Returns the
// system's result unchanged.
int PThreadCreateHook(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg);

}  // namespace internal

class Thread {
public:
    Thread() = default;
    // Starts a thread named `name` (nullptr: unnamed) running f(). A failed
    // start leaves the handle empty (Joinable() false).
    template <class F>
    Thread(const char* name, F&& f) {
        Start(name, nullptr, std::forward<F>(f));
    }
    ~Thread();
    Thread(Thread&& other) noexcept : m_thread(other.m_thread), m_joinable(other.m_joinable) {
        other.m_joinable = false;
    }
    Thread& operator=(Thread&& other) noexcept;
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Starts the thread with the given attributes (nullptr: defaults); returns
    // the pthread_create result, 0 on success.
    template <class F>
    int Start(const char* name, const pthread_attr_t* attr, F&& f) {
        TVK_ASSERT_MSG(!m_joinable, "Thread started twice");
        auto* record = new Record<std::decay_t<F>>(name, std::forward<F>(f));
        const int result = internal::PThreadCreateHook(&m_thread, attr, &Thread::Entry, record);
        if (result != 0) {
            delete record;
            return result;
        }
        m_joinable = true;
        return 0;
    }

    bool Joinable() const { return m_joinable; }
    void Join();
    void Detach();
    pthread_t NativeHandle() const { return m_thread; }

private:
    struct RecordBase {
        explicit RecordBase(const char* name) : m_name(name != nullptr ? name : "") {}
        virtual ~RecordBase() = default;
        virtual void Run() = 0;
        std::string m_name;
    };
    template <class F>
    struct Record final : RecordBase {
        Record(const char* name, F&& f) : RecordBase(name), m_f(std::move(f)) {}
        Record(const char* name, const F& f) : RecordBase(name), m_f(f) {}
        void Run() override { m_f(); }
        F m_f;
    };
    static void* Entry(void* record);

    pthread_t m_thread = {};
    bool m_joinable = false;
};

}  // namespace tvk
