/*
 * Turns an effector record into engine units by handing ReadOpcodeRecord a callback that reads one
 * opcode's operands into the matching field. Opcodes may come in any order, and a repeated one
 * overwrites the earlier value.
 */
#include "graphics/marrow7/particles/particle_effector_raw.h"

#include "bytepacking/packet_view.h"
#include "graphics/marrow7/particles/opcode_record.h"
#include "logger/logger.h"

namespace tvk::graphics {

namespace {

// 2047ths of a turn, as the record writes its angle.
constexpr float EFFECTOR_ANGLE_TO_RADIANS = 0.0030694604f;
// The record's vector units; y points the other way in the engine.
constexpr float EFFECTOR_VECTOR_SCALE = 0.0015894572f;
constexpr const char* UNKNOWN_EFFECTOR_OPCODE = "ParticleEffectorRaw: Unrecognised config type";

}  // namespace

void ParticleEffectorRaw::Decode(PacketView& record) {
    m_valid = ReadOpcodeRecord(record, UNKNOWN_EFFECTOR_OPCODE, [this, &record](uint8_t opcode) {
        switch (opcode) {
            case 1:
                // 2047 becomes about 6.2832, one whole turn.
                m_angle = float(record.g2()) * EFFECTOR_ANGLE_TO_RADIANS;
                break;
            case 2:
                m_value2 = record.g1();
                break;
            case 3:
                // The three reads consume consecutive operands, so their order is the record's
                // order.
                m_vector[0] = float(record.g4s()) * EFFECTOR_VECTOR_SCALE;
                m_vector[1] = float(record.g4s()) * -EFFECTOR_VECTOR_SCALE;
                m_vector[2] = float(record.g4s()) * EFFECTOR_VECTOR_SCALE;
                break;
            case 4:
                m_falloffType = record.g1();
                m_falloffRange = record.g4s();
                break;
            case 6:
                m_value6 = record.g1();
                break;
            case 8:
                m_flag8 = 1;
                break;
            case 9:
                m_flag9 = 1;
                break;
            case 10:
                m_invert = true;
                break;
            default:
                // Ends the loop in ReadOpcodeRecord, which logs the opcode and answers false.
                return false;
        }
        return true;
    });
    // An unknown opcode was logged already; this reports the other failure, running out of bytes.
    if (!record.Ok()) {
        LOG_ERROR("ParticleEffectorRaw: record is truncated: %s", record.ErrorText());
    }
}

}  // namespace tvk::graphics
