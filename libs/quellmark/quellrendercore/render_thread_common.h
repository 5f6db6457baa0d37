#pragma once
// The render thread's common state, shared by the parts of the render-thread
// facade (the interface layer, the classic path) through a virtual base: the
// render state it reads, the screen and view rectangles, sky and fog, and
// the frame counters.
#include <atomic>
#include <cstdint>

#include "hal/render/context/render_context_state_cache.h"
#include "math/geometry/rect.h"
#include "math/vector/vector2.h"
#include "math/vector/vector4.h"
#include "quellmark/quellrendercore/render_state.h"

namespace tvk::render {
struct VertexElementDesc;
class SamplerState;
}  // namespace tvk::render

namespace tvk::quellmark {

// The one vertex element of the quads the classic path and the UI layer draw:
// "aPosition", two floats from 0 to 1.
const render::VertexElementDesc* QuadVertexElements();
// The sampler every classic texture is drawn with: texel for pixel.
const render::SamplerState& ClassicTextureSampler();

// The render thread's common state.
class QuellRenderCore_RenderThread_Common {
public:
    void SetThreadID();
    bool IsRenderThread() const;

    void ShowUI(bool show) { m_pRenderStateVYR->m_showUI = show; }
    void ShowSkybox(bool show) { m_pRenderStateVYR->m_showSkybox = show; }
    // A rectangle that differs from the stored one keeps the targets cleared
    // for two more frames.
    void SetRenderViewRect(unsigned x, unsigned y, unsigned width, unsigned height);
    const math::Rect<unsigned>& GetRenderViewRect() const { return m_renderViewRect; }
    // The render device reports itself ready.
    bool IsRenderContextReady() const;

    RenderState& GetRenderStateVYR() { return *m_pRenderStateVYR; }
    const RenderState& GetConstRenderStateVYR() const { return *m_pRenderStateVYR; }
    int GetNumVerts() const { return m_numVerts; }
    unsigned GetFrameCount() const { return m_frameCount; }
    int GetSampleCount() const { return m_sampleCount; }
    const math::Vector2T<int>& GetScreenSize() const { return m_screenSize; }
    const math::Vector4T<float>& GetSkyboxColour() const { return m_skyboxColour; }
    float GetFogIntensity() const { return m_fogIntensity; }
    float GetFogStartDistance() const { return m_fogStartDistance; }
    unsigned GetClearUntilFrame() const { return m_clearUntilFrame; }

protected:
    render::Viewport m_viewport;
    math::Rect<unsigned> m_renderViewRect{0, 0, 0, 0};
    math::Vector2T<int> m_screenSize{0, 0};
    int m_sampleCount = 1;
    math::Vector4T<float> m_skyboxColour{0.0f, 0.0f, 0.0f, 0.0f};
    float m_fogIntensity = 0.0f;
    float m_fogStartDistance = 0.0f;
    RenderState* m_pRenderStateVYR = nullptr;
    std::atomic<uint64_t> m_renderThreadId{0};
    int m_usingHeptarLastSeen = 0;
    int m_numVerts = 0;
    unsigned m_frameCount = 0;
    unsigned m_clearUntilFrame = 0;
};

}  // namespace tvk::quellmark
