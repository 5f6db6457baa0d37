/*
 * Keeps a view's matrices, frustum and pass list consistent as they are set, extended and cleared.
 * The SetTransforms overloads all end in the one taking ViewTransforms, which stores the matrices
 * and rebuilds the frustum from them. Pushing a pass appends it and adds its type to the bit set,
 * and popping recomputes that set, while lookups walk the list in push order. Passes are held as
 * plain pointers and are not deleted here, so a pass has to outlive its place in the list.
 */
#include "graphics/marrow7/renderer/scene_view_data.h"

#include "core/assert.h"
#include "graphics/marrow7/renderer/render_pass.h"

namespace tvk::graphics {

SceneViewData::SceneViewData() : m_viewFrustum(math::Matrix44T<float>(), math::Matrix44T<float>()) {}

void SceneViewData::SetTransforms(const Camera& camera) { SetTransforms(ViewTransforms(camera)); }

void SceneViewData::SetTransforms(const ViewTransforms& transforms) {
    m_viewTransforms = transforms;
    m_viewFrustum.Set(m_viewTransforms.GetViewMatrix(), m_viewTransforms.GetProjMatrix());
}

void SceneViewData::SetTransforms(const math::Matrix44T<float>& view, const math::Matrix44T<float>& projection) {
    SetTransforms(ViewTransforms(view, projection));
}

void SceneViewData::RenderPassPushBack(RenderPass* renderPass) {
    // A null pass is turned away before the list or the type set changes, so the two stay in step.
    if (!TVK_VERIFY(renderPass)) return;
    m_renderPasses.push_back(renderPass);
    m_renderPassBits.AddRenderPass(renderPass->GetRenderPassType());
}

void SceneViewData::RenderPassPopBack() {
    if (!TVK_VERIFY(!m_renderPasses.empty())) return;
    RenderPass* pRenderPass = m_renderPasses.back();
    TVK_ASSERT(pRenderPass);
    m_renderPasses.pop_back();
    // Rebuilt from what remains: another pass of the same type keeps it set.
    m_renderPassBits.Clear();
    for (RenderPass* remaining : m_renderPasses) {
        if (remaining != nullptr) m_renderPassBits.AddRenderPass(remaining->GetRenderPassType());
    }
}

RenderPass* SceneViewData::GetRenderPass(RenderPassType type) const {
    for (RenderPass* pRenderPass : m_renderPasses) {
        TVK_ASSERT(pRenderPass != nullptr);
        if (pRenderPass != nullptr && pRenderPass->GetRenderPassType() == type) return pRenderPass;
    }
    return nullptr;
}

SceneViewData::RenderPassTypeList SceneViewData::GetRenderPassTypes() const {
    RenderPassTypeList types;
    for (const RenderPass* renderPass : m_renderPasses) {
        TVK_ASSERT_MSG(renderPass != nullptr, "renderPass");
        if (renderPass != nullptr) types.push_back(renderPass->GetRenderPassType());
    }
    return types;
}

void SceneViewData::Clear() {
    m_viewTransforms.SetToIdentity();
    // The frustum is derived state, so it is reset beside the transforms, to the same matrices the
    // constructor uses.
    m_viewFrustum.Set(math::Matrix44T<float>(), math::Matrix44T<float>());
    m_viewports.clear();
    m_renderPasses.clear();
    m_renderPassBits.Clear();
    m_stippleNear = StipplePlaneClipParams();
    m_stippleFar = StipplePlaneClipParams();
}

}  // namespace tvk::graphics
