#pragma once
// One force of a model point inside a classic particle system: the
// manager's effector template for the point, placed at the point's world
// position with its force turned into world space.
#include "math/matrix/matrix33.h"
#include "math/vector/vector3.h"
#include "tvl/shared_ptr.h"

namespace tvk::graphics {

class ModelParticleSource;
class ParticleEffectorTemplate;
class ParticleManager;
class ParticleSystem;

class ParticleEffector {
public:
    ParticleEffector(const shared_ptr<ModelParticleSource>& source, ParticleManager* manager, ParticleSystem* system);

    // The force turned by the rotation (row vector times matrix); the
    // position kept.
    void UpdatePosition(const math::Vector3T<float>& position, const math::Matrix33T<float>& rotation);
    void MainLogic() {}

    const shared_ptr<ModelParticleSource>& GetSource() const { return m_source; }
    // Null when the source named no template the manager has.
    const ParticleEffectorTemplate* GetTemplate() const { return m_template; }
    const math::Vector3T<float>& GetPosition() const { return m_position; }
    const math::Vector3T<float>& GetForceDirection() const { return m_forceDirection; }

private:
    shared_ptr<ModelParticleSource> m_source;
    const ParticleEffectorTemplate* m_template = nullptr;
    ParticleManager* m_manager;
    ParticleSystem* m_parentSystem;
    math::Vector3T<float> m_position{0.0f, 0.0f, 0.0f};
    math::Vector3T<float> m_forceDirection{0.0f, 0.0f, 0.0f};
};

}  // namespace tvk::graphics
