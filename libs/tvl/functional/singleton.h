#pragma once
// Singleton bases giving a class one process-wide instance. Singleton<T>: the
// owner creates the object and the base takes ownership of it. AutoSingleton<T>:
// Instance() creates the object on first use. Creation and destruction happen
// on the main thread; Instance() may then be called from any thread.
#include <memory>

#include "core/assert.h"

namespace tvk {

template <class T>
class Singleton {
public:
    Singleton(const Singleton&) = delete;
    Singleton& operator=(const Singleton&) = delete;

    static T& Instance() {
        TVK_ASSERT_MSG(m_pSingleton != nullptr, "No singleton at %p\n", static_cast<void*>(&m_pSingleton));
        return *m_pSingleton;
    }
    static T* InstancePtr() { return m_pSingleton.get(); }
    static void Destroy() { m_pSingleton.reset(); }

protected:
    Singleton() {
        TVK_ASSERT_MSG(!m_pSingleton, "Trying to create singleton twice");
        if (!m_pSingleton) {
            m_pSingleton.reset(static_cast<T*>(this));
        }
    }
    // An instance deleted directly must not stay registered, or the owning
    // pointer would delete it a second time at exit.
    ~Singleton() {
        if (m_pSingleton.get() == static_cast<T*>(this)) {
            (void)m_pSingleton.release();
        }
    }

private:
    static inline std::unique_ptr<T> m_pSingleton;
};

template <class T>
class AutoSingleton {
public:
    AutoSingleton(const AutoSingleton&) = delete;
    AutoSingleton& operator=(const AutoSingleton&) = delete;

    // Not guarded against two threads creating the first instance at once.
    static T& Instance() {
        if (!m_pSingleton) {
            new T();  // the base constructor takes ownership
        }
        return *m_pSingleton;
    }
    static T* InstancePtr() { return m_pSingleton.get(); }
    static void Destroy() { m_pSingleton.reset(); }

protected:
    AutoSingleton() {
        TVK_ASSERT_MSG(!m_pSingleton, "Trying to create singleton twice");
        if (!m_pSingleton) {
            m_pSingleton.reset(static_cast<T*>(this));
        }
    }
    ~AutoSingleton() {
        if (m_pSingleton.get() == static_cast<T*>(this)) {
            (void)m_pSingleton.release();
        }
    }

private:
    static inline std::unique_ptr<T> m_pSingleton;
};

}  // namespace tvk
