#pragma once
// A public chat mode as the server and scripts number it; the numbers carry
// no meaning on the client side.
#include <cstdint>

namespace tvk::quellmark::constants {

class PublicChatMode {
public:
    explicit PublicChatMode(int32_t id) : m_id(id) {}
    int32_t GetId() const { return m_id; }

private:
    int32_t m_id;
};

}  // namespace tvk::quellmark::constants
