/*
 * Implements the parts of the operations that need no geometry work: construction, comparison,
 * merging and the box rules. IsEqual checks the type before casting, and its answer decides
 * whether OperationBuffer takes over last frame's step, so a field that affects the result must
 * take part in it. The ApplyAABB rules let a buffer find its box without resolving a model. Append
 * is reached when AddOperation merges into the last operation of a private buffer.
 */
#include "operations.h"

#include <cstring>

#include "core/assert.h"
#include "pose_state_heptar.h"

namespace tvk::quellmark::dash3d {

math::AABB TransformedBox(const math::AABB& box, const math::Matrix44T<float>& m) {
    if (!box.IsValid()) return box;  // nothing to move in an empty box
    math::AABB out = box;
    out.Transform(m);
    return out;
}

AnimateOperation::AnimateOperation(const shared_ptr<PoseStateHeptar>& pose) : AnimateBaseOperation(ANIMATE), m_pose(pose) {
    TVK_ASSERT_MSG(m_pose, "Pose may not be null.");
}

// Poses are compared by value, so a new object with an equal pose still matches. An operation
// without a pose equals nothing, not even itself.
bool AnimateOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != ANIMATE) return false;
    const AnimateOperation& o = static_cast<const AnimateOperation&>(other);
    return m_pose && o.m_pose && *m_pose == *o.m_pose;
}

// Takes over the other operation's buffers in order, behind its own. They are moved, because
// copying would add a holder to each implementation and end its private state. The emptied buffers
// are then cleared away, as they must not be used again. Another type changes neither side.
void CombineOperation::Append(Operation&& other) {
    if (other.GetType() != COMBINE) return;
    CombineOperation& o = static_cast<CombineOperation&>(other);
    for (OperationBuffer& b : o.m_buffers) m_buffers.push_back(std::move(b));
    o.m_buffers.clear();
}

// Adds the parts' boxes to the incoming one. Empty parts are left out of the union, and
// ResolveAABB caches each part's box for the next call.
math::AABB CombineOperation::ApplyAABB(const math::AABB& box) const {
    math::AABB out = box;
    for (const OperationBuffer& b : m_buffers) {
        const math::AABB part = b.ResolveAABB();
        if (part.IsValid()) out.Union(part);
    }
    return out;
}

// Order counts, and the comparison goes down into each buffer's operations, so nested combines are
// compared in full.
bool CombineOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != COMBINE) return false;
    const CombineOperation& o = static_cast<const CombineOperation&>(other);
    if (m_buffers.size() != o.m_buffers.size()) return false;
    for (size_t i = 0; i < m_buffers.size(); ++i)
        if (m_buffers[i] != o.m_buffers[i]) return false;
    return true;
}

DashAnimateOperation::DashAnimateOperation(const shared_ptr<AnimFrameSet>& set, int frame)
    : AnimateBaseOperation(DASH_ANIMATE), m_frameSet(set), m_frame(frame) {}

DashAnimateOperation::DashAnimateOperation(const shared_ptr<AnimFrameSet>& set, int frame, const Array<int>& mask,
                                           bool invertMask)
    : AnimateBaseOperation(DASH_ANIMATE),
      m_frameSet(set),
      m_frame(frame),
      m_mask(tvk::make_shared<Array<int>>(mask)),
      m_invertMask(invertMask) {}

shared_ptr<PoseStateHeptar> DashAnimateOperation::GetNextPose(const ResolvedModel& input,
                                                              const OperationRecordEntry*) const {
    // A null mask is the sign of an unmasked animation; the constructor without a mask leaves it
    // so. Both kinds of pose start from the input, and the hint is not used.
    if (m_mask) return tvk::make_shared<MaskedDashPoseStateHeptar>(m_frameSet, m_frame, input, *m_mask, m_invertMask);
    return tvk::make_shared<DashPoseStateHeptar>(m_frameSet, m_frame, input);
}

// The frame set must be the same object, while masks are compared by content, so a mask rebuilt
// with equal entries still matches. The invert flag counts only when there is a mask.
bool DashAnimateOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != DASH_ANIMATE) return false;
    const DashAnimateOperation& o = static_cast<const DashAnimateOperation&>(other);
    if (m_frameSet.get() != o.m_frameSet.get() || m_frame != o.m_frame) return false;
    if (bool(m_mask) != bool(o.m_mask)) return false;
    return !m_mask || (m_invertMask == o.m_invertMask && *m_mask == *o.m_mask);
}

bool HillSkewOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != HILL_SKEW) return false;
    const HillSkewOperation& o = static_cast<const HillSkewOperation&>(other);
    return m_position == o.m_position && m_level == o.m_level && m_skew == o.m_skew && m_prepared == o.m_prepared;
}

// The placement also affects the lighting but needs no check here: when an earlier step differs,
// ResolveAgainstPrevious applies all the later ones again.
bool LightOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != LIGHT) return false;
    const LightOperation& o = static_cast<const LightOperation&>(other);
    return m_ambient == o.m_ambient && m_contrast == o.m_contrast && m_light == o.m_light;
}

// Must describe the same flip as MapBatch. A box from 10 to 30 along z ends up from -30 to -10.
math::AABB MirrorOperation::ApplyAABB(const math::AABB& box) const {
    math::Matrix44T<float> m;
    m.SetToDiagonal(1.0f, 1.0f, -1.0f);
    return TransformedBox(box, m);
}

// Takes over just the first pair of the other operation, which is why that one must not have
// merged pairs of its own. Recording 5 to 9 and then 9 to 12 leaves the first in m_from and m_to
// and the second in the list.
void RecolourOperation::Append(Operation&& other) {
    if (other.GetType() != RECOLOUR) return;
    const RecolourOperation& o = static_cast<const RecolourOperation&>(other);
    TVK_ASSERT_MSG(o.m_moreColours.size() == 0, "toAdd.m_moreColours.size() == 0");
    m_moreColours.push_back({o.m_from, o.m_to});
}

// The pairs must match in order too, since they are applied one after another and a different
// order can give different colours.
bool RecolourOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != RECOLOUR) return false;
    const RecolourOperation& o = static_cast<const RecolourOperation&>(other);
    if (m_from != o.m_from || m_to != o.m_to || m_moreColours.size() != o.m_moreColours.size()) return false;
    for (size_t i = 0; i < m_moreColours.size(); ++i)
        if (m_moreColours[i].from != o.m_moreColours[i].from || m_moreColours[i].to != o.m_moreColours[i].to)
            return false;
    return true;
}

bool RetextureOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != RETEXTURE) return false;
    const RetextureOperation& o = static_cast<const RetextureOperation&>(other);
    return m_from == o.m_from && m_to == o.m_to;
}

SetModelOperation::SetModelOperation(const shared_ptr<::tvk::graphics::Model>& model) : Operation(SET_MODEL), m_model(model) {
    TVK_ASSERT_MSG(m_model, "Model may not be null.");
    // Writes the box into the given model itself, not into a copy, so other holders of that model
    // see it as well.
    if (m_model && !m_model->GetAABB().IsValid()) m_model->UpdateAABB();
}

// The same model object is required. A rebuilt model with identical contents counts as a change,
// and the edits after it are then applied again.
bool SetModelOperation::IsEqual(const Operation& other) const {
    return other.GetType() == SET_MODEL && static_cast<const SetModelOperation&>(other).m_model.get() == m_model.get();
}

ShareLightOperation::ShareLightOperation(const shared_ptr<ShareLightCache>& vertexSource,
                                         std::vector<ShareLightRequest> requests)
    : Operation(SHARE_LIGHT), m_vertexSource(vertexSource), m_requests(std::move(requests)) {
    TVK_ASSERT_MSG(m_vertexSource, "Vertex source may not be null.");
}

// The sources are compared by content and may be different objects. Two missing sources count as
// equal, and the requests then decide.
bool ShareLightOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != SHARE_LIGHT) return false;
    const ShareLightOperation& o = static_cast<const ShareLightOperation&>(other);
    if (bool(m_vertexSource) != bool(o.m_vertexSource)) return false;
    if (m_vertexSource && !(*m_vertexSource == *o.m_vertexSource)) return false;
    return m_requests == o.m_requests;
}

TintOperation::TintOperation(int8_t hue, int8_t saturation, int8_t lightness, uint8_t weight)
    : GeometryEditBaseOperation(TINT), m_tint(PackColourWeight(hue, saturation, lightness, weight)) {}

math::Vector4T<float> TintOperation::PackColourWeight(int8_t hue, int8_t saturation, int8_t lightness,
                                                      uint8_t weight) {
    const uint32_t bits = uint32_t(weight) + (hue >= 0 ? 256u : 0u) + (saturation >= 0 ? 512u : 0u) +
                          (lightness >= 0 ? 1024u : 0u);
    float w;
    // Copies the bit pattern; a conversion would store the number 1408.0 instead. Read as a float,
    // such a small pattern is a denormal, so it must be passed on without arithmetic.
    std::memcpy(&w, &bits, sizeof w);
    return {float(hue) * 0.015873017f, float(saturation) * 0.14285715f, float(lightness) * 0.007874016f, w};
}

bool TintOperation::IsEqual(const Operation& other) const {
    if (other.GetType() != TINT) return false;
    const math::Vector4T<float>& o = static_cast<const TintOperation&>(other).m_tint;
    // The fourth component is integer bits: compared as bits, not as a float.
    return m_tint.x == o.x && m_tint.y == o.y && m_tint.z == o.z && std::memcmp(&m_tint.w, &o.w, sizeof o.w) == 0;
}

math::AABB TransformOperation::ApplyAABB(const math::AABB& box) const { return TransformedBox(box, m_matrix); }

// The matrix is compared by value, so a placement rebuilt each frame from the same numbers still
// matches last frame's step.
bool TransformOperation::IsEqual(const Operation& other) const {
    return other.GetType() == TRANSFORM && m_matrix == static_cast<const TransformOperation&>(other).m_matrix;
}

}  // namespace tvk::quellmark::dash3d
