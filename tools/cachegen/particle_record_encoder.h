#pragma once
// Writer of the engine's particle emitter and effector records: opcode
// streams ended by opcode 0, operands big-endian. A record is the list of
// its opcodes with their operands as written, so a fixture can say exactly
// which opcodes come in which order, repeat one, or lie (an opcode the
// engine does not know, operands cut short, no end opcode).
#include <cstdint>
#include <vector>

#include "cachegen/group_encoder.h"

namespace tvk::cachegen {

struct ParticleOperand {
    enum Width : uint8_t { U8 = 1, U16 = 2, S32 = 4 };
    Width width;
    int64_t value;  // written as its low `width` bytes
};

struct ParticleOp {
    uint8_t opcode;
    std::vector<ParticleOperand> operands;
};

struct ParticleRecord {
    std::vector<ParticleOp> ops;
    bool terminated = true;
};

Bytes EncodeParticleRecord(const ParticleRecord& record);

// The common operand shapes.
inline ParticleOperand U8(int64_t v) { return {ParticleOperand::U8, v}; }
inline ParticleOperand U16(int64_t v) { return {ParticleOperand::U16, v}; }
inline ParticleOperand S32(int64_t v) { return {ParticleOperand::S32, v}; }

}  // namespace tvk::cachegen
