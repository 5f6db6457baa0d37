/*
 * Keeps a float texture beside the two CPU depth buffers and shows the test buffer through it on
 * request. The pixels are borrowed: the occlusion manager sets the pointers after construction,
 * and the debug view does nothing until then. With occlusion enabled, asking for rasterisation
 * raises an assertion.
 */
#include "graphics/marrow7/occlusion/depth_buffer_rasterizer.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "core/assert.h"
#include "graphics/marrow7/occlusion/occlusion_manager.h"
#include "graphics/primitive/debugbasic/debug_primitive_collector_basic.h"
#include "hal/render/device/render_device.h"
#include "math/geometry/rect.h"

namespace tvk::graphics {

DepthBufferRasterizerSSEST::DepthBufferRasterizerSSEST(uint32_t width, uint32_t height)
    : DepthBufferRasterizerSSE(width, height) {
    render::Texture::Desc desc;
    desc.m_Width = width;
    desc.m_Height = height;
    desc.m_Format = render::FORMAT_D32_FLOAT;
    // Without a device the texture stays uncreated, and RenderDebug then returns early.
    if (render::RenderDevice::InstancePtr() != nullptr) m_debugTexture.Create(desc, nullptr, 0);
}

DepthBufferRasterizerSSEST::~DepthBufferRasterizerSSEST() { m_debugTexture.Destroy(); }

void DepthBufferRasterizerSSEST::RasterizeToDepthBuffer(MW7Core&, RenderPassType, const SceneViewData&,
                                                        DrawableQueue&) {
    if (OcclusionManager::m_OcclusionEnabled) {
        TVK_ASSERT_ALWAYS("CPU occluder rasterisation is not available");
    }
}

void DepthBufferRasterizerSSEST::RenderDebug() {
    if (!OcclusionManager::m_OcclusionEnabled || m_pixels[0] == nullptr || !m_debugTexture.IsCreated()) return;
    std::vector<float> image(size_t(m_bufferWidth) * m_bufferHeight);
    // The pointer is typed unsigned but the bits are floats, so they are copied as bytes; the copy
    // also keeps the scaling below out of the buffer the box tests read.
    std::memcpy(image.data(), m_pixels[0], image.size() * sizeof(float));
    if (OcclusionManager::m_GammaCorrectDebugDepthBuffer) {
        // Far depths lie near 0, so the root lifts them: 0.01 becomes 0.4.
        for (float& v : image) v = 4.0f * std::sqrt(v);
    }
    m_debugTexture.Update(0, 0, 0, m_bufferWidth, m_bufferHeight, render::FORMAT_D32_FLOAT, image.data());
    if (DebugPrimitiveCollectorBasic* collector = DebugPrimitiveCollectorBasic::GetCollector("")) {
        collector->AddImage2D(&m_debugTexture, math::Rect<float>(0.0f, 0.6f, 0.4f, 0.4f),
                              math::Vector2T<float>(0.0f, 0.0f), math::Vector2T<float>(1.0f, 1.0f), false, true,
                              false, DebugDataBasic(0xFFFFFFFFu, 0));
    }
}

}  // namespace tvk::graphics
