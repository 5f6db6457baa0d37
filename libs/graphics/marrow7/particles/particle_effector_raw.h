#pragma once
// An effector record of the particle config archive: an opcode stream
// ended by opcode 0; every field is zero or false unless the stream sets it.
#include <cstdint>

namespace tvk {
class PacketView;
}

namespace tvk::graphics {

struct ParticleEffectorRaw {
    int32_t m_id = 0;  // the record does not carry it
    uint32_t m_value6 = 0;
    float m_angle = 0.0f;  // radians
    uint32_t m_value2 = 0;
    float m_vector[3] = {0.0f, 0.0f, 0.0f};
    uint32_t m_falloffType = 0;
    int32_t m_falloffRange = 0;
    int32_t m_flag8 = 0;
    int32_t m_flag9 = 0;
    bool m_invert = false;
    // Set once the stream reached its end opcode.
    bool m_valid = false;

    // Runs the opcodes from the view's position. An undefined opcode or a
    // record cut short is logged and leaves the record invalid.
    void Decode(PacketView& record);
    bool IsValid() const { return m_valid; }
};

}  // namespace tvk::graphics
