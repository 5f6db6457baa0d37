// A sequence record on stored bytes, decoded and post-decoded as the lookup
// does: decoding stops at opcode 0 or at the end of the bytes, frames and
// delays stay paired, label lists end with their sentinel and the label mask
// has its fixed size.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

TVK_FUZZ_TARGET(seq_record) {
    using tvk::quellmark::configdecoder::SeqType;
    tvk::quellmark::GamePacket packet(data, size);
    SeqType seq;
    seq.Decode(packet);
    seq.PostDecode();
    FUZZ_CHECK(seq.m_frames.size() == seq.m_delays.size());
    FUZZ_CHECK(seq.m_labels.size() == 0 || seq.m_labels[seq.m_labels.size() - 1] == SeqType::LABEL_END);
    FUZZ_CHECK(seq.m_labelMask.size() == 0 || seq.m_labelMask.size() == SeqType::LABEL_MASK_SIZE);
    FUZZ_CHECK(seq.m_preanimMove >= 0 && seq.m_postanimMove >= 0);
    for (int frame = -1; frame <= seq.GetNumFrames(); ++frame) (void)seq.GetFrameDelay(frame);
    return 0;
}
