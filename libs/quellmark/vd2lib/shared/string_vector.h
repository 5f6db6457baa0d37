#pragma once
// A growable list of strings that remembers whether it changed: every change
// sets the dirty flag, and only MarkClean clears it (after a save or a load).
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvk::quellmark::vd2lib {

class StringVector {
public:
    StringVector() = default;

    int32_t Size() const { return static_cast<int32_t>(m_strings.size()); }
    bool Empty() const { return m_strings.empty(); }
    // The empty string outside 0 to Size() - 1.
    const std::string& GetIndex(int32_t index) const {
        static const std::string none;
        return index >= 0 && index < Size() ? m_strings[static_cast<size_t>(index)] : none;
    }

    void Add(std::string text) {
        m_strings.push_back(std::move(text));
        m_dirty = true;
    }
    // Grows the vector with empty strings to reach index; a negative index
    // changes nothing and returns false.
    bool Set(int32_t index, std::string text) {
        if (index < 0) return false;
        if (index >= Size()) m_strings.resize(static_cast<size_t>(index) + 1);
        m_strings[static_cast<size_t>(index)] = std::move(text);
        m_dirty = true;
        return true;
    }
    bool Remove(int32_t index) {
        if (index < 0 || index >= Size()) return false;
        m_strings.erase(m_strings.begin() + index);
        m_dirty = true;
        return true;
    }
    void Clear() {
        if (!m_strings.empty()) m_dirty = true;
        m_strings.clear();
    }

    bool IsDirty() const { return m_dirty; }
    void MarkClean() { m_dirty = false; }
    const std::vector<std::string>& GetStrings() const { return m_strings; }

private:
    std::vector<std::string> m_strings;
    bool m_dirty = false;
};

}  // namespace tvk::quellmark::vd2lib
