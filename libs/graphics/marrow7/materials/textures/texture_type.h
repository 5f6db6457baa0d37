#pragma once
// The three kinds of engine texture content, compared by identity: plain
// textures, cube maps and sprites.
#include <cstdint>

namespace tvk {

class TextureType {
public:
    static constexpr int32_t ENUM_SIZE = 3;
    static const TextureType& TEXTURE;
    static const TextureType& CUBEMAP;
    static const TextureType& SPRITE;

    // Asserts on an id outside 0..2 (and answers TEXTURE).
    static const TextureType* GetByID(int32_t id);

    TextureType(int32_t id, const char* name) : m_id(id), m_name(name) {}
    TextureType(const TextureType&) = delete;
    TextureType& operator=(const TextureType&) = delete;

    int32_t GetID() const { return m_id; }
    const char* GetName() const { return m_name; }

private:
    int32_t m_id;
    const char* m_name;
};

}  // namespace tvk
