#pragma once
// A value with a flag telling whether anyone asked to change it, so that
// the render thread hands the engine only the options the logic thread
// touched. Made from a value it is clean; copies keep both.
#include <utility>

namespace tvk::quellmark {

template <class T>
class MutationTracked {
public:
    MutationTracked() = default;
    explicit MutationTracked(T value) : m_value(std::move(value)) {}

    const T& Get() const { return m_value; }
    // Marks the value changed, whether or not the caller writes it.
    T& GetMutable() {
        m_dirty = true;
        return m_value;
    }
    bool IsDirty() const { return m_dirty; }
    void ResetDirty() { m_dirty = false; }

private:
    T m_value{};
    bool m_dirty = false;
};

}  // namespace tvk::quellmark
