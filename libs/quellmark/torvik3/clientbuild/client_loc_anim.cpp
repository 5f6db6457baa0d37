/*
 * Keeps the animation state of one placed location and turns it into a model on request. The
 * constructor picks the sequence and starting frame; each model request first moves the frame on
 * by the cycles since the last one, then hands sequence and frame to the location type. Releasing
 * m_seq ends the animation, and later requests pass a null sequence.
 */
#include "quellmark/torvik3/clientbuild/client_loc_anim.h"

#include <algorithm>

#include "math/random/random.h"
#include "quellmark/torvik3/clientbuild/ground/client_build_ground.h"
#include "quellmark/vd2lib/configdecoder/loc_type.h"

namespace tvk::quellmark {

namespace {

int RandBelow(int n) { return n > 0 ? math::Rand(n) : 0; }

}  // namespace

ClientLocAnim::ClientLocAnim(int32_t id, int32_t shape, int32_t rotation, int32_t level, int32_t x, int32_t z,
                             int32_t animation, bool randomStart, const shared_ptr<dash3d::ModelSource>&,
                             int32_t cycle)
    : m_id(id), m_shape(shape), m_rotation(rotation), m_level(level), m_x(x), m_z(z) {
    if (animation == -1) return;
    m_seq = configdecoder::SeqType::List(animation);
    m_frame = 0;
    // One cycle back, so that a request in this same cycle counts one elapsed cycle and a first
    // frame of delay 4 lasts four cycles.
    m_lastCycle = cycle - 1;
    if (!randomStart || !m_seq || m_seq->m_loopOffset == -1) return;
    if (!configdecoder::LocType::List(id)->m_randomAnimStart) return;
    if (m_seq->IsKeyFramed()) {
        m_frame = RandBelow(m_seq->GetDuration());
    } else {
        m_frame = RandBelow(m_seq->GetNumFrames());
        m_lastCycle -= RandBelow(m_seq->GetFrameDelay(m_frame));
    }
}

void ClientLocAnim::Advance(int32_t cycle) {
    const configdecoder::SeqType& seq = *m_seq;
    int32_t elapsed = cycle - m_lastCycle;
    if (seq.m_loopOffset > 0 && elapsed > 100) elapsed = 100;
    if (seq.IsKeyFramed()) {
        const int32_t duration = seq.GetDuration();
        m_frame += elapsed;
        if (m_frame >= duration) {
            m_frame = duration - seq.m_loopOffset;
            if (seq.m_loopOffset < 0 || m_frame < 0) m_seq.reset();
        }
        m_lastCycle = cycle;
        return;
    }
    const int32_t frames = seq.GetNumFrames();
    // A frame without a delay still takes a cycle, so that a looping
    // sequence of zero delays cannot hold the frame loop forever.
    while (elapsed > seq.GetFrameDelay(m_frame)) {
        elapsed -= std::max(seq.GetFrameDelay(m_frame), 1);
        ++m_frame;
        if (m_frame >= frames) {
            // With 10 frames and a loop offset of 4, frame 10 becomes 6. An offset of 0 or -1
            // gives 10 or 11, out of range, which ends the sequence.
            m_frame -= seq.m_loopOffset;
            if (m_frame < 0 || m_frame >= frames) {
                m_seq.reset();
                // seq refers to the object just released, so the loop must end before its
                // condition reads it again.
                break;
            }
        }
    }
    m_lastCycle = cycle - elapsed;
}

int32_t ClientLocAnim::Hmap(int32_t x, int32_t z) const {
    const int32_t last = ClientBuildGround::HEIGHT_SIZE - 1;
    return ClientBuildGround::GetGroundHeight(m_level, std::clamp(x, 0, last), std::clamp(z, 0, last));
}

shared_ptr<dash3d::ModelLit> ClientLocAnim::GetTempModel(int cycle) {
    if (m_seq) Advance(cycle);
    shared_ptr<configdecoder::LocType> type = configdecoder::LocType::List(m_id);
    if (!type->m_multiLoc.empty()) {
        type = type->GetMultiLoc();
        if (!type) return {};
    }
    const bool turned = (m_rotation & 1) != 0;
    const int32_t sizeX = turned ? type->m_length : type->m_width;
    const int32_t sizeZ = turned ? type->m_width : type->m_length;
    // A size of 1 gives m_x and m_x + 1, the tile's two edges; a size of 2 gives m_x + 1 twice,
    // the middle vertex.
    const int32_t x0 = m_x + sizeX / 2, x1 = m_x + (sizeX + 1) / 2;
    const int32_t z0 = m_z + sizeZ / 2, z1 = m_z + (sizeZ + 1) / 2;
    const int32_t height = (Hmap(x0, z0) + Hmap(x1, z0) + Hmap(x0, z1) + Hmap(x1, z1)) >> 2;
    return type->GetTempModel(m_shape, m_rotation, m_level, m_x * 128 + sizeX * 64, height, m_z * 128 + sizeZ * 64,
                              m_seq.get(), m_frame);
}

}  // namespace tvk::quellmark
