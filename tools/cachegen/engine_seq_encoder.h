#pragma once
// Writer of the newer engine's animation sequence records: the frames a
// sequence plays (frame set id << 16 | frame, with a length each) or the
// key-frame set it samples. Opcode 1 for the frames, 5 for the priority, 25
// for the key-frame set; raw is appended before the closing 0.
#include <cstdint>
#include <optional>
#include <vector>

namespace tvk::cachegen {

struct EngineSeqRecord {
    struct Frame {
        uint32_t id;  // frame set << 16 | index in the set
        uint16_t length;
    };
    std::vector<Frame> frames;
    std::optional<uint8_t> priority;  // 5
    std::optional<uint16_t> keyFrameSet;
    std::vector<uint8_t> raw;
};
std::vector<uint8_t> EncodeEngineSeq(const EngineSeqRecord& record);

}  // namespace tvk::cachegen
