/*
 * Owns the render target for a reflection view and tracks which rows of it the water patches
 * cover. Initialise registers the target and stores the config that the viewport and scissor sizes
 * come from. For a new view, Update and ResetScissorRect must both run before the
 * AddWaterPatchAABB calls, because these project with the stored matrices and grow the stored box.
 * GetScissorRect then turns that box into pixels.
 */
#include "graphics/marrow7/reflection/reflection_manager.h"

#include "core/assert.h"
#include "hal/render/targets/render_targets_manager.h"
#include "hal/render/utils/format.h"
#include "math/volumes/box_corner.h"

namespace tvk::graphics {

ReflectionManager::~ReflectionManager() { DestroyRenderingResources(); }

bool ReflectionManager::Initialise(const Config& config) {
    if (!CreateRenderingResources(config)) return false;
    // Stored after the target exists, so a failed call leaves the previous config in place.
    m_config = config;
    return true;
}

bool ReflectionManager::CreateRenderingResources(const Config& config) {
    render::Texture::Desc colour;
    colour.m_Width = unsigned(config.m_width);
    colour.m_Height = unsigned(config.m_height);
    colour.m_Format = render::FORMAT_R8G8B8A8_UNORM;
    const render::Texture::Desc colours[2] = {colour, colour};
    // Copying the colour description gives the depth target the same size; the format alone
    // differs.
    render::Texture::Desc depth = colour;
    depth.m_Format = render::GetFormatFromDepthStencilBits(uint32_t(config.m_depthBits),
                                                           uint32_t(config.m_stencilBits), false);
    m_reflectionRT =
        m_renderTargetsManager.Register("ReflectionMap", render::TEXTURE_TYPE_2D, colours, 1, depth, 0, false);
    const bool success = m_reflectionRT && m_reflectionRT->HasColourTargets();
    TVK_ASSERT_MSG(success, "ReflectionManager: Failed to create reflection target textures");
    if (!success) m_reflectionRT.reset();
    return success;
}

void ReflectionManager::DestroyRenderingResources() {
    if (m_reflectionRT) m_renderTargetsManager.Unregister(m_reflectionRT);
}

void ReflectionManager::Update(const ViewTransforms& reflection, const ViewTransforms& main) {
    m_reflectionTransforms = reflection;
    // Pairs the reflection camera's view with the main camera's projection. Patch projection and
    // the frustum use the reflection's own projection instead.
    m_reflectionMainProjection = ViewTransforms(reflection.GetViewMatrix(), main.GetProjMatrix());
    m_frustum.Set(reflection.GetViewMatrix(), reflection.GetProjMatrix());
}

void ReflectionManager::ResetScissorRect() {
    // Collapses the box to a point at the origin, so GetScissorRect gives a height of 0 until a
    // patch is added.
    m_scissorBox.Set(math::Vector3T<float>(0.0f, 0.0f, 0.0f), math::Vector3T<float>(0.0f, 0.0f, 0.0f));
}

void ReflectionManager::AddWaterPatchAABB(const math::AABB& box) {
    const math::Matrix44T<float>& viewProj = m_reflectionTransforms.GetViewProjMatrix();
    math::AABB projected;
    for (int c = 0; c < math::BOX_CORNER_NTYPES; ++c) {
        const math::Vector4T<float> clip = math::Vector4T<float>(box.GetCornerPos(math::BoxCorner(c)), 1.0f) * viewProj;
        // Behind the reflection camera: no texture position.
        if (clip.w <= 0.0f) continue;
        // Joins the divide by w with the step from -1..1 to 0..1. With clip.y = 1 and w = 2, s is
        // 0.25 and the result is 0.75.
        const float s = 0.5f / clip.w;
        projected.AddPoint(math::Vector3T<float>(clip.x * s + 0.5f, clip.y * s + 0.5f, clip.z * s + 0.5f));
    }
    // With no corner in front of the camera there is nothing to merge, and the scissor box stays
    // as it was.
    if (projected.IsValid()) m_scissorBox.AddAABB(projected);
}

math::Rect<int> ReflectionManager::GetScissorRect() const {
    // The box is in texture units and may reach past the target, so the top is held at 0 and the
    // bottom at 1. For y from -0.2 to 0.75 and a height of 512, the rect starts at row 0 and is
    // 384 rows high.
    const float top = m_scissorBox.GetMin().y < 0.0f ? 0.0f : m_scissorBox.GetMin().y;
    const float bottom = m_scissorBox.GetMax().y > 1.0f ? 1.0f : m_scissorBox.GetMax().y;
    const int y = int(top * float(m_config.m_height));
    const int h = int(bottom * float(m_config.m_height)) - y;
    // The rect spans the full width; the box's x range is not used. A box wholly above or below
    // the target gives a negative height, which becomes 0.
    return math::Rect<int>(0, y, m_config.m_width, h > 0 ? h : 0);
}

render::Texture* ReflectionManager::GetReflectionMapAtlas() const {
    // Null until a target with colour textures exists, so callers have to check.
    return m_reflectionRT && m_reflectionRT->HasColourTargets() ? m_reflectionRT->GetColourTargetTextures()[0]
                                                                : nullptr;
}

render::Texture* ReflectionManager::GetReflectionMapAtlasDT() const {
    return m_reflectionRT ? m_reflectionRT->GetDepthStencilTargetTexture() : nullptr;
}

render::Viewport ReflectionManager::GetReflectionMapViewport() const {
    render::Viewport vp;
    vp.m_Width = m_config.m_width;
    vp.m_Height = m_config.m_height;
    vp.m_MinDepth = 0.0f;
    vp.m_MaxDepth = 1.0f;
    return vp;
}

void ReflectionManager::GetReflectionMapRenderTargets(RenderTargetData& out) const {
    // Passes a plain pointer without ownership, null when there is no target; it must not be used
    // after the target is released.
    out.m_renderTargets = m_reflectionRT.get();
}

ReflectionManager::Config ReflectionManager::ConfigForQuality(int quality, unsigned backBufferWidth,
                                                              unsigned backBufferHeight, int maxTextureSize) {
    Config config;
    switch (quality) {
        case 0: config.m_width = 512; config.m_height = 256; break;
        case 1: config.m_width = 1024; config.m_height = 512; break;
        case 2: config.m_width = 2048; config.m_height = 1024; break;
        case 3:
            // Both sides must fit the texture limit, otherwise the size of quality 2 is used. A
            // 3840 by 2160 back buffer is taken as it is with a limit of 4096, but gives 2048 by
            // 1024 with a limit of 2048.
            if (int(backBufferWidth) <= maxTextureSize && int(backBufferHeight) <= maxTextureSize) {
                config.m_width = int(backBufferWidth);
                config.m_height = int(backBufferHeight);
            } else {
                config.m_width = 2048;
                config.m_height = 1024;
            }
            break;
        // An unknown quality keeps the sizes a new Config starts with. The depth and stencil bits
        // keep their initial values at every quality.
        default: break;
    }
    return config;
}

}  // namespace tvk::graphics
