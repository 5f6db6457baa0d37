/*
 * Binds one model point to its effector template at construction, then follows the point: each
 * UpdatePosition call turns the template's model-space force by the given rotation and stores it
 * with the position for the emitters to read. Without a template the force direction stays zero.
 */
#include "graphics/marrow7/particles/particle_effector.h"

#include "core/assert.h"
#include "graphics/marrow7/model/vfxattachments/model_particle_source.h"
#include "graphics/marrow7/particles/particle_effector_template.h"
#include "graphics/marrow7/particles/particle_manager.h"
#include "logger/logger.h"

namespace tvk::graphics {

ParticleEffector::ParticleEffector(const shared_ptr<ModelParticleSource>& source, ParticleManager* manager,
                                   ParticleSystem* system)
    : m_source(source), m_manager(manager), m_parentSystem(system) {
    TVK_ASSERT_MSG(source != nullptr && manager != nullptr && system != nullptr,
                   "effectorSource && particleManager && parentSystem");
    if (source == nullptr) {
        LOG_ERROR("ParticleEffector: Unknown spec constructor");
        return;
    }
    // A null source returns above and leaves m_template null, which is what GetTemplate then
    // reports.
    if (manager != nullptr) m_template = manager->FindEffectorTemplate(source->GetTemplateID());
}

void ParticleEffector::UpdatePosition(const math::Vector3T<float>& position, const math::Matrix33T<float>& rotation) {
    if (m_template != nullptr) {
        const math::Vector3T<float> force(m_template->m_force[0], m_template->m_force[1], m_template->m_force[2]);
        m_forceDirection = force * rotation;
    }
    if (position != m_position) m_position = position;
}

}  // namespace tvk::graphics
