#pragma once
// The base of the small fixed sets of modes that are compared by identity
// (one object a value, never copied): the id records store and the value's
// name.
#include <cstdint>

namespace tvk::graphicutils {

class NamedId {
public:
    constexpr NamedId(int32_t id, const char* name) : m_id(id), m_name(name) {}
    NamedId(const NamedId&) = delete;
    NamedId& operator=(const NamedId&) = delete;
    int32_t GetID() const { return m_id; }
    const char* GetName() const { return m_name; }

protected:
    ~NamedId() = default;

private:
    int32_t m_id;
    const char* m_name;
};

}  // namespace tvk::graphicutils
