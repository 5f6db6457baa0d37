/*
 * Appends each field that is set as its opcode and payload, in rising opcode order, with two-byte
 * values high byte first. A firstValue of 258 alone gives the bytes 1, 1, 2, 0.
 */
#include "cachegen/billboard_record_encoder.h"

namespace tvk::cachegen {

Bytes EncodeBillboardRecord(const BillboardRecord& record) {
    Bytes out;
    auto u16 = [&out](uint16_t v) {
        out.push_back(uint8_t(v >> 8));
        out.push_back(uint8_t(v));
    };
    if (record.firstValue) {
        out.push_back(1);
        u16(*record.firstValue);
    }
    if (record.sizes) {
        out.push_back(2);
        u16(record.sizes->first);
        u16(record.sizes->second);
    }
    if (record.dropped) {
        out.push_back(3);
        // The cast keeps the bit pattern, so -1 is written as 255.
        out.push_back(uint8_t(*record.dropped));
    }
    if (record.firstBlendMode) {
        out.push_back(4);
        out.push_back(*record.firstBlendMode);
    }
    if (record.secondBlendMode) {
        out.push_back(5);
        out.push_back(*record.secondBlendMode);
    }
    if (record.firstFlag) out.push_back(6);
    if (record.secondFlag) out.push_back(7);
    out.insert(out.end(), record.extra.begin(), record.extra.end());
    if (record.terminated) out.push_back(0);
    return out;
}

}  // namespace tvk::cachegen
