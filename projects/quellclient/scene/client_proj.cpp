/*
 * Flies a projectile under constant vertical acceleration, so that it meets its target height at
 * the end cycle. SetTarget works out the velocities and the acceleration from the current position
 * and the time left, and Move advances position, angles and animation frame by some ticks.
 * DrawPass ties them together per frame: it refreshes source and target, moves, then hands the
 * projectile to the scene. The first Move sets m_moving, after which the launch point and launch
 * slope are no longer recomputed.
 */
#include "quellclient/scene/client_proj.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "quellmark/torvik3/dash3d/model/model_lit.h"

namespace tvk::quellmark {

namespace {
// 2 pi / 256: the launch angle is in 256ths of a turn.
constexpr double ANGLE_TO_RADIANS = 0.02454369;
// Radians to 2048ths of a turn.
constexpr double RADIANS_TO_ORIENTATION = 325.949;
}  // namespace

ClientProj::ClientProj(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t y, int32_t startCycle,
                       int32_t endCycle, int32_t angle, int32_t startDistance, int32_t target, int32_t endHeight)
    : ClientProj(spotAnim, level, x, z, y, startCycle, endCycle, angle, startDistance, 0, target, endHeight) {}

ClientProj::ClientProj(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t y, int32_t startCycle,
                       int32_t endCycle, int32_t angle, int32_t startDistance, int32_t source, int32_t target,
                       int32_t endHeight)
    : ClientProj(spotAnim, level, x, z, y, startCycle, endCycle, angle, startDistance, source, target, endHeight,
                 LookUpSpotAnim(spotAnim)) {}

ClientProj::ClientProj(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t y, int32_t startCycle,
                       int32_t endCycle, int32_t angle, int32_t startDistance, int32_t source, int32_t target,
                       int32_t endHeight, SpotAnimLook look)
    : m_spotAnim(spotAnim),
      m_level(level),
      m_sourceX(x),
      m_sourceZ(z),
      m_startY(y),
      m_endHeight(endHeight),
      m_startCycle(startCycle),
      m_endCycle(endCycle),
      m_angle(angle),
      m_startDistance(startDistance),
      m_sourceEntity(source),
      m_targetEntity(target),
      m_sequence(std::move(look.sequence)),
      m_tempModel(std::move(look.tempModel)) {}

// Must have run before the first Move, as it sets the starting position. DrawPass calls it just
// for entities it can find, so a projectile without entities needs the call from its creator.
void ClientProj::SetTarget(int32_t x, int32_t z, int32_t y, int32_t loopCycle) {
    m_targetX = x;
    m_targetZ = z;
    m_targetY = y;
    if (!m_moving) {
        const double dx = double(x) - m_sourceX;
        const double dz = double(z) - m_sourceZ;
        const double distance = std::sqrt(dx * dx + dz * dz);
        // A target straight above the source gives no direction: the flight
        // starts at the source itself.
        m_x = m_sourceX + (distance > 0 ? dx * m_startDistance / distance : 0.0);
        m_z = m_sourceZ + (distance > 0 ? dz * m_startDistance / distance : 0.0);
        m_y = m_startY;
    }
    // Announced at or past its arrival: it gets there in one tick.
    const double t = std::max(1.0, double(m_endCycle) - loopCycle + 1);
    // Horizontal speed is the distance left over the time left, so a late retarget makes the
    // projectile faster, not late.
    m_velocityX = (x - m_x) / t;
    m_velocityZ = (z - m_z) / t;
    m_horizontalSpeed = std::sqrt(m_velocityX * m_velocityX + m_velocityZ * m_velocityZ);
    // Height coordinates fall going up, hence the minus sign. An angle of 32 is an eighth of a
    // turn with a tangent of about 1, so the projectile climbs as fast as it travels.
    if (!m_moving) m_velocityY = -m_horizontalSpeed * std::tan(m_angle * ANGLE_TO_RADIANS);
    // Solves y = m_y + v * t + a * t * t / 2 for a. With no height difference, v = -10 and t = 20,
    // a is 2 * 200 / 400 = 1: the projectile is 50 up after 10 ticks and level again after 20.
    m_acceleration = 2.0 * (y - (m_velocityY * t + m_y)) / (t * t);
}

void ClientProj::Move(int32_t ticks) {
    m_moving = true;
    m_x += m_velocityX * ticks;
    m_z += m_velocityZ * ticks;
    const double a = m_acceleration * ticks;
    // The height uses the velocity from before this step plus half the gain, so one move of 4
    // ticks ends where four moves of 1 tick do, apart from rounding. The velocity must therefore
    // be updated afterwards.
    m_y += (m_velocityY + 0.5 * a) * ticks;
    m_velocityY += a;
    // Flying towards +z gives an atan2 of 0 and thus yaw 1024. The mask brings negative angles
    // into 0 to 2047.
    m_yaw = (static_cast<int32_t>(std::atan2(m_velocityX, m_velocityZ) * RADIANS_TO_ORIENTATION) + 1024) & 2047;
    m_pitch = static_cast<int32_t>(std::atan2(m_velocityY, m_horizontalSpeed) * RADIANS_TO_ORIENTATION) & 2047;
    if (!m_sequence) return;
    if (m_sequence->IsKeyFramed()) {
        m_frame += ticks;
        const int32_t duration = m_sequence->GetDuration();
        // Steps back from the end by the loop offset: duration 50 and offset 10 give 40, however
        // far the frame ran over.
        if (m_frame >= duration) m_frame = duration - m_sequence->m_loopOffset;
        return;
    }
    const int32_t count = m_sequence->GetNumFrames();
    if (count == 0) return;
    m_frameTime += ticks;
    // Frames without a delay take no time: once every frame has been passed
    // without spending any, the sequence cannot use up the time.
    int32_t freeSteps = 0;
    while (m_sequence->GetFrameDelay(m_frame) < m_frameTime) {
        const int32_t delay = m_sequence->GetFrameDelay(m_frame);
        if (delay > 0)
            freeSteps = 0;
        else if (++freeSteps > count)
            break;
        m_frameTime -= delay;
        ++m_frame;
        if (m_frame >= count) {
            // An offset that leads outside the frames restarts the sequence at frame 0, which
            // keeps the next delay lookup in range.
            m_frame -= m_sequence->m_loopOffset;
            if (m_frame < 0 || m_frame >= count) m_frame = 0;
        }
    }
}

shared_ptr<dash3d::ModelLit> ClientProj::GetTempModel(int) {
    if (!m_tempModel) return {};
    shared_ptr<dash3d::ModelLit> model = m_tempModel(m_frame);
    if (model) model->RotateXAxis(m_pitch);
    return model;
}

bool ClientProj::DrawPass(int32_t currentLevel, int32_t now, int32_t ticks, const SceneEntities& entities,
                          DynamicObjectSink& scene) {
    // The end cycle itself still draws; removal starts one cycle later.
    if (m_level != currentLevel || m_endCycle < now) return true;
    if (m_startCycle > now) return false;
    int32_t x = 0;
    int32_t z = 0;
    // Until the first move the launch point follows the source entity, and SetTarget recomputes
    // the whole launch from there. An empty slot or a place off the scene keeps the last known
    // point.
    if (!m_moving && m_sourceEntity != 0 && entities.GetEntityPosition(m_sourceEntity, x, z) && IsInsideScene(x, z)) {
        m_sourceX = x;
        m_sourceZ = z;
        SetTarget(m_targetX, m_targetZ, m_targetY, now);
    }
    // Runs after the source update, so a launch uses this frame's positions of both. Subtracting
    // m_endHeight puts the end point above the ground.
    if (m_targetEntity != 0 && entities.GetEntityPosition(m_targetEntity, x, z) && IsInsideScene(x, z))
        SetTarget(x, z, entities.GetAvH(x, z, m_level) - m_endHeight, now);
    Move(ticks);
    scene.AddDynamic(currentLevel, static_cast<int32_t>(m_x), static_cast<int32_t>(m_z), static_cast<int32_t>(m_y),
                     DYNAMIC_SIZE, *this, m_yaw, -1, false);
    return false;
}

}  // namespace tvk::quellmark
