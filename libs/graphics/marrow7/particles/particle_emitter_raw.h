#pragma once
// An emitter record of the particle config archive: an opcode stream ended
// by opcode 0. Whatever the stream does not set keeps the default below,
// which is what the emitter template expects of a record that is silent.
#include <cstdint>
#include <vector>

namespace tvk {
class PacketView;
}

namespace tvk::graphics {

struct ParticleEmitterRaw {
    int32_t m_id = -1;
    float m_angleRange1Min = 0.0f;
    float m_angleRange1Max = 0.0f;
    float m_angleRange2Min = 0.0f;
    float m_angleRange2Max = 0.0f;
    uint32_t m_value2 = 0;
    int32_t m_speedMin = 0;
    int32_t m_speedMax = 0;
    uint32_t m_value4Mode = 0;
    int32_t m_value4Amount = 0;
    int32_t m_targetSpeed = -1;  // -1: none
    uint32_t m_targetSpeedPercentage = 100;
    uint32_t m_sizeMin = 0;
    uint32_t m_sizeMax = 0;
    int32_t m_targetSize = -1;  // -1: none
    uint32_t m_targetSizePercentage = 100;
    int32_t m_colourMin = 0;  // ARGB, alpha in the top byte
    int32_t m_colourMax = 0;
    bool m_uniformColourRandomisation = true;
    int32_t m_targetColour = -1;  // -1: none
    uint32_t m_targetColourPercentage = 100;
    uint32_t m_targetAlphaPercentage = 100;
    uint32_t m_lifetimeMin = 0;
    uint32_t m_lifetimeMax = 0;
    uint32_t m_emissionRateMin = 0;
    uint32_t m_emissionRateMax = 0;
    int32_t m_value12 = -2;
    int32_t m_value13 = -2;
    uint32_t m_value14 = 0;
    bool m_flag16a = true;
    bool m_flag16d = true;
    int32_t m_value16b = -1;
    int32_t m_value16c = -1;
    uint32_t m_value19 = 0;
    bool m_flag26 = true;
    bool m_flag37 = false;
    float m_spawnRotationMin = 0.0f;
    float m_spawnRotationMax = 0.0f;
    uint32_t m_spawnRotationMode = 0;
    bool m_flag32 = true;
    bool m_flag33 = false;
    bool m_flag34 = true;
    bool m_flag36 = false;
    int32_t m_value15 = -1;
    float m_rotationRateMin = 0.0f;
    float m_rotationRateMax = 0.0f;
    std::vector<uint32_t> m_idListA;
    std::vector<uint32_t> m_idListB;
    std::vector<uint32_t> m_idListC;
    // Set once the stream reached its end opcode.
    bool m_valid = false;

    // Stores the id and runs the opcodes from the view's position, then
    // orders the ranges. An undefined opcode or a record cut short is logged
    // and leaves the record invalid: the stream gives no operand lengths, so
    // nothing after an unknown opcode can be trusted.
    void Decode(int32_t id, PacketView& record);
    void PostDecode();
    bool IsValid() const { return m_valid; }

    // Swaps the pair when min > max; a float pair that does not compare
    // (NaN) is left as it is.
    static void CorrectMinMaxValues(int32_t& min, int32_t& max);
    static void CorrectMinMaxValues(float& min, float& max);
};

}  // namespace tvk::graphics
