#include "graphics/marrow7/lighting/shadowmapping/dir_light_csm_manager.h"

#include <algorithm>

#include "core/assert.h"

namespace tvk::graphics {

DirLightCsmManager::DirLightCsmManager(render::RenderTargetsManager* renderTargetsManager, ThreadPool* threadPool,
                                       CascadeFactory factory) {
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        m_cascades[i] = factory != nullptr ? factory(i, *this, renderTargetsManager, threadPool)
                                           : std::make_unique<ShadowMapCascadeBase>(i, this);
        TVK_ASSERT(m_cascades[i] != nullptr);
    }
}

DirLightCsmManager::~DirLightCsmManager() = default;

void DirLightCsmManager::SetCascadeCount(unsigned cascadeCount) {
    TVK_ASSERT_MSG(cascadeCount <= MAX_ATLAS_CASCADES, "cascadeCount <= MAX_ATLAS_CASCADES");
    m_cascadeCount = std::clamp(cascadeCount, 1u, MAX_ATLAS_CASCADES);
}

void DirLightCsmManager::SetShadowStrength(float strength) { m_shadowStrength = std::clamp(strength, 0.0f, 1.0f); }

void DirLightCsmManager::SetCascadeLightProjFit(unsigned cascade, LightProjectionFit fit) {
    TVK_ASSERT_MSG(cascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    if (cascade < MAX_ATLAS_CASCADES) m_cascadeLightProjFit[cascade] = fit;
}

LightProjectionFit DirLightCsmManager::GetCascadeLightProjFit(unsigned cascade) const {
    TVK_ASSERT_MSG(cascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    return m_cascadeLightProjFit[std::min(cascade, MAX_ATLAS_CASCADES - 1)];
}

ShadowMapCascadeBase& DirLightCsmManager::GetShadowMapCascade(unsigned iCascade) {
    TVK_ASSERT_MSG(iCascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    return *m_cascades[std::min(iCascade, MAX_ATLAS_CASCADES - 1)];
}

const ShadowMapCascadeBase& DirLightCsmManager::GetShadowMapCascade(unsigned iCascade) const {
    TVK_ASSERT_MSG(iCascade < MAX_ATLAS_CASCADES, "iCascade < MAX_ATLAS_CASCADES");
    return *m_cascades[std::min(iCascade, MAX_ATLAS_CASCADES - 1)];
}

void DirLightCsmManager::UpdateCascadeRenderTargetData() {
    const int res = int(GetShadowMapCascadeRes());
    for (unsigned i = 0; i < MAX_ATLAS_CASCADES; ++i) {
        render::Viewport viewport;
        viewport.m_X = int((i & 1) * unsigned(res)) + 1;
        viewport.m_Y = int((i >> 1) * unsigned(res)) + 1;
        viewport.m_Width = res - 2;
        viewport.m_Height = res - 2;
        m_cascades[i]->SetShadowMapViewport(viewport);
    }
}

}  // namespace tvk::graphics
