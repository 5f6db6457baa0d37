#pragma once
// An ordered list of strings that remembers whether it changed: the value of
// the client's string-list variables. Every change sets the changed flag;
// only the owner clears it (MarkClean, after a save or a load). Indices are
// signed, and one below 0 or at or past the end makes an operation do nothing.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tvk::quellmark::vd2lib {

class StringVector {
public:
    StringVector() = default;

    int32_t Size() const { return static_cast<int32_t>(m_items.size()); }
    bool Empty() const { return m_items.empty(); }
    // A copy of the element; the empty string for a bad index.
    std::string GetIndex(int32_t index) const { return IsIndex(index) ? m_items[size_t(index)] : std::string(); }

    void Append(const std::string& text) { Append(std::string(text)); }
    void Append(std::string&& text) {
        m_items.push_back(std::move(text));
        m_changed = true;
    }
    void AppendUnique(const std::string& text) { AppendUnique(std::string(text)); }
    void AppendUnique(std::string&& text) {
        if (!Contains(text, false)) Append(std::move(text));
    }
    void AppendUniqueCaseInsensitive(const std::string& text) { AppendUniqueCaseInsensitive(std::string(text)); }
    void AppendUniqueCaseInsensitive(std::string&& text) {
        if (!ContainsCaseInsensitive(text, false)) Append(std::move(text));
    }
    // Before the element at index, which must exist: appending is not done
    // this way.
    void Insert(int32_t index, const std::string& text) { Insert(index, std::string(text)); }
    void Insert(int32_t index, std::string&& text) {
        if (!IsIndex(index)) return;
        m_items.insert(m_items.begin() + index, std::move(text));
        m_changed = true;
    }
    // Changed only when the text differs.
    void SetIndex(int32_t index, const std::string& text) { SetIndex(index, std::string(text)); }
    void SetIndex(int32_t index, std::string&& text) {
        if (!IsIndex(index) || m_items[size_t(index)] == text) return;
        m_items[size_t(index)] = std::move(text);
        m_changed = true;
    }

    // Without patterns an element must equal the text; with them some element,
    // taken as a pattern ("*" any run, "%" one character, "#" one digit),
    // must match it.
    bool Contains(const std::string& text, bool usePatterns) const;
    // Both sides lower-cased first; with patterns an element also counts when
    // it equals the text.
    bool ContainsCaseInsensitive(const std::string& text, bool usePatterns) const;

    // Every equal element.
    void Erase(const std::string& text);
    void EraseCaseInsensitive(const std::string& text);
    void EraseIndex(int32_t index) {
        if (!IsIndex(index)) return;
        m_items.erase(m_items.begin() + index);
        m_changed = true;
    }
    void Clear() {
        if (m_items.empty()) return;
        m_items.clear();
        m_changed = true;
    }

    bool IsDirty() const { return m_changed; }
    void MarkClean() { m_changed = false; }
    const std::vector<std::string>& GetStrings() const { return m_items; }

private:
    bool IsIndex(int32_t index) const { return index >= 0 && index < Size(); }

    std::vector<std::string> m_items;
    bool m_changed = false;
};

}  // namespace tvk::quellmark::vd2lib
