#pragma once
// A projectile: a spot animation flying from a source point to a target
// along a parabola between two loop cycles. Its launch slope is fixed before
// the first move; retargeting only bends the rest of the flight towards the
// new target. Each frame the projectile pass keeps it on its source entity
// until it leaves, follows its target entity, moves it and shows it.
// Logic thread only.
#include <cstdint>
#include <functional>
#include <memory>

#include "quellclient/scene/dynamic_object_sink.h"
#include "quellclient/scene/spot_anim_look.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

class ClientProj : public dash3d::UniqueModelSource {
public:
    static constexpr int32_t DYNAMIC_SIZE = 60;
    // source and target: 0 none, n > 0 the NPC in slot n - 1, n < 0 the
    // player in slot -n - 1. y is the start height coordinate. The sequence
    // and the model come from the spot type.
    ClientProj(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t y, int32_t startCycle, int32_t endCycle,
               int32_t angle, int32_t startDistance, int32_t target, int32_t endHeight);
    ClientProj(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t y, int32_t startCycle, int32_t endCycle,
               int32_t angle, int32_t startDistance, int32_t source, int32_t target, int32_t endHeight);
    // With the look given instead of the spot type's.
    ClientProj(int32_t spotAnim, int32_t level, int32_t x, int32_t z, int32_t y, int32_t startCycle, int32_t endCycle,
               int32_t angle, int32_t startDistance, int32_t source, int32_t target, int32_t endHeight,
               SpotAnimLook look);

    void SetTarget(int32_t x, int32_t z, int32_t y, int32_t loopCycle);
    void Move(int32_t ticks);
    // The model at the current frame, tilted by the pitch; the yaw is given
    // to the scene with the projectile.
    shared_ptr<dash3d::ModelLit> GetTempModel(int loopCycle) override;
    bool IsLit() const override { return false; }
    bool IsUnlit() const override { return false; }
    bool IsClientLocAnim() const override { return false; }

    // One frame of the projectile pass: true when the projectile is to leave
    // the list (another level, or its flight is over).
    bool DrawPass(int32_t currentLevel, int32_t now, int32_t ticks, const SceneEntities& entities,
                  DynamicObjectSink& scene);

    int32_t m_spotAnim;
    int32_t m_level;
    int32_t m_sourceX;
    int32_t m_sourceZ;
    int32_t m_startY;
    int32_t m_endHeight;
    int32_t m_targetX = 0;
    int32_t m_targetZ = 0;
    int32_t m_targetY = 0;
    int32_t m_startCycle;
    int32_t m_endCycle;
    int32_t m_angle;
    int32_t m_startDistance;
    int32_t m_sourceEntity;
    int32_t m_targetEntity;
    bool m_moving = false;
    double m_x = 0;
    double m_z = 0;
    double m_y = 0;
    double m_velocityX = 0;
    double m_velocityZ = 0;
    double m_velocityY = 0;
    double m_horizontalSpeed = 0;
    double m_acceleration = 0;
    int32_t m_yaw = 0;
    int32_t m_pitch = 0;
    std::shared_ptr<const configdecoder::SeqType> m_sequence;
    int32_t m_frame = 0;
    int32_t m_frameTime = 0;

private:
    std::function<shared_ptr<dash3d::ModelLit>(int32_t frame)> m_tempModel;
};

}  // namespace tvk::quellmark
