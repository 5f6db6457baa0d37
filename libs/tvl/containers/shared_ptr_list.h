#pragma once
// Intrusive list of shared pointers: the elements derive from Linkable<T> and
// carry their own links, and the list holds one reference to each element
// while it is linked. An element is in at most one list: pushing it again
// first unlinks it, which makes the list a cheap recency order.
#include "core/assert.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk {

template <class T>
class SharedPtrList;

template <class T>
class Linkable {
public:
    Linkable() = default;
    Linkable(const Linkable&) {}  // links are not copied
    Linkable& operator=(const Linkable&) { return *this; }
    virtual ~Linkable() { TVK_ASSERT(m_list == nullptr); }

    bool IsLinked() const { return m_list != nullptr; }

private:
    friend class SharedPtrList<T>;
    Linkable* m_prev = nullptr;
    Linkable* m_next = nullptr;
    SharedPtrList<T>* m_list = nullptr;
    shared_ptr<T> m_held;  // the list's reference while linked
};

template <class T>
class SharedPtrList {
public:
    SharedPtrList() = default;
    SharedPtrList(const SharedPtrList&) = delete;
    SharedPtrList& operator=(const SharedPtrList&) = delete;
    ~SharedPtrList() { clear(); }

    bool empty() const { return m_front == nullptr; }
    size_t size() const { return m_size; }

    void push_front(const shared_ptr<T>& p) { Link(p, true); }
    void push_back(const shared_ptr<T>& p) { Link(p, false); }
    // Empty pointer when the list is empty.
    shared_ptr<T> takeBackAndPop() { return m_back ? Unlink(m_back) : shared_ptr<T>(); }
    shared_ptr<T> takeFrontAndPop() { return m_front ? Unlink(m_front) : shared_ptr<T>(); }
    void pop() {
        if (m_front) Unlink(m_front);
    }
    // Removes p when it is in this list.
    void remove(T& p) {
        if (static_cast<Linkable<T>&>(p).m_list == this) Unlink(&p);
    }
    void clear() {
        while (m_front) Unlink(m_front);
    }
    T* front() const { return static_cast<T*>(m_front); }
    T* back() const { return static_cast<T*>(m_back); }
    // The element after e towards the back, null at the end.
    static T* next(const T& e) { return static_cast<T*>(static_cast<const Linkable<T>&>(e).m_next); }

private:
    void Link(const shared_ptr<T>& p, bool atFront) {
        if (!TVK_VERIFY(p)) return;
        Linkable<T>* node = p.get();
        shared_ptr<T> keep = p;  // p may be the list's own reference
        if (node->m_list) node->m_list->Unlink(node);
        node->m_held = std::move(keep);
        node->m_list = this;
        if (atFront) {
            node->m_next = m_front;
            if (m_front) m_front->m_prev = node;
            m_front = node;
            if (!m_back) m_back = node;
        } else {
            node->m_prev = m_back;
            if (m_back) m_back->m_next = node;
            m_back = node;
            if (!m_front) m_front = node;
        }
        ++m_size;
    }
    shared_ptr<T> Unlink(Linkable<T>* node) {
        if (node->m_prev) node->m_prev->m_next = node->m_next;
        else m_front = node->m_next;
        if (node->m_next) node->m_next->m_prev = node->m_prev;
        else m_back = node->m_prev;
        node->m_prev = node->m_next = nullptr;
        node->m_list = nullptr;
        --m_size;
        return std::move(node->m_held);
    }

    Linkable<T>* m_front = nullptr;
    Linkable<T>* m_back = nullptr;
    size_t m_size = 0;
};

}  // namespace tvk
