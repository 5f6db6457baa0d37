/*
 * Starts threads through two nested entry functions and manages the handle that owns them.
 * ThreadStartHook sets up the signal stack around the whole run; inside it Thread::Entry names the
 * thread and runs the callable. Each layer passes its data in a heap record, which the new thread
 * frees, or the starting side when creation fails.
 */
#include "hal/thread/thread.h"

#include <cstdlib>

#include "hal/thread/signal_stack.h"

namespace tvk {

namespace internal {

namespace {

struct StartRecord {
    void* (*start)(void*);
    void* arg;
};

void* ThreadStartHook(void* p) {
    StartRecord* record = static_cast<StartRecord*>(p);
    CreateSignalHandlerStack();
    void* result = record->start(record->arg);
    free(record);
    DestroySignalHandlerStack();
    return result;
}

}  // namespace

int PThreadCreateHook(pthread_t* thread, const pthread_attr_t* attr, void* (*start)(void*), void* arg) {
    size_t stackSize = 0;
    // Exactly 0x100000 bytes is accepted and 0xFFFFF is not. Refused attributes are dropped whole,
    // other settings included, and the null attr then selects the defaults below.
    if (attr != nullptr && pthread_attr_getstacksize(attr, &stackSize) == 0 && stackSize > MIN_THREAD_STACK_SIZE - 1) {
        // The caller's attributes already give enough stack.
    } else {
        attr = nullptr;
    }
    pthread_attr_t defaults;
    if (attr == nullptr) {
        pthread_attr_init(&defaults);
        pthread_attr_setstacksize(&defaults, MIN_THREAD_STACK_SIZE);
    }
    StartRecord* record = static_cast<StartRecord*>(malloc(sizeof(StartRecord)));
    TVK_FATAL_IF(record == nullptr, "out of memory starting a thread");
    record->start = start;
    record->arg = arg;
    const int result = pthread_create(thread, attr != nullptr ? attr : &defaults, &ThreadStartHook, record);
    if (attr == nullptr) {
        pthread_attr_destroy(&defaults);
    }
    if (result != 0) {
        free(record);
    }
    return result;
}

}  // namespace internal

// The name is set first so that the callable already runs under it. Deleting the record destroys
// the callable on this thread, before Join can return.
void* Thread::Entry(void* p) {
    RecordBase* record = static_cast<RecordBase*>(p);
    if (!record->m_name.empty()) {
        this_thread::SetThreadName(record->m_name.c_str());
    }
    record->Run();
    delete record;
    return nullptr;
}

Thread::~Thread() {
    TVK_ASSERT_MSG(!m_joinable, "Thread destroyed while still joinable");
    if (m_joinable) {
        pthread_detach(m_thread);
    }
}

Thread& Thread::operator=(Thread&& other) noexcept {
    if (this != &other) {
        TVK_ASSERT_MSG(!m_joinable, "Thread replaced while still joinable");
        if (m_joinable) {
            pthread_detach(m_thread);
        }
        m_thread = other.m_thread;
        m_joinable = other.m_joinable;
        // Leaves a single handle that can join or detach the thread.
        other.m_joinable = false;
    }
    return *this;
}

void Thread::Join() {
    if (!TVK_VERIFY(m_joinable)) {
        return;
    }
    pthread_join(m_thread, nullptr);
    // Keeps the destructor from detaching a thread that was already joined.
    m_joinable = false;
}

void Thread::Detach() {
    if (!TVK_VERIFY(m_joinable)) {
        return;
    }
    pthread_detach(m_thread);
    m_joinable = false;
}

}  // namespace tvk
