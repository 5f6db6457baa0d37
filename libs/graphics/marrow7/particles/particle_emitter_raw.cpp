/*
 * Decodes one emitter record, a run of opcodes each followed by its own operands, into the fields
 * of a ParticleEmitterRaw. Decode hands ReadOpcodeRecord a callback that reads the operands of one
 * opcode and answers whether it knew that opcode. When the run ends, PostDecode puts the minimum
 * and maximum of the numeric ranges in order, so it must come after the last read. The operands
 * carry no length of their own here, so each case has to consume exactly the bytes its opcode owns
 * or the following opcodes are misread.
 */
#include "graphics/marrow7/particles/particle_emitter_raw.h"

#include <utility>

#include "bytepacking/packet_view.h"
#include "graphics/marrow7/particles/opcode_record.h"
#include "logger/logger.h"
#include "math/scalar/angle_conversion.h"

namespace tvk::graphics {

namespace {

// 2048ths of a turn, as the record's emission angles are written.
constexpr float EMISSION_ANGLE_TO_RADIANS = 0.0030679617f;
// Passed to ReadOpcodeRecord along with the callback, which returns false for an opcode it has no
// case for.
constexpr const char* UNKNOWN_EMITTER_OPCODE = "ParticleEmitterRaw: Unknown spec definition";

// Reads a signed angle, unlike the emission angles of opcode 1, and converts it by a different
// scale.
float ReadOldAngle(PacketView& record) { return math::conversion::OldTorvikAngleToRadians(record.g2s()); }

// Reads a one-byte count and then that many two-byte identifiers. A count of zero leaves the list
// empty.
void ReadIdList(PacketView& record, std::vector<uint32_t>& list) {
    const uint8_t n = record.g1();
    // A repeated opcode replaces the earlier list instead of adding to it.
    list.clear();
    // Checking Ok() on each turn ends the loop early when the record runs out, whatever the count
    // promised.
    for (uint8_t i = 0; i < n && record.Ok(); ++i) list.push_back(record.g2());
}

}  // namespace

// Nothing is reset first: a field whose opcode is absent keeps the value it held before the call.
void ParticleEmitterRaw::Decode(int32_t id, PacketView& record) {
    m_id = id;
    m_valid = ReadOpcodeRecord(record, UNKNOWN_EMITTER_OPCODE, [this, &record](uint8_t opcode) {
        switch (opcode) {
            case 1:
                // A written 512 becomes 512 * 0.0030679617, about 1.571 radians or a quarter turn.
                // The four reads are separate statements because their order is the byte order of
                // the record.
                m_angleRange1Min = float(record.g2()) * EMISSION_ANGLE_TO_RADIANS;
                m_angleRange1Max = float(record.g2()) * EMISSION_ANGLE_TO_RADIANS;
                m_angleRange2Min = float(record.g2()) * EMISSION_ANGLE_TO_RADIANS;
                m_angleRange2Max = float(record.g2()) * EMISSION_ANGLE_TO_RADIANS;
                break;
            case 2:
                m_value2 = record.g1();
                break;
            case 3:
                m_speedMin = record.g4s();
                m_speedMax = record.g4s();
                break;
            case 4:
                m_value4Mode = record.g1();
                m_value4Amount = record.g1s();
                break;
            case 5:
                // One value serves as both ends, giving a fixed size; opcode 31 writes the same
                // two fields as a range, so the later of the two in a record wins.
                m_sizeMin = m_sizeMax = record.g2();
                break;
            case 6:
                // PostDecode leaves this pair as it was read, without ordering it.
                m_colourMin = record.g4s();
                m_colourMax = record.g4s();
                break;
            case 7:
                m_lifetimeMin = record.g2();
                m_lifetimeMax = record.g2();
                break;
            case 8:
                m_emissionRateMin = record.g2();
                m_emissionRateMax = record.g2();
                break;
            case 9:
                ReadIdList(record, m_idListC);
                break;
            case 10:
                ReadIdList(record, m_idListA);
                break;
            case 12:
                m_value12 = record.g1s();
                break;
            case 13:
                m_value13 = record.g1s();
                break;
            case 14:
                m_value14 = record.g2();
                break;
            case 15:
                m_value15 = record.g2();
                break;
            case 16:
                // Only the value 1 counts as true; 0, 2 or anything else gives false.
                m_flag16a = record.g1() == 1;
                m_value16b = record.g2();
                m_value16c = record.g2();
                m_flag16d = record.g1() == 1;
                break;
            case 17:
                // The value is dropped, but it must still be read to reach the next opcode.
                record.g2();
                break;
            case 18:
                m_targetColour = record.g4s();
                break;
            case 19:
                m_value19 = record.g1();
                break;
            case 20:
                m_targetColourPercentage = record.g1();
                break;
            case 21:
                m_targetAlphaPercentage = record.g1();
                break;
            case 22:
                m_targetSpeed = record.g4s();
                break;
            case 23:
                m_targetSpeedPercentage = record.g1();
                break;
            case 24:
                // The opcode has no operands; its presence alone clears the flag. Opcodes 26, 32
                // and 34 work likewise, while 33, 36 and 37 set theirs.
                m_uniformColourRandomisation = false;
                break;
            case 25:
                ReadIdList(record, m_idListB);
                break;
            case 26:
                m_flag26 = false;
                break;
            case 27:
                m_targetSize = record.g2();
                break;
            case 28:
                m_targetSizePercentage = record.g1();
                break;
            case 29: {
                const uint8_t ranged = record.g1();
                m_rotationRateMin = ReadOldAngle(record);
                // With a zero flag the record holds no second angle, so the minimum is reused and
                // nothing more is read.
                m_rotationRateMax = ranged != 0 ? ReadOldAngle(record) : m_rotationRateMin;
                break;
            }
            case 30:
                // Accepted without operands or effect, so that it does not fall to the default and
                // count as unknown.
                break;
            case 31:
                m_sizeMin = record.g2();
                m_sizeMax = record.g2();
                break;
            case 32:
                m_flag32 = false;
                break;
            case 33:
                m_flag33 = true;
                break;
            case 34:
                m_flag34 = false;
                break;
            case 35: {
                const uint8_t ranged = record.g1();
                m_spawnRotationMin = ReadOldAngle(record);
                if (ranged != 0) {
                    m_spawnRotationMax = ReadOldAngle(record);
                    // Present only in the ranged form; otherwise the mode keeps its earlier value.
                    m_spawnRotationMode = record.g1();
                } else {
                    m_spawnRotationMax = m_spawnRotationMin;
                }
                break;
            }
            case 36:
                m_flag36 = true;
                break;
            case 37:
                m_flag37 = true;
                break;
            default:
                // Opcode 11 also ends up here, as it has no case.
                return false;
        }
        return true;
    });
    if (!record.Ok()) {
        LOG_ERROR("ParticleEmitterRaw: record %d is truncated: %s", int(id), record.ErrorText());
    }
    // Runs after a truncated record too, so the ranges are ordered even when only partly read.
    PostDecode();
}

void ParticleEmitterRaw::PostDecode() {
    // The integer ranges compare as signed values, as the templates read them.
    auto orderSigned = [](uint32_t& min, uint32_t& max) {
        // Signed copies are needed because an int32_t reference cannot bind to a uint32_t. With
        // min 5 and max 0xFFFFFFFF, the maximum compares as -1, so the two are swapped.
        int32_t a = int32_t(min), b = int32_t(max);
        CorrectMinMaxValues(a, b);
        min = uint32_t(a);
        max = uint32_t(b);
    };
    orderSigned(m_emissionRateMin, m_emissionRateMax);
    orderSigned(m_lifetimeMin, m_lifetimeMax);
    CorrectMinMaxValues(m_speedMin, m_speedMax);
    orderSigned(m_sizeMin, m_sizeMax);
    CorrectMinMaxValues(m_angleRange1Min, m_angleRange1Max);
    CorrectMinMaxValues(m_angleRange2Min, m_angleRange2Max);
    CorrectMinMaxValues(m_spawnRotationMin, m_spawnRotationMax);
    CorrectMinMaxValues(m_rotationRateMin, m_rotationRateMax);
}

void ParticleEmitterRaw::CorrectMinMaxValues(int32_t& min, int32_t& max) {
    if (min > max) std::swap(min, max);
}

void ParticleEmitterRaw::CorrectMinMaxValues(float& min, float& max) {
    // Equal bounds stay as they are, and a NaN on either side makes the comparison false, so no
    // swap happens.
    if (min > max) std::swap(min, max);
}

}  // namespace tvk::graphics
