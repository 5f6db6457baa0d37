#pragma once
// The classic GPU renderer's frame hand-over. It owns two canvases: the logic
// thread fills one while the render thread draws the other, and the two
// threads swap them once per frame at a two-party barrier whose completion
// runs while both wait. Colour-table and texture uploads queued by the logic
// thread travel with the swap.
//
// On the render thread each service measures the window, meets the logic
// thread, applies the window requests, uploads what came with the swap and
// renders the canvas it took, all through the render core when one exists
// (without one only the swap happens).
//
// One renderer serves the process (GetInstance); tests may build their own.
#include <atomic>
#include <cstdint>
#include <cstddef>
#include <map>
#include <optional>

#include "quellmark/torvik3/core/datastructure/rolling_average_counter.h"
#include "quellmark/torvik3/vyrrenderer/upload_source.h"
#include "quellmark/torvik3/vyrrenderer/vyr_render_canvas.h"
#include "tvl/containers/array.h"
#include "tvl/thread/barrier_with_completion.h"

namespace tvk::quellmark::dash3d {

class VYRRenderer {
public:
    // Uploads queued by the logic thread; a non-empty member is to be
    // uploaded by the render thread.
    struct LogicToRenderData {
        Array<uint32_t> m_colourTable;
        std::map<int, Array<uint32_t>> m_textures;
    };

    struct FrameBarrierCallback {
        VYRRenderer* m_renderer;
        void operator()() const { m_renderer->OnThreadsReadyForFlip(); }
    };

    class FrameBarrier {
    public:
        explicit FrameBarrier(VYRRenderer& renderer) : m_renderer(renderer) { m_barrier.emplace(2, Callback()); }
        // Returns at once once shut down.
        void Wait() {
            if (!m_shutdown.load()) m_barrier->Wait();
        }
        // A thread already waiting gets one last completion and is released;
        // later waits return at once.
        void Shutdown() {
            m_shutdown.store(true);
            m_barrier->ArriveAndDrop();
        }
        bool IsShutdown() const { return m_shutdown.load(); }
        // Both threads meet again: only while neither of them waits (before
        // a new logic thread starts).
        void Reopen() {
            m_barrier.emplace(2, Callback());
            m_shutdown.store(false);
        }

    private:
        FrameBarrierCallback Callback() const { return FrameBarrierCallback{&m_renderer}; }

        VYRRenderer& m_renderer;
        std::optional<BarrierWithCompletion<FrameBarrierCallback>> m_barrier;
        std::atomic<bool> m_shutdown{false};
    };

    VYRRenderer();
    VYRRenderer(const VYRRenderer&) = delete;
    VYRRenderer& operator=(const VYRRenderer&) = delete;

    // The process's renderer, made on the first call (on the app thread,
    // before the logic thread starts).
    static VYRRenderer& GetInstance();
    static VYRRenderer* GetInstancePtr();

    // Mark the calling thread as the logic or the render thread. The render
    // thread's comes first, before a logic thread starts: the process's
    // renderer outlives an application that shut it down, and the next one
    // starts with both threads meeting again.
    void LogicThread_Init();
    void RenderThread_Init();
    bool IsLogicThread() const;
    bool IsRenderThread() const;

    VYRRenderCanvas* LogicThread_GetRenderCanvas() const { return m_logicCanvas; }
    VYRRenderCanvas* RenderThread_GetRenderCanvas() const { return m_renderCanvas; }

    // Logic thread: hands `current` over, waits until the render thread has
    // taken it, and returns the canvas to fill next.
    VYRRenderCanvas* PresentFrontBuffer(VYRRenderCanvas* current);
    // Render thread, once per app frame whether or not it draws: meets the
    // logic thread at the barrier (the swap happens there) and records the
    // wait in the canvas it takes.
    void RenderThead_Service(bool draw);
    // The barrier's completion: flip the render states, swap the canvases
    // and hand the uploads over.
    void OnThreadsReadyForFlip();
    // Render thread, after the meeting: the colour table and every queued
    // texture go to the classic path, and both are emptied. A colour table
    // or texture of the wrong size is dropped.
    void RenderThread_ServiceUploadables(bool, Array<uint32_t>& colourTable,
                                         std::map<int, Array<uint32_t>>& textures);
    // Render thread: the taken canvas renders itself (and draws when `draw`
    // and rendering is permitted).
    void RenderThread_RenderFrontBuffer(bool draw);
    // Render thread: opens the barrier for good.
    void Shutdown();
    // Logic thread, when it ends: it takes no part in later meetings, so a
    // render thread waiting for it is released and later services return.
    void LogicThread_Leave();

    // The classic 3-D drawing's side of a gamma change, installed by its GPU
    // 3-D target: hands the gamma to the texture provider; false without one.
    using GammaTaker = bool (*)(float gamma);
    void SetGammaTaker(GammaTaker taker) { m_gammaTaker = taker; }
    // Stores the gamma for the colour table and the textures; when the
    // texture provider takes it too, the colour table and the textures are
    // due for upload again. Answers whether the provider took it.
    bool SetGamma(float gamma);
    // Logic thread: whether the colour table and the textures became due
    // since the last call (the renderer's construction makes the colour
    // table due); both are cleared.
    void TakeUploadsDue(bool& colourTable, bool& textures) {
        colourTable = m_colourTableDue;
        textures = m_texturesDue;
        m_colourTableDue = m_texturesDue = false;
    }
    float GetGamma() const { return m_gamma; }

    void FlipPermitRendering() { m_permitRendering = !m_permitRendering; }
    void SetPermitRendering(bool permit) { m_permitRendering = permit; }
    bool IsRenderingPermitted() const { return m_permitRendering; }
    bool IsShutdown() const { return m_frameBarrier.IsShutdown(); }

    // Logic thread: queues the source's colour table, rebuilt for the
    // current gamma (when `colourTable`), and every texture's pixels (when
    // `textures`), for the next flip; answers whether textures were queued.
    // With them the per-texture scroll offsets get their size.
    bool InitColTabAndUploadTextureData(bool colourTable, bool textures, UploadSource& source);
    // Logic thread: the current scroll offsets of every texture go to the
    // render state; nothing before textures were queued.
    void UpdateTextureOffsets(UploadSource& source);
    const Array<int32_t>& GetTextureXOffsets() const { return m_textureXOffsets; }
    const Array<int32_t>& GetTextureYOffsets() const { return m_textureYOffsets; }
    // The process's memory in use, noted by the 3-D target each scene draw.
    void SetHeapSize(int64_t bytes) { m_heapSize = bytes; }
    int64_t GetHeapSize() const { return m_heapSize; }

    LogicToRenderData& LogicThread_GetUploads() { return m_logicUploads; }
    LogicToRenderData& RenderThread_GetUploads() { return m_renderUploads; }

    int64_t GetAverageLogicBarrierWait() const { return m_logicBarrierWait.GetAverage(); }
    int64_t GetAverageRenderBarrierWait() const { return m_renderBarrierWait.GetAverage(); }
    int64_t GetAveragePreparationTime() const { return m_preparationTime.GetAverage(); }
    int64_t GetAveragePaintTime() const { return m_paintTime.GetAverage(); }
    int64_t GetAverageVertexCount() const { return m_vertexCount.GetAverage(); }

private:
    datastructure::RollingAverageCounter m_preparationTime{15};
    datastructure::RollingAverageCounter m_paintTime{15};
    datastructure::RollingAverageCounter m_renderBarrierWait{15};
    datastructure::RollingAverageCounter m_vertexCount{15};
    datastructure::RollingAverageCounter m_logicBarrierWait{15};
    float m_gamma = 0.8f;
    GammaTaker m_gammaTaker = nullptr;
    bool m_colourTableDue = true;
    bool m_texturesDue = false;
    bool m_permitRendering = true;
    VYRRenderCanvas m_canvases[2];
    VYRRenderCanvas* m_logicCanvas = &m_canvases[0];
    VYRRenderCanvas* m_renderCanvas = &m_canvases[1];
    FrameBarrier m_frameBarrier{*this};
    LogicToRenderData m_logicUploads;
    LogicToRenderData m_renderUploads;
    Array<int32_t> m_textureXOffsets;
    Array<int32_t> m_textureYOffsets;
    int64_t m_heapSize = 0;
    std::atomic<uint64_t> m_logicThreadId{0};
    std::atomic<bool> m_logicThreadLeft{false};
    std::atomic<uint64_t> m_renderThreadId{0};
};

}  // namespace tvk::quellmark::dash3d
