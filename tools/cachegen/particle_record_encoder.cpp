/*
 * Writes each opcode and its operands in the record's own order, with the closing 0 only if the
 * record asks for it.
 */
#include "cachegen/particle_record_encoder.h"

namespace tvk::cachegen {

Bytes EncodeParticleRecord(const ParticleRecord& record) {
    Bytes out;
    for (const ParticleOp& op : record.ops) {
        out.push_back(op.opcode);
        // A U16 of 300 becomes 1, 44.
        for (const ParticleOperand& operand : op.operands)
            for (int shift = (operand.width - 1) * 8; shift >= 0; shift -= 8)
                out.push_back(uint8_t(uint64_t(operand.value) >> shift));
    }
    if (record.terminated) out.push_back(0);
    return out;
}

}  // namespace tvk::cachegen
