/*
 * Meets the logic and render threads once per frame and exchanges what they hold. The logic thread
 * queues uploads, fills its canvas and calls PresentFrontBuffer, while the render thread calls
 * RenderThead_Service; at the barrier OnThreadsReadyForFlip swaps the canvases and moves the
 * uploads across. The canvases and queues carry no lock, so the hand-over relies on that meeting.
 * Each thread's Init must run first, because the assertions compare the stored thread ids.
 */
#include "quellmark/torvik3/vyrrenderer/vyr_renderer.h"

#include <algorithm>
#include <utility>

#include "core/assert.h"
#include "hal/thread/this_thread.h"
#include "hal/time/system_timer.h"
#include "logger/logger.h"
#include "quellmark/quellrendercore/quell_render_core.h"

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

namespace {

constexpr size_t COLOUR_TABLE_ENTRIES = 65536;
constexpr size_t TEXTURE_TEXELS = 128 * 128;

QuellRenderCore_Impl* Core() { return QuellRenderCore_Impl::GetCore(); }

}  // namespace

void VYRRenderer::LogicThread_Init() {
    if (QuellRenderCore_Impl* core = Core()) {
        TVK_ASSERT_MSG(core->IsLogicThread(), "QuellRenderCore_LogicThread::Instance().IsLogicThread()");
    }
    m_logicThreadId.store(this_thread::GetThreadID());
}
void VYRRenderer::RenderThread_Init() {
    if (QuellRenderCore_Impl* core = Core()) {
        TVK_ASSERT_MSG(core->IsRenderThread(), "QuellRenderCore_RenderThread::Instance().IsRenderThread()");
    }
    m_renderThreadId.store(this_thread::GetThreadID());
    if (m_frameBarrier.IsShutdown()) {
        m_frameBarrier.Reopen();
        // Puts the assertion at the top of RenderThead_Service back in force for the next logic
        // thread.
        m_logicThreadLeft.store(false);
    }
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
    // The swap gives the render thread's canvas to the logic thread, so this is the one to fill
    // next: if logic holds canvas 0 and render holds 1, the call returns 1 and the render thread
    // goes on to draw 0.
    VYRRenderCanvas* next = m_renderCanvas;
    const uint64_t start = SystemTimer::GetTimeNS();
    m_frameBarrier.Wait();
    m_logicBarrierWait.AddSample(int64_t(SystemTimer::GetTimeNS() - start));
    // The render thread wrote these times into the canvas while it held it, so they are read after
    // the meeting, not before.
    m_preparationTime.AddSample(next->GetPreparationTime());
    m_paintTime.AddSample(next->GetPaintTime());
    m_renderBarrierWait.AddSample(next->GetBarrierWait());
    return next;
}

void VYRRenderer::RenderThead_Service(bool draw) {
    TVK_ASSERT_MSG(IsRenderThread(), "QuellRenderCore_RenderThread::Instance().IsRenderThread()");
    // A logic thread that has ended may have shut the barrier at any moment.
    if (!m_logicThreadLeft.load()) TVK_ASSERT(!m_frameBarrier.IsShutdown());
    if (m_frameBarrier.IsShutdown()) return;
    QuellRenderCore_Impl* core = Core();
    if (core != nullptr) core->UpdateWindowProperties();
    const uint64_t start = SystemTimer::GetTimeNS();
    m_frameBarrier.Wait();
    if (core != nullptr) core->ApplyWindowSetOptions();
    // The pointer is read after the wait, so the time lands in the canvas just taken and enters
    // the logic thread's average one meeting later.
    m_renderCanvas->SetBarrierWait(int64_t(SystemTimer::GetTimeNS() - start));
    // The swap has already happened, so the logic thread keeps running without a core. Uploads
    // that came with it are not kept: the next flip overwrites them.
    if (core == nullptr) return;
    core->OnBeginFrame();
    // Comes before the canvas is drawn, so the frame can already use the colours and textures
    // handed over with it.
    RenderThread_ServiceUploadables(false, m_renderUploads.m_colourTable, m_renderUploads.m_textures);
    RenderThread_RenderFrontBuffer(draw);
}

void VYRRenderer::RenderThread_ServiceUploadables(bool, Array<uint32_t>& colourTable,
                                                  std::map<int, Array<uint32_t>>& textures) {
    QuellRenderCore_Impl* core = Core();
    // The atlas takes the uploads: the core's resources are made at their
    // first use when the application has not made them yet.
    if (core != nullptr && (!colourTable.empty() || !textures.empty()) && !core->HasRenderingResources() &&
        core->IsRenderContextReady() && !core->CreateRenderingResources()) {
        LOG_ERROR("Some rendering resources could not be created");
    }
    if (!colourTable.empty()) {
        if (core != nullptr && colourTable.size() == COLOUR_TABLE_ENTRIES) {
            core->UploadColTab(reinterpret_cast<const uint8_t*>(colourTable.data()));
        }
        // Emptied even when the size was wrong, since a table left here would count as still
        // queued.
        colourTable.clear();
    }
    if (!textures.empty()) {
        const int count = int(textures.size());
        for (int i = 0; i < count; ++i) {
            const auto it = textures.find(i);
            if (it == textures.end() || it->second.empty()) continue;
            if (core != nullptr && it->second.size() == TEXTURE_TEXELS) {
                core->UploadTexture(i, reinterpret_cast<const uint8_t*>(it->second.data()));
            }
        }
        textures.clear();
    }
    if (core != nullptr) {
        // The version-7 textures follow the classic gamma, and a finished
        // map build reaches the version-7 scene.
        core->UpdateGamma(m_gamma);
        core->CheckRebuild();
    }
}

void VYRRenderer::RenderThread_RenderFrontBuffer(bool draw) {
    // With drawing off the canvas is still called: it skips the interface upload but lets the core
    // paint.
    m_renderCanvas->RenderThread_Render(draw && m_permitRendering);
}

void VYRRenderer::OnThreadsReadyForFlip() {
    if (QuellRenderCore_Impl* core = Core()) {
        QuellRenderCore_RenderThread& render = *core;
        render.FlipThreadRenderStates();
    }
    std::swap(m_logicCanvas, m_renderCanvas);
    m_renderUploads.m_colourTable = std::move(m_logicUploads.m_colourTable);
    // A moved-from container need not be empty, and a non-empty one counts as queued, so the clear
    // keeps old uploads from crossing again.
    m_logicUploads.m_colourTable.clear();
    m_renderUploads.m_textures = std::move(m_logicUploads.m_textures);
    m_logicUploads.m_textures.clear();
}

void VYRRenderer::Shutdown() {
    LOG_INFO("VYRRenderer attempting shutdown");
    TVK_ASSERT_MSG(IsRenderThread(), "QuellRenderCore_RenderThread::Instance().IsRenderThread()");
    // Releases a logic thread stuck in PresentFrontBuffer, so it can be joined afterwards. The
    // mark for a departed logic thread is not set here, so a later RenderThead_Service would trip
    // its assertion unless that thread had left by itself.
    m_frameBarrier.Shutdown();
}

void VYRRenderer::LogicThread_Leave() {
    TVK_ASSERT_MSG(IsLogicThread(), "QuellRenderCore_LogicThread::Instance().IsLogicThread()");
    // The barrier may already be shut by the render thread; its party must not be dropped a second
    // time.
    if (m_frameBarrier.IsShutdown()) return;
    // Set before the barrier shuts, so a service that starts after the shutdown finds the mark and
    // returns quietly.
    m_logicThreadLeft.store(true);
    m_frameBarrier.Shutdown();
}

bool VYRRenderer::SetGamma(float gamma) {
    m_gamma = gamma;
    // The gamma is stored even when this answers false, so the next colour table is still built
    // with it; only the request for new uploads is skipped.
    if (m_gammaTaker == nullptr || !m_gammaTaker(gamma)) return false;
    m_colourTableDue = true;
    m_texturesDue = true;
    return true;
}

bool VYRRenderer::InitColTabAndUploadTextureData(bool colourTable, bool textures, UploadSource& source) {
    if (colourTable) m_logicUploads.m_colourTable = source.BuildColourTable(double(m_gamma));
    if (!textures) return false;
    std::map<int, Array<uint32_t>> all = source.GetAllTexturePixels();
    // A false answer speaks of textures only: a colour table queued above still travels with the
    // next flip, and the existing offsets stay.
    if (all.empty()) return false;
    // Sized before the move below, while the map still has its entries.
    m_textureXOffsets = Array<int32_t>(all.size(), 0);
    m_textureYOffsets = Array<int32_t>(all.size(), 0);
    m_logicUploads.m_textures = std::move(all);
    return true;
}

void VYRRenderer::UpdateTextureOffsets(UploadSource& source) {
    if (m_textureXOffsets.empty()) return;
    // The render state holds 256 textures; more cannot reach the atlas anyway.
    const int count = std::min({source.GetTextureCount(), int(m_textureXOffsets.size()), 256});
    // The smallest limit wins: 60 textures with 50 offset entries give 50, and 300 with 300 give
    // 256.
    for (int i = 0; i < count; ++i) {
        int32_t u = 0, v = 0;
        // A texture without a record keeps the offset it had, at first 0.
        if (!source.GetTextureOffset(i, u, v)) continue;
        m_textureXOffsets[size_t(i)] = u;
        m_textureYOffsets[size_t(i)] = v;
    }
    QuellRenderCore_LogicThread_JavaStyle::Instance().SetTextureOffsets(m_textureXOffsets.data(),
                                                                        m_textureYOffsets.data(), count);
}

}  // namespace tvk::quellmark::dash3d
