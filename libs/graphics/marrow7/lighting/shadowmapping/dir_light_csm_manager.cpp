#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"

#include <algorithm>

#include "core/assert.h"

namespace tvk::graphics {

void DirLightCsmManager::SetCascadeCount(unsigned cascadeCount) {
    TVK_ASSERT(cascadeCount <= MAX_ATLAS_CASCADES);
    m_cascadeCount = std::clamp(cascadeCount, 1u, MAX_ATLAS_CASCADES);
}

void DirLightCsmManager::SetShadowStrength(float strength) { m_shadowStrength = std::clamp(strength, 0.0f, 1.0f); }

}  // namespace tvk::graphics
