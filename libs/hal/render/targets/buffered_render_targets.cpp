/*
 * Reads colour targets back to the CPU by one of five paths, picked from the device's capabilities
 * and the format. After Create, a caller draws into the write set, calls WriteFinished, which
 * starts the copy and steps both indices, and maps the read set once OnEndFrame has aged it to a
 * delay below 1. WriteFinished may queue its copy for the render thread, so a recursive mutex
 * guards the indices, delays and fences. Destroy has to come before the destructor, which asserts
 * that the targets are gone. Instances on the storage-buffer path share one set of copy programs
 * and one scratch target.
 */
#include "hal/render/targets/buffered_render_targets.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "core/assert.h"
#include "hal/render/context/render_context.h"
#include "hal/render/device/render_device.h"
#include "hal/render/shaders/shader_program.h"
#include "hal/render/shaders/shader_source.h"
#include "hal/render/state/builtin_states.h"
#include "hal/render/state/draw_call_state.h"
#include "hal/render/targets/render_targets.h"
#include "hal/render/targets/resolve_quad.h"
#include "hal/render/utils/OGL/gl_utils.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"
#include "tvl/string/hashed_string.h"

namespace tvk::render {

namespace {

// A frame that was never finished: not readable, and not counted down.
constexpr int32_t NEVER_WRITTEN = INT32_MAX;
// The longest the CPU waits at map time for a copy still in flight.
constexpr double COPY_WAIT_MS = 1000.0;

bool IsEightBitFormat(Format format) {
    return format == FORMAT_R8G8B8A8_UNORM || format == FORMAT_B8G8R8A8_UNORM;
}

bool IsFloatReadbackFormat(Format format) {
    return format == FORMAT_R32G32B32A32_FLOAT || format == FORMAT_R32_FLOAT;
}

bool UseShaderStorageBuffers(const RenderDeviceCaps& caps, Format format) {
    if (!IsEightBitFormat(format) && !IsFloatReadbackFormat(format)) return false;
    if (IsFloatReadbackFormat(format) && !caps.m_FloatTextures) return false;
    return caps.m_ShaderStorageBuffers && caps.m_RangeBufferMapping;
}

// The ring keeps its pixel-pack buffers mapped for good. The float depth
// formats need targets of their kind and a pack type the copy can ask for.
bool UsePersistentRing(const RenderDeviceCaps& caps, Format format) {
    if (!caps.m_GLPixelBufferObjects || !caps.m_PersistentBufferMapping) return false;
    if (IsEightBitFormat(format)) return true;
    if (format == FORMAT_R32_FLOAT) return caps.m_FloatTextures;
    if (format == FORMAT_R16_FLOAT) return caps.m_HalfFloatTextures && caps.m_HalfFloatColourTargets;
    // A format that passes none of the tests, such as FORMAT_R32G32B32A32_FLOAT, is refused here
    // even with persistent mapping, and ChoosePath goes on to the next path.
    return false;
}

// The pixel stages that copy one texel per fragment into the storage
// buffer: the element type and the statements that write it.
std::string CopyPixelBody(const char* element, const char* write) {
    std::string body =
        "in vec2 vTexCoord;\n"
        "uniform sampler2D sTexture;\n"
        "layout (std430) restrict buffer uStorageBuffer { ";
    body += element;
    // The offset counts row by row. In a texture 16 texels wide the fragment over texel (3, 2) has
    // vTexCoord.x * 16 = 3.5, which truncates to 3, and writes element 2 * 16 + 3 = 35.
    body +=
        " data[]; };\n"
        "void main() {\n"
        "    ivec2 texSize = textureSize(sTexture, 0);\n"
        "    ivec2 intTexCoord = ivec2(vTexCoord * vec2(texSize));\n"
        "    int dataOffset = intTexCoord.y * texSize.x + intTexCoord.x;\n";
    body += write;
    body += "}\n";
    return body;
}
const char* const COPY_FLOAT1 = "    data[dataOffset] = texture2D(sTexture, vTexCoord).r;\n";
const char* const COPY_FLOAT4 = "    data[dataOffset] = texture2D(sTexture, vTexCoord);\n";
// Red goes into the lowest byte: opaque red gives 0xFF0000FF, which a little-endian CPU reads as
// the bytes R, G, B, A.
const char* const COPY_INT4 =
    "    uvec4 c = uvec4(texture2D(sTexture, vTexCoord) * 255.0);\n"
    "    data[dataOffset] = (c.a << 24) | (c.b << 16) | (c.g << 8) | c.r;\n";
// Red and blue trade places for B8G8R8A8: opaque red gives 0xFFFF0000, on a little-endian CPU the
// bytes 00 00 FF FF, that is B, G, R, A.
const char* const COPY_INT4_RB_SWIZZLE =
    "    uvec4 c = uvec4(texture2D(sTexture, vTexCoord) * 255.0);\n"
    "    data[dataOffset] = (c.a << 24) | (c.r << 16) | (c.g << 8) | c.b;\n";

// Shared by every instance, made with the render context's resources.
struct StaticResources {
    ResolveQuad m_quad;
    ShaderProgram m_SSBOCopyShaderFloat1{"SSBOCopyShaderFloat1"};
    ShaderProgram m_SSBOCopyShaderFloat4{"SSBOCopyShaderFloat4"};
    ShaderProgram m_SSBOCopyShaderInt4{"SSBOCopyShaderInt4"};
    ShaderProgram m_SSBOCopyShaderInt4RBSwizzle{"SSBOCopyShaderInt4RBSwizzle"};
    // Gives the copy draw something to cover; that draw writes no colour to it. It grows to the
    // largest width and height asked for and is shared by the instances on the storage-buffer
    // path.
    shared_ptr<RenderTargets> m_SSBOCopyRT;
};
std::unique_ptr<StaticResources> g_static;

}  // namespace

// ---- handles ----

ImageData::~ImageData() {
    if (m_pixelData.m_OwnsData) delete[] m_pixelData.m_pData;
}

BufferedImageData::~BufferedImageData() {
    // The mapping lasts as long as this handle, so the owner must outlive it. The owner is set
    // even when mapping gave no data, so the unmap also runs then.
    if (m_owner != nullptr) m_owner->UnmapColourTargetData();
}

// ---- path choice ----

ReadbackPath BufferedRenderTargets::ChoosePath(const RenderDeviceCaps& caps, Format format) {
    // The order is the preference: the first path that the device and format allow wins. With
    // pixel buffers and persistent mapping, FORMAT_R8G8B8A8_UNORM takes the ring even if storage
    // buffers are there, while FORMAT_R32G32B32A32_FLOAT goes on to the later tests.
    if (UsePersistentRing(caps, format)) return ReadbackPath::RING;
    if (caps.m_GLIntelMapTexture) return ReadbackPath::INTEL_MAP_TEXTURE;
    if (UseShaderStorageBuffers(caps, format)) return ReadbackPath::STORAGE_BUFFERS;
    if (caps.m_GLPixelBufferObjects && (caps.m_RangeBufferMapping || caps.m_BufferMapping)) {
        return ReadbackPath::PIXEL_BUFFERS;
    }
    return ReadbackPath::UNBUFFERED;
}

bool BufferedRenderTargets::IsContinuousReadbackSupported(const RenderDeviceCaps& caps, Format format) {
    return ChoosePath(caps, format) == ReadbackPath::RING;
}

Format BufferedRenderTargets::GetOptimalDepthReadbackFormat() {
    return RenderDevice::Instance().GetDeviceCaps().m_ShaderStorageBuffers ? FORMAT_R32_FLOAT
                                                                           : FORMAT_B8G8R8A8_UNORM;
}

// ---- life ----

BufferedRenderTargets::BufferedRenderTargets(uint32_t bufferedFrames, uint32_t width, uint32_t height,
                                             Format format, const char* name)
    : BufferedRenderTargets(bufferedFrames, width, height, format, name,
                            RenderDevice::Instance().GetDeviceCaps()) {}

// Takes the capabilities as an argument, so the path can be chosen from a set other than the
// device's own. The byte size assumes rows without padding: 16 by 8 texels of 4 bytes are 512
// bytes.
BufferedRenderTargets::BufferedRenderTargets(uint32_t bufferedFrames, uint32_t width, uint32_t height,
                                             Format format, const char* name, const RenderDeviceCaps& caps)
    : RenderDeviceOnEndFrame(true),
      m_format(format),
      m_bufferedFrames(bufferedFrames),
      m_width(width),
      m_height(height),
      m_sizeInBytes(width * height * GetFormatByteCount(format)),
      m_name(name != nullptr ? name : "") {
    Construct(caps);
}

// Picks the path and makes its buffers, fences and counters. The target slots stay null until
// Create fills them, so buffers live from construction to destruction while targets come and go
// with Create and Destroy.
void BufferedRenderTargets::Construct(const RenderDeviceCaps& caps) {
    TVK_ASSERT_MSG(m_bufferedFrames > 0 && m_sizeInBytes > 0, "buffered render targets need at least one frame and a size");
    TVK_ASSERT_MSG(m_bufferedFrames == 1 || IsContinuousReadbackSupported(caps, m_format),
                   "Continuous readbacks (bufferedFrames > 1) are not supported by this device");
    // WriteFinished takes the indices modulo this count, so it must not stay 0.
    if (m_bufferedFrames == 0) m_bufferedFrames = 1;
    // With one frame, reading and writing share index 0. With more, the read index keeps its
    // initial value and both step together, so the distance between them stays the same.
    if (m_bufferedFrames == 1) m_readRT = 0;
    m_path = ChoosePath(caps, m_format);
    m_asyncFences = caps.m_SyncFenceObjectsAsync;
    m_imaginationGPU = RenderDevice::Instance().GetGPUVendor() == hardware::GPU_VENDOR_IMAGINATION;
    switch (m_path) {
        case ReadbackPath::RING:
            m_renderTargets.resize(m_bufferedFrames);
            for (uint32_t i = 0; i < m_bufferedFrames; ++i) {
                m_pixelBuffers.push_back(std::make_unique<PixelBuffer>());
                m_pixelBuffers.back()->Create(m_sizeInBytes, DYNAMIC_BUFFER | MAP_PERSISTENT_BUFFER, nullptr);
            }
            break;
        case ReadbackPath::INTEL_MAP_TEXTURE:
            m_renderTargets.resize(m_bufferedFrames);
            break;
        case ReadbackPath::STORAGE_BUFFERS:
            // One target serves each frame index, see SetAt; the frames differ in the storage
            // buffer they are copied to.
            m_renderTargets.resize(1);
            for (uint32_t i = 0; i < m_bufferedFrames; ++i) {
                m_storageBuffers.push_back(std::make_unique<ShaderStorageBuffer>());
                m_storageBuffers.back()->Create(m_sizeInBytes, DYNAMIC_BUFFER | MAP_PERSISTENT_BUFFER, nullptr);
            }
            TVK_ASSERT_MSG(caps.m_FloatTextures || !IsFloatReadbackFormat(m_format),
                           "deviceCaps.m_FloatTextures || (m_format != FORMAT_R32G32B32A32_FLOAT && m_format != "
                           "FORMAT_R32_FLOAT)");
            break;
        case ReadbackPath::PIXEL_BUFFERS:
            LOG_WARN("Using pixel buffer path for BufferedRenderTargets (potentially slow)");
            m_renderTargets.resize(1);
            for (uint32_t i = 0; i < m_bufferedFrames; ++i) {
                m_pixelBuffers.push_back(std::make_unique<PixelBuffer>());
                m_pixelBuffers.back()->Create(m_sizeInBytes, 0, nullptr);
            }
            break;
        case ReadbackPath::UNBUFFERED:
            LOG_WARN("Using unbuffered path for BufferedRenderTargets (slow)");
            m_renderTargets.resize(m_bufferedFrames);
            // A single CPU image, shared by the frames and overwritten by each map, so a mapped
            // pointer holds its data just until the next one.
            m_cpuData.resize(m_sizeInBytes);
            break;
    }
    // Two fences a frame, as they end at different times: OnEndFrame polls the first and destroys
    // it once signalled, while the second is kept for the map that blocks on it.
    for (uint32_t i = 0; i < m_bufferedFrames; ++i) {
        m_syncFences.push_back(std::make_unique<SyncFence>());
        m_copyFences.push_back(std::make_unique<SyncFence>());
    }
    m_frameDelays.assign(m_bufferedFrames, NEVER_WRITTEN);
}

BufferedRenderTargets::~BufferedRenderTargets() {
    for (const shared_ptr<RenderTargets>& renderTargets : m_renderTargets) {
        TVK_ASSERT_MSG(!renderTargets, "Failed to call Destroy on BufferedRenderTargets");
    }
    // The buffers' stores go with this thread's context.
    m_pixelBuffers.clear();
    m_storageBuffers.clear();
}

bool BufferedRenderTargets::Create(uint32_t depthBits, uint32_t stencilBits, uint32_t flags) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    Texture::Desc colour;
    colour.m_Width = m_width;
    colour.m_Height = m_height;
    colour.m_Format = m_format;
    colour.m_CPUMappable = true;
    Texture::Desc depth;
    if (depthBits != 0) {
        depth = colour;
        depth.m_CPUMappable = false;
        depth.m_Format = GetFormatFromDepthStencilBits(depthBits, stencilBits, false);
    }
    for (shared_ptr<RenderTargets>& renderTarget : m_renderTargets) {
        TVK_ASSERT_MSG(renderTarget.get() == nullptr, "the render targets were already created");
        renderTarget = make_shared<RenderTargets>();
        if (!renderTarget->Create(m_name.c_str(), TEXTURE_TYPE_2D, &colour, 1, depth, flags)) {
            LOG_ERROR("Failed to create render target for BufferedRenderTargets");
            TVK_ASSERT_ALWAYS("Failed to create render target for BufferedRenderTargets");
            // Releases the sets already made and marks the object dead. Destroy locks the same
            // mutex again, which the recursive type permits.
            Destroy();
            return false;
        }
        // The copy programs are compiled for the first set that reads back
        // through storage buffers, not with every context.
        if (m_path == ReadbackPath::STORAGE_BUFFERS && CreateStaticRenderingResources() && g_static) {
            shared_ptr<RenderTargets>& copyRT = g_static->m_SSBOCopyRT;
            const uint32_t oldWidth = copyRT ? copyRT->GetWidth() : 0;
            const uint32_t oldHeight = copyRT ? copyRT->GetHeight() : 0;
            // The scratch target is replaced when it is too small in either direction, and the new
            // one takes the larger of both: 1024 by 512 meeting a 512 by 1024 set becomes 1024 by
            // 1024. So instances made earlier still fit.
            if (!copyRT || oldWidth < m_width || oldHeight < m_height) {
                RenderTargets::SafeReset(copyRT);
                Texture::Desc copyColour;
                copyColour.m_Width = std::max(oldWidth, m_width);
                copyColour.m_Height = std::max(oldHeight, m_height);
                copyColour.m_Format = FORMAT_A8_UNORM;
                copyRT = make_shared<RenderTargets>();
                copyRT->Create("SSBOTemp", TEXTURE_TYPE_2D, &copyColour, 1, Texture::Desc(),
                               RenderTargets::IMMUTABLE_RENDER_TARGET);
            }
        }
    }
    // Needed after an earlier Destroy: while the object counts as dead, a deferred copy returns
    // before doing anything.
    UndoMarkAsDead();
    return true;
}

void BufferedRenderTargets::Destroy() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Marked first, so that copies recorded but not yet replayed find the object dead and leave
    // its targets alone. The pixel and storage buffers stay until the destructor, so Create can be
    // called again.
    MarkAsDead();
    for (shared_ptr<RenderTargets>& renderTarget : m_renderTargets) RenderTargets::SafeReset(renderTarget);
    ResetSyncFences();
    for (std::unique_ptr<SyncFence>& fence : m_copyFences) {
        if (fence->IsCreated()) fence->Destroy();
    }
}

// ---- indices ----

RenderTargets* BufferedRenderTargets::SetAt(uint32_t index) const {
    // A single set stands for each frame index, as on the storage-buffer path. A slot not yet
    // filled by Create gives null, as does an index past the end of a longer list.
    if (m_renderTargets.size() == 1) return m_renderTargets[0].get();
    return index < m_renderTargets.size() ? m_renderTargets[index].get() : nullptr;
}

RenderTargets* BufferedRenderTargets::GetWriteRT() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return SetAt(m_writeRT);
}

RenderTargets* BufferedRenderTargets::GetReadRT() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return SetAt(m_readRT);
}

uint32_t BufferedRenderTargets::GetWriteIndex() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_writeRT;
}

uint32_t BufferedRenderTargets::GetReadIndex() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return m_readRT;
}

int32_t BufferedRenderTargets::GetFrameDelay(uint32_t frame) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    return frame < m_frameDelays.size() ? m_frameDelays[frame] : NEVER_WRITTEN;
}

bool BufferedRenderTargets::IsReadyToRead() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // A frame is ready at 0; NEVER_WRITTEN is INT32_MAX, so an unfinished one fails the test
    // without a case of its own.
    return m_frameDelays[m_readRT] < 1;
}

// ---- writing ----

void BufferedRenderTargets::WriteFinished() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Kept by value: by the time a deferred copy runs, m_writeRT has moved on.
    const uint32_t w = m_writeRT;
    RenderDevice& device = RenderDevice::Instance();
    if (device.ShouldDefer()) {
        // The copy belongs to the frame being recorded; the counter starts
        // now so that a frame whose object dies before replay still ages.
        m_frameDelays[w] = FRAME_DELAY;
        BufferedRenderTargets* self = this;
        device.RunOnRenderThread([self, w](RenderContext& context) {
            // Tested before the lock, since the mutex is a member of the object that may be gone.
            if (!context.IsObjectAlive(self)) return;
            std::lock_guard<std::recursive_mutex> innerLock(self->m_mutex);
            self->WriteFinishedInternal(context, w);
        });
    } else {
        RenderContext* context = device.GetCurrentThreadRenderContext();
        TVK_ASSERT(context != nullptr);
        if (context != nullptr) WriteFinishedInternal(*context, w);
    }
    // Both indices step at once, even when the copy is merely recorded. With three frames, index 2
    // is followed by (2 + 1) % 3 = 0.
    m_readRT = (m_readRT + 1) % m_bufferedFrames;
    m_writeRT = (m_writeRT + 1) % m_bufferedFrames;
}

void BufferedRenderTargets::WriteFinishedInternal(RenderContext& context, uint32_t w) {
    switch (m_path) {
        case ReadbackPath::STORAGE_BUFFERS:
            CopyToShaderStorageBuffer(context, w);
            break;
        case ReadbackPath::PIXEL_BUFFERS:
            CopyToPixelBuffer(context, *m_pixelBuffers[w], 0);
            break;
        case ReadbackPath::RING:
            CopyToPixelBuffer(context, *m_pixelBuffers[w], w);
            break;
        case ReadbackPath::INTEL_MAP_TEXTURE:
        case ReadbackPath::UNBUFFERED:
            break;
    }
    // These two paths keep their buffers mapped, so the map itself waits for nothing; the fence,
    // placed behind the copy, lets WaitForCopy do so.
    if (m_path == ReadbackPath::RING || m_path == ReadbackPath::STORAGE_BUFFERS) {
        SyncFence& copyFence = *m_copyFences[w];
        // SyncFence::Create asserts on a live fence and keeps the old one, which would stand for
        // the previous copy.
        if (copyFence.IsCreated()) copyFence.Destroy();
        copyFence.Create();
    }
    if (m_asyncFences) {
        SyncFence& fence = *m_syncFences[w];
        if (fence.IsCreated()) fence.Destroy();
        const bool result = fence.Create();
        TVK_ASSERT_MSG(result, "a sync fence could not be created");
        // OnEndFrame counts this down too, so the frame becomes readable in the end even if its
        // fence is never seen signalled.
        m_frameDelays[w] = FENCED_FRAME_DELAY;
    } else {
        m_frameDelays[w] = FRAME_DELAY;
    }
}

// Draws a quad over the scratch target with colour writes off; the pixel stage stores each source
// texel in the storage buffer of frame w.
void BufferedRenderTargets::CopyToShaderStorageBuffer(RenderContext& context, uint32_t w) {
    TVK_ASSERT_MSG(g_static && g_static->m_SSBOCopyRT, "m_SSBOCopyRT");
    if (!g_static || !g_static->m_SSBOCopyRT) return;
    RenderTargets* set = SetAt(0);
    if (set == nullptr || set->GetColourTargetTextures().empty()) return;
    const Texture* source = set->GetColourTargetTextures()[0];
    const ShaderProgram* program = nullptr;
    switch (m_format) {
        case FORMAT_R32G32B32A32_FLOAT: program = &g_static->m_SSBOCopyShaderFloat4; break;
        case FORMAT_R8G8B8A8_UNORM: program = &g_static->m_SSBOCopyShaderInt4; break;
        case FORMAT_R32_FLOAT: program = &g_static->m_SSBOCopyShaderFloat1; break;
        case FORMAT_B8G8R8A8_UNORM: program = &g_static->m_SSBOCopyShaderInt4RBSwizzle; break;
        default: break;
    }
    if (program != nullptr && program->GetLinkState() != ShaderProgramLinkState::READY) program = nullptr;
    TVK_ASSERT_MSG(program != nullptr, "Attempting to read back unsupported texture format");
    if (program == nullptr) return;
    ShaderProgram* mutableProgram = const_cast<ShaderProgram*>(program);
    const BuiltinStates& states = BuiltinStates::Instance();
    ImmediateRenderContext& immediate = context.GetImmediateContext();
    // OpenGL clears obey the colour write mask, and the draw below uses a state with colour writes
    // off, so an opaque state is set before the clear.
    immediate.SetBlendState(&states.m_OpaqueBlendState);
    const math::Vector4 transparent(0.0f, 0.0f, 0.0f, 0.0f);
    immediate.ClearRenderTargets(g_static->m_SSBOCopyRT.get(), &transparent, 1);

    RenderPipelineState pipeline;
    pipeline.SetRasteriserState(&states.m_DefaultRasteriserState);
    pipeline.SetBlendState(&states.m_NoColourWriteBlendState);
    pipeline.SetDepthStencilState(&states.m_DepthDisabledDepthStencilState);
    pipeline.SetShaderProgram(program);
    pipeline.SetPSTextureSamplerPair(0, source, mutableProgram->GetUniformLocationIndex(HashedString("sTexture")),
                                     &states.m_PointClampSamplerState, false);
    pipeline.SetPSShaderStorageBuffer(0, m_storageBuffers[w].get());
    OutputMergerState output;
    // The viewport is that of the source, not of the scratch target, which another instance may
    // have made larger. A 16 by 8 source thus gives 128 fragments, one for each texel and array
    // element.
    Viewport viewport{0, 0, int32_t(source->GetDesc().m_Width), int32_t(source->GetDesc().m_Height)};
    output.SetRenderTargets(g_static->m_SSBOCopyRT.get());
    output.SetViewports(&viewport, 1);
    g_static->m_quad.Draw(immediate, *program, pipeline, output);
    // Shader writes reach a mapped buffer only past this barrier.
    glMemoryBarrier(GL_CLIENT_MAPPED_BUFFER_BARRIER_BIT);
    TVK_CHECK_GL_ERROR("glMemoryBarrier");
}

void BufferedRenderTargets::CopyToPixelBuffer(RenderContext& context, PixelBuffer& buffer, uint32_t set) {
    RenderTargets* renderTargets = SetAt(set);
    if (renderTargets == nullptr || renderTargets->GetColourTargetTextures().empty()) return;
    const Texture* source = renderTargets->GetColourTargetTextures()[0];
    if (source == nullptr || !source->IsCreated()) return;
    ImmediateRenderContext& immediate = context.GetImmediateContext();
    // With a pixel-pack buffer bound, the null pointer given to glGetTexImage means offset 0 in
    // that buffer, and the call need not wait for the GPU.
    buffer.Bind();
    {
        ActiveTextureSaveRestore saveRestore(immediate);
        immediate.BindTexture(*source, 0);
        const GLFormat glFormat(m_format);
        glGetTexImage(GL_TEXTURE_2D, 0, glFormat.m_pixelFormat, glFormat.m_pixelType, nullptr);
        TVK_CHECK_GL_ERROR("glGetTexImage");
    }
    // Left bound, the buffer would also catch the next read meant for CPU memory.
    buffer.Unbind();
}

// ---- ageing ----

void BufferedRenderTargets::OnEndFrame() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    TVK_ASSERT_MSG(m_syncFences.size() == m_frameDelays.size(), "every buffered frame needs both a fence and a delay");
    for (size_t i = 0; i < m_frameDelays.size(); ++i) {
        if (m_frameDelays[i] == NEVER_WRITTEN) continue;
        SyncFence& fence = *m_syncFences[i];
        if (fence.IsCreated() && fence.HasBeenNotified()) {
            const bool inPlace = m_path == ReadbackPath::INTEL_MAP_TEXTURE || m_path == ReadbackPath::RING;
            // Once the fence has signalled, the ring and mapped-texture paths are readable at
            // once. The others wait FRAME_DELAY more, less the one taken off further down in this
            // same pass, unless m_imaginationGPU is set.
            m_frameDelays[i] = (inPlace || m_imaginationGPU) ? 0 : FRAME_DELAY;
            // Without this the signalled fence would set the delay afresh at each end of frame.
            fence.Destroy();
        }
        // Readable from 0 on; counting further down changes nothing.
        if (m_frameDelays[i] > 0) --m_frameDelays[i];
    }
}

void BufferedRenderTargets::ResetSyncFences() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    if (!m_asyncFences) return;
    for (std::unique_ptr<SyncFence>& fence : m_syncFences) {
        if (fence->IsCreated()) fence->Destroy();
    }
}

// ---- reading ----

void BufferedRenderTargets::WaitForCopy(uint32_t frame) {
    SyncFence& fence = *m_copyFences[frame];
    if (!fence.IsCreated()) return;
    const uint32_t status = fence.WaitClient(COPY_WAIT_MS);
    if (status == GL_TIMEOUT_EXPIRED || status == GL_WAIT_FAILED) {
        LOG_WARN("BufferedRenderTargets '%s': read-back copy of frame %u not finished (status 0x%x)",
                 m_name.c_str(), frame, status);
        return;
    }
    // With the fence gone, mapping the same frame again does not wait a second time.
    fence.Destroy();
}

// Lends the read frame's pixels to the handle, whose destructor unmaps them. Has to run on a
// thread whose current context is not a deferred one; a caller tells failure by a null m_pData.
void BufferedRenderTargets::MapColourTargetData(BufferedImageData& out) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    RenderContext* renderContext = RenderDevice::Instance().GetCurrentThreadRenderContext();
    TVK_ASSERT_MSG(renderContext != nullptr && !renderContext->GetDesc().m_DeferredContext,
                   "!renderContext.GetDesc().m_DeferredContext");
    TVK_ASSERT_MSG(m_bufferedFrames > 0 && m_sizeInBytes > 0, "buffered render targets need at least one frame and a size");
    out.m_owner = this;
    out.m_format = m_format;
    out.m_width = m_width;
    out.m_height = m_height;
    out.m_sizeInBytes = m_sizeInBytes;
    out.m_pixelData.m_RowPitch = m_width * GetFormatByteCount(m_format);
    out.m_pixelData.m_SlicePitch = out.m_pixelData.m_RowPitch;
    // Set before the early return and the paths that can fail, so the handle does not carry a
    // stale pointer.
    out.m_pixelData.m_pData = nullptr;
    if (renderContext == nullptr || renderContext->GetDesc().m_DeferredContext) return;
    const uint32_t r = m_readRT;
    switch (m_path) {
        case ReadbackPath::RING:
            WaitForCopy(r);
            out.m_pixelData.m_pData = m_pixelBuffers[r]->MapRead(LOCK_TYPE_READ_PERSISTENT, 0, 0, 0).m_pData;
            break;
        case ReadbackPath::INTEL_MAP_TEXTURE: {
            RenderTargets* set = SetAt(r);
            const Texture* texture =
                set != nullptr && !set->GetColourTargetTextures().empty() ? set->GetColourTargetTextures()[0] : nullptr;
            if (texture == nullptr) break;
            GLint stride = 0;
            GLenum layout = 0;
            void* pointer = glMapTexture2DINTEL(texture->GetNativeTextureId(), 0, GL_MAP_READ_BIT, &stride, &layout);
            TVK_CHECK_GL_ERROR("glMapTexture2DINTEL");
            if (pointer == nullptr) {
                static const char* const LAYOUTS[] = {"GL_LAYOUT_DEFAULT_INTEL", "GL_LAYOUT_LINEAR_INTEL",
                                                      "GL_LAYOUT_LINEAR_CPU_CACHED_INTEL"};
                const char* layoutName = "Unknown";
                if (layout <= 2) {
                    layoutName = LAYOUTS[layout];
                } else {
                    LOG_ERROR("Unknown glMapTexture2DINTEL layout - %d", int(layout));
                }
                LOG_ERROR("glMapTexture2DINTEL failed (Format: %s - Layout: %s - %u bytes)", GetFormatName(m_format),
                          layoutName, m_sizeInBytes);
            }
            // The row pitch was filled in above from the width, so the driver's stride has to
            // agree: 16 texels of 4 bytes need a stride of 64.
            TVK_ASSERT_MSG(pointer == nullptr || stride == (int)(GetFormatByteCount(m_format) * m_width),
                           "stride == (int)(GetFormatByteCount(m_format) * m_width)");
            out.m_pixelData.m_pData = static_cast<unsigned char*>(pointer);
            break;
        }
        case ReadbackPath::STORAGE_BUFFERS:
            WaitForCopy(r);
            out.m_pixelData.m_pData = m_storageBuffers[r]->MapRead(LOCK_TYPE_READ_PERSISTENT, 0, 0, 0).m_pData;
            break;
        case ReadbackPath::PIXEL_BUFFERS:
            out.m_pixelData.m_pData = m_pixelBuffers[r]->MapRead(LOCK_TYPE_READ, 0, 0, 0).m_pData;
            break;
        case ReadbackPath::UNBUFFERED:
            // Reads the target straight into m_cpuData, so no fence of this class is involved and
            // the pointer belongs to this object, not to the handle.
            renderContext->ReadColourTargetData(SetAt(r), m_cpuData.data(), m_format, 0, 0, 0, 0, m_width, m_height);
            out.m_pixelData.m_pData = m_cpuData.data();
            break;
    }
}

void BufferedRenderTargets::UnmapColourTargetData() {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Taken afresh rather than from the handle: the unmap hits the mapped frame as long as
    // WriteFinished has not moved the read index in between.
    const uint32_t r = m_readRT;
    if (m_path == ReadbackPath::INTEL_MAP_TEXTURE) {
        RenderTargets* set = SetAt(r);
        if (set != nullptr && !set->GetColourTargetTextures().empty()) {
            glUnmapTexture2DINTEL(set->GetColourTargetTextures()[0]->GetNativeTextureId(), 0);
            TVK_CHECK_GL_ERROR("glUnmapTexture2DINTEL");
        }
    }
    if (!m_pixelBuffers.empty() && m_pixelBuffers[r]->IsMapped()) m_pixelBuffers[r]->Unmap();
    if (!m_storageBuffers.empty() && m_storageBuffers[r]->IsMapped()) m_storageBuffers[r]->Unmap();
}

bool BufferedRenderTargets::CopyColourTargetData(ImageData& image) {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    // Declared after the lock, so it is destroyed first: its destructor unmaps while the mutex is
    // still held.
    BufferedImageData mapped;
    MapColourTargetData(mapped);
    TVK_ASSERT_MSG(mapped.m_pixelData.m_pData, "bufferedImageData.m_pixelData.m_pData");
    // Returns before image is touched, so a failed copy leaves the caller's old picture whole.
    if (mapped.m_pixelData.m_pData == nullptr) return false;
    if (image.m_pixelData.m_OwnsData) delete[] image.m_pixelData.m_pData;
    image.m_pixelData.m_RowPitch = mapped.m_pixelData.m_RowPitch;
    image.m_pixelData.m_SlicePitch = mapped.m_pixelData.m_SlicePitch;
    image.m_format = mapped.m_format;
    image.m_width = mapped.m_width;
    image.m_height = mapped.m_height;
    image.m_sizeInBytes = mapped.m_sizeInBytes;
    image.m_pixelData.m_pData = new unsigned char[m_sizeInBytes];
    image.m_pixelData.m_OwnsData = true;
    std::memcpy(image.m_pixelData.m_pData, mapped.m_pixelData.m_pData, m_sizeInBytes);
    return true;
}

// ---- the shared resources ----

bool BufferedRenderTargets::CreateStaticRenderingResources() {
    if (!RenderDevice::Instance().GetDeviceCaps().m_ShaderStorageBuffers) return true;
    static std::mutex creation;
    std::lock_guard<std::mutex> lock(creation);
    // Once the set exists it is not built again, even if a program failed; the copy therefore
    // checks the link state of the program it picks.
    if (g_static) return true;
    g_static = std::make_unique<StaticResources>();
    bool ok = g_static->m_quad.Create(DISABLE_MARK_AS_DEAD);
    const std::string vertexText = ResolveQuad::VertexText();
    struct Entry {
        ShaderProgram* program;
        const char* element;
        const char* write;
    };
    const Entry entries[] = {{&g_static->m_SSBOCopyShaderFloat1, "float", COPY_FLOAT1},
                             {&g_static->m_SSBOCopyShaderFloat4, "vec4", COPY_FLOAT4},
                             {&g_static->m_SSBOCopyShaderInt4, "uint", COPY_INT4},
                             {&g_static->m_SSBOCopyShaderInt4RBSwizzle, "uint", COPY_INT4_RB_SWIZZLE}};
    for (const Entry& entry : entries) {
        const std::string pixelText = ResolveQuad::PixelText(CopyPixelBody(entry.element, entry.write).c_str());
        // The call stands before ok in the condition, so a failure does not stop the remaining
        // programs from being built.
        ok = entry.program->CreateFromSourceString(vertexText.c_str(), pixelText.c_str(), ResolveQuad::Elements(), 1,
                                                   SHADER_THREAD_SAFE_CACHE) &&
             ok;
    }
    if (!ok) {
        LOG_ERROR("Failed to initialise BufferedRenderTargets static resources");
        TVK_ASSERT_ALWAYS("Failed to initialise BufferedRenderTargets static resources");
    }
    return ok;
}

// Releases the programs, the quad and the scratch target before the struct goes. Resetting
// g_static lets the next CreateStaticRenderingResources build everything anew.
void BufferedRenderTargets::DestroyStaticRenderingResources() {
    if (!g_static) return;
    g_static->m_SSBOCopyShaderFloat1.Destroy();
    g_static->m_SSBOCopyShaderFloat4.Destroy();
    g_static->m_SSBOCopyShaderInt4.Destroy();
    g_static->m_SSBOCopyShaderInt4RBSwizzle.Destroy();
    g_static->m_quad.Destroy();
    RenderTargets::SafeReset(g_static->m_SSBOCopyRT);
    g_static.reset();
}

}  // namespace tvk::render
