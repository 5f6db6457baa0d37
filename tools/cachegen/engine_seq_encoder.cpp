/*
 * Builds one sequence record by appending to a byte vector, with two-byte values big-endian. Parts
 * that are empty or unset are skipped, while the closing 0 is always written.
 */
#include "cachegen/engine_seq_encoder.h"

namespace tvk::cachegen {

namespace {
void Put2(std::vector<uint8_t>& out, uint32_t v) {
    out.push_back(uint8_t(v >> 8));
    out.push_back(uint8_t(v));
}
}  // namespace

std::vector<uint8_t> EncodeEngineSeq(const EngineSeqRecord& record) {
    std::vector<uint8_t> out;
    if (!record.frames.empty()) {
        // The count, then all lengths, then all low halves, then all high
        // halves of the ids.
        out.push_back(1);
        Put2(out, uint32_t(record.frames.size()));
        for (const EngineSeqRecord::Frame& f : record.frames) Put2(out, f.length);
        // An id of 0x00050002 puts 0002 in this run and 0005 in the next, so all three loops must
        // walk the frames in the same order to stay matched.
        for (const EngineSeqRecord::Frame& f : record.frames) Put2(out, f.id & 0xFFFF);
        for (const EngineSeqRecord::Frame& f : record.frames) Put2(out, f.id >> 16);
    }
    if (record.priority) {
        out.push_back(5);
        out.push_back(*record.priority);
    }
    if (record.keyFrameSet) {
        out.push_back(25);
        Put2(out, *record.keyFrameSet);
    }
    out.insert(out.end(), record.raw.begin(), record.raw.end());
    out.push_back(0);
    return out;
}

}  // namespace tvk::cachegen
