#pragma once
// A model's particle emitter (a triangle of three points a particle system
// emits from) or effector (one point, held three times), each point bound
// to a bone or joint of the model's animation or to none (-1). Kept in
// model space: every model edit moves it with the geometry.
#include <cstdint>

#include "constants/rotation90.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "graphics/marrow7/model/vfxattachments/bone_points.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {

class ModelParticleSource : public BonePoints {
public:
    using VertexBonePos = graphics::VertexBonePos;

    ModelParticleSource() = default;
    ModelParticleSource(uint32_t templateId, const VertexBonePos& a, const VertexBonePos& b, const VertexBonePos& c)
        : BonePoints(a, b, c), m_threePoints(true), m_templateId(templateId) {}
    ModelParticleSource(uint32_t templateId, const VertexBonePos& point)
        : BonePoints(point, point, point), m_threePoints(false), m_templateId(templateId) {}
    virtual ~ModelParticleSource() = default;
    ModelParticleSource(const ModelParticleSource&) = default;
    ModelParticleSource& operator=(const ModelParticleSource&) = default;

    virtual void Transform(const math::Matrix44T<float>& m);
    virtual void Translate(const math::Vector3T<float>& v);
    virtual void Rotate(const math::QuaternionT<float>& q, bool rotateNormals);
    virtual void Rotate90(Rotation90 rotation, bool rotateNormals);
    // Scale and MirrorZ move all three points, as Rotate90 does.
    void HillChange(graphics::HillChange kind, int parameter, const LocationHelpers::HeightMap& floor,
                    const LocationHelpers::HeightMap& ceiling, const LocationHelpers::LocationHillChangeData& data);

    bool IsEmitter() const { return m_threePoints; }
    uint32_t GetTemplateID() const { return m_templateId; }
    const VertexBonePos& GetVertex1() const { return m_points[0]; }
    const VertexBonePos& GetVertex2() const { return m_points[1]; }
    const VertexBonePos& GetVertex3() const { return m_points[2]; }
    int GetSourceModelExternalID() const { return m_sourceModelExternalId; }
    void SetSourceModelExternalID(int id) { m_sourceModelExternalId = id; }

private:
    // Points an edit moves: all three for an emitter, the first for an effector.
    unsigned MovedPoints() const { return m_threePoints ? 3u : 1u; }

    bool m_threePoints = false;
    uint32_t m_templateId = 0;
    int m_sourceModelExternalId = 0;
};

// Models take their particle sources from one pool of 768.
using ModelParticleSourcePool = MakeSharedPool<ModelParticleSource, 768>;

}  // namespace tvk::graphics
