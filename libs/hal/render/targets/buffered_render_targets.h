#pragma once
// A colour target the main thread renders into and reads back on the CPU
// frames later without waiting for the GPU. The read-back path is chosen once
// from the format and the device:
//  - ring: the two 8-bit formats and the single-channel float ones (R32,
//    R16); one set per buffered frame, each finished
//    frame copied into its own persistently mapped pixel-pack buffer (the
//    only path that allows more than one buffered frame);
//  - Intel texture mapping (GL_INTEL_map_texture): one set per frame, mapped
//    in place;
//  - storage buffers: one set, a draw copies each frame into a persistently
//    mapped storage buffer;
//  - pixel buffers: one set, each frame copied into a pixel-pack buffer;
//  - unbuffered: read synchronously at map time.
// Every path hands the CPU tightly packed rows (bottom row first) in the
// requested format. A frame is readable once enough ends of frame have
// passed since it was finished; one never finished is not readable.
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "hal/render/buffers/device_buffers.h"
#include "hal/render/device/render_device_callback.h"
#include "hal/render/resources/render_resource.h"
#include "hal/render/resources/resource_data.h"
#include "hal/render/synchronisation/sync_fence.h"
#include "hal/render/utils/format.h"
#include "tvl/fixed_string.h"
#include "tvl/shared_ptr.h"

namespace tvk::render {

class BufferedRenderTargets;
class RenderContext;
class RenderTargets;
struct RenderDeviceCaps;

enum class ReadbackPath : uint32_t {
    RING = 0,
    INTEL_MAP_TEXTURE = 1,
    STORAGE_BUFFERS = 2,
    PIXEL_BUFFERS = 3,
    UNBUFFERED = 4,
};

// Image pixels owned by the image (when m_OwnsData) or borrowed.
struct ImageData {
    ImageData() = default;
    ~ImageData();
    ImageData(const ImageData&) = delete;
    ImageData& operator=(const ImageData&) = delete;

    ResourceDataT<unsigned char> m_pixelData;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    Format m_format = FORMAT_UNKNOWN;
    uint32_t m_sizeInBytes = 0;
};

// A mapping of a read frame; unmapped when the handle goes.
struct BufferedImageData {
    BufferedImageData() = default;
    ~BufferedImageData();
    BufferedImageData(const BufferedImageData&) = delete;
    BufferedImageData& operator=(const BufferedImageData&) = delete;

    BufferedRenderTargets* m_owner = nullptr;
    ResourceDataT<unsigned char> m_pixelData;
    uint32_t m_width = 0;
    uint32_t m_height = 0;
    Format m_format = FORMAT_UNKNOWN;
    uint32_t m_sizeInBytes = 0;
};

class BufferedRenderTargets : public RenderDeviceOnEndFrame, public RenderResource {
public:
    // Frames the counters start from when a frame is finished without fences.
    static constexpr int32_t FRAME_DELAY = 4;
    // The longest wait when the device has asynchronous fences.
    static constexpr int32_t FENCED_FRAME_DELAY = 60;

    // Main thread, device ready. More than one buffered frame needs
    // continuous read-back (an invariant).
    BufferedRenderTargets(uint32_t bufferedFrames, uint32_t width, uint32_t height, Format format, const char* name);
    // The same with the path chosen from `caps` instead of the device's own
    // (a lesser device's path, for tools and measurements).
    BufferedRenderTargets(uint32_t bufferedFrames, uint32_t width, uint32_t height, Format format, const char* name,
                          const RenderDeviceCaps& caps);
    ~BufferedRenderTargets() override;
    BufferedRenderTargets(const BufferedRenderTargets&) = delete;
    BufferedRenderTargets& operator=(const BufferedRenderTargets&) = delete;

    static ReadbackPath ChoosePath(const RenderDeviceCaps& caps, Format format);
    static bool IsContinuousReadbackSupported(const RenderDeviceCaps& caps, Format format);
    static Format GetOptimalDepthReadbackFormat();

    // The shared copy programs and quad; made by the first Create that
    // reads back through storage buffers, gone with the immediate context's
    // rendering resources (render thread). True when made or not needed.
    static bool CreateStaticRenderingResources();
    static void DestroyStaticRenderingResources();

    // Main thread: the render-target sets (a depth target when depthBits > 0).
    bool Create(uint32_t depthBits, uint32_t stencilBits, uint32_t flags);
    void Destroy();

    RenderTargets* GetWriteRT();
    RenderTargets* GetReadRT();
    uint32_t GetWriteIndex();
    uint32_t GetReadIndex();
    // Main thread, after rendering into GetWriteRT (inside a frame for the
    // storage-buffer path): starts the copy and moves both indices on.
    void WriteFinished();
    bool IsReadyToRead();
    // Main thread, on a context that does not record. The handle unmaps.
    void MapColourTargetData(BufferedImageData& out);
    void UnmapColourTargetData();
    // Copies the read frame into a new array owned by `image`; false
    // without data.
    bool CopyColourTargetData(ImageData& image);
    void ResetSyncFences();
    void OnEndFrame() override;

    ReadbackPath GetPath() const { return m_path; }
    Format GetFormat() const { return m_format; }
    uint32_t GetBufferedFrames() const { return m_bufferedFrames; }
    uint32_t GetSizeInBytes() const { return m_sizeInBytes; }
    // The counter of a frame (below 1: readable).
    int32_t GetFrameDelay(uint32_t frame);

private:
    void Construct(const RenderDeviceCaps& caps);
    RenderTargets* SetAt(uint32_t index) const;
    void WriteFinishedInternal(RenderContext& context, uint32_t w);
    void CopyToShaderStorageBuffer(RenderContext& context, uint32_t w);
    void CopyToPixelBuffer(RenderContext& context, PixelBuffer& buffer, uint32_t set);
    void WaitForCopy(uint32_t frame);
    bool UsesOneSet() const {
        return m_path == ReadbackPath::STORAGE_BUFFERS || m_path == ReadbackPath::PIXEL_BUFFERS;
    }

    std::vector<shared_ptr<RenderTargets>> m_renderTargets;
    std::vector<uint8_t> m_cpuData;
    Format m_format;
    uint32_t m_readRT = 1;
    uint32_t m_writeRT = 0;
    uint32_t m_bufferedFrames;
    uint32_t m_width;
    uint32_t m_height;
    uint32_t m_sizeInBytes;
    std::recursive_mutex m_mutex;
    fixed_string<128> m_name;
    std::vector<std::unique_ptr<PixelBuffer>> m_pixelBuffers;
    std::vector<std::unique_ptr<ShaderStorageBuffer>> m_storageBuffers;
    std::vector<std::unique_ptr<SyncFence>> m_syncFences;
    std::vector<int32_t> m_frameDelays;
    // Persistently mapped paths: a fence after each copy, waited on at map
    // time so the CPU never reads a copy still in flight.
    std::vector<std::unique_ptr<SyncFence>> m_copyFences;
    ReadbackPath m_path = ReadbackPath::UNBUFFERED;
    bool m_asyncFences = false;
    bool m_imaginationGPU = false;
};

}  // namespace tvk::render
