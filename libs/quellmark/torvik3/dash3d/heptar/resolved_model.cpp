/*
 * Makes the upload copy on first demand, composes the placed world transform and compares resolved
 * models, where two are equal only if they share one engine model.
 */
#include "resolved_model.h"

#include "math/matrix/matrix33.h"
#include "pose_state_heptar.h"

namespace tvk::quellmark::dash3d {

const ResolvedModel::ModelPtr& ResolvedModel::GetUploadableModel() const {
    if (!m_uploadableModel && m_model)
        m_uploadableModel = tvk::make_shared<::tvk::graphics::Model>(*m_model, ::tvk::graphics::ModelCopyType::COPY_WITHOUT_ATLAS);
    return m_uploadableModel;
}

math::Matrix44T<float> ResolvedModel::GetWorldTransform(int rotation, int x, int y, int z) const {
    // Rotation 512 gives about 1.5708 radians, a quarter turn.
    const math::Matrix44T<float> placement(math::Matrix33RotationY(float(rotation) * 0.0030679617f),
                                           math::Vector3T<float>(float(x), float(y), float(z)));
    return m_localTransform * placement;
}

bool ResolvedModel::operator==(const ResolvedModel& o) const {
    // Compared by address, so equal geometry in two model objects counts as different; the upload
    // copy takes no part.
    if (m_model.get() != o.m_model.get()) return false;
    if (bool(m_animationState) != bool(o.m_animationState)) return false;
    if (m_animationState && !(*m_animationState == *o.m_animationState)) return false;
    return m_localTransform == o.m_localTransform;
}

}  // namespace tvk::quellmark::dash3d
