#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

#include <utility>

#include "core/assert.h"
#include "hal/thread/this_thread.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"

namespace tvk::quellmark::dash3d {

VYRRenderer::VYRRenderer() = default;

VYRRenderer& VYRRenderer::GetInstance() {
    return *GetInstancePtr();
}

VYRRenderer* VYRRenderer::GetInstancePtr() {
    // Lives until the process ends: the render and logic threads may still
    // meet at its barrier while static objects go away.
    static VYRRenderer* s_instance = new VYRRenderer();
    return s_instance;
}

void VYRRenderer::LogicThread_Init() {
    m_logicThreadId.store(this_thread::GetThreadID());
}
void VYRRenderer::RenderThread_Init() {
    m_renderThreadId.store(this_thread::GetThreadID());
}
bool VYRRenderer::IsLogicThread() const {
    return m_logicThreadId.load() == this_thread::GetThreadID();
}
bool VYRRenderer::IsRenderThread() const {
    return m_renderThreadId.load() == this_thread::GetThreadID();
}

VYRRenderCanvas* VYRRenderer::PresentFrontBuffer(VYRRenderCanvas* current) {
    TVK_ASSERT_MSG(IsLogicThread(), "QuellRenderCore_LogicThread::Instance().IsLogicThread()");
    if (current != nullptr) m_vertexCount.AddSample(current->GetLastVertexCount());
    VYRRenderCanvas* next = m_renderCanvas;
    const uint64_t start = SystemTimer::GetTimeNS();
    m_frameBarrier.Wait();
    m_logicBarrierWait.AddSample(int64_t(SystemTimer::GetTimeNS() - start));
    m_preparationTime.AddSample(next->GetPreparationTime());
    m_paintTime.AddSample(next->GetPaintTime());
    m_renderBarrierWait.AddSample(next->GetBarrierWait());
    return next;
}

void VYRRenderer::RenderThead_Service(bool draw) {
    (void)draw;
    TVK_ASSERT_MSG(IsRenderThread(), "QuellRenderCore_RenderThread::Instance().IsRenderThread()");
    TVK_ASSERT(!m_frameBarrier.IsShutdown());
    if (m_frameBarrier.IsShutdown()) return;
    const uint64_t start = SystemTimer::GetTimeNS();
    m_frameBarrier.Wait();
    m_renderCanvas->SetBarrierWait(int64_t(SystemTimer::GetTimeNS() - start));
}

void VYRRenderer::OnThreadsReadyForFlip() {
    std::swap(m_logicCanvas, m_renderCanvas);
    m_renderUploads.m_colourTable = std::move(m_logicUploads.m_colourTable);
    m_logicUploads.m_colourTable.clear();
    m_renderUploads.m_textures = std::move(m_logicUploads.m_textures);
    m_logicUploads.m_textures.clear();
}

void VYRRenderer::Shutdown() {
    LOG_INFO("VYRRenderer attempting shutdown");
    TVK_ASSERT_MSG(IsRenderThread(), "QuellRenderCore_RenderThread::Instance().IsRenderThread()");
    m_frameBarrier.Shutdown();
}

bool VYRRenderer::SetGamma(float gamma) {
    m_gamma = gamma;
    return false;
}

}  // namespace tvk::quellmark::dash3d
