/*
 * Plays one spot animation's sequence a single time at a fixed place on the map. Each DrawPass
 * call waits for the start cycle, steps the frame by the ticks passed and hands the object to the
 * scene, and GetTempModel builds the model for whichever frame was reached. Its return value tells
 * the caller when to drop the object.
 */
#include "quellclient/scene/map_spot_anim.h"

#include <utility>

namespace tvk::quellmark {

MapSpotAnim::MapSpotAnim(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t height, int32_t cycle,
                         int32_t delay)
    : MapSpotAnim(spotAnim, level, x, z, height, cycle, delay, LookUpSpotAnim(spotAnim)) {}

MapSpotAnim::MapSpotAnim(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t height, int32_t cycle,
                         int32_t delay, SpotAnimLook look)
    : MapSpotAnim(spotAnim, level, x, z, height, cycle, delay, std::move(look.sequence), std::move(look.tempModel)) {}

// Members are initialised in the header's order, m_finished before m_sequence, so the null test
// still sees the pointer before it is moved away. DoAnim relies on it.
MapSpotAnim::MapSpotAnim(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t height, int32_t cycle,
                         int32_t delay, std::shared_ptr<const configdecoder::SeqType> sequence, TempModelFn tempModel)
    : m_spotAnim(spotAnim),
      m_level(level),
      m_x(x),
      m_z(z),
      m_height(height),
      m_startCycle(cycle + delay),
      m_finished(!sequence),
      m_sequence(std::move(sequence)),
      m_tempModel(std::move(tempModel)) {}

void MapSpotAnim::DoAnim(int32_t ticks) {
    if (m_finished) return;
    m_ticksInFrame += ticks;
    if (m_sequence->IsKeyFramed()) {
        m_frame += ticks;
        if (m_frame >= m_sequence->GetDuration()) m_finished = true;
        return;
    }
    // A frame ends only once its delay is exceeded: with a delay of 3, 3 ticks stay and 4 move on,
    // carrying 1 over.
    while (m_ticksInFrame > m_sequence->GetFrameDelay(m_frame)) {
        m_ticksInFrame -= m_sequence->GetFrameDelay(m_frame);
        ++m_frame;
        if (m_frame >= m_sequence->GetNumFrames()) {
            m_finished = true;
            return;
        }
    }
}

shared_ptr<dash3d::ModelLit> MapSpotAnim::GetTempModel(int) {
    if (!m_tempModel) return {};
    return m_tempModel(m_finished ? -1 : m_frame);
}

bool MapSpotAnim::DrawPass(int32_t currentLevel, int32_t now, int32_t ticks, DynamicObjectSink& scene) {
    if (m_level != currentLevel || m_finished) return true;
    if (now < m_startCycle) return false;
    DoAnim(ticks);
    if (m_finished) return true;
    scene.AddDynamic(m_level, m_x, m_z, m_height, DYNAMIC_SIZE, *this, 0, -1, false);
    return false;
}

}  // namespace tvk::quellmark
