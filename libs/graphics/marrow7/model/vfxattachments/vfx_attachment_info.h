#pragma once
// A point a modular particle effect attaches to: an effect id and three
// points of the model (one point held three times, or a triangle), each
// bound to a bone or joint or to none (-1, -1). The model's edits move the
// points; the transform the particle system reads follows at the next
// animated update.
#include <cstdint>
#include <map>

#include "constants/rotation90.h"
#include "game/marrow5/types/vfx_attachment_raw_data.h"
#include "graphics/marrow7/model/location_helpers.h"
#include "graphics/marrow7/model/vfxattachments/bone_points.h"
#include "math/matrix/matrix44.h"
#include "math/vector/quaternion.h"
#include "math/vector/vector3.h"
#include "tvl/memory/make_shared_pool.h"

namespace tvk::graphics {

class AnimationStateProvider;

// The model's edits (BonePoints) move all three points.
class VFXAttachmentInfo : public BonePoints {
public:
    using VertexBonePos = graphics::VertexBonePos;

    // An attachment of a location type, as its record stores it.
    using RawData = VFXAttachmentRawData;

    // Placed by the record relative to its owner.
    VFXAttachmentInfo(const RawData& record, const math::Matrix44T<float>& ownerWorld);
    VFXAttachmentInfo(uint32_t id, const VertexBonePos& point) : BonePoints(point, point, point), m_id(id) {}
    VFXAttachmentInfo(uint32_t id, const VertexBonePos& a, const VertexBonePos& b, const VertexBonePos& c)
        : BonePoints(a, b, c), m_id(id) {}

    // The points, moved by their bones when a provider is given, then by
    // `world`: their mean is the new translation, the triangle they span the
    // orientation. False, the transform kept, when they span no triangle
    // (one point, or three in a line).
    bool Update(const AnimationStateProvider* provider, const math::Matrix44T<float>& world);
    // Follows the owner: the record's offset through the owner's transform,
    // its rotation after the owner's unless the record ignores it.
    void Update(const RawData& record, const math::Matrix44T<float>& ownerWorld);

    uint32_t GetID() const { return m_id; }
    const VertexBonePos& GetVertex(unsigned i) const { return m_points[i < 3 ? i : 2]; }
    int GetSourceModelExternalID() const { return m_sourceModelExternalId; }
    void SetSourceModelExternalID(int id) { m_sourceModelExternalId = id; }
    const math::Matrix44T<float>& GetWorldTransform() const { return m_worldTransform; }

private:
    uint32_t m_id;
    int m_sourceModelExternalId = 0;
    math::Matrix44T<float> m_worldTransform;
    // Scratch maps of the animated update, reused so it allocates once.
    std::map<uint16_t, uint16_t> m_boneMap;
    std::map<uint16_t, uint16_t> m_jointMap;
};

// Models take their attachment points from one pool of 768.
using VFXAttachmentInfoPool = MakeSharedPool<VFXAttachmentInfo, 768>;

}  // namespace tvk::graphics
